#include "adverts/consent/gdpr_consent.h"

void RegisterGDPRConsentTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<GDPRConsent>(reg, "GDPRConsent").field("m_IsConsentRequried", &GDPRConsent::m_IsConsentRequried);
}
