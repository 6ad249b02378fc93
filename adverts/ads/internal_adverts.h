#pragma once
// House adverts: the game's own placeholders when real adverts cannot run. CInternalAdvertChecks shows a no-network
// or no-consent banner, re-decided every few seconds, keeps the AdMob banner shown while it may be, and opens the
// no-network or no-consent fullscreen when the facade asks. CInternalFullscreen sits on each house fullscreen and
// keeps the screens' click lists off while it is shown. Their looks and their close buttons are scene data.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class GDPRConsent;

namespace marlint::UI::Modifiers {
class CGenericClickList;
}

namespace Advertising {

class CAdMediationServer;
class CAdmob;

class CInternalAdvertChecks : public platform::Behaviour {
public:
    /// The consent component whose advert state decides; the scene's consent component when unset.
    platform::Ref<GDPRConsent> m_ConsentComp;
    /// Stored only.
    platform::Ref<CAdMediationServer> m_AdvertisingComp;
    platform::Ref<CAdmob> m_AdmobComp;
    platform::Ref<platform::GameObject> m_NoWifiBanner;
    platform::Ref<platform::GameObject> m_NoConsentBanner;
    platform::Ref<platform::GameObject> m_NoWifiFullscreen;
    platform::Ref<platform::GameObject> m_NoConsentFullscreen;
    /// Seconds between checks.
    float m_CheckInternetTimer = 5;
    /// Seconds since the last check.
    float m_InternalTimer = 0;

    /// Hides both house banners; the first check follows about 0.05 s later.
    void OnEnable() override;
    /// The periodic check: the house banners and the driver's banner.
    void FixedUpdate() override;

    /// A house advert answers interstitial requests: no consent for adverts, or no network.
    bool ShowInternalAdvert();
    /// Opens the no-consent fullscreen without consent for adverts and the no-network one without a network.
    void ShowFullscreen();

private:
    bool AdvertsDisabled() const;
};

class CInternalFullscreen : public platform::Behaviour {
public:
    std::vector<platform::Ref<marlint::UI::Modifiers::CGenericClickList>> m_GeneralClickLists;
    std::vector<ComponentMessenger::MessageData> m_OnEnableMessages;
    std::vector<ComponentMessenger::MessageData> m_OnDisableMessages;
    /// The click lists are switched off on every fixed step while set.
    bool m_EnableFixedUpdate = true;

    /// Switches the click lists off and runs m_OnEnableMessages.
    void OnEnable() override;
    /// Keeps the click lists off, so that no screen switches its clicks on under the placeholder.
    void FixedUpdate() override;
    /// Switches the click lists back on after 0.25 s and runs m_OnDisableMessages.
    void OnDisable() override;

private:
    void SwitchClickLists(const std::string& command);
};

} // namespace Advertising

/// "Advertising.CInternalAdvertChecks".
void RegisterInternalAdvertChecksTypes(platform::TypeRegistry& registry);
/// "Advertising.CInternalFullscreen".
void RegisterInternalFullscreenTypes(platform::TypeRegistry& registry);
