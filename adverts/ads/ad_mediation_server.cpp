/*
 * Holds the advert driver back until the consent flow has an outcome, then steps it on each fixed
 * update and passes the game's requests on to it. Start-up runs through FixedUpdate, which hands
 * over to StartDriver once. Interstitial requests go past the house-advert checker and the network
 * test first, while banner calls go straight to the driver. The cool-down and the app-open
 * permission live in m_GenericSettings, which the driver reads and changes too.
 */
#include "adverts/ads/ad_mediation_server.h"

#include "adverts/ads/admob.h"
#include "adverts/ads/base_advert.h"
#include "adverts/ads/internal_adverts.h"
#include "adverts/consent/gdpr_consent.h"
#include "foundation/app/game_controller.h"
#include "foundation/util/util.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <string>

namespace Advertising {

namespace {

bool NetworkReachable() {
    return platform::Application::internetReachability() != platform::NetworkReachability::NotReachable;
}

void ClearTouchInput() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->ClearAndDisable(1);
}

} // namespace

// May return null, since the last resort is handed back unchecked; callers have to test the
// result.
GDPRConsent* CAdMediationServer::Consent() const {
    if (GDPRConsent* consent = m_GDPRConsentComp.get()) return consent;
    if (const CInternalAdvertChecks* checks = m_InternalAdvertisingComp.get())
        if (GDPRConsent* consent = checks->m_ConsentComp.get()) return consent;
    return GDPRConsent::Instance.get().get();
}

// With no consent component at all the answer is false, so FixedUpdate keeps waiting and does not
// start the driver.
bool CAdMediationServer::ConsentSettled() const {
    const GDPRConsent* consent = Consent();
    return consent && consent->IsConsentSet();
}

void CAdMediationServer::OnEnable() {
    platform::GameObject* notch = m_NotchParent.get();
    if (!notch) return;
    notch->SetActive(false);
    const GDPRConsent* consent = Consent();
    // Without a consent component the backdrop stays hidden, as with the consent component's default.
    if (consent && !consent->m_HideAdvertBannersWhenPlaying) notch->SetActive(true);
}

// m_IsInitialised stays set, so after a later enable FixedUpdate carries on with the timers and
// does not call Initialise a second time. A fault from the driver is counted and goes no further.
void CAdMediationServer::OnDisable() {
    try {
        if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->Destroy();
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

void CAdMediationServer::StartDriver() {
    // Raised before the driver is called: if Initialise throws, FixedUpdate logs the fault and the
    // next step goes on to the timers instead of starting again.
    m_IsInitialised = true;
    Util::Log(this, "[ Initialise Advertising Components ]", this, Logging::Advertising);
    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->Initialise();
    // No cool-down is pending after the start, so FixedUpdate leaves the countdown alone until
    // ForceShowFullscreen lowers the flag.
    m_GenericSettings.m_InternalTimer = 0;
    m_GenericSettings.m_AllowFullScreenAfterTimer = true;
    m_PreInitCheck = true;
}

void CAdMediationServer::FixedUpdate() {
    try {
        if (!m_IsInitialised) {
            // Fail closed: nothing is asked of the driver before the consent flow has reached its outcome.
            if (!ConsentSettled()) {
                platform::LogOnce("CAdMediationServer: waiting for consent",
                                  "[ CAdMediationServer: waiting for the consent outcome before any advert request ]",
                                  this);
                return;
            }
            if (!m_PreInitCheck) {
                // The consent state is read through the house-advert checker, else the facade's own link: without
                // a checker the facade still starts (the fault of the original read, which failed on every step).
                const CInternalAdvertChecks* checks = m_InternalAdvertisingComp.get();
                if (!checks)
                    platform::LogOnce("CAdMediationServer: no house-advert checker",
                                      "[ CAdMediationServer: no house-advert checker; the consent state is read from "
                                      "the consent component ]",
                                      this);
                // The checker's component comes first here, the reverse of Consent(), which
                // prefers the facade's own link.
                const GDPRConsent* consent = checks && checks->m_ConsentComp ? checks->m_ConsentComp.get() : Consent();
                const bool disabled = consent && consent->m_State == GDPRConsent::_AdvertState::AdvertsDisabled;
                if (NetworkReachable() && !disabled) {
                    StartDriver();
                } else {
                    // Offline or with adverts disabled, this step only lets the driver release
                    // whatever waits for its start. The flag raised next sends the following step
                    // to StartDriver without repeating the test.
                    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->InitialiseOnDisable();
                    m_PreInitCheck = true;
                }
            } else {
                StartDriver();
            }
            // A step spent on start-up does nothing else, so the driver gets its first
            // ForcedFixedUpdate one step after Initialise.
            return;
        }
        const float delta = platform::Time::deltaTime();
        // Works once: at a step of 0.02 s the default 10 lasts about 500 steps, and after it has
        // passed zero the outer test skips it. It does not run before the driver has started,
        // because of the return above.
        if (m_ResetOpenAtStartAdvert > 0) {
            m_ResetOpenAtStartAdvert -= delta;
            if (m_ResetOpenAtStartAdvert <= 0) m_GenericSettings.m_OpenAtStartAllowed = true;
        }
        if (!m_GenericSettings.m_AllowFullScreenAfterTimer) {
            m_GenericSettings.m_InternalTimer -= delta;
            if (m_GenericSettings.m_InternalTimer <= 0) {
                m_GenericSettings.m_AllowFullScreenAfterTimer = true;
                // Refilled for the next round but not counted: with 30 s the timer rests at 30
                // until ForceShowFullscreen lowers the flag again.
                m_GenericSettings.m_InternalTimer = m_GenericSettings.m_FullscreenTimerSeconds;
            }
        }
        // Comes last, so the driver sees the permission as this step left it.
        if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->ForcedFixedUpdate();
    } catch (const std::exception& fault) {
        // A fault ends only the current step; the next fixed update tries again.
        Util::Log(this, std::string("[ (ERROR) CAdMediationServer:FixedUpdate: ") + fault.what() + " ]", this,
                  Logging::Advertising);
    }
}

void CAdMediationServer::ForceShowFullscreen() {
    try {
        CInternalAdvertChecks* checks = m_InternalAdvertisingComp.get();
        // Offline, the house advert is used even if the checker did not ask for it; without a
        // checker an offline request ends here with nothing shown.
        if ((checks && checks->ShowInternalAdvert()) || !NetworkReachable()) {
            if (checks) checks->ShowFullscreen();
            return;
        }
        ClearTouchInput();
        CBaseAdvert* driver = m_AdvertisingComp.get();
        if (driver && driver->FullscreenAllowed()) {
            // The cool-down starts with the request. The driver still applies its own timers and
            // may return without showing an advert.
            m_GenericSettings.m_AllowFullScreenAfterTimer = false;
            m_GenericSettings.m_InternalTimer = m_GenericSettings.m_FullscreenTimerSeconds;
            driver->ShowFullscreen();
        }
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

void CAdMediationServer::CheckAndShowFullscreen() {
    try {
        CInternalAdvertChecks* checks = m_InternalAdvertisingComp.get();
        // A house advert answers without being counted. An offline request is counted, and
        // ForceShowFullscreen then gives it to the checker.
        if (checks && checks->ShowInternalAdvert()) {
            checks->ShowFullscreen();
            return;
        }
        ClearTouchInput();
        ++m_GenericSettings.m_StartCounterOffset;
        // Saved as text, which CAdmob::InitialiseAdMob parses on the next start: a stored "7"
        // comes back as 7, and the next counted request writes "8".
        platform::PlayerPrefs::SetString(kFullscreenCounterKey, std::to_string(m_GenericSettings.m_StartCounterOffset));
        platform::PlayerPrefs::Save();
        ForceShowFullscreen();
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

void CAdMediationServer::ShowRewardedVideo() {
    Util::Log(this, "[ ShowRewardedVideo ]", this, Logging::Advertising);
    ClearTouchInput();
    // The flag says that the driver was told to start, not that its SDK is ready;
    // AdvertsInitialised stands for that.
    if (!m_IsInitialised) {
        // Before the consent outcome the driver has not started: the request is refused, not queued.
        platform::LogOnce("CAdMediationServer: rewarded before start",
                          "[ CAdMediationServer: adverts have not started; the rewarded video is refused ]", this);
        return;
    }
    m_AdvertisingComp->ShowRewaredVideo();
}

// Needs no start test: CAdmob::ShowBanner does nothing while it has no banner view.
void CAdMediationServer::ShowBanner() {
    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->ShowBanner();
}

void CAdMediationServer::HideBanner() {
    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->HideBanner();
}

// Only the banner can be taken down from here; a full-screen advert stays until it closes by
// itself.
void CAdMediationServer::HideAll() {
    HideBanner();
}

bool CAdMediationServer::IsBannerVisible() {
    return m_AdvertisingComp->IsBannerVisible();
}

bool CAdMediationServer::IsVideoLoaded() {
    return m_AdvertisingComp->IsVideoLoaded();
}

// Passes by the house-advert checker, the network test and the cool-down, as it loads an advert
// and shows none.
void CAdMediationServer::ForceLoadFullscreenAdvert() {
    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->ForceLoadFullscreenAdvert();
}

void CAdMediationServer::SetBannerTimer(float seconds) {
    m_AdvertisingComp->SetBannerTimer(seconds);
}

} // namespace Advertising

void RegisterAdMediationServerTypes(platform::TypeRegistry& reg) {
    using Advertising::CAdMediationServer;
    using S = CAdMediationServer::CGenericSettings;
    reg.record<S>("Advertising.CAdMediationServer.CGenericSettings")
        .field("m_FullscreenTimerSeconds", &S::m_FullscreenTimerSeconds)
        .field("m_StartCounterOffset", &S::m_StartCounterOffset)
        .field("m_OpenAtStartAllowed", &S::m_OpenAtStartAllowed)
        .field("m_InternalTimer", &S::m_InternalTimer)
        .field("m_AllowFullScreenAfterTimer", &S::m_AllowFullScreenAfterTimer);
    using M = CAdMediationServer;
    // Names are given as strings, so a renamed member keeps its registered name until the string
    // is changed too. IsBannerVisible, IsVideoLoaded and SetBannerTimer are not registered and can
    // be reached only from C++.
    RegisterSingleton<M>(reg, "Advertising.CAdMediationServer")
        .field("m_NotchParent", &M::m_NotchParent)
        .field("m_BannerLocation", &M::m_BannerLocation)
        .field("m_GenericSettings", &M::m_GenericSettings)
        .field("m_InternalAdvertisingComp", &M::m_InternalAdvertisingComp)
        .field("m_AdvertisingComp", &M::m_AdvertisingComp)
        .field("m_GDPRConsentComp", &M::m_GDPRConsentComp)
        .field("m_IsInitialised", &M::m_IsInitialised)
        .field("AdvertsInitialised", &M::AdvertsInitialised)
        .field("m_PreInitCheck", &M::m_PreInitCheck)
        .field("m_ResetOpenAtStartAdvert", &M::m_ResetOpenAtStartAdvert)
        .method<&M::ForceShowFullscreen>("ForceShowFullscreen")
        .method<&M::CheckAndShowFullscreen>("CheckAndShowFullscreen")
        .method<&M::ShowRewardedVideo>("ShowRewardedVideo")
        .method<&M::ShowBanner>("ShowBanner")
        .method<&M::HideBanner>("HideBanner")
        .method<&M::HideAll>("HideAll")
        .method<&M::ForceLoadFullscreenAdvert>("ForceLoadFullscreenAdvert");
}
