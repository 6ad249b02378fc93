/*
 * Makes the two empty consent components known to the type registry by name.
 */
#include "adverts/consent/consent_placeholders.h"

void RegisterConsentClearTypes(platform::TypeRegistry& reg) {
    reg.type<CConsentClear>("CConsentClear");
}

void RegisterCustomConsentFormTypes(platform::TypeRegistry& reg) {
    reg.type<CCustomConsentForm>("CCustomConsentForm");
}
