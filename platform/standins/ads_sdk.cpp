#include "platform/ads_sdk.h"

#include "platform/java_bridge.h"
#include "platform/world.h"

#include <map>

namespace platform {

namespace {
const char g_adsKey = 0;

struct AdsState {
    std::map<std::string, bool, std::less<>> partnerConsent;
    std::map<std::string, int, std::less<>> preferences;
};

AdsState& State() {
    return World::Current().Static<AdsState>(&g_adsKey);
}

void SetConsent(const std::string& name, bool value) {
    State().partnerConsent[name] = value;
}
} // namespace

namespace MobileAds {
void SetApplicationPreferenceInt(const std::string& key, int value) {
    State().preferences[key] = value;
    JavaBridge::PutPreference("com.google.android.gms.ads.mediation", key, value);
}
} // namespace MobileAds

namespace AdPartners {
void AppLovinSetHasUserConsent(bool value) {
    SetConsent("AppLovin.hasUserConsent", value);
}
void AppLovinSetDoNotSell(bool value) {
    SetConsent("AppLovin.doNotSell", value);
}
void VelsorSetConsentMetaData(const std::string& key, bool value) {
    SetConsent("Velsor." + key, value);
}
void MintegralSetConsentStatus(bool value) {
    SetConsent("Mintegral.consentStatus", value);
}
void MintegralSetDoNotTrackStatus(bool value) {
    SetConsent("Mintegral.doNotTrack", value);
}
void LiftoffSetGDPRStatus(bool value, const std::string&) {
    SetConsent("Liftoff.gdpr", value);
}
void LiftoffSetCCPAStatus(bool value) {
    SetConsent("Liftoff.ccpa", value);
}
} // namespace AdPartners

namespace AdsStandIn {
std::optional<bool> PartnerConsent(const std::string& name) {
    const AdsState& state = State();
    auto found = state.partnerConsent.find(name);
    return found == state.partnerConsent.end() ? std::nullopt : std::optional<bool>(found->second);
}
std::optional<int> ApplicationPreference(const std::string& key) {
    const AdsState& state = State();
    auto found = state.preferences.find(key);
    return found == state.preferences.end() ? std::nullopt : std::optional<int>(found->second);
}
} // namespace AdsStandIn

} // namespace platform
