/*
 * Chooses between house placeholders and real adverts from two facts read afresh each time:
 * whether the consent state disables adverts and whether a network is reachable.
 * CInternalAdvertChecks counts time in its fixed step and, once per interval, hides both house
 * banners, then shows one of them or sees to the driver's banner. ShowInternalAdvert and
 * ShowFullscreen answer requests with the same two tests. CInternalFullscreen works apart from it
 * and sends commands to its click lists from the moment it is enabled until it is disabled.
 */
#include "adverts/ads/internal_adverts.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/consent/gdpr_consent.h"
#include "foundation/util/util.h"
#include "interaction/messages/click_list.h"
#include "platform/device.h"
#include "platform/time.h"

namespace Advertising {

namespace {

bool NetworkReachable() {
    return platform::Application::internetReachability() != platform::NetworkReachability::NotReachable;
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.get()) o->SetActive(active);
}

} // namespace

// --- CInternalAdvertChecks -------------------------------------------------------------------------------------------

bool CInternalAdvertChecks::AdvertsDisabled() const {
    // An unset reference falls back to the singleton. With no consent component at all the answer
    // is false, so adverts count as allowed.
    const GDPRConsent* consent = m_ConsentComp ? m_ConsentComp.get() : GDPRConsent::Instance.get().get();
    return consent && consent->m_State == GDPRConsent::_AdvertState::AdvertsDisabled;
}

void CInternalAdvertChecks::OnEnable() {
    SetActive(m_NoWifiBanner, false);
    SetActive(m_NoConsentBanner, false);
    // With the default interval of 5 the count starts at 4.95, so three steps of 0.02 s reach it.
    m_InternalTimer = m_CheckInternetTimer - 0.05f;
}

void CInternalAdvertChecks::FixedUpdate() {
    m_InternalTimer += platform::Time::deltaTime();
    if (m_InternalTimer < m_CheckInternetTimer) return;
    // Both are hidden before each decision, so that a banner from the last check goes away once
    // its cause has gone.
    SetActive(m_NoWifiBanner, false);
    SetActive(m_NoConsentBanner, false);
    m_InternalTimer = 0;
    CAdmob* driver = m_AdmobComp.get();
    // With the driver's banner disabled no house banner takes its place; the hiding above has
    // already been done.
    if (driver && !driver->m_BannerDetails.m_Enabled) return;
    // Consent is looked at only with a network, so the no-network banner wins when both are
    // lacking.
    if (NetworkReachable()) {
        if (AdvertsDisabled())
            SetActive(m_NoConsentBanner, true);
        else if (driver && (!driver->IsBannerVisible() || !driver->IsBannerShown()))
            driver->ShowBanner();
    } else {
        SetActive(m_NoWifiBanner, true);
        if (driver) driver->HideBanner();
    }
}

bool CInternalAdvertChecks::ShowInternalAdvert() {
    if (!AdvertsDisabled() && NetworkReachable()) return false;
    Util::Log(this, "[ ShowInternalAdvert ]", this, Logging::Advertising);
    return true;
}

void CInternalAdvertChecks::ShowFullscreen() {
    // The two tests are independent: without consent and without a network both fullscreens are
    // opened.
    if (AdvertsDisabled()) SetActive(m_NoConsentFullscreen, true);
    if (!NetworkReachable()) SetActive(m_NoWifiFullscreen, true);
}

// --- CInternalFullscreen ---------------------------------------------------------------------------------------------

void CInternalFullscreen::SwitchClickLists(const std::string& command) {
    // Index loop: a switch may run scene code that edits the list.
    for (std::size_t i = 0; i < m_GeneralClickLists.size(); ++i)
        if (auto* list = m_GeneralClickLists[i].get()) list->Enable(command);
}

void CInternalFullscreen::OnEnable() {
    m_EnableFixedUpdate = true;
    SwitchClickLists("0");
    Util::ProcessMessages(m_OnEnableMessages, nullptr);
}

void CInternalFullscreen::FixedUpdate() {
    if (m_EnableFixedUpdate) SwitchClickLists("0");
}

void CInternalFullscreen::OnDisable() {
    // While this is false FixedUpdate sends nothing, so the command below is not undone by another
    // "0"; OnEnable sets it again.
    m_EnableFixedUpdate = false;
    SwitchClickLists("1,0.25,1");
    Util::ProcessMessages(m_OnDisableMessages, nullptr);
}

} // namespace Advertising

void RegisterInternalAdvertChecksTypes(platform::TypeRegistry& reg) {
    using C = Advertising::CInternalAdvertChecks;
    reg.type<C>("Advertising.CInternalAdvertChecks")
        .field("m_ConsentComp", &C::m_ConsentComp)
        .field("m_AdvertisingComp", &C::m_AdvertisingComp)
        .field("m_AdmobComp", &C::m_AdmobComp)
        .field("m_NoWifiBanner", &C::m_NoWifiBanner)
        .field("m_NoConsentBanner", &C::m_NoConsentBanner)
        .field("m_NoWifiFullscreen", &C::m_NoWifiFullscreen)
        .field("m_NoConsentFullscreen", &C::m_NoConsentFullscreen)
        .field("m_CheckInternetTimer", &C::m_CheckInternetTimer)
        .field("m_InternalTimer", &C::m_InternalTimer);
}

void RegisterInternalFullscreenTypes(platform::TypeRegistry& reg) {
    using F = Advertising::CInternalFullscreen;
    reg.type<F>("Advertising.CInternalFullscreen")
        .field("m_GeneralClickLists", &F::m_GeneralClickLists)
        .field("m_OnEnableMessages", &F::m_OnEnableMessages)
        .field("m_OnDisableMessages", &F::m_OnDisableMessages)
        .field("m_EnableFixedUpdate", &F::m_EnableFixedUpdate);
}
