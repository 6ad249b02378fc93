#pragma once
// CBaseAdvert: the advert driver behind the facade. The base answers every question with "no" and does nothing;
// a driver overrides what its SDK offers.

#include "platform/object.h"
#include "platform/reflection.h"

namespace Advertising {

class CBaseAdvert : public platform::Behaviour {
public:
    /// Interstitials may be shown.
    virtual bool FullscreenAllowed() { return false; }
    /// An interstitial is loaded and can be shown.
    virtual bool IsFullscreenLoaded() { return false; }
    /// Releases the driver's banner.
    virtual void Destroy() {}
    /// Starts the SDK (called once by the facade).
    virtual void Initialise() {}
    /// Called by the facade instead of Initialise when its first step finds no network or no consent.
    virtual void InitialiseOnDisable() {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual bool IsBannerVisible() { return false; }
    virtual void ShowFullscreen() {}
    virtual void ShowRewaredVideo() {}
    virtual bool IsVideoLoaded() { return false; }
    /// The driver's per-step work, run by the facade's fixed step.
    virtual void ForcedFixedUpdate() {}
    virtual void ForceLoadFullscreenAdvert() {}
    /// Banner refresh period, seconds.
    virtual void SetBannerTimer(float seconds) { (void)seconds; }
};

} // namespace Advertising

/// "Advertising.CBaseAdvert".
void RegisterBaseAdvertTypes(platform::TypeRegistry& registry);
