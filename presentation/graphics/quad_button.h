#pragma once
// CQuadButton: the button record every sprite carries; its type decides what a touch on the sprite means.
//
// Declared so far with the record's fields, so that scenes set them and the sprite counts its timers down; the click
// itself (Click, ForceClickMessages) completes it.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI {

class CSprite;

enum class _ButtonType {
    None = 0,
    Single = 1,
    RemoteClickOnly = 2,
    UIBlocker = 3,
    DoubleClick = 4,
    Swipe = 5,
    Continuous = 6,
    External = 7
};
BOOST_DESCRIBE_ENUM(_ButtonType, None, Single, RemoteClickOnly, UIBlocker, DoubleClick, Swipe, Continuous, External)

class CQuadButton {
public:
    class CAudioSettings {
    public:
        /// The audio library's sound name; empty plays nothing.
        std::string m_Audio;
        float m_Volume = 0.3f;
    };

    _ButtonType m_ButtonType = _ButtonType::None;
    /// Multiplies the touch position before the hit test.
    float m_CameraClickScale = 1;
    CAudioSettings m_AudioSettings;
    /// Not read.
    int m_RuleCount = 0;
    /// Seconds during which the button refuses a new click after one.
    float m_MaxClickTime = 0.25f;
    std::vector<ComponentMessenger::MessageData> m_Rules;
    std::vector<ComponentMessenger::MessageData> m_OnClick;
    std::vector<ComponentMessenger::MessageData> m_OnRelease;
    /// The owning sprite, set by its generation.
    platform::Ref<CSprite> m_Quad;
    /// Seconds; while above 0 the button refuses everything but a release.
    float m_DisableClickTimer = 0;
    /// The running debounce time, seconds.
    float m_InternalClickTime = 0;
    /// False refuses everything but a release.
    bool m_ClickEnabled = true;
    /// Its world position times 100 is added to the touch position before the hit test.
    platform::Ref<platform::GameObject> m_ClickOffset;

    void setInternalClickTime(float seconds) noexcept { m_InternalClickTime = seconds; }
};

} // namespace marlint::UI

/// "marlint.UI.CQuadButton" and "marlint.UI.CQuadButton.CAudioSettings".
void RegisterQuadButtonTypes(platform::TypeRegistry& registry);
