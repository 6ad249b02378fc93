#include "adverts/register.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/consent/gdpr_consent.h"

// Each area of the subsystem registers its own types beside its classes.
void RegisterAdvertsTypes(platform::TypeRegistry& registry) {
    RegisterAdMediationServerTypes(registry);
    RegisterGDPRConsentTypes(registry);
}
