#pragma once
// Drivers of other advertising networks, kept as settings only: each is a CBaseAdvert that overrides nothing, so a
// facade given one of them shows no adverts.

#include "adverts/ads/base_advert.h"

#include <string>

namespace Advertising {

class CApplovin : public CBaseAdvert {
public:
    std::string m_SDKKey;
    std::string m_RewardedVideoUserName;
    bool m_Banners = false;
    bool m_Fullscreen = false;
    bool m_Rewarded = false;
};

class CAppodeal : public CBaseAdvert {};

class CVelsor : public CBaseAdvert {};

class CYodo1 : public CBaseAdvert {
public:
    bool m_EnableLogging = false;
    bool m_UserContentAllowed = false;
    bool m_Banners = true;
    bool m_Fullscreen = true;
    bool m_Rewarded = false;
};

} // namespace Advertising

/// "Advertising.CApplovin".
void RegisterApplovinTypes(platform::TypeRegistry& registry);
/// "Advertising.CAppodeal".
void RegisterAppodealTypes(platform::TypeRegistry& registry);
/// "Advertising.CVelsor".
void RegisterVelsorTypes(platform::TypeRegistry& registry);
/// "Advertising.CYodo1".
void RegisterYodo1Types(platform::TypeRegistry& registry);
