/*
 * Moves, turns and scales objects along curves, one component per kind of motion. Play and its
 * relatives mostly arm a run, and FixedUpdate later counts down a delay, starts the run, advances
 * its timer, evaluates the curve and writes the pose. In the position, rotation and scale
 * animators m_RunOnCreate doubles as the armed flag and must coincide with a false m_Finished for
 * a run to start. Poses are built from a remembered original value plus or times the curve, so
 * steps do not accumulate error. Finish lists run at the end of a run, and the position animator's
 * also after each forward lap.
 */
#include "interaction/modifiers/transform_animators.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/physics2d.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

#include <algorithm>
#include <string_view>

using platform::Vector3;

namespace marlint::UI::Modifiers {

namespace {

/// Moves a run's timer by `step` towards the curve's end (0 when running backwards); a looping run starts over at
/// the other end, any other stops at the end. True when a run that does not loop has reached its end.
bool AdvanceThroughCurve(float& timer, float maxTime, float step, bool backwards, bool loop) {
    // With a length of 1, a timer at 0.95 and a step of 0.1, the timer becomes 1 and the result is
    // true; a looping run goes to 0 and gives false. The excess 0.05 is dropped either way. A
    // length of 0 is at its end on the first step.
    if (!backwards) {
        timer += step;
        if (timer < maxTime) return false;
        timer = loop ? 0 : maxTime;
    } else {
        timer -= step;
        if (timer > 0) return false;
        timer = loop ? maxTime : 0;
    }
    return !loop;
}

/// The animated object: the one set, else the animator's own.
platform::GameObject& ObjectOr(const platform::Ref<platform::GameObject>& object, platform::GameObject& own) {
    // Looked up at each call, so it works before Start has filled the reference as well as after.
    if (platform::GameObject* set = object.get()) return *set;
    return own;
}

/// The pieces of `text` between the separators, empty pieces included.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // "a||b" gives "a", "" and "b", and an empty text gives one empty piece. Callers compare
        // pieces with known words, so the empty ones fall through.
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

/// Takes the curve's length (its largest key time) into `kept`, which only grows.
void TakeLength(float& kept, const platform::AnimationCurve& curve) {
    // Shortening a curve at run time therefore does not shorten its run; the timer goes on to the
    // old length.
    kept = std::max(kept, curve.LargestKeyTime());
}

float Wrap360(float degrees) {
    // Brings -30 to 330 and 360 to 0.
    return platform::Mathf::Repeat(degrees, 360.0f);
}

/// The registered shell's screen record; a missing shell is a MissingReference.
const CUIData& ScreenRecord() {
    return Game::m_Instance.get()->m_UIData;
}

void RunFinishedList(std::vector<ComponentMessenger::MessageData>& list) {
    Util::ProcessMessages(list, nullptr);
}

} // namespace

// --- CTransformAnimate ----------------------------------------------------------------------------------------------

void CTransformAnimate::Start() {
    // The delay is loaded here and counted down in Step, which needs m_Object set before it can
    // read or place anything.
    m_InternalTimer = m_TimeTillStart;
    if (!m_Object) m_Object = platform::Ref<platform::GameObject>(&gameObject());
    // Step ignores an armed run while m_Finished is true, so a run meant to start on creation has
    // to clear it.
    if (m_Flags.m_RunOnCreate) m_Finished = false;
}

void CTransformAnimate::OnEnable() {
    if (m_Flags.m_RunOnEnable) Play("");
    CTransformNode::OnEnable();
}

void CTransformAnimate::OnDisable() {
    // Arms a run and takes one step by hand, so the pose is written during the disable itself. If
    // the delay has run out, a forward run is left one step past m_TimeOffset and still running;
    // otherwise it stays armed.
    if (m_ResetOnDisable) {
        m_Finished = false;
        m_Flags.m_RunOnCreate = true;
        Step(platform::Time::deltaTime());
    }
    CTransformNode::OnDisable();
}

void CTransformAnimate::FixedUpdate() {
    Step(platform::Time::deltaTime());
}

void CTransformAnimate::Play(const std::string& arguments) {
    // Done once and then switched off, because each further Play would multiply the scale again:
    // 1440 actual over 720 designed rows turns a scale of 1 into 2. Without a shell the switch
    // stays on for a later Play.
    if (m_Flags.m_ScaleScaling && Game::Instance()) {
        const CUIData& ui = ScreenRecord();
        m_Scale *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        m_Flags.m_ScaleScaling = false;
    }
    // Rules: read again at each turn, since a rule receiver may change the list.
    for (std::size_t i = 0; i < m_Rules.size(); ++i) {
        const ComponentMessenger::MessageData& rule = m_Rules[i];
        if (!rule.m_Script || !rule.m_Enabled) continue;
        // A rule that fails leaves before timers and flags are touched, so a run in progress
        // simply continues. Entries without a script or switched off do not count as rules.
        if (!Util::CheckIfWeCanPassRules(rule)) return;
    }
    // Takes the object's present place as the new origin. Before the first run this is left to
    // Step, which reads the origin once the delay is over.
    if (m_Flags.m_AutoSetPosition && m_Initialised) m_OriginalTransform = ObjectPosition();

    TakeLengths();
    m_TimerThroughHorizontalAnim = 0;
    m_TimerThroughVerticalAnim = 0;
    m_AnimStarted = false;
    // Each Play waits through the full delay again, and clearing m_AnimStarted above holds the
    // object still meanwhile.
    m_InternalTimer = m_TimeTillStart;
    // Both switches return to their defaults before the options are read, so "back" or
    // "disablemessages" from an earlier Play does not carry over.
    m_Flags.m_PlayBackwards = false;
    m_Flags.m_EnableMessages = true;
    m_Transform = Vector3(0, 0, 0);

    // Options combine in any order and case, as in "Back|DisableMessages". Unknown words are
    // ignored.
    for (const std::string& option : Split(platform::ToLowerInvariant(arguments), '|')) {
        if (option == "disablemessages")
            m_Flags.m_EnableMessages = false;
        else if (option == "back")
            m_Flags.m_PlayBackwards = true;
    }

    // These two together arm the run. The object does not move until Step finds the delay used up.
    m_Flags.m_RunOnCreate = true;
    m_Finished = false;
}

void CTransformAnimate::ResetAndPlay() {
    Play("");
}

void CTransformAnimate::Reset(const std::string& /*arguments*/) {
    // Lighter than Play: the delay, direction, message switch and origin stay as they are, and no
    // rules are asked. Step sets the curve timers when the run starts.
    m_Finished = false;
    m_Flags.m_RunOnCreate = true;
}

void CTransformAnimate::Stop(const std::string& /*arguments*/) {
    // Ends the run without its finish messages and puts the object at the curves' value for time
    // 0. Clearing m_RunOnCreate and setting m_Finished keeps Step idle until Play or Reset.
    m_TimerThroughHorizontalAnim = 0;
    m_TimerThroughVerticalAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeTillStart;
    m_Flags.m_PlayBackwards = false;
    m_Flags.m_EnableMessages = true;
    m_Flags.m_RunOnCreate = false;
    m_Finished = true;
    PlaceAtStartPose();
}

void CTransformAnimate::ResetToStart() {
    // Differs from Stop in leaving the delay, the message switch and m_Finished untouched.
    m_AnimStarted = false;
    m_Flags.m_PlayBackwards = false;
    m_Flags.m_RunOnCreate = false;
    m_TimerThroughHorizontalAnim = 0;
    m_TimerThroughVerticalAnim = 0;
    PlaceAtStartPose();
}

void CTransformAnimate::UpdateOriginalPosition() {
    // The position read includes the current curve offset, so a call in the middle of a run makes
    // that offset part of the origin.
    m_OriginalTransform = ObjectPosition();
}

void CTransformAnimate::SetOriginalPosition(platform::Vector3 position) {
    // The value must be in the space m_UseLocalPosition selects. It holds once the first run has
    // begun; before that, Step replaces it with the object's own position.
    m_OriginalTransform = position;
}

void CTransformAnimate::SetScale(const std::string& scale) {
    // Replaces the scale, including a screen factor Play has already worked into it.
    m_Scale = platform::ParseFloat(scale);
}

void CTransformAnimate::TakeLengths() {
    TakeLength(m_MaxHorizontalTime, m_HorizontalAnimate);
    TakeLength(m_MaxVerticalTime, m_VerticalAnimate);
}

Vector3 CTransformAnimate::ObjectPosition() const {
    // Reading and placing both follow m_UseLocalPosition. Changing that switch after the origin
    // was taken would mix local and world values.
    const platform::Transform& t = m_Object->transform();
    return m_Flags.m_UseLocalPosition ? t.localPosition() : t.position();
}

void CTransformAnimate::ApplyPositionScaling(float& horizontal, float& vertical) const {
    const CUIData& ui = ScreenRecord();
    // Offsets drawn for a designed width of 1280 grow by 1.5 on a screen 1920 pixels wide. The
    // cast keeps the division in floating point.
    horizontal *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
    vertical *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
}

void CTransformAnimate::PlaceAtStartPose() {
    float h = m_HorizontalAnimate.Evaluate(0) * m_Scale;
    float v = m_VerticalAnimate.Evaluate(0) * m_Scale;
    if (m_Flags.m_PositionScaling) ApplyPositionScaling(h, v);
    m_Transform = Vector3(h, v, 0);
    Place();
}

void CTransformAnimate::Place() {
    platform::Transform& t = m_Object->transform();
    // Built from the origin each time instead of the current position, so nothing drifts: origin
    // (100, 50, 0) and offset (10, -5, 0) give (110, 45, 0) however often it is called.
    const Vector3 position = m_OriginalTransform + m_Transform;
    if (m_Flags.m_UseLocalPosition)
        t.setLocalPosition(position);
    else
        t.setPosition(position);
}

void CTransformAnimate::Step(float dt) {
    // The delay timer also runs down between runs, so a Reset long after the last run starts at
    // once, while Play reloads it.
    m_InternalTimer -= dt;
    if (m_Flags.m_RunOnCreate && m_InternalTimer <= 0) {
        // The origin is taken when the delay ends rather than in Start, so placement done by other
        // code in the meantime is included. It happens once; later changes come through Play,
        // UpdateOriginalPosition or SetOriginalPosition.
        if (!m_Initialised) {
            m_OriginalTransform = ObjectPosition();
            m_Initialised = true;
        }
        m_InternalTimer = 0;
        if (!m_Finished) {
            TakeLengths();
            m_AnimStarted = true;
            m_Flags.m_RunOnCreate = false;
            // Backwards, each curve starts from its own length. m_TimeOffset only moves the start
            // of forward runs.
            if (m_Flags.m_PlayBackwards) {
                m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
                m_TimerThroughVerticalAnim = m_MaxVerticalTime;
            } else {
                m_TimerThroughHorizontalAnim = m_TimeOffset;
                m_TimerThroughVerticalAnim = m_TimeOffset;
            }
        }
    }
    if (!m_AnimStarted) return;

    const float advance = dt * m_Speed;
    if (!m_Flags.m_PlayBackwards) {
        // Clamping makes the shorter curve hold its last value until the longer one is done: with
        // lengths 1 and 2 the horizontal curve rests during the second half.
        m_TimerThroughHorizontalAnim = std::min(m_TimerThroughHorizontalAnim + advance, m_MaxHorizontalTime);
        m_TimerThroughVerticalAnim = std::min(m_TimerThroughVerticalAnim + advance, m_MaxVerticalTime);
        if (m_TimerThroughHorizontalAnim >= m_MaxHorizontalTime && m_TimerThroughVerticalAnim >= m_MaxVerticalTime) {
            // Both timers go back together, so the two curves stay in phase from lap to lap.
            if (m_Flags.m_Loop) {
                m_TimerThroughHorizontalAnim = 0;
                m_TimerThroughVerticalAnim = 0;
            } else {
                // The state is closed before the messages run, so a receiver that calls Play
                // leaves its new run armed.
                m_AnimStarted = false;
                m_Finished = true;
            }
            // Also reached at the end of each looping lap, not just at the end of a run.
            if (m_Flags.m_EnableMessages) RunFinishedList(m_OnFinishedAnim);
        }
    } else {
        m_TimerThroughHorizontalAnim -= advance;
        m_TimerThroughVerticalAnim -= advance;
        // When looping backwards, each timer wraps by itself, so curves of different lengths drift
        // out of phase, and no messages are sent.
        if (m_TimerThroughHorizontalAnim <= 0) m_TimerThroughHorizontalAnim = m_Flags.m_Loop ? m_MaxHorizontalTime : 0;
        if (m_TimerThroughVerticalAnim <= 0) m_TimerThroughVerticalAnim = m_Flags.m_Loop ? m_MaxVerticalTime : 0;
        if (!m_Flags.m_Loop && m_TimerThroughHorizontalAnim <= 0 && m_TimerThroughVerticalAnim <= 0) {
            if (m_Flags.m_EnableMessages) RunFinishedList(m_OnFinishedAnim);
            m_AnimStarted = false;
            m_Finished = true;
        }
    }

    // Evaluated after the end handling, so the step that finishes a run still places the object
    // exactly at the curve's end.
    float h = m_HorizontalAnimate.Evaluate(m_TimerThroughHorizontalAnim) * m_Scale;
    float v = m_VerticalAnimate.Evaluate(m_TimerThroughVerticalAnim) * m_Scale;
    if (m_Flags.m_PositionScaling) ApplyPositionScaling(h, v);
    // With the swap the horizontal curve drives depth and x keeps its original value; the vertical
    // curve stays on y.
    m_Transform = m_SwapXForZ ? Vector3(0, v, h) : Vector3(h, v, 0);
    Place();
}

// --- CRotateTransformAnimate ----------------------------------------------------------------------------------------

platform::GameObject& CRotateTransformAnimate::Target() const {
    return ObjectOr(m_Object, gameObject());
}

void CRotateTransformAnimate::Start() {
    if (!m_Object) m_Object = platform::Ref<platform::GameObject>(&gameObject());
    // m_OriginalScale holds angles in this class: the world Euler angles at start, to which the
    // curve's value is added.
    const Vector3 angles = m_Object->transform().eulerAngles();
    m_OriginalScale = Vector3(Wrap360(angles.x), Wrap360(angles.y), Wrap360(angles.z));
    m_InternalTimer = m_TimeTillStart;
    if (m_RunOnCreate) m_Finished = false;
    // Setting a body is enough to choose physics. With m_UsePhysics on and no body,
    // UpdateTransform has nothing to turn.
    if (m_RigidBody) m_UsePhysics = true;
}

void CRotateTransformAnimate::OnEnable() {
    if (m_RunOnEnable) Play("");
    // The world z angle of the component's own object, kept for OnDisable to put back.
    m_StoredAngle = Wrap360(transform().eulerAngles().z);
    CRotationNode::OnEnable();
}

void CRotateTransformAnimate::OnDisable() {
    // Only z was stored, so the restored rotation has x and y at 0.
    transform().setRotation(platform::Quaternion::Euler(0, 0, m_StoredAngle));
}

void CRotateTransformAnimate::FixedUpdate() {
    Step(platform::Time::deltaTime());
}

void CRotateTransformAnimate::Play(const std::string& arguments) {
    // Arms a run in the same way as the position animator, with the full delay ahead of it. No
    // rules are asked here, and the origin angles from Start stay in use.
    TakeLength(m_MaxTime, m_Animate);
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_Backwards = false;
    m_InternalTimer = m_TimeTillStart;
    m_RunOnCreate = true;
    m_Finished = false;
    // The whole text is compared, so "back" is the only option and cannot be combined with others.
    if (platform::ToLowerInvariant(arguments) == "back") {
        m_Backwards = true;
        m_TimerThroughAnim = m_MaxTime;
    }
}

void CRotateTransformAnimate::Loop(const std::string& arguments) {
    if (arguments == "0") {
        // The current run is not cut short: it goes on to the curve's end and finishes there with
        // its messages.
        m_Loop = false;
    } else if (arguments == "1") {
        m_Loop = true;
        // Turning looping on also starts over from the beginning, after the delay. Any text other
        // than "0" and "1" is ignored.
        Play("");
    }
}

void CRotateTransformAnimate::Reset(const std::string& /*arguments*/) {
    // Arms a new run without reloading the delay or changing the direction.
    m_Finished = false;
    m_RunOnCreate = true;
}

void CRotateTransformAnimate::ResetToStart() {
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeTillStart;
    m_RunOnCreate = true;
    // Left finished although armed, so Step starts nothing until Play or Reset clears the flag.
    // Meanwhile the object shows the pose for time 0.
    m_Finished = true;
    UpdateTransform();
}

void CRotateTransformAnimate::UpdateTransform() {
    // The curve value times m_Scale is in degrees. With only m_Z on, an original z of 90, a curve
    // value of 0.5, a scale of 60 and an offset angle of 10 give 90 + 30 + 10 = 130.
    const float a = m_Animate.Evaluate(m_TimerThroughAnim) * m_Scale;
    m_InternalScale = Vector3(m_X ? a : 0, m_Y ? a : 0, m_Z ? a : 0);
    const platform::Quaternion rotation =
        platform::Quaternion::Euler(m_OriginalScale + m_InternalScale + Vector3(0, 0, m_OffsetAngle));
    // A physics body is turned through its own call and m_Object is not written directly, so the
    // body and the transform do not compete.
    if (m_UsePhysics) {
        m_RigidBody->MoveRotation(rotation);
    } else {
        platform::Transform& t = Target().transform();
        if (m_UseLocalRotation)
            t.setLocalRotation(rotation);
        else
            t.setRotation(rotation);
    }
}

void CRotateTransformAnimate::Step(float dt) {
    m_InternalTimer -= dt;
    if (m_RunOnCreate && m_InternalTimer <= 0) {
        m_InternalTimer = 0;
        // While m_Finished is true the armed flag stays set, and clearing m_Finished is enough to
        // let the run begin.
        if (!m_Finished) {
            TakeLength(m_MaxTime, m_Animate);
            m_AnimStarted = true;
            m_RunOnCreate = false;
            // The start is chosen here and overrides the timer Play left. m_TimeOffset applies to
            // forward runs alone.
            m_TimerThroughAnim = m_Backwards ? m_MaxTime : m_TimeOffset;
        }
    }
    if (!m_AnimStarted) return;

    const bool ended = AdvanceThroughCurve(m_TimerThroughAnim, m_MaxTime, dt * m_Speed, m_Backwards, m_Loop);
    if (ended) {
        RunFinishedList(m_OnFinishedAnim);
        m_AnimStarted = false;
        m_Finished = true;
    }
    // Also runs on the step that ends the run, so the last pose is exactly the curve's end value.
    UpdateTransform();
}

// --- CScaleTransformAnimate -----------------------------------------------------------------------------------------

platform::GameObject& CScaleTransformAnimate::Target() const {
    return ObjectOr(m_Object, gameObject());
}

void CScaleTransformAnimate::Start() {
    if (!m_Object) m_Object = platform::Ref<platform::GameObject>(&gameObject());
    // The size the curve multiplies, read once. A scale given to the object later is overwritten
    // by the next running step and does not become the new base.
    m_OriginalScale = m_Object->transform().localScale();
    // The names differ from the other animators: here m_TimeOffset is the delay in seconds, and
    // m_StartTimeOffset is the place in the curve where a run begins.
    m_InternalTimer = m_TimeOffset;
    if (m_RunOnCreate) m_Finished = false;
    m_TimerThroughAnim = m_StartTimeOffset;
}

void CScaleTransformAnimate::OnEnable() {
    // A value of -1 or below leaves the scale alone; 0 counts as a real size and shrinks the
    // object to nothing. OnDisable uses the same threshold.
    if (m_OnEnableScale > -1)
        Target().transform().setLocalScale(Vector3(m_OnEnableScale, m_OnEnableScale, m_OnEnableScale));
    if (m_RunOnEnable) Play("");
    m_TimerThroughAnim = m_StartTimeOffset;
    CRotationNode::OnEnable();
}

void CScaleTransformAnimate::OnDisable() {
    if (m_OnDisableScale > -1)
        Target().transform().setLocalScale(Vector3(m_OnDisableScale, m_OnDisableScale, m_OnDisableScale));
    CRotationNode::OnDisable();
}

void CScaleTransformAnimate::FixedUpdate() {
    Step(platform::Time::deltaTime());
}

void CScaleTransformAnimate::Play(const std::string& arguments) {
    // A running animation is not interrupted unless m_RunIfAnimating allows it. The call is then
    // dropped, not queued, and its options are lost.
    if (m_AnimStarted && !m_RunIfAnimating) return;
    TakeLength(m_MaxTime, m_Animate);
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeOffset;
    m_DisableMessages = false;
    m_Backwards = false;
    // Options are separated by commas here, not by the bar the position animator uses.
    // "animstarted" lets the curve step from 0 while the delay is still counting; the regular
    // start follows when the delay is over.
    for (const std::string& option : Split(platform::ToLowerInvariant(arguments), ',')) {
        if (option == "animstarted")
            m_AnimStarted = true;
        else if (option == "disablemessages")
            m_DisableMessages = true;
        else if (option == "backwards")
            m_Backwards = true;
    }
    m_Finished = false;
    m_RunOnCreate = true;
    const float v = m_Animate.Evaluate(m_TimerThroughAnim) * m_Scale;
    // Only the stored value changes; the object keeps its scale until a step writes it.
    m_InternalScale = Vector3(v, v, 1);
}

void CScaleTransformAnimate::Reset(const std::string& /*arguments*/) {
    m_Finished = false;
    m_RunOnCreate = true;
}

void CScaleTransformAnimate::SetToEnd() {
    // Moves the timer alone. A forward run in progress then finishes on its next step, or wraps if
    // it loops; an idle component shows no change.
    m_TimerThroughAnim = m_MaxTime;
}

void CScaleTransformAnimate::Step(float dt) {
    m_InternalTimer -= dt;
    if (m_RunOnCreate && m_InternalTimer <= 0) {
        if (!m_Finished) {
            TakeLength(m_MaxTime, m_Animate);
            m_RunOnCreate = false;
            m_AnimStarted = true;
            // The offset is mirrored for backwards runs: with a length of 2 and an offset of 0.5,
            // forward starts at 0.5 and backwards at 1.5.
            m_TimerThroughAnim = m_Backwards ? m_MaxTime - m_StartTimeOffset : m_StartTimeOffset;
        }
        m_InternalTimer = 0;
    }
    if (!m_AnimStarted) return;

    const bool ended = AdvanceThroughCurve(m_TimerThroughAnim, m_MaxTime, dt * m_Speed, m_Backwards, m_Loop);
    if (ended) {
        if (!m_DisableMessages) RunFinishedList(m_OnFinishedAnim);
        m_AnimStarted = false;
        m_Finished = true;
        // The rest of this call still runs, so the end scale is written even though the component
        // has just been switched off.
        if (m_DisableAfterFirstUse) setEnabled(false);
    }

    const float v = m_Animate.Evaluate(m_TimerThroughAnim) * m_Scale;
    Vector3 scale;
    // For an original scale of (2, 4, 3) and a curve result of 0.5, all axes give (1, 2, 1.5),
    // ignoring the original gives (0.5, 0.5, 1), and the default gives (1, 2, 1). m_ScaleAllAxis
    // wins when both switches are on.
    if (m_ScaleAllAxis)
        scale = Vector3(m_OriginalScale.x * v, m_OriginalScale.y * v, m_OriginalScale.z * v);
    else if (m_IgnoreOriginalScale)
        scale = Vector3(v, v, 1);
    else
        scale = Vector3(m_OriginalScale.x * v, m_OriginalScale.y * v, 1);
    m_InternalScale = Vector3(scale.x, scale.y, 1);
    Target().transform().setLocalScale(scale);
}

// --- CScaleAnim -----------------------------------------------------------------------------------------------------

void CScaleAnim::OnEnable() {
    if (m_StartOnEnable) Arm();
}

void CScaleAnim::Play(const std::string& /*arguments*/) {
    Arm();
}

void CScaleAnim::Reset(const std::string& /*arguments*/) {
    Arm();
}

void CScaleAnim::SetScale(const std::string& scale) {
    // Takes effect at once and is multiplied by m_Scale. A running animation overwrites it on its
    // next step.
    Apply(platform::ParseFloat(scale) * m_Scale);
}

void CScaleAnim::Arm() {
    // Starting on creation, on enable and on request share this flag. A run already in progress
    // keeps going through the delay and then jumps back to time 0.
    m_StartOnCreate = true;
    m_InternalTimer = m_TimeTillStart;
}

void CScaleAnim::Apply(float value) {
    // Scales the quad's own mesh and leaves the transform alone, which needs m_Quad to be set. The
    // mesh is rebuilt because the new scale has to reach its vertices.
    if (m_ModifyVertexBuffer) {
        UIQuadObject* quad = m_Quad->InternalQuadData();
        if (!quad) throw platform::MissingReference("CScaleAnim: the sprite has no quad");
        quad->setGlobalScale(value);
        quad->RebuildMesh(false, true);
    } else {
        // Only x and y follow the value; z keeps what m_TransformScale holds.
        m_TransformScale = Vector3(value, value, m_TransformScale.z);
        transform().setLocalScale(m_TransformScale);
    }
}

void CScaleAnim::FixedUpdate() {
    const float dt = platform::Time::deltaTime();
    m_InternalTimer -= dt;
    if (m_StartOnCreate && m_InternalTimer <= 0) {
        m_InternalTimer = 0;
        TakeLength(m_MaxScaleTime, m_ScaleAnimate);
        m_StartOnCreate = false;
        m_AnimStarted = true;
        m_TimerThroughScaleAnim = 0;
    }
    if (!m_AnimStarted) return;

    m_TimerThroughScaleAnim += dt * m_Speed;
    if (m_TimerThroughScaleAnim >= m_MaxScaleTime) {
        if (m_Loop) {
            // A looping run starts again from 0 without sending its finish messages.
            m_TimerThroughScaleAnim = 0;
        } else {
            Util::ProcessMessages(m_FinishedScale, nullptr);
            m_TimerThroughScaleAnim = m_MaxScaleTime;
            m_AnimStarted = false;
        }
    }
    // A curve without length still goes through the end handling above, but the current scale is
    // left as it is.
    if (m_MaxScaleTime <= 0) return;
    Apply(m_ScaleAnimate.Evaluate(m_TimerThroughScaleAnim) * m_Scale);
}

// --- CBaseTransformAnimComp -----------------------------------------------------------------------------------------

void CBaseTransformAnimComp::OnEnable() {
    if (m_CallType == enums::_MessageCallType::OnEnable) Play("");
}

void CBaseTransformAnimComp::Play(const std::string& arguments) {
    // The X curve alone sets the length of the run, whatever the lengths of the Y and Z curves.
    TakeLength(m_MaxTime, m_AnimCurveX.m_AnimCurve);
    m_TimerThroughAnim = 0;
    m_PlayBackwards = false;
    if (platform::ToLowerInvariant(arguments) == "back") {
        m_PlayBackwards = true;
        m_TimerThroughAnim = m_MaxTime;
    }
    // There is no delay in this class, so the next fixed step already advances. A Play during a
    // run starts it over.
    m_AnimStarted = true;
    m_Finished = false;
}

void CBaseTransformAnimComp::EnableMessages(const std::string& arguments) {
    const std::string text = platform::ToLowerInvariant(arguments);
    // Text other than "true" or "false", in any case, leaves the setting unchanged.
    if (text == "true")
        m_EnableMessages = true;
    else if (text == "false")
        m_EnableMessages = false;
}

// Writes no pose in this class; FixedUpdate calls it once the timer has been moved.
void CBaseTransformAnimComp::UpdateTransform() {}

void CBaseTransformAnimComp::FixedUpdate() {
    if (!m_AnimStarted) return;
    const float advance = platform::Time::deltaTime() * m_Speed;
    bool atEnd;
    if (!m_PlayBackwards) {
        m_TimerThroughAnim += advance;
        atEnd = m_TimerThroughAnim >= m_MaxTime;
    } else {
        m_TimerThroughAnim -= advance;
        atEnd = m_TimerThroughAnim <= 0;
    }
    if (atEnd) {
        const float end = m_PlayBackwards ? 0 : m_MaxTime;
        // Any loop type other than None restarts in the same direction, backwards from the length
        // and forwards from 0, and sends no messages.
        if (m_Loop == enums::_LoopType::None) {
            m_AnimStarted = false;
            m_Finished = true;
            // The timer is put exactly on the end before the messages run and the last pose is
            // written.
            m_TimerThroughAnim = end;
            if (m_EnableMessages) RunFinishedList(m_OnFinishedAnim);
        } else {
            m_TimerThroughAnim = m_PlayBackwards ? m_MaxTime : 0;
        }
    }
    // With no curve length there is no pose to write, so a run of length 0 only finishes.
    if (m_MaxTime > 0) UpdateTransform();
}

} // namespace marlint::UI::Modifiers

// The registered names are separate strings, so renaming a member in C++ does not change the name
// it is registered under.
void RegisterTransformAnimatorTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Modifiers;

    using Flags = CTransformAnimate::CFlags;
    reg.record<Flags>("marlint.UI.Modifiers.CTransformAnimate.CFlags")
        .field("m_Loop", &Flags::m_Loop)
        .field("m_RunOnCreate", &Flags::m_RunOnCreate)
        .field("m_RunOnEnable", &Flags::m_RunOnEnable)
        .field("m_PlayBackwards", &Flags::m_PlayBackwards)
        .field("m_EnableMessages", &Flags::m_EnableMessages)
        .field("m_UseLocalPosition", &Flags::m_UseLocalPosition)
        .field("m_AutoSetPosition", &Flags::m_AutoSetPosition)
        .field("m_PositionScaling", &Flags::m_PositionScaling)
        .field("m_ScaleScaling", &Flags::m_ScaleScaling);
    reg.type<CTransformAnimate>("marlint.UI.Modifiers.CTransformAnimate")
        .base<Sorvane::Components::CTransformNode>()
        .field("m_Object", &CTransformAnimate::m_Object)
        .field("m_VerticalAnimate", &CTransformAnimate::m_VerticalAnimate)
        .field("m_HorizontalAnimate", &CTransformAnimate::m_HorizontalAnimate)
        .field("m_Flags", &CTransformAnimate::m_Flags)
        .field("m_Speed", &CTransformAnimate::m_Speed)
        .field("m_Scale", &CTransformAnimate::m_Scale)
        .field("m_TimeOffset", &CTransformAnimate::m_TimeOffset)
        .field("m_TimeTillStart", &CTransformAnimate::m_TimeTillStart)
        .field("m_SwapXForZ", &CTransformAnimate::m_SwapXForZ)
        .field("m_ResetOnDisable", &CTransformAnimate::m_ResetOnDisable)
        .field("m_MaxHorizontalTime", &CTransformAnimate::m_MaxHorizontalTime)
        .field("m_MaxVerticalTime", &CTransformAnimate::m_MaxVerticalTime)
        .field("m_TimerThroughHorizontalAnim", &CTransformAnimate::m_TimerThroughHorizontalAnim)
        .field("m_TimerThroughVerticalAnim", &CTransformAnimate::m_TimerThroughVerticalAnim)
        .field("m_Transform", &CTransformAnimate::m_Transform)
        .field("m_OriginalTransform", &CTransformAnimate::m_OriginalTransform)
        .field("m_AnimStarted", &CTransformAnimate::m_AnimStarted)
        .field("m_InternalTimer", &CTransformAnimate::m_InternalTimer)
        .field("m_Finished", &CTransformAnimate::m_Finished)
        .field("m_Rules", &CTransformAnimate::m_Rules)
        .field("m_OnFinishedAnim", &CTransformAnimate::m_OnFinishedAnim)
        .field("m_Initialised", &CTransformAnimate::m_Initialised)
        .method<&CTransformAnimate::Play>("Play")
        .method<&CTransformAnimate::ResetAndPlay>("ResetAndPlay")
        .method<&CTransformAnimate::Reset>("Reset")
        .method<&CTransformAnimate::Stop>("Stop")
        .method<&CTransformAnimate::ResetToStart>("ResetToStart")
        .method<&CTransformAnimate::UpdateOriginalPosition>("UpdateOriginalPosition")
        .method<&CTransformAnimate::SetOriginalPosition>("SetOriginalPosition")
        .method<&CTransformAnimate::SetScale>("SetScale");

    reg.type<CRotateTransformAnimate>("marlint.UI.Modifiers.CRotateTransformAnimate")
        .base<Sorvane::Components::CRotationNode>()
        .field("m_Object", &CRotateTransformAnimate::m_Object)
        .field("m_RigidBody", &CRotateTransformAnimate::m_RigidBody)
        .field("m_Animate", &CRotateTransformAnimate::m_Animate)
        .field("m_Loop", &CRotateTransformAnimate::m_Loop)
        .field("m_RunOnCreate", &CRotateTransformAnimate::m_RunOnCreate)
        .field("m_RunOnEnable", &CRotateTransformAnimate::m_RunOnEnable)
        .field("m_ResetOnDisable", &CRotateTransformAnimate::m_ResetOnDisable)
        .field("m_UseLocalRotation", &CRotateTransformAnimate::m_UseLocalRotation)
        .field("m_X", &CRotateTransformAnimate::m_X)
        .field("m_Y", &CRotateTransformAnimate::m_Y)
        .field("m_Z", &CRotateTransformAnimate::m_Z)
        .field("m_Speed", &CRotateTransformAnimate::m_Speed)
        .field("m_Scale", &CRotateTransformAnimate::m_Scale)
        .field("m_TimeOffset", &CRotateTransformAnimate::m_TimeOffset)
        .field("m_TimeTillStart", &CRotateTransformAnimate::m_TimeTillStart)
        .field("m_OffsetAngle", &CRotateTransformAnimate::m_OffsetAngle)
        .field("m_UsePhysics", &CRotateTransformAnimate::m_UsePhysics)
        .field("m_MaxTime", &CRotateTransformAnimate::m_MaxTime)
        .field("m_TimerThroughAnim", &CRotateTransformAnimate::m_TimerThroughAnim)
        .field("m_InternalScale", &CRotateTransformAnimate::m_InternalScale)
        .field("m_OriginalScale", &CRotateTransformAnimate::m_OriginalScale)
        .field("m_AnimStarted", &CRotateTransformAnimate::m_AnimStarted)
        .field("m_Backwards", &CRotateTransformAnimate::m_Backwards)
        .field("m_InternalTimer", &CRotateTransformAnimate::m_InternalTimer)
        .field("m_Finished", &CRotateTransformAnimate::m_Finished)
        .field("m_OnFinishedAnim", &CRotateTransformAnimate::m_OnFinishedAnim)
        .field("m_StoredAngle", &CRotateTransformAnimate::m_StoredAngle)
        .method<&CRotateTransformAnimate::Play>("Play")
        .method<&CRotateTransformAnimate::Loop>("Loop")
        .method<&CRotateTransformAnimate::Reset>("Reset")
        .method<&CRotateTransformAnimate::ResetToStart>("ResetToStart")
        .method<&CRotateTransformAnimate::UpdateTransform>("UpdateTransform");

    reg.type<CScaleTransformAnimate>("marlint.UI.Modifiers.CScaleTransformAnimate")
        .base<Sorvane::Components::CRotationNode>()
        .field("m_Object", &CScaleTransformAnimate::m_Object)
        .field("m_Animate", &CScaleTransformAnimate::m_Animate)
        .field("m_Loop", &CScaleTransformAnimate::m_Loop)
        .field("m_RunOnCreate", &CScaleTransformAnimate::m_RunOnCreate)
        .field("m_RunOnEnable", &CScaleTransformAnimate::m_RunOnEnable)
        .field("m_RunIfAnimating", &CScaleTransformAnimate::m_RunIfAnimating)
        .field("m_IgnoreOriginalScale", &CScaleTransformAnimate::m_IgnoreOriginalScale)
        .field("m_DisableAfterFirstUse", &CScaleTransformAnimate::m_DisableAfterFirstUse)
        .field("m_ScaleAllAxis", &CScaleTransformAnimate::m_ScaleAllAxis)
        .field("m_DisableMessages", &CScaleTransformAnimate::m_DisableMessages)
        .field("m_Backwards", &CScaleTransformAnimate::m_Backwards)
        .field("m_Speed", &CScaleTransformAnimate::m_Speed)
        .field("m_Scale", &CScaleTransformAnimate::m_Scale)
        .field("m_TimeOffset", &CScaleTransformAnimate::m_TimeOffset)
        .field("m_StartTimeOffset", &CScaleTransformAnimate::m_StartTimeOffset)
        .field("m_OnEnableScale", &CScaleTransformAnimate::m_OnEnableScale)
        .field("m_OnDisableScale", &CScaleTransformAnimate::m_OnDisableScale)
        .field("m_OnFinishedAnim", &CScaleTransformAnimate::m_OnFinishedAnim)
        .field("m_MaxTime", &CScaleTransformAnimate::m_MaxTime)
        .field("m_TimerThroughAnim", &CScaleTransformAnimate::m_TimerThroughAnim)
        .field("m_InternalScale", &CScaleTransformAnimate::m_InternalScale)
        .field("m_OriginalScale", &CScaleTransformAnimate::m_OriginalScale)
        .field("m_AnimStarted", &CScaleTransformAnimate::m_AnimStarted)
        .field("m_InternalTimer", &CScaleTransformAnimate::m_InternalTimer)
        .field("m_Finished", &CScaleTransformAnimate::m_Finished)
        .method<&CScaleTransformAnimate::Play>("Play")
        .method<&CScaleTransformAnimate::Reset>("Reset")
        .method<&CScaleTransformAnimate::SetToEnd>("SetToEnd");

    reg.type<CScaleAnim>("marlint.UI.Modifiers.CScaleAnim")
        .field("m_Quad", &CScaleAnim::m_Quad)
        .field("m_ScaleAnimate", &CScaleAnim::m_ScaleAnimate)
        .field("m_Loop", &CScaleAnim::m_Loop)
        .field("m_StartOnEnable", &CScaleAnim::m_StartOnEnable)
        .field("m_StartOnCreate", &CScaleAnim::m_StartOnCreate)
        .field("m_ModifyVertexBuffer", &CScaleAnim::m_ModifyVertexBuffer)
        .field("m_Speed", &CScaleAnim::m_Speed)
        .field("m_Scale", &CScaleAnim::m_Scale)
        .field("m_TimeTillStart", &CScaleAnim::m_TimeTillStart)
        .field("m_FinishedScale", &CScaleAnim::m_FinishedScale)
        .field("m_MaxScaleTime", &CScaleAnim::m_MaxScaleTime)
        .field("m_TimerThroughScaleAnim", &CScaleAnim::m_TimerThroughScaleAnim)
        .field("m_TransformScale", &CScaleAnim::m_TransformScale)
        .field("m_AnimStarted", &CScaleAnim::m_AnimStarted)
        .field("m_InternalTimer", &CScaleAnim::m_InternalTimer)
        .method<&CScaleAnim::Play>("Play")
        .method<&CScaleAnim::Reset>("Reset")
        .method<&CScaleAnim::SetScale>("SetScale");

    using CurveData = CBaseTransformAnimComp::CAnimCurveData;
    reg.record<CurveData>("marlint.UI.Modifiers.CBaseTransformAnimComp.CAnimCurveData")
        .field("m_Loop", &CurveData::m_Loop)
        .field("m_AnimCurve", &CurveData::m_AnimCurve);
    reg.type<CBaseTransformAnimComp>("marlint.UI.Modifiers.CBaseTransformAnimComp")
        .base<marlint::CBaseComp>()
        .field("m_Object", &CBaseTransformAnimComp::m_Object)
        .field("m_Speed", &CBaseTransformAnimComp::m_Speed)
        .field("m_Scale", &CBaseTransformAnimComp::m_Scale)
        .field("m_StartOffset", &CBaseTransformAnimComp::m_StartOffset)
        .field("m_AnimCurveX", &CBaseTransformAnimComp::m_AnimCurveX)
        .field("m_AnimCurveY", &CBaseTransformAnimComp::m_AnimCurveY)
        .field("m_AnimCurveZ", &CBaseTransformAnimComp::m_AnimCurveZ)
        .field("m_OnFinishedAnim", &CBaseTransformAnimComp::m_OnFinishedAnim)
        .field("m_MaxTime", &CBaseTransformAnimComp::m_MaxTime)
        .field("m_TimerThroughAnim", &CBaseTransformAnimComp::m_TimerThroughAnim)
        .field("m_AnimStarted", &CBaseTransformAnimComp::m_AnimStarted)
        .field("m_Finished", &CBaseTransformAnimComp::m_Finished)
        .method<&CBaseTransformAnimComp::Play>("Play")
        .method<&CBaseTransformAnimComp::EnableMessages>("EnableMessages");
}
