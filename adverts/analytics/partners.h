#pragma once
// The analytics partners: placeholders where a real analytics service would be attached. None of them sends
// anything.

#include "adverts/analytics/analytics.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

namespace GameServices {
class CGameServices;
}

namespace Analytics::Tenjin {
class CTenjinAnalytics : public CBaseAnalytics {};
} // namespace Analytics::Tenjin

namespace Analytics::Treskel {
class CTreskelAnalytics : public CBaseAnalytics {};
} // namespace Analytics::Treskel

namespace Analytics::FIREBASE {
class CFirebaseAnalytics : public CBaseAnalytics {
public:
    /// Stored only.
    platform::Ref<GameServices::CGameServices> m_GameServicesComp;
};
} // namespace Analytics::FIREBASE

namespace Analytics::Dorvin {
class CDorvinAnalytics : public CBaseAnalytics {
public:
    bool m_InitFacebook = true;
    /// Cleared by the first fixed step.
    bool m_InitGameAnalytics = true;

    /// With m_InitFacebook on an iPhone: the target frame rate becomes 60.
    void Awake() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;

    /// Message targets: split the data at '|' and do nothing else.
    void SendProgressionStartEvent(const std::string& data);
    void SendProgressionCompleteEvent(const std::string& data);
    /// Does nothing.
    void FBInitCallback();

private:
    bool m_FirstStepDone = false;
};
} // namespace Analytics::Dorvin

/// "Analytics.Tenjin.CTenjinAnalytics".
void RegisterTenjinAnalyticsTypes(platform::TypeRegistry& registry);
/// "Analytics.Treskel.CTreskelAnalytics".
void RegisterTreskelAnalyticsTypes(platform::TypeRegistry& registry);
/// "Analytics.FIREBASE.CFirebaseAnalytics".
void RegisterFirebaseAnalyticsTypes(platform::TypeRegistry& registry);
/// "Analytics.Dorvin.CDorvinAnalytics".
void RegisterDorvinAnalyticsTypes(platform::TypeRegistry& registry);
