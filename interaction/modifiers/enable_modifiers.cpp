/*
 * Switches lists of scene objects active or inactive, on a text command or by the device named in
 * an entry. The components differ only in how they choose a list and a direction; the switching
 * itself is done by SetAllActive. Lists are applied one after another, so an object that stands in
 * several ends in the state the last one gave it.
 */
#include "interaction/modifiers/enable_modifiers.h"

#include "platform/culture.h"

#include <cstddef>

namespace marlint::UI::Modifiers {

namespace {

using Device = enums::_DeviceType;
using ObjectList = std::vector<platform::Ref<platform::GameObject>>;

/// Sets every object of the list active or inactive. The list is read again at each turn: an object's enable or
/// disable handler may change it.
void SetAllActive(const ObjectList& objects, bool active) {
    // An index stays usable when a handler makes the vector grow, where an iterator would be
    // invalidated.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (platform::GameObject* object = objects[i].get()) object->SetActive(active);
}

} // namespace

void CEnableDisableFromMessage::ProcessMessages(const std::string& text) {
    if (text == "enable")
        SetAllActive(m_Objects, true);
    else if (text == "disable")
        SetAllActive(m_Objects, false);
}

void CEnableDisableToggle::ProcessMessages(const std::string& text) {
    // Only case is evened out, not spacing: "On Invert" works, while "on  invert" with two spaces
    // falls through to the return.
    const std::string command = platform::ToLowerInvariant(text);
    const CObjects* objects = nullptr;
    bool invert = false;
    if (command == "on") {
        objects = &m_OnMessage;
    } else if (command == "off") {
        objects = &m_OffMessage;
    } else if (command == "on invert") {
        objects = &m_OnMessage;
        invert = true;
    } else if (command == "off invert") {
        objects = &m_OffMessage;
        invert = true;
    } else {
        return;
    }
    // With "off invert", m_OffMessage.m_Enable goes inactive and its m_Disable active. m_Disable
    // is handled second, so it decides for an object in both lists: inactive after "on", active
    // after "on invert".
    SetAllActive(objects->m_Enable, !invert);
    SetAllActive(objects->m_Disable, invert);
}

void CEnableDisableViaAppStore::OnEnable() {
    // This pass covers the entries of other stores too and ends before any entry is applied, so it
    // cannot hide what an entry has just shown. It runs on each enable, not only the first.
    if (m_HideAllOnInitialise)
        for (std::size_t i = 0; i < m_EnableDisableViaAppStore.size(); ++i)
            SetAllActive(m_EnableDisableViaAppStore[i].m_Objects, false);
    for (std::size_t i = 0; i < m_EnableDisableViaAppStore.size(); ++i) {
        const CDeviceObject& entry = m_EnableDisableViaAppStore[i];
        // Entries for other devices are passed over whatever their m_Type, so a Disable entry
        // there leaves its objects as they were.
        if (entry.m_Device != Device::FacebookNotInstalled && entry.m_Device != Device::Android &&
            entry.m_Device != Device::AndroidAndApple)
            continue;
        // Entries apply in list order, so a later one overrides an earlier one on a shared object.
        SetAllActive(entry.m_Objects, entry.m_Type == _EnableDisable::Enable);
    }
}

void CEnableOnDevice::Start() {
    Apply();
}

void CEnableOnDevice::OnEnable() {
    Apply();
}

void CEnableOnDevice::FixedUpdate() {
    // Repeating this each step turns back on whatever other code has switched off in the meantime.
    if (m_KeepChecking) Apply();
}

void CEnableOnDevice::Apply() {
    for (std::size_t i = 0; i < m_EnableOnDevice.size(); ++i)
        if (m_EnableOnDevice[i].m_Device == Device::Android) SetAllActive(m_EnableOnDevice[i].m_Objects, true);
}

} // namespace marlint::UI::Modifiers

void RegisterEnableModifierTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Modifiers;
    reg.type<CEnableDisableFromMessage>("marlint.UI.Modifiers.CEnableDisableFromMessage")
        .field("m_Objects", &CEnableDisableFromMessage::m_Objects)
        .method<&CEnableDisableFromMessage::ProcessMessages>("ProcessMessages");
    using Objects = CEnableDisableToggle::CObjects;
    // The nested record is registered under its outer type's name, as CDeviceObject and CDevice
    // are below.
    reg.record<Objects>("marlint.UI.Modifiers.CEnableDisableToggle.CObjects")
        .field("m_Enable", &Objects::m_Enable)
        .field("m_Disable", &Objects::m_Disable);
    reg.type<CEnableDisableToggle>("marlint.UI.Modifiers.CEnableDisableToggle")
        .field("m_OnMessage", &CEnableDisableToggle::m_OnMessage)
        .field("m_OffMessage", &CEnableDisableToggle::m_OffMessage)
        .method<&CEnableDisableToggle::ProcessMessages>("ProcessMessages");
    using DeviceObject = CEnableDisableViaAppStore::CDeviceObject;
    reg.record<DeviceObject>("marlint.UI.Modifiers.CEnableDisableViaAppStore.CDeviceObject")
        .field("m_Type", &DeviceObject::m_Type)
        .field("m_Device", &DeviceObject::m_Device)
        .field("m_Objects", &DeviceObject::m_Objects);
    reg.type<CEnableDisableViaAppStore>("marlint.UI.Modifiers.CEnableDisableViaAppStore")
        .field("m_HideAllOnInitialise", &CEnableDisableViaAppStore::m_HideAllOnInitialise)
        .field("m_EnableDisableViaAppStore", &CEnableDisableViaAppStore::m_EnableDisableViaAppStore);
    using Device = CEnableOnDevice::CDevice;
    reg.record<Device>("marlint.UI.Modifiers.CEnableOnDevice.CDevice")
        .field("m_Device", &Device::m_Device)
        .field("m_Objects", &Device::m_Objects);
    reg.type<CEnableOnDevice>("marlint.UI.Modifiers.CEnableOnDevice")
        .field("m_KeepChecking", &CEnableOnDevice::m_KeepChecking)
        .field("m_EnableOnDevice", &CEnableOnDevice::m_EnableOnDevice);
    reg.type<CPassThru>("marlint.UI.Modifiers.CPassThru");
}
