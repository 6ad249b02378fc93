#include "adverts/consent/gdpr_consent.h"

bool GDPRConsent::IsAdvertDisabled(int) {
    return false;
}

void RegisterGDPRConsentTypes(platform::TypeRegistry& reg) {
    using G = GDPRConsent;
    RegisterSingleton<G>(reg, "GDPRConsent")
        .field("m_State", &G::m_State)
        .field("m_TestAdsEnabled", &G::m_TestAdsEnabled)
        .field("m_HideAdvertBannersWhenPlaying", &G::m_HideAdvertBannersWhenPlaying)
        .field("m_SetNPAStashelFlag", &G::m_SetNPAStashelFlag)
        .field("m_AdvertsDisabled", &G::m_AdvertsDisabled)
        .field("m_EnableOpenAtStartErrorCheck", &G::m_EnableOpenAtStartErrorCheck)
        .field("m_UseFullscreenRefocusAds", &G::m_UseFullscreenRefocusAds)
        .field("m_IsConsentRequried", &G::m_IsConsentRequried)
        .field("m_ConsentSet", &G::m_ConsentSet);
}
