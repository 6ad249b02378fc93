#pragma once
// The ads SDK of the device as this platform stands in for it: the SDK's application preferences and the consent
// calls of the mediation partners' adapters, each recorded for tests.

#include <optional>
#include <string>

namespace platform {

namespace MobileAds {
/// The SDK's application preferences: an integer kept under a key in the mediation preferences file.
void SetApplicationPreferenceInt(const std::string& key, int value);
} // namespace MobileAds

/// The consent calls of the mediation partners' adapters; each is kept (AdsStandIn::PartnerConsent).
namespace AdPartners {
void AppLovinSetHasUserConsent(bool value);
void AppLovinSetDoNotSell(bool value);
/// The Velsor ad network's meta data, keys "gdpr.consent" and "privacy.consent".
void VelsorSetConsentMetaData(const std::string& key, bool value);
void MintegralSetConsentStatus(bool value);
void MintegralSetDoNotTrackStatus(bool value);
/// Liftoff Monetize; `version` is the consent message version ("v1.0.0").
void LiftoffSetGDPRStatus(bool value, const std::string& version);
void LiftoffSetCCPAStatus(bool value);
} // namespace AdPartners

namespace AdsStandIn {
/// The last value a partner's consent call set ("AppLovin.hasUserConsent", "AppLovin.doNotSell",
/// "Velsor.gdpr.consent", "Velsor.privacy.consent", "Mintegral.consentStatus", "Mintegral.doNotTrack",
/// "Liftoff.gdpr", "Liftoff.ccpa").
std::optional<bool> PartnerConsent(const std::string& name);
/// The last integer stored under `key` by MobileAds::SetApplicationPreferenceInt.
std::optional<int> ApplicationPreference(const std::string& key);
} // namespace AdsStandIn

} // namespace platform
