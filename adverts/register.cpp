/*
 * Gathers the registration functions of the adverts, consent and analytics areas behind one call,
 * so that start-up code needs no knowledge of the single areas. The registry passes through them
 * in a fixed sequence, adverts first, then consent, then analytics, and no state is kept here. A
 * new area takes part only once its header is included and its function is called in this list.
 */
#include "adverts/register.h"

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/ads/advert_stubs.h"
#include "adverts/ads/base_advert.h"
#include "adverts/ads/internal_adverts.h"
#include "adverts/analytics/analytics.h"
#include "adverts/analytics/partners.h"
#include "adverts/consent/consent_form_selection.h"
#include "adverts/consent/consent_placeholders.h"
#include "adverts/consent/gdpr_consent.h"
#include "adverts/consent/iab_data_access.h"
#include "adverts/consent/sk_ad_networks.h"

// Each area of the subsystem registers its own types beside its classes.
void RegisterAdvertsTypes(platform::TypeRegistry& registry) {
    RegisterBaseAdvertTypes(registry);
    RegisterAdMediationServerTypes(registry);
    RegisterAdmobTypes(registry);
    RegisterApplovinTypes(registry);
    RegisterAppodealTypes(registry);
    RegisterVelsorTypes(registry);
    RegisterYodo1Types(registry);
    RegisterInternalAdvertChecksTypes(registry);
    RegisterInternalFullscreenTypes(registry);
    // From here to the SKAdNetworks call come the consent types; the analytics types follow them.
    RegisterGDPRConsentTypes(registry);
    RegisterConsentFormSelectionTypes(registry);
    RegisterConsentClearTypes(registry);
    RegisterCustomConsentFormTypes(registry);
    RegisterIABDataAccessTypes(registry);
    RegisterSKAdNetworksTypes(registry);
    RegisterBaseAnalyticsTypes(registry);
    RegisterAnalyticsTypes(registry);
    RegisterTenjinAnalyticsTypes(registry);
    RegisterTreskelAnalyticsTypes(registry);
    RegisterFirebaseAnalyticsTypes(registry);
    RegisterDorvinAnalyticsTypes(registry);
}
