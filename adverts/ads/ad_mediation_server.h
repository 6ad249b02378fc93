#pragma once
// CAdMediationServer: the one component the rest of the game asks for adverts. It starts its advert driver once the
// consent flow has let the shell activate it, runs the driver's per-step timers, and decides for every interstitial
// request whether the driver or a house advert answers it.

#include "foundation/core/singleton.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

class GDPRConsent;

namespace Advertising {

class CBaseAdvert;
class CInternalAdvertChecks;

class CAdMediationServer : public CSingleton<CAdMediationServer> {
public:
    /// Where the driver places banners.
    enum class _Location { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };
    BOOST_DESCRIBE_NESTED_ENUM(_Location, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight)
    /// The advert types, as the consent component's advert switches take them.
    enum class _AdvertType { OpenAtStart = 0, Banner = 1, Fullscreen = 2, Rewarded = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_AdvertType, OpenAtStart, Banner, Fullscreen, Rewarded)

    /// Advert settings shared with the driver.
    struct CGenericSettings {
        /// Seconds of the cool-down after each interstitial.
        float m_FullscreenTimerSeconds = 30;
        /// Mirrors the preference "fullscreenCounter".
        int m_StartCounterOffset = 0;
        /// The app-open advert may be shown.
        bool m_OpenAtStartAllowed = true;
        /// What is left of the cool-down, seconds.
        float m_InternalTimer = 0;
        bool m_AllowFullScreenAfterTimer = true;
    };

    // --- the data model, in declaration order -----------------------------------------------------------------------
    /// Banner backdrop, shown only when banners are not hidden during play.
    platform::Ref<platform::GameObject> m_NotchParent;
    _Location m_BannerLocation = _Location::Top;
    CGenericSettings m_GenericSettings;
    /// The house-advert checker, asked before every interstitial.
    platform::Ref<CInternalAdvertChecks> m_InternalAdvertisingComp;
    /// The driver.
    platform::Ref<CBaseAdvert> m_AdvertisingComp;
    platform::Ref<GDPRConsent> m_GDPRConsentComp;
    /// The driver was started.
    bool m_IsInitialised = false;
    /// The driver's SDK finished initialising (set by the driver).
    bool AdvertsInitialised = false;
    /// The first step has been taken.
    bool m_PreInitCheck = false;
    /// Seconds after which the app-open advert is allowed again.
    float m_ResetOpenAtStartAdvert = 10;

    static constexpr const char* kFullscreenCounterKey = "fullscreenCounter";

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Hides the banner backdrop, then shows it when the consent component lets banners show during play.
    void OnEnable() override;
    /// Releases the driver's banner.
    void OnDisable() override;
    /// Starts the driver once consent is settled, then runs the timers and the driver's step.
    void FixedUpdate() override;

    // --- requests ---------------------------------------------------------------------------------------------------
    /// An interstitial now: a house advert when offline or without consent, else the driver's.
    void ForceShowFullscreen();
    /// Counts the request under "fullscreenCounter", then as ForceShowFullscreen.
    void CheckAndShowFullscreen();
    /// A rewarded video from the driver; its reward comes back through the driver's message lists.
    void ShowRewardedVideo();
    void ShowBanner();
    void HideBanner();
    void HideAll();
    bool IsBannerVisible();
    bool IsVideoLoaded();
    void ForceLoadFullscreenAdvert();
    /// Banner refresh period, seconds (the driver takes 15 and more).
    void SetBannerTimer(float seconds);

private:
    /// The consent component: the linked one, else the checker's, else the scene's.
    GDPRConsent* Consent() const;
    /// Whether the consent flow has reached its outcome.
    bool ConsentSettled() const;
    void StartDriver();
};

} // namespace Advertising

/// "Advertising.CAdMediationServer" and its settings record.
void RegisterAdMediationServerTypes(platform::TypeRegistry& registry);
