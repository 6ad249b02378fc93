#pragma once
// GDPRConsent: the once-per-scene consent component. It asks the consent SDK for the user's consent, shows the
// consent form when one is required and passes the outcome to the advertising partners.
//
// Declared so far with the flag the settings dialog reads to offer the privacy options; the consent flow, the remote
// settings and the advert switches come with the consent component.

#include "foundation/core/singleton.h"
#include "platform/reflection.h"

class GDPRConsent : public CSingleton<GDPRConsent> {
public:
    /// Cleared when the consent SDK reports that no consent is required.
    bool m_IsConsentRequried = true;
};

/// "GDPRConsent".
void RegisterGDPRConsentTypes(platform::TypeRegistry& registry);
