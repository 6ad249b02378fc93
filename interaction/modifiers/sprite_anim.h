#pragma once
// What a sprite shows, changed over time or on command: CSpriteAnim plays a flip-book of atlas images on one sprite,
// keeping the images aligned although each is trimmed differently in its atlas; CSpriteUVManipulation scrolls a
// sprite's texture coordinates (or its material's texture offset) along two curves; CSetSpriteQuadInfo puts sprites
// back to a fixed position, rotation, scale and alpha.
//
// Units: frame times and curve times are seconds; offsets are pixels of the atlas images; UVs are texture units.

#include "foundation/messages/message_data.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrik {
class CImageData;
}
namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Modifiers {

class CSpriteAnim : public platform::Behaviour {
public:
    class CFrameData {
    public:
        /// The atlas image's file name.
        std::string m_Resource;
        /// Worked out at initialisation: how far this image's trim lies from the first image's.
        platform::Vector2 m_Offset{0, 0};
        /// Looked up at initialisation.
        std::shared_ptr<ostrik::CImageData> m_ImageData;
    };

    platform::Ref<marlint::UI::CSprite> m_SpriteQuad;
    bool m_Loop = true;
    bool m_StartOnEnable = true;
    bool m_ResetOnEnable = false;
    /// Seconds per frame.
    float m_FrameTime = 0;
    std::vector<CFrameData> m_FrameData;
    std::vector<ComponentMessenger::MessageData> m_OnFinishMessages;
    bool m_Initialised = false;
    bool m_Started = false;
    float m_InternalTimer = 0;
    int m_FrameID = 0;
    int m_ActualFrameCount = 0;
    /// The reference point the frames are aligned to.
    platform::Vector3 m_OriginalPosition{0, 0, 0};

    void OnEnable() override;
    /// Looks every frame's image up, once (a frame image missing from the atlases is a fault).
    void FixedUpdate() override;
    void Update() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// Frame 0, playing. The text is not read.
    void Play(const std::string& text);
    /// "<frame>[,play]": shows that frame at once (0 for an empty text), playing when the second field is "play".
    void Reset(const std::string& text);
    /// "enable" pauses, "disable" resumes.
    void Pause(const std::string& text);

private:
    void ShowFrame(int frame);
};

class CSpriteUVManipulation : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::CSprite> m_Quad;
    platform::AnimationCurve m_UAnimate;
    platform::AnimationCurve m_VAnimate;
    bool m_Loop = false;
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    bool m_PlayBackwards = false;
    /// Move the material's texture offset instead of the quad's UVs.
    bool m_UseTextureOffset = false;
    float m_Speed = 1;
    float m_Scale = 1;
    /// Left, top, right, bottom.
    platform::Vector4 m_StartUV{0, 0, 1, 1};
    std::vector<ComponentMessenger::MessageData> m_OnFinishedMessages;
    float m_MaxHorizontalTime = 0;
    float m_MaxVerticalTime = 0;
    float m_TimerThroughHorizontalAnim = 0;
    float m_TimerThroughVerticalAnim = 0;
    bool m_AnimStarted = false;
    platform::Vector4 m_UV{0, 0, 1, 1};

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// Forwards from where the curves are; "reset" restarts from the start on the next step, "back" runs backwards
    /// from the curve ends.
    void Play(const std::string& text);
    /// Restarts on the next step. The text is not read.
    void Reset(const std::string& text);
    /// Stops. The text is not read.
    void Pause(const std::string& text);

private:
    bool m_RestartArmed = false;
    void TakeLengths();
    void Apply();
};

class CSetSpriteQuadInfo : public platform::Behaviour {
public:
    std::vector<platform::Ref<marlint::UI::CSprite>> m_QuadList;
    bool m_SetTransformPos = true;
    platform::Vector3 m_Position{0, 0, 0};
    bool m_ResetRotation = true;
    float m_Rotation = 0;
    bool m_ResetScale = true;
    float m_Scale = 1;
    bool m_ResetAlpha = true;
    float m_Alpha = 1;

    /// Applies the values to every sprite of the list. The text is not read.
    void Reset(const std::string& text);
};

} // namespace marlint::UI::Modifiers

/// "marlint.UI.Modifiers.CSpriteAnim" (with CFrameData), "marlint.UI.Modifiers.CSpriteUVManipulation" and
/// "marlint.UI.Modifiers.CSetSpriteQuadInfo".
void RegisterSpriteAnimTypes(platform::TypeRegistry& registry);
