/*
 * Makes four driver classes known to the type registry, each under its namespaced text name and
 * with CBaseAdvert as its base. Two of them also list their settings by member pointer, so that
 * those values can be reached by field name; the other two have no members of their own to list.
 */
#include "adverts/ads/advert_stubs.h"

using namespace Advertising;

void RegisterApplovinTypes(platform::TypeRegistry& reg) {
    reg.type<CApplovin>("Advertising.CApplovin")
        .base<CBaseAdvert>()
        .field("m_SDKKey", &CApplovin::m_SDKKey)
        .field("m_RewardedVideoUserName", &CApplovin::m_RewardedVideoUserName)
        .field("m_Banners", &CApplovin::m_Banners)
        .field("m_Fullscreen", &CApplovin::m_Fullscreen)
        .field("m_Rewarded", &CApplovin::m_Rewarded);
}

void RegisterAppodealTypes(platform::TypeRegistry& reg) {
    reg.type<CAppodeal>("Advertising.CAppodeal").base<CBaseAdvert>();
}

void RegisterVelsorTypes(platform::TypeRegistry& reg) {
    reg.type<CVelsor>("Advertising.CVelsor").base<CBaseAdvert>();
}

void RegisterYodo1Types(platform::TypeRegistry& reg) {
    reg.type<CYodo1>("Advertising.CYodo1")
        .base<CBaseAdvert>()
        .field("m_EnableLogging", &CYodo1::m_EnableLogging)
        .field("m_UserContentAllowed", &CYodo1::m_UserContentAllowed)
        .field("m_Banners", &CYodo1::m_Banners)
        .field("m_Fullscreen", &CYodo1::m_Fullscreen)
        .field("m_Rewarded", &CYodo1::m_Rewarded);
}
