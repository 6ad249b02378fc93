#pragma once
// The mobile advertising SDK, as this desktop platform stands in for it: initialisation with its mediation adapters,
// the request configuration, banner views, interstitials, rewarded adverts and app-open adverts with their events,
// the main-thread executor, the application-state event, the SDK's preference integers and the mediation partners'
// consent calls.
//
// Nothing reaches a network. Every load and show is answered on the main thread after a delay in game seconds, as
// the "ads" section of the stand-in script (platform/standins.h) says; without answers every load succeeds at once and
// every advert shown closes at once, a rewarded one after it was watched to the end. Without a network
// (Application::internetReachability) every load fails with "Network error.". Every call is recorded for tests.
//
// Views: the script's "views" section may name the scene objects "advert" (the full-screen placeholder) and "banner".
// A full-screen advert shown with its view activates the object and waits for the player to close it (the view's
// platform.CStandInView receives "Choose" with "close"); a rewarded advert counts as watched to the end once it has
// been open for the section's "rewardSeconds" (5 by default). A shown banner activates its view; hiding or destroying
// it deactivates the view.

#include "platform/value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// The sizes of banner views.
enum class AdSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, AnchoredAdaptive = 4 };
/// Where a banner view sits.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
/// The application's state as the SDK reports it.
enum class AppState { Foreground = 0, Background = 1 };

/// The name of a size or position ("AnchoredAdaptive", "TopLeft").
std::string ToString(AdSize size);
std::string ToString(AdPosition position);
std::string ToString(AppState state);

/// An advert request: optional text extras ("npa" = "1").
struct AdRequest {
    std::map<std::string, std::string> extras;
};

/// Why a load or a show failed.
struct AdError {
    std::string message;
};

/// The value an advert earned, reported by the paid event.
struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode = "USD";
};

/// The reward of a rewarded advert watched to the end.
struct Reward {
    std::string type = "coins";
    double amount = 1;
};

/// Rules every request follows.
struct RequestConfiguration {
    /// "G", "PG", "T" or "MA".
    std::string maxAdContentRating = "MA";
    bool tagForUnderAgeOfConsent = false;
    bool tagForChildDirectedTreatment = false;
};

/// One mediation adapter's state after initialisation.
struct AdapterStatus {
    std::string name;
    bool ready = false;
};

/// Thrown by a load or show the script answers with "throw".
class AdsSdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The SDK as a whole.
namespace MobileAds {

/// Starts the SDK; `onComplete` runs on the main thread with every adapter's state once initialisation ends.
void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete);
void SetRequestConfiguration(const RequestConfiguration& configuration);
/// The configuration set last.
RequestConfiguration GetRequestConfiguration();
/// Advert events arrive on the main thread when set (they always do here; the switch is recorded).
void SetRaiseAdEventsOnMainThread(bool value);
/// Runs `work` on the main thread in the next frame.
void RunOnMainThread(std::function<void()> work);
/// The anchored adaptive banner size at the full screen width for the current orientation.
AdSize AnchoredAdaptiveBannerSizeFullWidth();

/// The application-state event: subscribers hear every foreground and background change the SDK reports.
int SubscribeAppState(std::function<void(AppState)> handler);
void UnsubscribeAppState(int subscription);

/// The SDK's application preferences: an integer kept under a key in the mediation preferences file.
void SetApplicationPreferenceInt(const std::string& key, int value);

} // namespace MobileAds

/// The consent calls of the mediation partners' adapters; each is recorded and kept (AdsStandIn::PartnerConsent).
namespace AdPartners {
void AppLovinSetHasUserConsent(bool value);
void AppLovinSetDoNotSell(bool value);
/// The Velsor ad network's meta data, keys "gdpr.consent" and "privacy.consent".
void VelsorSetConsentMetaData(const std::string& key, bool value);
void MintegralSetConsentStatus(bool value);
void MintegralSetDoNotTrackStatus(bool value);
/// Liftoff Monetize; `version` is the consent message version ("v1.0.0").
void LiftoffSetGDPRStatus(bool value, const std::string& version);
void LiftoffSetCCPAStatus(bool value);
} // namespace AdPartners

/// A banner view: made with its unit id, size and position, then loaded, shown, hidden and destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& unitId() const noexcept { return m_unitId; }
    AdSize size() const noexcept { return m_size; }
    AdPosition position() const noexcept { return m_position; }
    /// Loaded and shown (a loaded banner shows at once, as the SDK's do, until Hide).
    bool visible() const noexcept { return m_visible; }

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// After Destroy no event arrives and every call does nothing.
    void Destroy();

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

private:
    friend struct AdsStandInAccess;
    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    bool m_loaded = false;
    bool m_visible = false;
    bool m_destroyed = false;
};

/// What every full-screen advert has: a can-show test, show, destroy and the full-screen content events.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    explicit FullScreenAd(std::string kind, std::string unitId)
        : m_kind(std::move(kind)), m_unitId(std::move(unitId)) {}
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    /// "interstitial", "rewarded" or "appOpen".
    const std::string& kind() const noexcept { return m_kind; }
    const std::string& unitId() const noexcept { return m_unitId; }
    /// Loaded, not yet shown and not destroyed: an advert shows once.
    bool CanShowAd() const noexcept { return !m_shown && !m_destroyed; }
    void Destroy();
    bool destroyed() const noexcept { return m_destroyed; }

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;

protected:
    /// Shows the advert: the script decides how the showing goes; `onReward` runs when a rewarded one is watched to
    /// the end.
    void ShowAd(std::function<void(const Reward&)> onReward);

private:
    friend struct AdsStandInAccess;
    std::string m_kind;
    std::string m_unitId;
    bool m_shown = false;
    bool m_destroyed = false;
};

/// Called with the loaded advert, or with none and the error.
template <class Ad> using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, const std::optional<AdError>&)>;

class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string unitId) : FullScreenAd("interstitial", std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<InterstitialAd> callback);
    void Show() { ShowAd({}); }
};

class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string unitId) : FullScreenAd("rewarded", std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback);
    /// `onReward` runs when the advert has been watched to the end, before its paid and closed events.
    void Show(std::function<void(const Reward&)> onReward) { ShowAd(std::move(onReward)); }
};

class AppOpenAd : public FullScreenAd {
public:
    explicit AppOpenAd(std::string unitId) : FullScreenAd("appOpen", std::move(unitId)) {}
    static void Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<AppOpenAd> callback);
    void Show() { ShowAd({}); }
};

/// The stand-in's record of calls and what tests use.
///
/// The "ads" section of the stand-in script, every list a sequence of answers as platform/standins.h describes:
///
///   { "initialiseSeconds": 0.5, "adapters": [{"name": "AppLovin", "ready": true}],
///     "banner": [...], "bannerAnchoredAdaptive": [...], "bannerBanner": [...],
///     "interstitial": [...], "rewarded": [...], "appOpen": [...],
///     "interstitialShow": [...], "rewardedShow": [...], "appOpenShow": [...],
///     "rewardedWatch": [...], "rewardSeconds": 5 }
///
/// Loads ("banner" for every size unless the size has its own list, "interstitial", "rewarded", "appOpen"): "ok"
/// loads after "after" seconds, "error" fails with its "error" text, "throw" makes the call fail, "never" never
/// answers. Shows ("...Show"): "ok" opens the advert and, without a view, closes it "after" seconds later; "error"
/// fails to show; "throw" makes the call fail; "never" opens it and never closes it. Without a view, "rewardedWatch"
/// decides whether a rewarded advert was watched to the end ("ok") or closed early ("error").
namespace AdsStandIn {

/// One recorded call: the operation ("load", "show", "destroy", "hide", "initialise", "configure", "preference",
/// "consent", ...), the advert kind or partner ("banner", "interstitial", "AppLovin", ...), the unit id or key, and
/// details (the request's extras as "key=value" joined by ",", a size, a value).
struct Call {
    std::string operation;
    std::string kind;
    std::string id;
    std::string detail;
};

/// Replaces the "ads" section of the current world's stand-in script (tests).
void SetScript(const Json& section);
/// Every call of the current world, oldest first.
const std::vector<Call>& Calls();
void ClearCalls();
/// How many recorded calls have this operation and kind.
int CountCalls(const std::string& operation, const std::string& kind);
/// The last value a partner's consent call set ("AppLovin.hasUserConsent", "Velsor.gdpr.consent", ...).
std::optional<bool> PartnerConsent(const std::string& name);
/// The last integer stored under `key` by MobileAds::SetApplicationPreferenceInt.
std::optional<int> ApplicationPreference(const std::string& key);

/// Reports an application-state change to the SDK's subscribers (the device going to the background and back).
void RaiseAppState(AppState state);
/// The full-screen advert on show is closed, as the player closes its view: the view is deactivated and the advert
/// closes (a rewarded one counts as watched once it has been open for "rewardSeconds"). Nothing when none is shown.
void CloseShownAdvert();
/// The kind of the full-screen advert on show ("interstitial", "rewarded", "appOpen"), empty when none is.
std::string ShownAdvert();
/// How many full-screen adverts have been shown, and how many rewards earned, in the current world.
int AdvertsShown();
int RewardsEarned();

} // namespace AdsStandIn

} // namespace platform
