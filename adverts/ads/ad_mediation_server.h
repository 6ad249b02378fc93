#pragma once
// CAdMediationServer: the one component the rest of the game asks for adverts.
//
// Declared so far with what the application shell needs: the once-per-scene type whose object the shell activates
// when the consent flow allows adverts, and the shared settings record whose app-open switch it then sets. The
// driver, the timers and the advert requests complete it.

#include "foundation/core/singleton.h"
#include "platform/reflection.h"

namespace Advertising {

class CAdMediationServer : public CSingleton<CAdMediationServer> {
public:
    /// Advert settings shared with the driver.
    struct CGenericSettings {
        /// Seconds between full-screen adverts.
        float m_FullscreenTimerSeconds = 30;
        /// Mirrors the preference "fullscreenCounter".
        int m_StartCounterOffset = 0;
        /// The app-open advert may be shown.
        bool m_OpenAtStartAllowed = true;
        /// Seconds.
        float m_InternalTimer = 0;
        bool m_AllowFullScreenAfterTimer = true;
    };

    CGenericSettings m_GenericSettings;
};

} // namespace Advertising

/// "Advertising.CAdMediationServer" and its settings record.
void RegisterAdMediationServerTypes(platform::TypeRegistry& registry);
