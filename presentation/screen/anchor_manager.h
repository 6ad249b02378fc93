#pragma once
// CAnchorManager: re-applies the anchor positions, device margins and device transforms of a scene during the first
// fixed steps after it is enabled, telling each which device the screen record previews.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class Game;
class CDeviceMargin;
class CDeviceTransform;
namespace marlint::UI::Modifiers {
class CAnchorPosition;
}

class CAnchorManager : public platform::Behaviour {
public:
    /// Fixed steps that refresh after an enable (the enable refreshes once more).
    static constexpr int kRefreshSteps = 25;

    /// The shell whose screen record names the device; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    std::vector<platform::Ref<marlint::UI::Modifiers::CAnchorPosition>> m_AnchorComps;
    std::vector<platform::Ref<CDeviceMargin>> m_DeviceMarginComps;
    std::vector<platform::Ref<CDeviceTransform>> m_DeviceTransforms;
    /// Run time: refreshing fixed steps left.
    int m_UpdateCounter = 0;

    /// The counter becomes 25 and the lists are refreshed at once.
    void OnEnable() override;
    /// While the counter is above 0: count down and refresh.
    void FixedUpdate() override;

    /// Message targets. Refresh: every listed anchor position, device margin and device transform that exists, in
    /// that order, takes the screen record's device and applies itself. Scan: the lists become the first anchor
    /// position, device margin and device transform of every scene object, active or not; then a refresh.
    void Refresh();
    void Scan();
};

/// "CAnchorManager".
void RegisterAnchorManagerTypes(platform::TypeRegistry& registry);
