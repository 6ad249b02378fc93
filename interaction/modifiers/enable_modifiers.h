#pragma once
// Components that switch lists of scene objects on and off: on a message text (CEnableDisableFromMessage,
// CEnableDisableToggle), for the store the game is built for (CEnableDisableViaAppStore) and for the device it runs on
// (CEnableOnDevice); and CPassThru, a marker without behaviour.
//
// The game is the Android build: the store and device entries that apply are those of type Android, AndroidAndApple
// (store entries only) and FacebookNotInstalled (store entries only, always applied). Empty entries of the object
// lists are skipped.

#include "foundation/util/enums.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class CEnableDisableFromMessage : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> m_Objects;

    /// "enable" activates every object, "disable" deactivates every one (exact case); any other text does nothing.
    void ProcessMessages(const std::string& text);
};

class CEnableDisableToggle : public platform::Behaviour {
public:
    /// The objects one command switches: m_Enable on and m_Disable off, or the reverse with "invert".
    class CObjects {
    public:
        std::vector<platform::Ref<platform::GameObject>> m_Enable;
        std::vector<platform::Ref<platform::GameObject>> m_Disable;
    };

    CObjects m_OnMessage;
    CObjects m_OffMessage;

    /// After lower-casing: "on" and "off" apply m_OnMessage and m_OffMessage (m_Enable activated, then m_Disable
    /// deactivated); "on invert" and "off invert" apply them the other way round. Any other text does nothing.
    void ProcessMessages(const std::string& text);
};

class CEnableDisableViaAppStore : public platform::Behaviour {
public:
    enum class _EnableDisable { Enable = 0, Disable = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_EnableDisable, Enable, Disable)

    /// One store's objects and what to do with them.
    class CDeviceObject {
    public:
        _EnableDisable m_Type = _EnableDisable::Enable;
        enums::_DeviceType m_Device = enums::_DeviceType::None;
        std::vector<platform::Ref<platform::GameObject>> m_Objects;
    };

    /// Deactivate every object of every entry before the entries are applied.
    bool m_HideAllOnInitialise = false;
    std::vector<CDeviceObject> m_EnableDisableViaAppStore;

    /// Applies the entries of this build's stores: Enable activates their objects, Disable deactivates them.
    void OnEnable() override;
};

class CEnableOnDevice : public platform::Behaviour {
public:
    /// One device's objects.
    class CDevice {
    public:
        enums::_DeviceType m_Device = enums::_DeviceType::None;
        std::vector<platform::Ref<platform::GameObject>> m_Objects;
    };

    /// Apply the entries on every fixed step as well.
    bool m_KeepChecking = false;
    std::vector<CDevice> m_EnableOnDevice;

    /// Each of these activates the objects of the Android entries; nothing is ever deactivated.
    void Start() override;
    void OnEnable() override;
    /// Only while m_KeepChecking is set.
    void FixedUpdate() override;

private:
    void Apply();
};

/// Marks an object for scene data; no behaviour.
class CPassThru : public platform::Behaviour {};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CEnableDisableFromMessage", "…CEnableDisableToggle" with its record "….CObjects",
/// "…CEnableDisableViaAppStore" with "….CDeviceObject", "…CEnableOnDevice" with "….CDevice" and "…CPassThru".
void RegisterEnableModifierTypes(platform::TypeRegistry& registry);
