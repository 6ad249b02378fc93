// The advert facade with its AdMob driver and house adverts over the ads-SDK stand-in: the start behind consent, the
// banner size fallback and refresh, the interstitial gates and failure limit, the rewarded lists, the app-open lists,
// the house banners and fullscreens, and the "npa" extra of every request.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/ads/internal_adverts.h"
#include "adverts/consent/gdpr_consent.h"
#include "interaction/messages/click_list.h"
#include "platform/ads_sdk.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Advertising::CAdMediationServer;
using Advertising::CAdmob;
using Advertising::CInternalAdvertChecks;
using Advertising::CInternalFullscreen;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::GameObject;
using platform::Json;
using platform::NetworkReachability;
namespace Ads = platform::AdsStandIn;

namespace {

/// The unit ids of a deployment, made up.
constexpr const char* kBannerId = "ca-app-pub-0000000000000000/1000000001";
constexpr const char* kFullscreenId = "ca-app-pub-0000000000000000/1000000002";
constexpr const char* kRewardedId = "ca-app-pub-0000000000000000/1000000003";
constexpr const char* kOpenAtStartId = "ca-app-pub-0000000000000000/1000000004";

/// The sizes of the banners made so far, in order.
std::vector<std::string> BannerSizes() {
    // The detail of a "create" call begins with the size, up to the first comma. Without a comma
    // find gives npos and the whole detail is taken.
    std::vector<std::string> sizes;
    for (const Ads::Call& call : Ads::Calls())
        if (call.operation == "create" && call.kind == "banner")
            sizes.push_back(call.detail.substr(0, call.detail.find(',')));
    return sizes;
}

/// A consent component, the advert object (facade, driver and checker, inactive as shipped) and a note taker on
/// every message list of the driver.
class Adverts : public ::testing::Test {
protected:
    void SetUp() override {
        consent = w.Create("Consent")->AddComponent<GDPRConsent>();
        // Consent is given from the outset, so a test of the waiting phase has to take it back
        // itself.
        consent->m_State = GDPRConsent::_AdvertState::AdvertsAllowed;
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
        root = w.Create("Adverts");
        // Switched off before the components are added, so that links, ids and lists can be set
        // before Start activates them.
        root->SetActive(false);
        facade = root->AddComponent<CAdMediationServer>();
        admob = root->AddComponent<CAdmob>();
        checks = root->AddComponent<CInternalAdvertChecks>();
        facade->m_AdvertisingComp = admob;
        facade->m_InternalAdvertisingComp = checks;
        facade->m_GDPRConsentComp = consent;
        checks->m_ConsentComp = consent;
        checks->m_AdmobComp = admob;
        admob->m_BannerDetails.m_AndroidAppID = kBannerId;
        admob->m_FullscreenDetails.m_AndroidAppID = kFullscreenId;
        admob->m_RewardedVideoDetails.m_AndroidAppID = kRewardedId;
        CAdmob::CRewardedVideo& rewarded = admob->m_RewardedVideoDetails;
        rewarded.m_OnClosedVideoMessages = {NoteCall(notes, "video closed")};
        rewarded.m_OnWatchedMessages = {NoteCall(notes, "video watched")};
        rewarded.m_OnFailedMessages = {NoteCall(notes, "video failed")};
        rewarded.m_OnTotalFailedMessages = {NoteCall(notes, "video given up")};
        // The app-open lists are set but its unit id is not; tests that want a real app-open
        // advert set kOpenAtStartId themselves.
        admob->m_OpenAtStartDetails.m_OnClosedMessages = {NoteCall(notes, "open closed")};
        admob->m_OpenAtStartDetails.m_OnLoadedMessages = {NoteCall(notes, "open loaded")};
        w.RunFrames(1);
    }

    /// Activates the advert object as the shell does, and runs until the SDK has initialised.
    void Start(const std::string& script = "{}") {
        // The script goes in before the activation, so that the first requests already meet it.
        Ads::SetScript(Json::parse(script));
        root->SetActive(true);
        w.RunSeconds(0.7);
    }
    /// Runs frames until `done` holds, at most `seconds` of game time; false when it never did.
    template <class Done> bool RunUntil(Done done, double seconds = 5) {
        // The condition is tested before each frame, so one that already holds runs no frame, and
        // once more at the end to catch the last frame.
        for (double t = 0; t < seconds && !done(); t += w.frameSeconds())
            w.RunFrames(1);
        return done();
    }
    void SetOnline(bool online) {
        w.engine().device().internetReachability =
            online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    }
    // House adverts start hidden, so that activeSelf() turning true later shows that the code
    // under test opened them.
    GameObject* Inactive(const std::string& name) {
        GameObject* object = w.Create(name);
        object->SetActive(false);
        return object;
    }

    // The pointers below refer to objects made by this world and do not own them, so they hold
    // only while it lives.
    platform::testing::TestWorld w{pegfall::testing::RegisterEverySubsystemAndRecorders};
    GDPRConsent* consent = nullptr;
    NoteTaker* notes = nullptr;
    GameObject* root = nullptr;
    CAdMediationServer* facade = nullptr;
    CAdmob* admob = nullptr;
    CInternalAdvertChecks* checks = nullptr;
};

} // namespace

// --- start-up --------------------------------------------------------------------------------------------------------

TEST_F(Adverts, NothingIsAskedOfTheSdkBeforeTheConsentOutcome) {
    // The consent flow is held, so that its outcome comes only when the test sets it.
    consent->setEnabled(false);
    consent->m_State = GDPRConsent::_AdvertState::None;
    Start();
    // Well past the 0.7 s that is enough once consent is given, so the empty call list is not just
    // a late start.
    w.RunSeconds(2);
    EXPECT_FALSE(facade->m_IsInitialised);
    EXPECT_TRUE(Ads::Calls().empty());
    EXPECT_TRUE(notes->m_Notes.empty()) << "not even the app-open lists";

    // The consent component stays disabled, so the start that follows comes from the state alone.
    consent->m_State = GDPRConsent::_AdvertState::AdvertsAllowed;
    w.RunSeconds(0.7);
    EXPECT_TRUE(facade->m_IsInitialised);
    EXPECT_EQ(Ads::CountCalls("initialise", "sdk"), 1);
    EXPECT_TRUE(facade->AdvertsInitialised);
}

TEST_F(Adverts, WithoutAnAppOpenIdTheAppOpenListsRunAtInitialisationAndInterstitialsFollowHalfASecondLater) {
    // Start() is not used here: its 0.7 s would run past the half-second timer that this test
    // reads.
    Ads::SetScript(Json::object());
    root->SetActive(true);
    // Stops at the first frame that leaves a note, so the show timer is read close to its start
    // value.
    ASSERT_TRUE(RunUntil([&] { return !notes->m_Notes.empty(); }));
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"open closed", "open loaded"}));
    EXPECT_FALSE(admob->m_IsFullscreenAllowed);
    EXPECT_NEAR(admob->m_FullscreenShowTimer, 0.5f, 0.021f) << "less at most the step that followed";
    w.RunSeconds(0.52);
    EXPECT_TRUE(admob->m_IsFullscreenAllowed);
    EXPECT_EQ(Ads::CountCalls("load", "appOpen"), 0);
}

TEST_F(Adverts, TheFirstStepOfflineRunsTheAppOpenListsAndTheDriverStartsOnTheNextStep) {
    SetOnline(false);
    Ads::SetScript(Json::object());
    root->SetActive(true);
    w.RunFrames(1);
    EXPECT_TRUE(facade->m_PreInitCheck);
    // The reverse of the order at an online start without an id, where "open closed" comes first.
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"open loaded", "open closed"}));
    // The device is still offline, so the driver's start does not wait for a connection.
    w.RunFrames(2);
    EXPECT_TRUE(facade->m_IsInitialised);
}

TEST_F(Adverts, WithoutAHouseAdvertCheckerTheFacadeStartsFromItsConsentLink) {
    // The checker is the facade's source of the consent state; without it every step used to fault.
    facade->m_InternalAdvertisingComp = nullptr;
    // Taken before the start and compared at the end, so that only faults from this run count.
    const int faults = platform::DroppedFaultCount();
    Start();
    EXPECT_TRUE(facade->m_IsInitialised);
    EXPECT_EQ(Ads::CountCalls("initialise", "sdk"), 1);
    // The facade runs many steps in this time but logs the missing checker once.
    EXPECT_EQ(w.log().Count("no house-advert checker"), 1);
    EXPECT_EQ(w.log().Count("(ERROR) CAdMediationServer:FixedUpdate"), 0);
    EXPECT_EQ(platform::DroppedFaultCount(), faults);
}

TEST_F(Adverts, AnAppOpenAdvertShowsAfterLoadingAndItsListsRunAtLoadOpenAndClose) {
    admob->m_OpenAtStartDetails.m_AndroidAppID = kOpenAtStartId;
    Start(R"({"appOpenShow": [{"after": 1}]})");
    EXPECT_EQ(Ads::ShownAdvert(), "appOpen");
    // The same list runs at load and again at opening, hence the note twice.
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"open loaded", "open loaded"}));
    // Just past the scripted 1 s after which the advert closes.
    w.RunSeconds(1.1);
    EXPECT_EQ(notes->m_Notes.back(), "open closed");
    EXPECT_TRUE(admob->m_InitialOpenAtStartClosed);
    EXPECT_EQ(Ads::AdvertsShown(), 1);
}

// --- banners ---------------------------------------------------------------------------------------------------------

TEST_F(Adverts, BannerFailuresWalkTheSizeFallbackAndElevenInARowGiveBannersUp) {
    // The single scripted answer serves every load, so all eleven tries fail.
    Start(R"({"banner": [{"answer": "error"}]})");
    admob->AllowBannerLoad(0.1f);
    // Leaves room for all eleven tries; as the whole list is compared below, a twelfth would show
    // up too.
    w.RunSeconds(40);
    // Failures 0-2 adaptive, 3-5 the smart banner (the standard size), 6-10 the standard banner.
    std::vector<std::string> expected(3, "AnchoredAdaptive");
    // resize keeps the three adaptive entries and fills up to 11 in total, which adds eight: three
    // for the smart banner and five for the standard one.
    expected.resize(11, "Banner");
    EXPECT_EQ(BannerSizes(), expected);
    EXPECT_FALSE(admob->m_BannerDetails.m_Enabled);
    EXPECT_EQ(admob->m_BannerDetails.m_BannerFailCount, 11);
    EXPECT_EQ(admob->m_BannerView, nullptr);
}

TEST_F(Adverts, EachFallbackEntryGivesItsSizeAndASuccessResetsTheCount) {
    using T = CAdmob::CBannerDetails::_Type;
    // Each pair is a failure count and the type to use at that count, so two failures and then a
    // success walk through all three entries.
    admob->m_BannerDetails.m_BannerFailArray = {{0, T::Leaderboard}, {1, T::MediumRectangle}, {2, T::FullBanner}};
    // The third answer is the success. The fourth would fail a further request, but the three
    // sizes below show that none is made within the 6 s.
    Start(R"({"banner": [{"answer": "error"}, {"answer": "error"}, {}, {"answer": "error"}]})");
    admob->AllowBannerLoad(0.1f);
    w.RunSeconds(6);
    EXPECT_EQ(BannerSizes(), (std::vector<std::string>{"Leaderboard", "MediumRectangle", "IABBanner"}));
    EXPECT_EQ(admob->m_BannerDetails.m_BannerFailCount, 0);
    ASSERT_NE(admob->m_BannerView, nullptr);
    EXPECT_TRUE(admob->m_BannerView->visible());
}

TEST_F(Adverts, TheBannerRefreshTakesPeriodsFromFifteenSecondsOn) {
    struct Case {
        float seconds;
        std::vector<double> at;   // game seconds from the call
        std::vector<int> banners; // banners made by then
    };
    // A period of 10 s is under the limit and brings no banner in 60 s. With 30 s the first banner
    // comes between 34.9 and 35.1 s and the second one period later, between 64.9 and 65.1 s.
    const std::vector<Case> cases = {{10, {60}, {0}}, {30, {34.9, 35.1, 64.9, 65.1}, {0, 1, 1, 2}}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Both cases share one start, so the calls are cleared to count banners from this case on.
        Ads::ClearCalls();
        admob->SetBannerTimer(c.seconds);
        double elapsed = 0;
        for (size_t i = 0; i < c.at.size(); ++i) {
            // The times in the case count from the SetBannerTimer call, so only the difference to
            // the last check is run: 34.9 s, then 0.2 s, then 29.8 s.
            w.RunSeconds(c.at[i] - elapsed);
            elapsed = c.at[i];
            EXPECT_EQ(static_cast<int>(BannerSizes().size()), c.banners[i]) << "at " << c.at[i];
        }
    }
}

TEST_F(Adverts, AllowBannerLoadOnADisabledBannerTypeChangesNothing) {
    admob->m_BannerDetails.m_Enabled = false;
    // Set beforehand so that a change made by the call would show.
    admob->m_BannerDetails.m_ManualLoadBanner = true;
    Start();
    admob->AllowBannerLoad(0.1f);
    w.RunSeconds(1);
    EXPECT_TRUE(admob->m_BannerDetails.m_ManualLoadBanner);
    EXPECT_TRUE(BannerSizes().empty());
}

// --- interstitials ---------------------------------------------------------------------------------------------------

TEST_F(Adverts, AnInterstitialWaitsForItsGatesThenShowsAndClosesIntoANewRequest) {
    Start(R"({"interstitialShow": [{"after": 0.5}]})");
    // Refused before the show timer has run out, and while interstitials are not allowed.
    admob->m_FullscreenShowTimer = 1;
    // Both gates are now shut: 1 s on the show timer and the permission off.
    admob->m_IsFullscreenAllowed = false;
    facade->ForceShowFullscreen();
    EXPECT_EQ(Ads::CountCalls("show", "interstitial"), 0);
    // Half of the 1 s timer is left, so giving the permission alone must not be enough for the
    // next request.
    w.RunSeconds(0.5);
    admob->m_IsFullscreenAllowed = true;
    facade->ForceShowFullscreen();
    EXPECT_EQ(Ads::CountCalls("show", "interstitial"), 0) << "the show timer still runs";
    // Lets the rest of the timer run out and the interstitial finish loading.
    w.RunSeconds(1.5);
    ASSERT_TRUE(admob->IsFullscreenLoaded());
    facade->ForceShowFullscreen();
    EXPECT_EQ(Ads::ShownAdvert(), "interstitial");
    EXPECT_FALSE(facade->m_GenericSettings.m_AllowFullScreenAfterTimer);
    // A second request soon after reaches the driver, which refuses it on its own show timer.
    facade->ForceShowFullscreen();
    EXPECT_EQ(Ads::CountCalls("show", "interstitial"), 1);
    // Past the scripted 0.5 s after which the interstitial closes.
    w.RunSeconds(0.6);
    EXPECT_EQ(Ads::ShownAdvert(), "");
    EXPECT_EQ(admob->m_Fullscreen, nullptr);
    EXPECT_EQ(admob->m_FullscreenFailCounter, 0);
    // Counted after the close, so that the one extra load seen 3.1 s later is the new request.
    const int loads = Ads::CountCalls("load", "interstitial");
    w.RunSeconds(3.1);
    EXPECT_EQ(Ads::CountCalls("load", "interstitial"), loads + 1);
}

TEST_F(Adverts, TenInterstitialFailuresStopTheRequests) {
    Start(R"({"interstitial": [{"answer": "error", "error": "No fill."}]})");
    // Long enough to show that the requests stop, since the count must be exactly ten.
    w.RunSeconds(60);
    // Ten failed loads and the one run at initialisation make the eleven "open loaded" notes
    // expected below.
    EXPECT_EQ(Ads::CountCalls("load", "interstitial"), 10);
    EXPECT_EQ(admob->m_FullscreenFailCounter, 10);
    // Each load error also runs the app-open lists, so that a flow waiting on them goes on.
    EXPECT_EQ(notes->Count("open loaded"), 11);
}

TEST_F(Adverts, ShowFailuresAboveNineDisableInterstitials) {
    Start(R"({"interstitialShow": [{"answer": "error"}]})");
    for (int i = 0; i < 10; ++i) {
        // Gives the next interstitial time to load after the failed show before it.
        w.RunSeconds(3.5);
        ASSERT_TRUE(admob->IsFullscreenLoaded()) << i;
        // Cleared by hand, so that the show timer cannot refuse the show and each round reaches
        // the scripted error.
        admob->m_FullscreenShowTimer = 0;
        admob->ShowFullscreen();
        w.RunFrames(2);
    }
    // The tenth failure is the first above nine. The loaded check in the last round shows that
    // nine did not yet stop the requests.
    EXPECT_FALSE(admob->m_FullscreenDetails.m_Enabled);
    EXPECT_FALSE(admob->FullscreenAllowed());
}

// --- rewarded videos -------------------------------------------------------------------------------------------------

TEST_F(Adverts, AClosedRewardedVideoRunsTheClosedListThenTheWatchedListOnTheNextStep) {
    struct Case {
        const char* watch; // "ok": watched to the end; "error": closed early
        int rewards;
    };
    // Watched to the end or closed early, both lists run in that order; only the first earns the SDK's reward.
    Start();
    for (const Case& c : {Case{"ok", 1}, Case{"error", 0}}) {
        SCOPED_TRACE(c.watch);
        notes->m_Notes.clear();
        // The SDK's count runs on through both cases, so each case compares with its own starting
        // value.
        const int rewardsBefore = Ads::RewardsEarned();
        // The case's word becomes the answer for "rewardedWatch", while the video closes 3 s after
        // its show in both cases.
        Ads::SetScript(Json::parse(std::string(R"({"rewardedShow": [{"after": 3}], "rewardedWatch": [{"answer": ")") +
                                   c.watch + R"("}]})"));
        w.RunSeconds(4);
        ASSERT_TRUE(admob->IsVideoLoaded());
        facade->ShowRewardedVideo();
        w.RunFrames(2);
        EXPECT_FALSE(admob->m_InFocus) << "timers pause while the video plays";
        // Longer than the request timer the show set: no request may replace the video on show.
        w.RunSeconds(3.05);
        // The watched list runs a step after the closed list, so a little more time is given
        // before the notes are compared.
        w.RunFrames(2);
        EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"video closed", "video watched"}));
        EXPECT_EQ(Ads::RewardsEarned() - rewardsBefore, c.rewards);
        EXPECT_TRUE(admob->m_InFocus);
    }
}

TEST_F(Adverts, FiveRewardedShowFailuresGiveRewardedVideosUp) {
    Start(R"({"rewardedShow": [{"answer": "error"}]})");
    // Time for the first video to load; the loop below adds only two frames per round.
    w.RunSeconds(4);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(admob->IsVideoLoaded()) << i;
        facade->ShowRewardedVideo();
        w.RunFrames(2);
    }
    EXPECT_EQ(notes->Count("video failed"), 5);
    // The failed list runs at each failure, the given-up list just once, at the fifth.
    EXPECT_EQ(notes->Count("video given up"), 1);
    EXPECT_FALSE(admob->m_RewardedVideoDetails.m_Enabled);
    // Counted after the give-up, so that a request in the following 10 s would raise it.
    const int loads = Ads::CountCalls("load", "rewarded");
    w.RunSeconds(10);
    EXPECT_EQ(Ads::CountCalls("load", "rewarded"), loads) << "no more requests";
}

// --- every request's "npa" -------------------------------------------------------------------------------------------

TEST_F(Adverts, EveryRequestIsNonPersonalisedUnlessTheStoredNpaIsZero) {
    struct Case {
        const char* stored; // nullptr: no "npa" stored
        const char* extra;
    };
    Start();
    // Set after the start, so that the first app-open load comes from the call in the loop.
    admob->m_OpenAtStartDetails.m_AndroidAppID = kOpenAtStartId;
    // Only a stored "0" gives "npa=0". A missing value and the unreadable "x" count as
    // non-personalised, just like "1".
    for (const Case& c : {Case{nullptr, "npa=1"}, Case{"0", "npa=0"}, Case{"1", "npa=1"}, Case{"x", "npa=1"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored)
            platform::PlayerPrefs::SetString("npa", c.stored);
        else
            platform::PlayerPrefs::DeleteKey("npa");
        Ads::ClearCalls();
        // No frame runs between the four requests, so no timer can add a load of its own to the
        // calls checked below.
        admob->CreateAndRequestBannerAd();
        // Drops the interstitial and the failures left by the start or the last round, so that the
        // request starts from the same state each time.
        admob->m_Fullscreen = nullptr;
        admob->m_FullscreenFailCounter = 0;
        admob->CreateAndRequestFullscreenAdvert();
        admob->RequestRewardedVideo();
        facade->m_GenericSettings.m_OpenAtStartAllowed = true;
        admob->LoadOpenAtStart(false);
        std::vector<std::string> kinds;
        for (const Ads::Call& call : Ads::Calls()) {
            // Other operations, such as "create", are recorded as well and are passed over.
            if (call.operation != "load") continue;
            kinds.push_back(call.kind);
            EXPECT_EQ(call.detail, c.extra) << call.kind;
        }
        // One load of each kind, in the order of the calls, so the check in the loop cannot pass
        // because a request was missing.
        EXPECT_EQ(kinds, (std::vector<std::string>{"banner", "interstitial", "rewarded", "appOpen"}));
    }
}

// --- house adverts ---------------------------------------------------------------------------------------------------

TEST_F(Adverts, OfflineTheNoNetworkBannerShowsAtOnceAndGoesAtTheCheckAfterReconnecting) {
    GameObject* noWifi = Inactive("NoWifiBanner");
    GameObject* noConsent = Inactive("NoConsentBanner");
    checks->m_NoWifiBanner = noWifi;
    checks->m_NoConsentBanner = noConsent;
    Start();
    // Brings up an AdMob banner first, so that there is one to hide.
    admob->AllowBannerLoad(0.1f);
    w.RunSeconds(1);
    ASSERT_NE(admob->m_BannerView, nullptr);
    // The network goes while the checker is disabled, so that its first check after enabling
    // already finds the device offline.
    checks->setEnabled(false);
    SetOnline(false);
    checks->setEnabled(true);
    w.RunSeconds(0.05);
    EXPECT_TRUE(noWifi->activeSelf());
    EXPECT_FALSE(admob->m_BannerView->visible()) << "the AdMob banner is hidden";
    SetOnline(true);
    // The next check comes 5 s after enabling: 0.05 + 4.9 = 4.95 s is just before it, and the 0.15
    // s below makes 5.1 s, just after.
    w.RunSeconds(4.9);
    EXPECT_TRUE(noWifi->activeSelf());
    w.RunSeconds(0.15);
    EXPECT_FALSE(noWifi->activeSelf());
    EXPECT_TRUE(admob->m_BannerView->visible());
    // Consent was given throughout, so the other house banner never had a reason to show.
    EXPECT_FALSE(noConsent->activeSelf());
}

TEST_F(Adverts, InterstitialRequestsOfflineAndWithoutConsentOpenBothHouseFullscreens) {
    GameObject* noWifi = Inactive("NoWifiFullscreen");
    GameObject* noConsent = Inactive("NoConsentFullscreen");
    checks->m_NoWifiFullscreen = noWifi;
    checks->m_NoConsentFullscreen = noConsent;
    Start();
    // Both reasons hold at once, to show that one house fullscreen does not keep the other from
    // opening.
    SetOnline(false);
    consent->m_State = GDPRConsent::_AdvertState::AdvertsDisabled;
    facade->ForceShowFullscreen();
    EXPECT_TRUE(noWifi->activeSelf());
    EXPECT_TRUE(noConsent->activeSelf());
    EXPECT_EQ(Ads::CountCalls("show", "interstitial"), 0);
}

TEST_F(Adverts, AHouseFullscreenKeepsTheClickListsOffAndReleasesThemAQuarterSecondAfterClosing) {
    auto* list = w.Create("List")->AddComponent<marlint::UI::Modifiers::CGenericClickList>();
    GameObject* house = Inactive("House");
    auto* fullscreen = house->AddComponent<CInternalFullscreen>();
    fullscreen->m_GeneralClickLists = {list};
    house->SetActive(true);
    // Checked before a frame has run: activating the fullscreen switches the list off at once.
    EXPECT_FALSE(list->m_Enable);
    // Plays another part of the game that switches the list back on while the fullscreen is open.
    list->Enable("1");
    w.RunSeconds(0.05);
    EXPECT_FALSE(list->m_Enable) << "switched off again on every fixed step";
    house->SetActive(false);
    // 0.2 s is short of the quarter second, and the 0.1 s below makes 0.3 s, past it.
    w.RunSeconds(0.2);
    EXPECT_FALSE(list->m_Enable);
    w.RunSeconds(0.1);
    EXPECT_TRUE(list->m_Enable);
}

// --- the return to the foreground and the counted interstitial -------------------------------------------------------

TEST_F(Adverts, TheForegroundReloadsTheAppOpenAdvertOnlyOnceTheShowTimerHasRunOut) {
    admob->m_OpenAtStartDetails.m_AndroidAppID = kOpenAtStartId;
    Start(R"({"appOpenShow": [{"after": 0.2}]})");
    w.RunSeconds(0.5);
    ASSERT_TRUE(admob->m_InitialOpenAtStartClosed);
    // Within the 1.5 s after the close the return changes nothing.
    Ads::RaiseAppState(platform::AppState::Foreground);
    // The one load is that of the start.
    EXPECT_EQ(Ads::CountCalls("load", "appOpen"), 1);
    // Past the 1.5 s, so from here on the timer no longer holds a reload back.
    w.RunSeconds(1.6);
    // Going to the background loads nothing even now; the return does.
    Ads::RaiseAppState(platform::AppState::Background);
    EXPECT_EQ(Ads::CountCalls("load", "appOpen"), 1);
    Ads::RaiseAppState(platform::AppState::Foreground);
    EXPECT_EQ(Ads::CountCalls("load", "appOpen"), 2);
    // Cleared by the reload, as the new advert has not been closed yet.
    EXPECT_FALSE(admob->m_InitialOpenAtStartClosed);
}

TEST_F(Adverts, TheCountedInterstitialKeepsItsCountUnderFullscreenCounter) {
    // Stored before the start, because the driver's start is when the count is read.
    platform::PlayerPrefs::SetString(CAdMediationServer::kFullscreenCounterKey, "7");
    Start();
    EXPECT_EQ(facade->m_GenericSettings.m_StartCounterOffset, 7) << "read at the driver's start";
    facade->CheckAndShowFullscreen();
    // The stored 7 plus this one call gives 8, written back as text.
    EXPECT_EQ(platform::PlayerPrefs::GetString(CAdMediationServer::kFullscreenCounterKey), "8");
    // 20 s is above the fifteen-second limit, so the facade's value reaches the driver unchanged.
    facade->SetBannerTimer(20);
    EXPECT_FLOAT_EQ(admob->m_BannerDetails.m_BannerTimer, 20);
}
