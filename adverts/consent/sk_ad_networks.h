#pragma once
// CSKAdNetworks: the placeholder of the tracking-permission step. Half a second after it is first enabled it raises
// the shell's advert flag, independently of the consent flow; the advert facade still waits for consent before it
// requests adverts.

#include "adverts/ads/ad_mediation_server.h"
#include "foundation/core/singleton.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class GDPRConsent;

class CSKAdNetworks : public CSingleton<CSKAdNetworks> {
public:
    platform::Ref<Advertising::CAdMediationServer> m_AdvertMediationServerComp;
    platform::Ref<GDPRConsent> m_GDPRConsetComp;
    bool m_ATTAllowed = true;
    /// Seconds.
    float m_CheckTimer = 0.5f;

    bool ATTAllowed() const { return m_ATTAllowed; }

    void OnEnable() override;
    void FixedUpdate() override;
};

/// "CSKAdNetworks".
void RegisterSKAdNetworksTypes(platform::TypeRegistry& registry);
