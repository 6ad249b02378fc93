/*
 * Counts a timer down in fixed steps and, once it runs out, asks the Game singleton to show an
 * advert on the main thread. The registered m_CheckTimer is both the delay and the state: above
 * zero the countdown runs, at zero FixedUpdate does nothing.
 */
#include "adverts/consent/sk_ad_networks.h"

#include "adverts/consent/gdpr_consent.h"
#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/log.h"
#include "platform/time.h"

void CSKAdNetworks::OnEnable() {
    Util::Log(this, "[ CSKAdNetworks : OnEnable ]", this, Logging::Advertising);
}

void CSKAdNetworks::FixedUpdate() {
    if (m_CheckTimer <= 0) return;
    m_CheckTimer -= platform::Time::deltaTime();
    if (m_CheckTimer > 0) return;
    // An exact zero makes the guard at the top stop later steps, so the flag is raised once per
    // countdown, even when no Game was found.
    m_CheckTimer = 0;
    Util::Log(this, "[ ATT Checking, do we need to show the form ]", this, Logging::Advertising);
    if (Game* game = Game::Instance())
        game->setShowAdvertOnMainThread(true);
    else
        platform::LogOnce("CSKAdNetworks: no Game", "[ CSKAdNetworks: no Game; the advert flag is not raised ]", this);
}

void RegisterSKAdNetworksTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CSKAdNetworks>(reg, "CSKAdNetworks")
        .field("m_AdvertMediationServerComp", &CSKAdNetworks::m_AdvertMediationServerComp)
        .field("m_GDPRConsetComp", &CSKAdNetworks::m_GDPRConsetComp)
        .field("m_ATTAllowed", &CSKAdNetworks::m_ATTAllowed)
        .field("m_CheckTimer", &CSKAdNetworks::m_CheckTimer);
}
