#include "adverts/ads/ad_mediation_server.h"

#include "adverts/ads/base_advert.h"

void Advertising::CAdMediationServer::SetBannerTimer(float seconds) {
    if (CBaseAdvert* driver = m_AdvertisingComp.get()) driver->SetBannerTimer(seconds);
}

void RegisterAdMediationServerTypes(platform::TypeRegistry& reg) {
    using Advertising::CAdMediationServer;
    using S = CAdMediationServer::CGenericSettings;
    reg.record<S>("Advertising.CAdMediationServer.CGenericSettings")
        .field("m_FullscreenTimerSeconds", &S::m_FullscreenTimerSeconds)
        .field("m_StartCounterOffset", &S::m_StartCounterOffset)
        .field("m_OpenAtStartAllowed", &S::m_OpenAtStartAllowed)
        .field("m_InternalTimer", &S::m_InternalTimer)
        .field("m_AllowFullScreenAfterTimer", &S::m_AllowFullScreenAfterTimer);
    RegisterSingleton<CAdMediationServer>(reg, "Advertising.CAdMediationServer")
        .field("m_NotchParent", &CAdMediationServer::m_NotchParent)
        .field("m_GenericSettings", &CAdMediationServer::m_GenericSettings)
        .field("m_AdvertisingComp", &CAdMediationServer::m_AdvertisingComp);
}
