#pragma once
// CBaseAdvert: the advert driver behind the facade. The base does nothing; a driver overrides what its SDK offers.

#include "platform/object.h"
#include "platform/reflection.h"

namespace Advertising {

class CBaseAdvert : public platform::Behaviour {
public:
    /// Banner refresh period, seconds.
    virtual void SetBannerTimer(float seconds) { (void)seconds; }
};

} // namespace Advertising

/// "Advertising.CBaseAdvert".
void RegisterBaseAdvertTypes(platform::TypeRegistry& registry);
