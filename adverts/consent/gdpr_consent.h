#pragma once
// GDPRConsent: the once-per-scene consent component. It asks the consent SDK for the user's consent, shows the
// consent form when one is required and passes the outcome to the advertising partners.
//
// Declared here with what the settings dialog and the advert components read: whether consent is required, the
// advert state, the advert switches and whether the consent flow has reached its outcome.

#include "foundation/core/singleton.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>

class GDPRConsent : public CSingleton<GDPRConsent> {
public:
    enum class _AdvertState { AdvertsAllowed = 0, AdvertsDisabled = 1, None = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_AdvertState, AdvertsAllowed, AdvertsDisabled, None)

    _AdvertState m_State = _AdvertState::AdvertsAllowed;
    /// The AdMob driver uses the SDK's published test unit ids.
    bool m_TestAdsEnabled = false;
    bool m_HideAdvertBannersWhenPlaying = true;
    bool m_SetNPAStashelFlag = true;
    /// Disabled advert types: '|'-separated platform segments of ','-separated items ("Android,o,BT30").
    std::string m_AdvertsDisabled;
    bool m_EnableOpenAtStartErrorCheck = false;
    bool m_UseFullscreenRefocusAds = false;
    /// Cleared when the consent SDK reports that no consent is required.
    bool m_IsConsentRequried = true;
    /// The consent flow has reached its outcome.
    bool m_ConsentSet = false;

    /// Whether the advert type (CAdMediationServer::_AdvertType as an integer) is disabled by m_AdvertsDisabled.
    bool IsAdvertDisabled(int type);
    /// The consent flow has reached its outcome, so advert requests may carry its signals.
    bool IsConsentSet() const noexcept { return m_ConsentSet; }
};

/// "GDPRConsent".
void RegisterGDPRConsentTypes(platform::TypeRegistry& registry);
