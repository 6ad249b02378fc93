/*
 * Pushes the previewed device into three lists of components and makes each one apply itself
 * again. Enabling starts a countdown that the fixed steps use up, and both go through the same
 * refresh, as does a scan that rebuilds the lists from the scene. The lists hold references that
 * may be empty, so each entry is tested before use.
 */
#include "presentation/screen/anchor_manager.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "interaction/modifiers/anchor_position.h"
#include "presentation/screen/device_margin.h"
#include "presentation/screen/device_transform.h"

void CAnchorManager::OnEnable() {
    // The refresh below does not use up a step, so one enable gives 1 + 25 = 26 refreshes.
    m_UpdateCounter = kRefreshSteps;
    Refresh();
}

void CAnchorManager::FixedUpdate() {
    if (m_UpdateCounter <= 0) return;
    --m_UpdateCounter;
    Refresh();
}

void CAnchorManager::Refresh() {
    const Game* shell = m_GameComp.get();
    // With neither an assigned nor a registered shell, the device falls back to Android.
    if (!shell) shell = Game::Instance();
    const bool apple = shell && shell->m_UIData.m_TestDevice == GameDevice::Apple;
    using marlint::UI::Modifiers::_Device;
    // The lists are re-read at each turn: an applied component may change them.
    for (std::size_t i = 0; i < m_AnchorComps.size(); ++i) {
        if (marlint::UI::Modifiers::CAnchorPosition* anchor = m_AnchorComps[i].get()) {
            anchor->m_TestDevice = apple ? _Device::Apple : _Device::Android;
            anchor->ForceUpdate();
        }
    }
    for (std::size_t i = 0; i < m_DeviceMarginComps.size(); ++i) {
        if (CDeviceMargin* margin = m_DeviceMarginComps[i].get()) {
            margin->m_TestDevice = apple ? CDeviceMargin::_Device::Apple : CDeviceMargin::_Device::Android;
            // Each call spends one of the margin's own limited applications, so a refresh changes
            // nothing on a margin that has none left.
            margin->ForceUpdate();
        }
    }
    for (std::size_t i = 0; i < m_DeviceTransforms.size(); ++i) {
        if (CDeviceTransform* device = m_DeviceTransforms[i].get()) {
            device->m_TestDevice = apple ? CDeviceTransform::_Device::Apple : CDeviceTransform::_Device::Android;
            device->ForceUpdate();
        }
    }
}

void CAnchorManager::Scan() {
    // Clearing first keeps a repeated scan from listing a component twice; entries added by hand
    // are lost too.
    m_AnchorComps.clear();
    m_DeviceMarginComps.clear();
    m_DeviceTransforms.clear();
    for (platform::GameObject* object : Util::GetAllObjectsInScene(false)) {
        if (auto* anchor = object->GetComponent<marlint::UI::Modifiers::CAnchorPosition>())
            m_AnchorComps.emplace_back(anchor);
        if (auto* margin = object->GetComponent<CDeviceMargin>()) m_DeviceMarginComps.emplace_back(margin);
        if (auto* device = object->GetComponent<CDeviceTransform>()) m_DeviceTransforms.emplace_back(device);
    }
    // Runs whatever the step counter holds, and leaves it unchanged.
    Refresh();
}

void RegisterAnchorManagerTypes(platform::TypeRegistry& reg) {
    using T = CAnchorManager;
    reg.type<T>("CAnchorManager")
        .field("m_GameComp", &T::m_GameComp)
        .field("m_AnchorComps", &T::m_AnchorComps)
        .field("m_DeviceMarginComps", &T::m_DeviceMarginComps)
        .field("m_DeviceTransforms", &T::m_DeviceTransforms)
        .field("m_UpdateCounter", &T::m_UpdateCounter)
        .method<&T::Refresh>("Refresh")
        .method<&T::Scan>("Scan");
}
