#pragma once
// CDeviceTransform: gives an object its local position and scale during its first 30 applications after it is
// created or enabled, by its own frames and by the anchor manager's refreshes together.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

class CDeviceTransform : public platform::Behaviour {
public:
    /// The same members and values as the screen record's test device.
    enum class _Device { Android = 0, Apple = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Device, Android, Apple)

    /// Applications after creation and after each enable.
    static constexpr int kApplications = 30;

    /// Set by the anchor manager; stored only.
    _Device m_TestDevice = _Device::Android;
    platform::Ref<platform::GameObject> m_Object;
    /// Applied on every device: local position (world units) and local scale.
    platform::Vector3 m_DefaultTransformPosition{0, 0, 0};
    platform::Vector3 m_DefaultTransformScale{1, 1, 1};
    /// Stored only.
    platform::Vector3 m_AppleTransformPosition{0, 0, 0};
    platform::Vector3 m_AppleTransformScale{1, 1, 1};
    /// Applications left.
    int m_UpdateCounter = kApplications;

    void OnEnable() override;
    void Update() override;
    /// While applications are left: the object (when set) takes the default position and scale; one application is
    /// used.
    void ForceUpdate();
};

/// "CDeviceTransform".
void RegisterDeviceTransformTypes(platform::TypeRegistry& registry);
