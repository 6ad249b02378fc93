/*
 * Changes what sprites show by stepping through atlas images, sliding texture coordinates along
 * curves, or writing fixed values back. The flip-book prepares its frame offsets once in
 * FixedUpdate and then advances in Update, which does nothing until that preparation is done. The
 * scroller's Start, OnEnable and Reset only arm a restart, and its FixedUpdate carries it out,
 * moves both curve timers and hands the result to Apply. Both animations run a message list when a
 * run that does not loop ends. The sprite resetter has no timing and acts only when called.
 */
#include "interaction/modifiers/sprite_anim.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/render.h"
#include "platform/time.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

#include <algorithm>
#include <stdexcept>

namespace marlint::UI::Modifiers {

namespace {


void RunList(std::vector<ComponentMessenger::MessageData>& list) {
    Util::ProcessMessages(list, static_cast<platform::Component*>(nullptr));
}

} // namespace

// --- the flip-book --------------------------------------------------------------------------------------------------

void CSpriteAnim::OnEnable() {
    // A full frame time is loaded, so the picture now showing stays up that long before the first
    // advance. Without m_ResetOnEnable the count goes on from the frame it had reached.
    m_InternalTimer = m_FrameTime;
    if (m_SpriteQuad) m_OriginalPosition = m_SpriteQuad->m_Offset;
    if (m_StartOnEnable) m_Started = true;
    if (m_ResetOnEnable) m_FrameID = 0;
}

void CSpriteAnim::FixedUpdate() {
    // The flag is set only at the very end, so a missing atlas or image throws and leaves the
    // preparation to be done again by a later call.
    if (m_Initialised) return;
    CSprite& sprite = *m_SpriteQuad;
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    if (!atlas) throw platform::MissingReference("CSpriteAnim: no atlas manager is registered");
    const std::shared_ptr<ostrik::CImageData> shown = atlas->Get(sprite.m_Misc.m_Filename);
    if (!shown) throw std::runtime_error("CSpriteAnim: the sprite's image " + sprite.m_Misc.m_Filename +
                                         " is in no loaded atlas");
    const platform::Vector4& trim = shown->m_MetaData.m_TrimPosition;
    // The image the sprite shows at this moment is the reference for all frames, so it has to be
    // in place before the first fixed step.
    m_OriginalPosition = platform::Vector3(trim.x, trim.w, 0);
    for (CFrameData& frame : m_FrameData) {
        frame.m_ImageData = atlas->Get(frame.m_Resource);
        if (!frame.m_ImageData)
            throw std::runtime_error("CSpriteAnim: the frame image " + frame.m_Resource + " is in no loaded atlas");
        const platform::Vector4& frameTrim = frame.m_ImageData->m_MetaData.m_TrimPosition;
        // With a reference trim of x 10, w 4 and a frame trim of x 14, w 9 the offset is (-4, -5).
        // ShowFrame negates it, moving the sprite by (4, 5).
        frame.m_Offset = platform::Vector2(m_OriginalPosition.x - frameTrim.x, m_OriginalPosition.y - frameTrim.w);
    }
    m_ActualFrameCount = static_cast<int>(m_FrameData.size());
    m_Initialised = true;
}

void CSpriteAnim::Update() {
    // The count check keeps an empty frame list from reaching ShowFrame, where looking up frame 0
    // would throw.
    if (!m_Initialised || !m_Started || m_ActualFrameCount == 0) return;
    m_InternalTimer -= platform::Time::deltaTime();
    if (m_InternalTimer > 0) return;
    // The overshoot is dropped and at most one frame passes per call: a 0.25 second update with
    // 0.1 second frames still advances by one. A frame time of 0 advances on every update.
    m_InternalTimer = m_FrameTime;
    int next = m_FrameID + 1;
    if (next >= m_ActualFrameCount) {
        if (m_Loop) {
            next = 0;
        } else {
            // The last frame has had its full time when this is reached: three frames of 0.1
            // seconds finish after about 0.3. Playing is switched off before the messages run, so
            // a receiver that calls Play is not overruled.
            m_FrameID = m_ActualFrameCount - 1;
            m_Started = false;
            RunList(m_OnFinishMessages);
            return;
        }
    }
    ShowFrame(next);
}

void CSpriteAnim::ShowFrame(int frame) {
    // The checked lookup comes first, so a frame number out of range throws before the frame
    // number or the sprite changes.
    const CFrameData& data = m_FrameData.at(static_cast<std::size_t>(frame));
    m_FrameID = frame;
    CSprite& sprite = *m_SpriteQuad;
    sprite.m_Offset.x = -data.m_Offset.x;
    sprite.m_Offset.y = -data.m_Offset.y;
    sprite.UpdateResource(data.m_Resource);
}

void CSpriteAnim::Play(const std::string&) {
    // Only state changes here: the sprite is not redrawn and the frame timer keeps the time it had
    // left.
    m_FrameID = 0;
    m_Started = true;
}

void CSpriteAnim::Reset(const std::string& text) {
    // "2,Play" shows frame 2 and carries on from it, while "2" shows it and stops. Case does not
    // matter because the text is lowered first.
    const std::vector<std::string> fields = Util::SplitAtCommas(platform::ToLowerInvariant(text));
    const int frame = fields[0].empty() ? 0 : platform::ParseInt(fields[0]);
    // Checked before the timer and the playing flag are touched, so a rejected number leaves the
    // current run as it was.
    if (frame < 0 || frame >= static_cast<int>(m_FrameData.size()))
        throw std::out_of_range("CSpriteAnim.Reset: no frame " + fields[0]);
    m_InternalTimer = m_FrameTime;
    m_Started = fields.size() > 1 && fields[1] == "play";
    ShowFrame(frame);
}

void CSpriteAnim::Pause(const std::string& text) {
    // Any other text is ignored. The frame and timer are kept, so resuming goes on with the rest
    // of the interrupted frame.
    const std::string lower = platform::ToLowerInvariant(text);
    if (lower == "enable")
        m_Started = false;
    else if (lower == "disable")
        m_Started = true;
}

// --- the UV scroller ------------------------------------------------------------------------------------------------

void CSpriteUVManipulation::Start() {
    // Arming is a flag, so Start and OnEnable both asking before the next fixed step still give a
    // single restart.
    if (m_RunOnCreate) m_RestartArmed = true;
}

void CSpriteUVManipulation::OnEnable() {
    if (m_RunOnEnable) m_RestartArmed = true;
}

void CSpriteUVManipulation::TakeLengths() {
    // The lengths only grow: a curve shortened at run time keeps its earlier, longer length.
    m_MaxHorizontalTime = std::max(m_MaxHorizontalTime, m_UAnimate.LargestKeyTime());
    m_MaxVerticalTime = std::max(m_MaxVerticalTime, m_VAnimate.LargestKeyTime());
    m_UV = m_StartUV;
}

void CSpriteUVManipulation::Play(const std::string& text) {
    const std::string lower = platform::ToLowerInvariant(text);
    // Plain text leaves the timers alone, so after a finished forward run the next step is at the
    // end again. "reset" is the way to run it from 0.
    TakeLengths();
    m_PlayBackwards = false;
    if (lower == "reset") {
        m_RestartArmed = true;
    } else if (lower == "back") {
        m_PlayBackwards = true;
        m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
        m_TimerThroughVerticalAnim = m_MaxVerticalTime;
    }
    m_AnimStarted = true;
}

void CSpriteUVManipulation::Reset(const std::string&) {
    // The direction is kept, so a backwards run restarts from the curve ends. The sprite itself
    // changes on the next fixed step.
    m_RestartArmed = true;
    m_UV = m_StartUV;
}

void CSpriteUVManipulation::Pause(const std::string&) {
    // The timers stay, so Play can continue from here. A restart that is already armed still goes
    // ahead.
    m_AnimStarted = false;
}

void CSpriteUVManipulation::FixedUpdate() {
    if (m_RestartArmed) {
        m_RestartArmed = false;
        TakeLengths();
        m_AnimStarted = true;
        m_TimerThroughHorizontalAnim = m_PlayBackwards ? m_MaxHorizontalTime : 0;
        m_TimerThroughVerticalAnim = m_PlayBackwards ? m_MaxVerticalTime : 0;
    }
    if (!m_AnimStarted) return;

    const float step = platform::Time::deltaTime() * m_Speed;
    bool ended = true;
    // Moves one timer and clears `ended` unless that curve is at its end too. Without looping, the
    // shorter curve waits: with lengths of 1 and 2 seconds, U holds from second 1 and the run ends
    // at second 2. When looping, each curve wraps on its own.
    auto advance = [&](float& t, float length) {
        if (!m_PlayBackwards) {
            t += step;
            if (t >= length) t = m_Loop ? 0 : length;
            ended = ended && t >= length;
        } else {
            t -= step;
            if (t <= 0) t = m_Loop ? length : 0;
            ended = ended && t <= 0;
        }
    };
    advance(m_TimerThroughHorizontalAnim, m_MaxHorizontalTime);
    advance(m_TimerThroughVerticalAnim, m_MaxVerticalTime);

    const float u = m_UAnimate.Evaluate(m_TimerThroughHorizontalAnim) * m_Scale;
    const float v = m_VAnimate.Evaluate(m_TimerThroughVerticalAnim) * m_Scale;
    // Opposite edges get the same shift, so the visible window keeps its size: from (0, 0, 1, 1),
    // u 0.25 and v 0.5 give (0.25, 0.5, 1.25, 1.5).
    m_UV = m_StartUV + platform::Vector4(u, v, u, v);
    Apply();
    // Comes after Apply so that the end position is on the sprite before the receivers run.
    if (!m_Loop && ended) {
        m_AnimStarted = false;
        RunList(m_OnFinishedMessages);
    }
}

void CSpriteUVManipulation::Apply() {
    CSprite* sprite = m_Quad.get();
    if (!sprite) return;
    // The two ways exclude each other, as doing both would shift the picture twice. The offset
    // uses only the left and top values.
    if (m_UseTextureOffset) {
        platform::Renderer* renderer = sprite->m_Components.m_Renderer.get();
        if (!renderer) renderer = sprite->gameObject().GetComponent<platform::Renderer>();
        if (renderer) renderer->material()->SetTextureOffset("_MainTex", platform::Vector2(m_UV.x, m_UV.y));
        return;
    }
    // A sprite without a quad is skipped, while m_UV still holds the value for a later step.
    if (UIQuadObject* quad = sprite->InternalQuadData()) {
        quad->SetUV(0, m_UV.x, m_UV.y, m_UV.z, m_UV.w);
        quad->RebuildMesh(false, true);
    }
}

// --- resetting sprites ----------------------------------------------------------------------------------------------

void CSetSpriteQuadInfo::Reset(const std::string&) {
    for (const platform::Ref<CSprite>& entry : m_QuadList) {
        CSprite& sprite = *entry;
        if (m_SetTransformPos) sprite.transform().setPosition(m_Position);
        if (m_ResetRotation) sprite.m_Rotation = m_Rotation;
        if (m_ResetScale) sprite.m_Scale = m_Scale;
        if (m_ResetAlpha) sprite.SetAlpha(m_Alpha);
        // Rotation and scale are plain field writes, so this call has to follow them. It runs even
        // when all four switches are off.
        sprite.UpdateObjectFromInspector(true);
    }
}

} // namespace marlint::UI::Modifiers

// The looked-up frame images and the armed restart are not registered, since both are produced at
// run time.
void RegisterSpriteAnimTypes(platform::TypeRegistry& reg) {
    using A = marlint::UI::Modifiers::CSpriteAnim;
    using U = marlint::UI::Modifiers::CSpriteUVManipulation;
    using Q = marlint::UI::Modifiers::CSetSpriteQuadInfo;
    reg.record<A::CFrameData>("marlint.UI.Modifiers.CSpriteAnim.CFrameData")
        .field("m_Resource", &A::CFrameData::m_Resource)
        .field("m_Offset", &A::CFrameData::m_Offset);
    reg.type<A>("marlint.UI.Modifiers.CSpriteAnim")
        .field("m_SpriteQuad", &A::m_SpriteQuad)
        .field("m_Loop", &A::m_Loop)
        .field("m_StartOnEnable", &A::m_StartOnEnable)
        .field("m_ResetOnEnable", &A::m_ResetOnEnable)
        .field("m_FrameTime", &A::m_FrameTime)
        .field("m_FrameData", &A::m_FrameData)
        .field("m_OnFinishMessages", &A::m_OnFinishMessages)
        .field("m_Initialised", &A::m_Initialised)
        .field("m_Started", &A::m_Started)
        .field("m_InternalTimer", &A::m_InternalTimer)
        .field("m_FrameID", &A::m_FrameID)
        .field("m_ActualFrameCount", &A::m_ActualFrameCount)
        .field("m_OriginalPosition", &A::m_OriginalPosition)
        .method<&A::Play>("Play")
        .method<&A::Reset>("Reset")
        .method<&A::Pause>("Pause");
    reg.type<U>("marlint.UI.Modifiers.CSpriteUVManipulation")
        .field("m_Quad", &U::m_Quad)
        .field("m_UAnimate", &U::m_UAnimate)
        .field("m_VAnimate", &U::m_VAnimate)
        .field("m_Loop", &U::m_Loop)
        .field("m_RunOnCreate", &U::m_RunOnCreate)
        .field("m_RunOnEnable", &U::m_RunOnEnable)
        .field("m_PlayBackwards", &U::m_PlayBackwards)
        .field("m_UseTextureOffset", &U::m_UseTextureOffset)
        .field("m_Speed", &U::m_Speed)
        .field("m_Scale", &U::m_Scale)
        .field("m_StartUV", &U::m_StartUV)
        .field("m_OnFinishedMessages", &U::m_OnFinishedMessages)
        .field("m_MaxHorizontalTime", &U::m_MaxHorizontalTime)
        .field("m_MaxVerticalTime", &U::m_MaxVerticalTime)
        .field("m_TimerThroughHorizontalAnim", &U::m_TimerThroughHorizontalAnim)
        .field("m_TimerThroughVerticalAnim", &U::m_TimerThroughVerticalAnim)
        .field("m_AnimStarted", &U::m_AnimStarted)
        .field("m_UV", &U::m_UV)
        .method<&U::Play>("Play")
        .method<&U::Reset>("Reset")
        .method<&U::Pause>("Pause");
    reg.type<Q>("marlint.UI.Modifiers.CSetSpriteQuadInfo")
        .field("m_QuadList", &Q::m_QuadList)
        .field("m_SetTransformPos", &Q::m_SetTransformPos)
        .field("m_Position", &Q::m_Position)
        .field("m_ResetRotation", &Q::m_ResetRotation)
        .field("m_Rotation", &Q::m_Rotation)
        .field("m_ResetScale", &Q::m_ResetScale)
        .field("m_Scale", &Q::m_Scale)
        .field("m_ResetAlpha", &Q::m_ResetAlpha)
        .field("m_Alpha", &Q::m_Alpha)
        .method<&Q::Reset>("Reset");
}
