#pragma once
// CDeviceMargin: gives a sprite its screen margins during its first 30 applications after it is created or enabled,
// by its own frames and by the anchor manager's refreshes together.
//
// Units: margins are screen pixels (left, top, right, bottom) of the shell's computed view.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace marlint::UI {
class CSprite;
}

class CDeviceMargin : public platform::Behaviour {
public:
    /// The same members and values as the screen record's test device.
    enum class _Device { Android = 0, Apple = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Device, Android, Apple)

    /// Applications after creation and after each enable.
    static constexpr int kApplications = 30;

    /// Set by the anchor manager; stored only.
    _Device m_TestDevice = _Device::Android;
    platform::Ref<marlint::UI::CSprite> m_Sprite;
    /// The margin applied on every device.
    platform::Vector4 m_DefaultMargin{0, 0, 0, 0};
    /// Stored only.
    platform::Vector4 m_AppleMargin{0, 0, 0, 0};
    /// Applications left.
    int m_UpdateCounter = kApplications;

    void OnEnable() override;
    void Update() override;
    /// While applications are left: the sprite takes m_DefaultMargin and regenerates; one application is used.
    void ForceUpdate();
};

/// "CDeviceMargin".
void RegisterDeviceMarginTypes(platform::TypeRegistry& registry);
