#include "adverts/register.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/ads/base_advert.h"
#include "adverts/consent/consent_form_selection.h"
#include "adverts/consent/consent_placeholders.h"
#include "adverts/consent/gdpr_consent.h"
#include "adverts/consent/iab_data_access.h"
#include "adverts/consent/sk_ad_networks.h"

// Each area of the subsystem registers its own types beside its classes.
void RegisterAdvertsTypes(platform::TypeRegistry& registry) {
    RegisterAdMediationServerTypes(registry);
    RegisterBaseAdvertTypes(registry);
    RegisterAdmobTypes(registry);
    RegisterGDPRConsentTypes(registry);
    RegisterConsentFormSelectionTypes(registry);
    RegisterConsentClearTypes(registry);
    RegisterCustomConsentFormTypes(registry);
    RegisterIABDataAccessTypes(registry);
    RegisterSKAdNetworksTypes(registry);
}
