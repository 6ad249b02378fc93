#pragma once
// CAdMediationServer: the one component the rest of the game asks for adverts.
//
// Declared so far with what the application shell needs: the once-per-scene type whose object the shell activates
// when the consent flow allows adverts, and the shared settings record whose app-open switch it then sets. The
// driver, the timers and the advert requests complete it.

#include "foundation/core/singleton.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace Advertising {

class CBaseAdvert;

class CAdMediationServer : public CSingleton<CAdMediationServer> {
public:
    /// The advert types, as the consent component's advert switches take them.
    enum class _AdvertType { OpenAtStart = 0, Banner = 1, Fullscreen = 2, Rewarded = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_AdvertType, OpenAtStart, Banner, Fullscreen, Rewarded)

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

    /// Banner backdrop, shown only when banners are not hidden during play.
    platform::Ref<platform::GameObject> m_NotchParent;
    CGenericSettings m_GenericSettings;
    /// The driver.
    platform::Ref<CBaseAdvert> m_AdvertisingComp;

    /// Banner refresh period, seconds: forwarded to the driver.
    void SetBannerTimer(float seconds);
};

} // namespace Advertising

/// "Advertising.CAdMediationServer" and its settings record.
void RegisterAdMediationServerTypes(platform::TypeRegistry& registry);
