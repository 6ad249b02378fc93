// The advertising SDK stand-in: loads and shows answered from the "ads" script after game-second delays, the shown
// advert's placeholder view, and the record of every call.

#include "platform/ads_sdk.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/java_bridge.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/standins.h"
#include "platform/thread.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

/// Adapters an "adapters" list may name; further ones are ignored.
constexpr size_t kMaxAdapters = 64;
/// The section of the stand-in script that answers the ads SDK.
constexpr std::string_view kSection = "ads";

// The advert on screen, if there is one. An empty kind means the slot is free, which is what
// ShowAd, CloseShownAdvert and the queued close test. The advert is held weakly, so the slot does
// not keep it alive: once its owners drop it, closing still frees the slot but fires no events.
struct ShownAdvert {
    std::weak_ptr<FullScreenAd> ad;
    std::string kind;
    std::function<void(const Reward&)> onReward;
    // Unscaled game time at opening; CloseShownAdvert subtracts it from the current time to tell
    // how long the advert was open.
    double openedAt = 0;
    // True while a scene view stands for the advert and CloseShown has to hide it. The view's own
    // button clears it first, because the view has then already hidden itself.
    bool viaView = false;
};

struct AdsState {
    std::vector<AdsStandIn::Call> calls;
    bool summaryAdded = false;
    RequestConfiguration configuration;
    std::map<int, std::function<void(AppState)>> appStateHandlers;
    int nextSubscription = 1;
    // Keyed by the full name, such as "AppLovin.doNotSell"; a name that is absent was never set,
    // which is not the same as false.
    std::map<std::string, bool, std::less<>> partnerConsent;
    std::map<std::string, int, std::less<>> preferences;
    ShownAdvert shown;
    int advertsShown = 0;
    int rewardsEarned = 0;
};

// Just the address is used, as the key under which the world keeps AdsState; the value means
// nothing.
const char g_adsKey = 0;

// Fetches the current world's state and, on first use, registers the two summary lines with the
// engine. The flag sits in the state itself, so a world registers them once however often State is
// called.
AdsState& State() {
    World& world = World::Current();
    AdsState& state = world.Static<AdsState>(&g_adsKey);
    if (!state.summaryAdded) {
        state.summaryAdded = true;
        if (Engine* engine = world.engine()) {
            // The provider looks the state up again when the summary is made, so it prints the
            // counts of that moment, not those at registration.
            engine->AddSummaryProvider([&world](std::vector<std::pair<std::string, std::string>>& lines) {
                const AdsState& s = world.Static<AdsState>(&g_adsKey);
                lines.emplace_back("adverts shown", std::to_string(s.advertsShown));
                lines.emplace_back("rewards", std::to_string(s.rewardsEarned));
            });
        }
    }
    return state;
}

// Appends one entry to the log that Calls and CountCalls read. Loads and shows record before they
// look at the scripted answer, so calls that throw or are never answered are logged too.
void Record(std::string operation, std::string kind, std::string id = {}, std::string detail = {}) {
    State().calls.push_back({std::move(operation), std::move(kind), std::move(id), std::move(detail)});
}

/// Queues `work` for `seconds` of game time from now; 0 means the next frame.
void After(float seconds, std::function<void()> work) {
    StandIns::After(seconds, std::move(work));
}

StandInAnswer NextAnswer(std::string_view operation) {
    return StandIns::NextAnswer(kSection, operation);
}

/// A load's answer: the script's, except that without a network every load fails at once.
StandInAnswer LoadAnswer(std::string_view operation) {
    // Returns before NextAnswer, so an offline load uses up no script entry: with the answers
    // error, ok and one offline attempt first, the next online load still gets error.
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        StandInAnswer offline;
        offline.kind = StandInAnswer::Kind::Error;
        offline.error = "Network error.";
        return offline;
    }
    return NextAnswer(operation);
}

/// Whether the script gives answers for `operation`.
bool Scripted(std::string_view operation) {
    // NextAnswer gives Ok both for a missing list and for a scripted "ok", so LoadAd needs this
    // test to know whether a banner size has a list of its own.
    const Json& section = StandIns::Section(kSection);
    auto list = section.find(operation);
    return list != section.end() && list->is_array() && !list->empty();
}

// Reads a number of seconds from the ads section. A missing, non-numeric, negative or non-finite
// value gives the fallback, and a large one is cut to an hour: 5000 becomes 3600, -1 becomes the
// fallback.
double ScriptNumber(std::string_view name, double fallback) {
    const Json& section = StandIns::Section(kSection);
    auto found = section.find(name);
    if (found == section.end() || !found->is_number()) return fallback;
    const double value = found->get<double>();
    return std::isfinite(value) && value >= 0 ? std::min(value, 3600.0) : fallback;
}

/// The scene object the script's "views" section names for `view` (a path from a root object), inactive ones
/// included; nullptr when none is named or found.
GameObject* FindView(std::string_view view) {
    const Json& views = StandIns::Section("views");
    auto path = views.find(view);
    if (path == views.end() || !path->is_string()) return nullptr;
    std::string_view rest = path->get_ref<const std::string&>();
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // Splits off the root's name: "/Canvas/Ads/Banner" gives the root "Canvas" and "Ads/Banner"
    // below it. For "Canvas" alone nothing is left below, and the root itself is the view.
    const size_t slash = rest.find('/');
    const std::string_view rootName = rest.substr(0, slash);
    const std::string_view below = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    for (GameObject* object : World::Current().AllObjects(true)) {
        // Several roots may share a name, so a root that lacks the wanted child does not end the
        // search; the next root of that name is tried.
        if (object->transform().parent() || object->name != rootName) continue;
        Transform* t = below.empty() ? &object->transform() : object->transform().Find(below);
        if (t) return &t->gameObject();
    }
    return nullptr;
}

// Does nothing when no view is named or found, so banners and adverts also work in a scene without
// placeholder objects.
void SetViewActive(std::string_view view, bool active) {
    if (GameObject* object = FindView(view))
        if (object->activeSelf() != active) object->SetActive(active);
}

// Joins the extras for the call log: a with 1 and b with 2 become "a=1,b=2"; no extras give an
// empty string.
std::string Extras(const AdRequest& request) {
    std::string text;
    for (const auto& [key, value] : request.extras) {
        if (!text.empty()) text += ",";
        text += key;
        text += "=";
        text += value;
    }
    return text;
}

// A script may leave out the error text; the fallback then keeps the message from being empty.
AdError ErrorOf(const StandInAnswer& answer, std::string_view fallback) {
    return AdError{answer.error.empty() ? std::string(fallback) : answer.error};
}

// The load path shared by the three full-screen kinds. `kind` is both the logged kind and the
// script's operation name, so rewarded loads are answered from the "rewarded" list. The callback
// gets either an advert or an error and runs from the queue, not inside this call; a scripted
// throw reaches the caller directly instead.
template <class Ad>
void LoadFullScreen(std::string_view kind, const std::string& unitId, const AdRequest& request,
                    AdLoadCallback<Ad> callback) {
    Record("load", std::string(kind), unitId, Extras(request));
    const StandInAnswer answer = LoadAnswer(kind);
    if (answer.kind == StandInAnswer::Kind::Throw) throw AdsSdkError(answer.error);
    // The callback is dropped here, so the caller hears of neither success nor failure.
    if (answer.kind == StandInAnswer::Kind::Never) return;
    if (answer.kind == StandInAnswer::Kind::Error) {
        const AdError error = ErrorOf(answer, "No fill.");
        After(answer.after, [callback, error] {
            if (callback) callback(nullptr, error);
        });
        return;
    }
    auto ad = std::make_shared<Ad>(unitId);
    After(answer.after, [callback, ad] {
        if (callback) callback(ad, std::nullopt);
    });
}

// Handlers are optional, and calling an empty std::function would throw std::bad_function_call.
void Fire(const std::function<void()>& handler) {
    if (handler) handler();
}

/// The shown advert closes: the reward first when it was watched to the end, then paid, then closed.
void CloseShown(bool watched) {
    AdsState& state = State();
    // The slot is emptied before any handler runs, so a handler may show the next advert straight
    // away. The explicit reset is needed because a moved-from string need not be empty, and an
    // empty kind is what marks the slot free.
    ShownAdvert shown = std::move(state.shown);
    state.shown = {};
    if (shown.viaView) SetViewActive("advert", false);
    std::shared_ptr<FullScreenAd> ad = shown.ad.lock();
    Record("close", shown.kind, ad ? ad->unitId() : std::string(), watched ? "watched" : "closed");
    // A dropped or destroyed advert still has its close logged, but earns no reward and fires no
    // events.
    if (!ad || ad->destroyed()) return;
    if (watched && shown.kind == "rewarded") {
        // Counted whether or not the caller passed a reward callback.
        ++state.rewardsEarned;
        if (shown.onReward) shown.onReward(Reward{});
        if (ad->OnAdPaid) ad->OnAdPaid(AdValue{});
    }
    Fire(ad->OnAdFullScreenContentClosed);
}

} // namespace

// --- names -----------------------------------------------------------------------------------------------------------

std::string ToString(AdSize size) {
    // LoadAd appends these names to "banner" to form a script key, so renaming one changes which
    // list answers that size.
    switch (size) {
    case AdSize::Banner:
        return "Banner";
    case AdSize::MediumRectangle:
        return "MediumRectangle";
    case AdSize::IABBanner:
        return "IABBanner";
    case AdSize::Leaderboard:
        return "Leaderboard";
    case AdSize::AnchoredAdaptive:
        return "AnchoredAdaptive";
    }
    // Reached only by a value outside the enumerators.
    return "Banner";
}

std::string ToString(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    }
    return "Top";
}

std::string ToString(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

// --- the SDK ---------------------------------------------------------------------------------------------------------

namespace MobileAds {

// Reports the adapters through the queue after "initialiseSeconds" (0 by default). The list is
// built at the call, so a script set while the answer is waiting does not change it.
void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) {
    Record("initialise", "sdk");
    std::vector<AdapterStatus> adapters;
    const Json& section = StandIns::Section(kSection);
    if (auto list = section.find("adapters"); list != section.end() && list->is_array()) {
        for (const Json& entry : *list) {
            // Entries that are not objects are skipped and do not count towards the limit.
            if (adapters.size() >= kMaxAdapters || !entry.is_object()) continue;
            // A field that is missing or of the wrong type keeps AdapterStatus's default.
            AdapterStatus status;
            if (auto n = entry.find("name"); n != entry.end() && n->is_string()) status.name = n->get<std::string>();
            if (auto r = entry.find("ready"); r != entry.end() && r->is_boolean()) status.ready = r->get<bool>();
            adapters.push_back(std::move(status));
        }
    } else {
        // Used when the script has no "adapters" array; an empty array is taken as it is and
        // reports no adapters.
        adapters = {
            {"GADMobileAds", true}, {"AppLovin", true}, {"Velsor", true}, {"Mintegral", true}, {"Liftoff", true}};
    }
    After(static_cast<float>(ScriptNumber("initialiseSeconds", 0)), [onComplete, adapters] {
        if (onComplete) onComplete(adapters);
    });
}

void SetRequestConfiguration(const RequestConfiguration& configuration) {
    State().configuration = configuration;
    // With both tags set the logged detail is "underAge,childDirected"; with the child tag alone
    // it is ",childDirected", comma included.
    Record("configure", "request", configuration.maxAdContentRating,
           std::string(configuration.tagForUnderAgeOfConsent ? "underAge" : "") +
               (configuration.tagForChildDirectedTreatment ? ",childDirected" : ""));
}

RequestConfiguration GetRequestConfiguration() {
    return State().configuration;
}

// The value is logged and changes nothing else: scripted answers go through the main-thread queue
// either way.
void SetRaiseAdEventsOnMainThread(bool value) {
    Record("mainThreadEvents", "sdk", {}, value ? "true" : "false");
}

// The work runs in the next frame at the earliest, even when the caller is already on the main
// thread.
void RunOnMainThread(std::function<void()> work) {
    After(0, std::move(work));
}

AdSize AnchoredAdaptiveBannerSizeFullWidth() {
    return AdSize::AnchoredAdaptive;
}

// Ids start at 1 and are not reused within a world, so a stale id cannot remove a later
// subscription.
int SubscribeAppState(std::function<void(AppState)> handler) {
    AdsState& state = State();
    const int id = state.nextSubscription++;
    state.appStateHandlers[id] = std::move(handler);
    return id;
}

// An unknown or already removed id is ignored.
void UnsubscribeAppState(int subscription) {
    State().appStateHandlers.erase(subscription);
}

// Keeps the value twice: in the state, where ApplicationPreference reads it, and in the Java
// preferences, for code that reads them through the bridge.
void SetApplicationPreferenceInt(const std::string& key, int value) {
    State().preferences[key] = value;
    JavaBridge::PutPreference("com.google.android.gms.ads.mediation", key, value);
    Record("preference", "application", key, std::to_string(value));
}

} // namespace MobileAds

namespace AdPartners {

namespace {
// Logs the part before the first dot as the kind and the full name as the id: "AppLovin.doNotSell"
// is found by CountCalls("consent", "AppLovin").
void SetConsent(const std::string& name, bool value) {
    State().partnerConsent[name] = value;
    Record("consent", name.substr(0, name.find('.')), name, value ? "true" : "false");
}
} // namespace

void AppLovinSetHasUserConsent(bool value) {
    SetConsent("AppLovin.hasUserConsent", value);
}
void AppLovinSetDoNotSell(bool value) {
    SetConsent("AppLovin.doNotSell", value);
}
void VelsorSetConsentMetaData(const std::string& key, bool value) {
    SetConsent("Velsor." + key, value);
}
void MintegralSetConsentStatus(bool value) {
    SetConsent("Mintegral.consentStatus", value);
}
void MintegralSetDoNotTrackStatus(bool value) {
    SetConsent("Mintegral.doNotTrack", value);
}
void LiftoffSetGDPRStatus(bool value, const std::string& version) {
    SetConsent("Liftoff.gdpr", value);
    // Relies on SetConsent having just logged its call as the last entry, so nothing may record in
    // between. For true and version "1" the detail becomes "true,1".
    State().calls.back().detail += "," + version;
}
void LiftoffSetCCPAStatus(bool value) {
    SetConsent("Liftoff.ccpa", value);
}

} // namespace AdPartners

// --- banners ---------------------------------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : m_unitId(std::move(unitId)), m_size(size), m_position(position) {
    Record("create", "banner", m_unitId, ToString(m_size) + "," + ToString(m_position));
}

// Hiding the view is the work of Hide and Destroy; the destructor logs nothing and touches no
// view.
BannerView::~BannerView() = default;

// Each call asks the script for a new answer, so a banner may be loaded again. The handlers run
// later from the queue, while a scripted throw leaves this call directly.
void BannerView::LoadAd(const AdRequest& request) {
    if (m_destroyed) return;
    Record("load", "banner", m_unitId, Extras(request));
    // The queued answer holds the banner weakly, so waiting for it does not keep a dropped banner
    // alive. weak_from_this is empty unless a shared_ptr owns the object, hence the check.
    std::weak_ptr<BannerView> self = weak_from_this();
    if (self.expired()) throw std::logic_error("BannerView: a banner view is made with std::make_shared");
    // A size's own list ("bannerAnchoredAdaptive") comes before the list of every size ("banner").
    const std::string sized = "banner" + ToString(m_size);
    // For a Leaderboard banner "bannerLeaderboard" is tried first, and "banner" is used when that
    // list is missing or empty.
    const StandInAnswer answer = LoadAnswer(Scripted(sized) ? sized : std::string("banner"));
    if (answer.kind == StandInAnswer::Kind::Throw) throw AdsSdkError(answer.error);
    if (answer.kind == StandInAnswer::Kind::Never) return;
    if (answer.kind == StandInAnswer::Kind::Error) {
        const AdError error = ErrorOf(answer, "No fill.");
        After(answer.after, [self, error] {
            std::shared_ptr<BannerView> banner = self.lock();
            if (banner && !banner->m_destroyed && banner->OnBannerAdLoadFailed) banner->OnBannerAdLoadFailed(error);
        });
        return;
    }
    After(answer.after, [self] {
        // The banner may have been dropped or destroyed while the answer was waiting, so both are
        // tested again here.
        std::shared_ptr<BannerView> banner = self.lock();
        if (!banner || banner->m_destroyed) return;
        // Must come before Show, which returns early for a banner that is not loaded. Every
        // successful load shows the banner, also one that was hidden before.
        banner->m_loaded = true;
        banner->Show();
        Fire(banner->OnBannerAdLoaded);
    });
}

void BannerView::Show() {
    if (m_destroyed || !m_loaded) return;
    Record("show", "banner", m_unitId);
    m_visible = true;
    SetViewActive("banner", true);
}

// The call is logged even for a banner that is not visible, but the view is left alone then: all
// banners share the one "banner" view, and another may be using it.
void BannerView::Hide() {
    if (m_destroyed) return;
    Record("hide", "banner", m_unitId);
    if (m_visible) SetViewActive("banner", false);
    m_visible = false;
}

// A second call does nothing and is not logged. Setting m_destroyed turns later calls and waiting
// answers into no-ops, and clearing the handlers releases whatever they captured.
void BannerView::Destroy() {
    if (m_destroyed) return;
    Record("destroy", "banner", m_unitId);
    if (m_visible) SetViewActive("banner", false);
    m_visible = false;
    m_destroyed = true;
    OnBannerAdLoaded = nullptr;
    OnBannerAdLoadFailed = nullptr;
}

// --- full-screen adverts ---------------------------------------------------------------------------------------------

void FullScreenAd::Destroy() {
    // Does not close an advert that is on screen: it keeps the slot until it is closed, and
    // CloseShown then skips its reward and events.
    if (m_destroyed) return;
    Record("destroy", m_kind, m_unitId);
    m_destroyed = true;
}

// Logs the call, takes the scripted answer, then either reports a failure or claims the single
// advert slot. The close comes later from the view's button, from the script's delay or from
// CloseShownAdvert, and all three end in CloseShown.
void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    Record("show", m_kind, m_unitId);
    AdsState& state = State();
    // The operation is the kind plus "Show", such as "rewardedShow". The answer is taken before
    // the checks below, so a refused show uses up an entry too.
    const StandInAnswer answer = NextAnswer(m_kind + "Show");
    if (answer.kind == StandInAnswer::Kind::Throw) throw AdsSdkError(answer.error);
    if (!CanShowAd() || !state.shown.kind.empty()) {
        const AdError error{!CanShowAd() ? "The ad has already been shown." : "Another ad is showing."};
        Record("showFailed", m_kind, m_unitId, error.message);
        // The handler is copied, so the failure is reported even if the advert is dropped before
        // the next frame.
        After(0, [handler = OnAdFullScreenContentFailed, error] {
            if (handler) handler(error);
        });
        return;
    }
    if (answer.kind == StandInAnswer::Kind::Error) {
        const AdError error = ErrorOf(answer, "The ad failed to show.");
        After(answer.after, [handler = OnAdFullScreenContentFailed, error] {
            if (handler) handler(error);
        });
        return;
    }
    // Set only past the failure branches, so a show that threw or failed does not mark the advert
    // as shown.
    m_shown = true;
    ++state.advertsShown;
    state.shown.kind = m_kind;
    state.shown.onReward = std::move(onReward);
    state.shown.openedAt = World::Current().time().unscaledTime;
    state.shown.ad = weak_from_this();
    // The view, when the script names one, stays until the player closes it; else the script closes the advert.
    state.shown.viaView = StandIns::ShowView("advert", [](const std::string&) {
        // The advert may already have been closed by CloseShownAdvert before the button was
        // pressed; there is nothing left to close then.
        if (State().shown.kind.empty()) return;
        State().shown.viaView = false;
        AdsStandIn::CloseShownAdvert();
    });
    // The events follow in the next frame, after ShowAd has returned; an advert destroyed or
    // dropped by then fires neither.
    After(0, [weakAd = state.shown.ad] {
        if (std::shared_ptr<FullScreenAd> ad = weakAd.lock(); ad && !ad->destroyed()) {
            Fire(ad->OnAdFullScreenContentOpened);
            Fire(ad->OnAdImpressionRecorded);
        }
    });
    // No close is queued in these cases: the advert keeps the slot until its view's button or
    // CloseShownAdvert closes it.
    if (state.shown.viaView || answer.kind == StandInAnswer::Kind::Never) return;
    // A rewarded advert is watched to the end unless "rewardedWatch" answers "error" (closed early).
    const bool watched = m_kind != "rewarded" || NextAnswer("rewardedWatch").kind == StandInAnswer::Kind::Ok;
    After(answer.after, [weakAd = state.shown.ad, watched] {
        // The advert may have been closed early and another opened meanwhile; comparing the
        // pointers keeps this close from ending the newer one.
        if (!State().shown.kind.empty() && State().shown.ad.lock() == weakAd.lock()) CloseShown(watched);
    });
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> callback) {
    LoadFullScreen<InterstitialAd>("interstitial", unitId, request, std::move(callback));
}

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback) {
    LoadFullScreen<RewardedAd>("rewarded", unitId, request, std::move(callback));
}

void AppOpenAd::Load(const std::string& unitId, const AdRequest& request, AdLoadCallback<AppOpenAd> callback) {
    LoadFullScreen<AppOpenAd>("appOpen", unitId, request, std::move(callback));
}

// --- the stand-in's own calls ----------------------------------------------------------------------------------------

namespace AdsStandIn {

// Replaces the "ads" section and keeps the others. Setting the script restarts the answer
// counters, those of the other services included.
void SetScript(const Json& section) {
    Json script = StandIns::Script();
    script["ads"] = section.is_object() ? section : Json::object();
    StandIns::SetScript(std::move(script));
}

// A reference to the live log: later calls extend it and ClearCalls empties it, so copy it to
// compare before and after.
const std::vector<Call>& Calls() {
    return State().calls;
}

// Empties the log alone; consents, preferences and the advert and reward counts stay.
void ClearCalls() {
    State().calls.clear();
}

int CountCalls(const std::string& operation, const std::string& kind) {
    const std::vector<Call>& calls = State().calls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Call& c) { return c.operation == operation && c.kind == kind; }));
}

// Takes the full name, such as "Liftoff.gdpr"; nullopt means never set, as opposed to false.
std::optional<bool> PartnerConsent(const std::string& name) {
    const AdsState& state = State();
    auto found = state.partnerConsent.find(name);
    return found == state.partnerConsent.end() ? std::nullopt : std::optional<bool>(found->second);
}

std::optional<int> ApplicationPreference(const std::string& key) {
    const AdsState& state = State();
    auto found = state.preferences.find(key);
    return found == state.preferences.end() ? std::nullopt : std::optional<int>(found->second);
}

// Handlers run inside this call, in order of subscription. As the loop walks a copy, one removed
// by an earlier handler is still called this time, and one added waits for the next change.
void RaiseAppState(AppState state) {
    Record("appState", "sdk", {}, ToString(state));
    // A copy: a handler may subscribe or unsubscribe.
    const auto handlers = State().appStateHandlers;
    for (const auto& [id, handler] : handlers)
        if (handler) handler(state);
}

void CloseShownAdvert() {
    AdsState& state = State();
    if (state.shown.kind.empty()) return;
    const double open = World::Current().time().unscaledTime - state.shown.openedAt;
    // The small tolerance absorbs rounding in the time difference. With the default of 5 seconds,
    // an advert opened at 10 and closed at 15 counts as watched, one closed at 14.9 does not. For
    // kinds other than "rewarded" this changes only the logged detail.
    CloseShown(open + 1e-6 >= ScriptNumber("rewardSeconds", 5));
}

// The kind, such as "interstitial", or an empty string when no advert is showing.
std::string ShownAdvert() {
    return State().shown.kind;
}

int AdvertsShown() {
    return State().advertsShown;
}

int RewardsEarned() {
    return State().rewardsEarned;
}

} // namespace AdsStandIn

} // namespace platform
