// The consent flow: the SetConsent hub over status, choice, codes and the stored TCF values; the flow through the
// consent SDK's stand-in with its bounded form reloads and the privacy options; the consent code texts; the remote
// advert-unit texts; the privacy signals.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/consent/gdpr_consent.h"
#include "adverts/consent/iab_data_access.h"
#include "adverts/consent/sk_ad_networks.h"
#include "foundation/app/game.h"
#include "platform/ads_sdk.h"
#include "platform/consent_sdk.h"
#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/java_bridge.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::MakeLoggingShell;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;
using State = GDPRConsent::_AdvertState;
using AdvertType = Advertising::CAdMediationServer::_AdvertType;

namespace {

// The key under which CheckSetGADFlag leaves its result: 1 for a consent, 0 for a refusal.
constexpr const char* kCookie = "gad_has_consent_for_cookies";
// Protect scrambles with this key and UnitStage gives the same one to the AdMob component, so the
// two must stay equal for a text to decode.
constexpr const char* kKey = "scramble_key_for_tests_0123456789";
// Ids puts "ca-app-" in front of this to form an advert-unit id, and the consent component
// compares the ids with it.
constexpr const char* kPublisher = "pub-1234567890123456";

/// Writes the TCF values a choice on the form leaves: gdprApplies 1 and the purpose consents.
void StoreTcf(const std::string& purposes) {
    // The stored types count: gdprApplies is an integer and the other two are strings, and a read
    // with the wrong type yields the caller's default. "CQtest" is a marker that the log checks
    // search for.
    const std::string file = JavaBridge::DefaultPreferencesFile();
    JavaBridge::PutPreference(file, "IABTCF_gdprApplies", 1);
    JavaBridge::PutPreference(file, "IABTCF_PurposeConsents", purposes);
    JavaBridge::PutPreference(file, "IABTCF_TCString", std::string("CQtest"));
}

/// The consent SDK's status of a previous run: a choice that gave Obtained.
void StoreObtained() {
    // The status is stored apart from the TCF values, so a case can have ads that may be requested
    // while no purposes are stored, or a choice that refused them.
    JavaBridge::PutPreference("com.google.android.ump", "consentStatus", 3);
}

/// A shell and an active consent component whose start timer has not run.
struct Stage {
    // The world must be declared first: members are initialized in declaration order, and the
    // shell on the next line is built inside it.
    TestWorld w{RegisterEverySubsystem};
    Game* game = MakeLoggingShell(w);
    GDPRConsent* consent = nullptr;

    Stage() {
        GameObject* go = w.Create("Consent");
        consent = go->AddComponent<GDPRConsent>();
        // Android names both regulations and iOS neither, so by default a test on Android reaches
        // the partners for GDPR and for CCPA.
        consent->m_GeneralConsentCodeRequried = "Android,GDPR,CCPA|iOS,-,-";
    }

    // An empty result means the partner was never called, which the tests keep apart from a call
    // that sent false.
    std::optional<bool> Partner(const char* name) const { return AdsStandIn::PartnerConsent(name); }
    std::optional<int> Cookie() const { return AdsStandIn::ApplicationPreference(kCookie); }
    // "none" marks that no npa value was set at all, as opposed to "0" for personalized adverts
    // and "1" for non-personalized ones.
    std::string Npa() const { return game->UpdateNPAStashel() ? game->NPAStashelString() : "none"; }

    /// Runs the consent SDK's update so that its status is the region's.
    void UpdateIn(const char* region) {
        // For "US" the pieces join to {"consent": {"region": "US"}}.
        StandIns::SetScript(Json::parse(std::string(R"({"consent": {"region": ")") + region + "\"}}"));
        // The SDK is asked directly, past the component, so a test gets the region's status
        // without starting the component's own flow.
        ConsentSdk::Update({}, {});
        // The answer does not come within the call; the frames let it arrive before SetConsent
        // reads the status.
        w.RunFrames(2);
    }
};

// --- the hub
// ----------------------------------------------------------------------------------------------------------

TEST(GDPRConsentSetConsent, PartnersNpaCookieAndStateFollowTheChoiceAndTheStoredPurposes) {
    // Each row gives the inputs of one SetConsent call and then what must come out. The inputs are
    // the argument, the stored choice and the remote texts; the outputs are the partner values,
    // npa, the cookie and the state.
    struct Case {
        const char* name;
        // The argument alone does not decide: with stored purposes that refuse, true still ends as
        // a refusal.
        bool argument;
        bool obtained;        // a previous choice gave Obtained (ads can be requested)
        const char* purposes; // stored purpose consents with gdprApplies 1; nullptr: none stored
        const char* general;  // m_GeneralConsentCodeRequried; nullptr: the stage's GDPR and CCPA
        const char* disabled; // m_AdvertsDisabled
        const char* appLovin; // m_OverrideApplovinValues
        const char* velsor;   // m_OverrideVelsorValues
        bool forceDebug, testAds, tcfFlag;
        // doNotSell has the opposite sense of the others: a full consent gives hasUserConsent true
        // and doNotSell false, a refusal gives false and true.
        std::optional<bool> hasUserConsent, doNotSell, velsorGdpr, velsorPrivacy;
        // npa and the cookie move together, "0" with 1 and "1" with 0. They follow the user's
        // choice and not the manual partner values.
        const char* npa;
        std::optional<int> cookie;
        // The state tells whether ads can be requested, not whether the user agreed: a refusal on
        // the form still ends in AdvertsAllowed.
        State state;
    };
    // Stands for "this partner must not be called" in the rows below.
    const std::optional<bool> none;
    // The override rows share one rule: a remote text can take consent away but not create it.
    // "1,false,true" on a full consent sends hasUserConsent false, and its last item, true, comes
    // out as doNotSell false. "1,true,true" on a refusal still sends the refusal. A lone "1" lacks
    // the two values, so the partners get a refusal while npa stays "0" from the stored purposes.
    const Case cases[] = {
        {"consent with purpose 1", true, true, "11111111111", nullptr, "", "0", "0", false, false, false, true, false,
         true, true, "0", 1, State::AdvertsAllowed},
        {"refused on the form: Obtained, purpose 1 off", true, true, "00000000000", nullptr, "", "0", "0", false, false,
         false, false, true, false, false, "1", 0, State::AdvertsAllowed},
        {"an error passes refusal and ads cannot be requested", false, false, nullptr, nullptr, "", "0", "0", false,
         false, false, false, true, false, false, "1", 0, State::AdvertsDisabled},
        {"the override may only narrow", true, true, "00000000000", "Android,-,-,overrideconsentTRUE", "", "0", "0",
         false, false, false, false, true, false, false, "1", 0, State::AdvertsAllowed},
        {"forced GDPR may only narrow", true, true, "00000000000", "Android,GDPR,CCPA,forceGDPRConsentOn", "", "0", "0",
         false, false, false, false, true, false, false, "1", 0, State::AdvertsAllowed},
        {"the ignore path still requests npa", true, true, "00000000000", nullptr, "ignoreCode", "0", "0", false, false,
         false, none, none, none, none, "1", 0, State::AdvertsAllowed},
        {"a stored TCF string skips the partners", true, true, "11111111111", nullptr, "", "0", "0", false, false, true,
         none, none, none, none, "0", 1, State::AdvertsAllowed},
        {"manual AppLovin values narrow a consent", true, true, "11111111111", nullptr, "", "1,false,true", "0", false,
         false, false, false, false, true, true, "0", 1, State::AdvertsAllowed},
        {"manual AppLovin values grant no refusal", false, true, nullptr, nullptr, "", "1,true,true", "0", false, false,
         false, false, true, false, false, "1", 0, State::AdvertsAllowed},
        {"too few manual values send the refusal", true, true, "11111111111", nullptr, "", "1", "1", false, false,
         false, false, true, false, false, "0", 1, State::AdvertsAllowed},
        {"a first item 2: Velsor manual, no AppLovin call", true, true, "11111111111", nullptr, "", "2,true,true",
         "2,true,false", false, false, false, none, none, true, false, "0", 1, State::AdvertsAllowed},
        {"debug consent without test ads is ignored", false, true, nullptr, nullptr, "", "0", "0", true, false, false,
         false, true, false, false, "1", 0, State::AdvertsAllowed},
        {"debug consent with test ads", false, true, nullptr, nullptr, "", "0", "0", true, true, false, true, false,
         true, true, "0", 1, State::AdvertsAllowed},
        {"no regulation named: no partner call", true, true, "11111111111", "Android,-,-|iOS,-,-", "", "0", "0", false,
         false, false, none, none, none, none, "0", 1, State::AdvertsAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps partner values and preferences from an earlier row out of
        // the "not called" checks.
        Stage s;
        // The stored values have to be in place before SetConsent, which reads them during the
        // call.
        if (c.obtained) StoreObtained();
        if (c.purposes) StoreTcf(c.purposes);
        GDPRConsent& g = *s.consent;
        // A null here keeps the text that the stage has set.
        if (c.general) g.m_GeneralConsentCodeRequried = c.general;
        g.m_AdvertsDisabled = c.disabled;
        g.m_OverrideApplovinValues = c.appLovin;
        g.m_OverrideVelsorValues = c.velsor;
        g.m_ForceDebugConsent_Android = c.forceDebug;
        g.m_TestAdsEnabled = c.testAds;
        g.m_DoWeHaveTCFConsentString = c.tcfFlag;
        // Shows that the true result after the call comes from SetConsent itself.
        EXPECT_FALSE(g.IsConsentSet());

        g.SetConsent(c.argument);

        EXPECT_EQ(s.Partner("AppLovin.hasUserConsent"), c.hasUserConsent);
        EXPECT_EQ(s.Partner("AppLovin.doNotSell"), c.doNotSell);
        EXPECT_EQ(s.Partner("Velsor.gdpr.consent"), c.velsorGdpr);
        EXPECT_EQ(s.Partner("Velsor.privacy.consent"), c.velsorPrivacy);
        EXPECT_EQ(s.Npa(), c.npa);
        EXPECT_EQ(s.Cookie(), c.cookie);
        EXPECT_EQ(g.m_State, c.state);
        EXPECT_TRUE(g.IsConsentSet());
        // The flag goes up for refusals and errors too. No frame runs after the call, so the shell
        // has not yet had a turn to act on it.
        EXPECT_TRUE(s.game->ShowAdvertOnMainThread());
        // No consent value, TC string or purpose text reaches the log.
        EXPECT_FALSE(s.w.log().Contains("CQtest"));
        EXPECT_FALSE(s.w.log().Contains("11111111111"));
    }
}

TEST(GDPRConsentSetConsent, NotRequiredAddsIgnoreCodeOnceAndSkipsThePartners) {
    Stage s;
    // In this region the status becomes "not required", so the hub takes the ignore path although
    // the component's own text names GDPR.
    s.UpdateIn("US");
    s.consent->SetConsent(true);
    s.consent->SetConsent(true);
    // The code is appended to an empty text, hence the leading comma. A second append would read
    // ",ignoreCode,ignoreCode".
    EXPECT_EQ(s.consent->m_AdvertsDisabled, ",ignoreCode");
    // This tests that the optional is empty, meaning no call was made; a sent false would make it
    // fail.
    EXPECT_FALSE(s.Partner("AppLovin.hasUserConsent"));
    // Nothing is stored here, so the argument true decides npa.
    EXPECT_EQ(s.Npa(), "0");
    EXPECT_EQ(s.consent->m_State, State::AdvertsAllowed);
}

TEST(GDPRConsentSetConsent, LiftoffInversionFlipsACopySoEveryRunSendsTheSame) {
    // The sent value comes from the manual text in one pass and from the computed consent in the
    // other; the inversion must act alike on both.
    for (bool forceModify : {true, false}) {
        SCOPED_TRACE(forceModify ? "force values" : "consent values");
        Stage s;
        StoreObtained();
        StoreTcf("11111111111");
        GDPRConsent& g = *s.consent;
        g.m_LiftOffInvertCCPAConsent = true;
        g.m_ModifyLiftOffConsent_Android = forceModify;
        // The last item of each segment is 1, which agrees with the two CCPA flags that are found
        // true after the calls.
        g.m_LiftOffManuallySetCCPAValue = "Android,0,1|iOS,1,1";
        g.SetConsent(true);
        // Kept for comparison: if the inversion wrote to the fields, the second call would flip
        // the value back to true.
        const auto first = s.Partner("Liftoff.ccpa");
        g.SetConsent(true);
        EXPECT_EQ(s.Partner("Liftoff.ccpa"), first);
        // The consent gives CCPA true, and inverted that is false. GDPR is not inverted and stays
        // true.
        EXPECT_EQ(first, std::optional<bool>(false));
        EXPECT_EQ(s.Partner("Liftoff.gdpr"), std::optional<bool>(true));
        // The fields still hold the value from before the inversion, so a later call starts from
        // the same input.
        EXPECT_TRUE(g.m_LiftOffForceCCPA_Consent_Android);
        EXPECT_TRUE(g.m_LiftOffForceCCPA_Consent_IOS);
        // Parsing leaves the text in lower case in the field, so the second call has already read
        // the lowered form.
        EXPECT_EQ(g.m_LiftOffManuallySetCCPAValue, "android,0,1|ios,1,1");
        // A refusal: the inverted CCPA value is the refusal's.
        StoreTcf("00000000000");
        // The argument is still true, so the refusal can come only from the purposes just stored.
        // The manual 1 does not lift it: CCPA is false, and inverted it is true.
        g.SetConsent(true);
        EXPECT_EQ(s.Partner("Liftoff.ccpa"), std::optional<bool>(true));
        EXPECT_EQ(s.Partner("Liftoff.gdpr"), std::optional<bool>(false));
    }
}

// --- the flow through the consent SDK
// ---------------------------------------------------------------------------------

struct FlowCase {
    const char* name;
    const char* script;
    bool given;
    State state;
    // Counts forms that were shown, not loads: three failed loads give 0, and a form closed three
    // times gives 3.
    int formsShown;
};

TEST(GDPRConsentFlow, TheTimerRunsTheFlowOnceAndEveryOutcomeRaisesTheAdvertFlag) {
    // Only the rows where a choice was made or none was needed end in AdvertsAllowed. Closing the
    // form, failed loads and update errors leave no choice behind, so ads stay disabled.
    const FlowCase cases[] = {
        {"consent on the form", R"({"consent": {"choice": "consent"}})", true, State::AdvertsAllowed, 1},
        {"refusal on the form", R"({"consent": {"choice": "refuse"}})", false, State::AdvertsAllowed, 1},
        {"closed three times: refusal", R"({"consent": {"choice": "close"}})", false, State::AdvertsDisabled, 3},
        {"loads failing: refusal after three", R"({"consent": {"load": [{"answer": "error"}]}})", false,
         State::AdvertsDisabled, 0},
        {"update error: refusal", R"({"consent": {"update": [{"answer": "error", "error": "offline"}]}})", false,
         State::AdvertsDisabled, 0},
        {"update throws: refusal", R"({"consent": {"update": [{"answer": "throw", "error": "Broken"}]}})", false,
         State::AdvertsDisabled, 0},
        {"no consent required", R"({"consent": {"region": "US"}})", true, State::AdvertsAllowed, 0},
        // Still Required: the flow loads the form all the same.
        {"form not available", R"({"consent": {"formAvailable": false}})", true, State::AdvertsAllowed, 1},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        // The component is already enabled but no time has passed, so the script is in place
        // before the flow makes its first SDK call.
        StandIns::SetScript(Json::parse(c.script));
        GDPRConsent& g = *s.consent;
        // Enabling a second time before the timer ends must not start the flow twice; a single
        // form for the plain consent row shows that it does not.
        g.gameObject().SetActive(false);
        g.gameObject().SetActive(true);
        // The timer is still running at this point; the longer run below covers the rest of it and
        // up to three form attempts.
        s.w.RunSeconds(0.1);
        EXPECT_FALSE(g.IsConsentSet());
        s.w.RunSeconds(1);
        EXPECT_TRUE(g.m_FormBeenShown);
        EXPECT_TRUE(g.IsConsentSet());
        EXPECT_EQ(g.ConsentGiven(), c.given);
        EXPECT_EQ(g.m_State, c.state);
        EXPECT_EQ(s.w.log().Count("Consent Form Shown Successfully."), c.formsShown);
        // Reloads are bounded, so a form that keeps failing or being closed cannot hold the flow
        // back for good.
        EXPECT_LE(s.w.log().Count("Loading Consent Form..."), GDPRConsent::kMaxFormLoads);
        // The shell has served the flags: "npa" stored.
        EXPECT_EQ(PlayerPrefs::GetString("npa"), c.given ? "0" : "1");
        // The row's name serves as the key here, so renaming that row breaks the check. Errors
        // leave the component assuming that consent is required.
        EXPECT_EQ(g.m_IsConsentRequried, std::string(c.name) != "no consent required");
        // A second enable repeats the timer, not the flow.
        const int updates = s.w.log().Count("[ AdMob: ConsentInformation.Update ]");
        g.gameObject().SetActive(false);
        g.gameObject().SetActive(true);
        s.w.RunSeconds(0.5);
        EXPECT_EQ(s.w.log().Count("[ AdMob: ConsentInformation.Update ]"), updates);
    }
}

TEST(GDPRConsentFlow, TheChoicePersistsAndTheNextStartShowsNoForm) {
    // Held by pointer because the first world must outlive the construction of the second and then
    // be destroyed before the second is used.
    auto first = std::make_unique<TestWorld>(RegisterEverySubsystem);
    {
        MakeLoggingShell(*first);
        StandIns::SetScript(Json::parse(R"({"consent": {"choice": "refuse"}})"));
        first->Create("Consent")->AddComponent<GDPRConsent>();
        first->RunSeconds(1);
        EXPECT_EQ(first->log().Count("Consent Form Shown Successfully."), 1);
    }
    // The order is fixed: shut down the old engine, build the new world from it to take over what
    // was stored, then release the old one.
    first->engine().Shutdown();
    TestWorld second(RegisterEverySubsystem, *first);
    first.reset();
    MakeLoggingShell(second);
    // The script now answers with consent, so a form shown by mistake would turn the result
    // around; a refusal can come only from storage.
    StandIns::SetScript(Json::parse(R"({"consent": {"choice": "consent"}})"));
    GDPRConsent* g = second.Create("Consent")->AddComponent<GDPRConsent>();
    // GDPR has to be named, since without a regulation AppLovin gets no call and the last check
    // would find nothing.
    g->m_GeneralConsentCodeRequried = "Android,GDPR,-";
    second.RunSeconds(1);
    EXPECT_EQ(second.log().Count("Loading Consent Form..."), 0);
    EXPECT_FALSE(g->ConsentGiven());
    EXPECT_EQ(AdsStandIn::PartnerConsent("AppLovin.hasUserConsent"), std::optional<bool>(false));
}

TEST(GDPRConsentFlow, PrivacyOptionsReplaceTheChoiceAndCloseTheDialog) {
    Stage s;
    // The first form and the privacy options answer differently, so the change shows which of the
    // two decided last.
    StandIns::SetScript(Json::parse(R"({"consent": {"choice": "refuse", "privacyChoice": "consent"}})"));
    GameObject* dialog = s.w.Create("SettingsDialog");
    s.consent->m_NoConsentDialog = dialog;
    s.w.RunSeconds(1);
    // Stops here if the refusal did not take, as the later consent would then prove no
    // replacement.
    ASSERT_FALSE(s.consent->ConsentGiven());
    s.consent->ResetConsentForm("");
    s.w.RunSeconds(0.2);
    EXPECT_TRUE(s.consent->ConsentGiven());
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("npa"), "0");
    EXPECT_TRUE(s.w.log().Contains("IABTCF_TCString: "));

    // A failed privacy form counts as a refusal, even though the last successful choice was a
    // consent.
    StandIns::SetScript(Json::parse(R"({"consent": {"privacyOptions": [{"answer": "error", "error": "gone"}]}})"));
    s.consent->ResetConsentForm("");
    s.w.RunSeconds(0.2);
    EXPECT_FALSE(s.consent->ConsentGiven());
}

TEST(GDPRConsentFlow, DisabledDialogPassesTheStoredChoiceWithoutAsking) {
    // With nothing stored the result is a refusal; with a stored consent it is passed on. Neither
    // pass may contact the SDK.
    for (bool stored : {false, true}) {
        Stage s;
        if (stored) {
            StoreObtained();
            StoreTcf("11111111111");
        }
        // The switch stands after the GDPR and CCPA places and must be set before the timer runs.
        s.consent->m_GeneralConsentCodeRequried = "Android,GDPR,-,disableconsentdialog";
        s.w.RunSeconds(0.5);
        EXPECT_EQ(s.consent->ConsentGiven(), stored);
        EXPECT_EQ(s.w.log().Count("[ AdMob: ConsentInformation.Update ]"), 0);
    }
}

// --- consent codes
// ----------------------------------------------------------------------------------------------------

TEST(GDPRConsentCodes, IsAdvertDisabledReadsTheAndroidSegmentAndPassesBannerTimes) {
    struct Case {
        const char* text;
        bool openAtStart, banner, fullscreen, rewarded;
        // The test uses only whether this is above zero. Four calls with "BT30" still log the
        // message about the missing facade just once.
        int bannerTimerSets;
    };
    // Items match whole and in any letter case: "B" means banner, but "ob" means neither
    // open-at-start nor banner. The iOS segment is passed over, so its "f" does not disable
    // fullscreen on Android. "BT30" is handed on as a banner time while "BT10" is not.
    const Case cases[] = {
        {"iOS,f|Android,o,BT30", true, false, false, false, 4},
        {"iOS,f|Android,o,BT10", true, false, false, false, 0},
        {"Android,B,F,R", false, true, true, true, 0},
        {"Android", false, false, false, false, 0},
        {"iOS,o,b,f,r", false, false, false, false, 0},
        {"Android,ob,BTx", false, false, false, false, 0},
        {"", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Stage s;
        s.consent->m_AdvertsDisabled = c.text;
        EXPECT_EQ(s.consent->IsAdvertDisabled(AdvertType::OpenAtStart), c.openAtStart);
        EXPECT_EQ(s.consent->IsAdvertDisabled(AdvertType::Banner), c.banner);
        EXPECT_EQ(s.consent->IsAdvertDisabled(AdvertType::Fullscreen), c.fullscreen);
        EXPECT_EQ(s.consent->IsAdvertDisabled(AdvertType::Rewarded), c.rewarded);
        EXPECT_EQ(s.w.log().Count("no advert facade; the banner refresh time"), c.bannerTimerSets > 0 ? 1 : 0);
    }
    Stage s;
    // A time that is no number is reported in the log and does not interrupt the query.
    s.consent->m_AdvertsDisabled = "Android,BTx";
    s.consent->IsAdvertDisabled(AdvertType::Banner);
    EXPECT_TRUE(s.w.log().Contains("[ ERROR: Parsing Banner Timer From Remote Config ( 'AdvertTypesDisabled' ) ]"));
}

TEST(GDPRConsentCodes, SplitAndSetConsentCodesSetsThePartnerSwitches) {
    struct Case {
        const char* code;
        bool appLovin, liftOff, mintegral, velsor;
    };
    // A partner goes by its letter or its name in any case, and an unknown item such as "x" is
    // ignored. A text without any platform, "ab", switches on all four, whereas "Android" with
    // nothing after it switches on none.
    const Case cases[] = {
        {"iOS,Applovin|Android,a,L", true, true, false, false},
        {"Android,Mintegral,v|iOS,Applovin", false, false, true, true},
        {"iOS,a,l,m,v", false, false, false, false},
        {"ab", true, true, true, true},
        {"Android", false, false, false, false},
        {"Android,APPLOVIN,velsor3d,x", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Stage s;
        s.consent->m_DeviceAdSourceConsentCode = c.code;
        s.consent->SplitAndSetConsentCodes();
        EXPECT_EQ(s.consent->m_UseApplovinConsentCode, c.appLovin);
        EXPECT_EQ(s.consent->m_UseLiftOffConsentCode, c.liftOff);
        EXPECT_EQ(s.consent->m_UseMintegralConsentCode, c.mintegral);
        EXPECT_EQ(s.consent->m_UseVelsor3DConsentCode, c.velsor);
    }
}

TEST(GDPRConsentCodes, CheckForConsentTypeUsesTheLastAndroidSegment) {
    struct Case {
        const char* code;
        bool gdpr, ccpa, gdprForced, ccpaForced;
    };
    // In the third row the second Android segment replaces the first, so GDPR goes off and CCPA
    // on. The force words are found even in an iOS segment, as the fourth row shows, yet CCPA is
    // not required there because no Android segment names it. In the last row the force word makes
    // GDPR required despite the "-".
    const Case cases[] = {
        {"Android,-,-|iOS,-,-", false, false, false, false},
        {"Android,GDPR,-|iOS,-,CCPA", true, false, false, false},
        {"Android,gdpr,-|ANDROID,-,ccpa", false, true, false, false},
        {"iOS,GDPR,CCPA,forceccpaconsenton", false, false, false, true},
        {"Android,-,-,forceGDPRConsentOn", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Stage s;
        s.consent->m_GeneralConsentCodeRequried = c.code;
        EXPECT_EQ(s.consent->CheckForConsentType(GDPRConsent::_ConsentType::GDPR), c.gdpr);
        EXPECT_EQ(s.consent->CheckForConsentType(GDPRConsent::_ConsentType::CCPA), c.ccpa);
        // No text here can require COPPA, so the answer stays false throughout.
        EXPECT_FALSE(s.consent->CheckForConsentType(GDPRConsent::_ConsentType::COPPA));
        EXPECT_EQ(s.consent->CheckIfGDPRIsForcedOn(), c.gdprForced);
        EXPECT_EQ(s.consent->CheckIfCCPAIsForcedOn(), c.ccpaForced);
    }
}

TEST(GDPRConsentCodes, CheckSetGADFlagWritesOneOnlyForConsent) {
    struct Case {
        const char* text;
        bool consent, prefFlag, existing;
        // An empty value means the cookie is absent, which differs from a stored 0.
        std::optional<int> written;
        bool deleted;
    };
    // "1,1" writes the choice as 1 or 0. A third item 0 suppresses the refusal's 0 but not the
    // consent's 1. "ignore" or a lowered preference flag writes nothing. "delete" first removes
    // the old value and then writes, unless "ignore" follows it.
    const Case cases[] = {
        {"1,1", true, true, false, 1, false},
        {"1,1", false, true, false, 0, false},
        {"1,1,0", false, true, false, std::nullopt, false},
        {"1,1,0", true, true, false, 1, false},
        {"ignore", true, true, false, std::nullopt, false},
        {"1,1", true, false, false, std::nullopt, false},
        {"delete", false, true, true, 0, true},
        {"delete,ignore", true, true, true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Stage s;
        const char* file = "com.google.android.gms.ads.mediation";
        // Only the delete rows start with an old value, which gives them something to remove.
        if (c.existing) JavaBridge::PutPreference(file, kCookie, 1);
        s.consent->m_SetGADConsentFlagManually = c.text;
        s.consent->m_SetGADConsentCookiePrefFlag = c.prefFlag;
        s.consent->CheckSetGADFlag(c.consent);
        EXPECT_EQ(s.Cookie(), c.written);
        // The log is needed because the cookie alone cannot show a delete: overwriting the old 1
        // with 0 would end the same way.
        if (c.deleted)
            EXPECT_TRUE(s.w.log().Contains("we are now deleting it"));
        else
            EXPECT_FALSE(s.w.log().Contains("we are now deleting it"));
    }
}

// --- remote advert-unit texts
// -----------------------------------------------------------------------------------------

/// The inverse of Decode with the same key.
std::string Protect(const std::string& plain, const std::string& key, bool upperChecksum = false) {
    std::string bytes = plain;
    // XOR with the same key byte undoes itself, so decoding can repeat this step unchanged.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    // Taken from the plain text, so it can be checked only after unscrambling and also exposes a
    // wrong key.
    std::string checksum = Sha256Hex(plain).substr(0, 8);
    if (upperChecksum)
        for (char& ch : checksum)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Base64 has no colon in its alphabet, so the separator cannot occur in the data; a second
    // colon makes the format invalid.
    return Base64Encode(bytes) + ":" + checksum;
}

// Four items under one platform tag, with the last digit of each id telling banner, fullscreen,
// rewarded and open-at-start apart as 1 to 4.
std::string Ids(const std::string& tag, const std::string& publisher) {
    return tag + "B=ca-app-" + publisher + "/1000000001,F=ca-app-" + publisher + "/1000000002,R=ca-app-" + publisher +
           "/1000000003,O=ca-app-" + publisher + "/1000000004";
}

// The base class is built first, so the world and the consent component exist when this
// constructor links the advert components to them.
struct UnitStage : Stage {
    Advertising::CAdmob* admob = nullptr;
    UnitStage() {
        GameObject* facadeObject = w.Create("Adverts");
        auto* facade = facadeObject->AddComponent<Advertising::CAdMediationServer>();
        admob = facadeObject->AddComponent<Advertising::CAdmob>();
        admob->m_AppLovinSdkKey = kKey;
        facade->m_AdvertisingComp = admob;
        // Completes the chain from consent component to facade to AdMob component, through which
        // the key is found and the decoded ids are delivered.
        consent->m_AdvertMediationServerComp = facade;
        consent->m_AdMobPublisherId = kPublisher;
        // Preset so that a test can see whether an Android text wrongly touches the iOS id.
        admob->m_BannerDetails.m_IOSAppID = "ios-banner";
    }
};

TEST(GDPRConsentAdUnits, ProcessDataStringAcceptsOnlyTheAccountsOwnIds) {
    const std::string pub = kPublisher;
    struct Case {
        const char* name;
        std::string text;
        GDPRConsent::_Platform platform;
        bool stored;
        const char* banner;
        const char* logged;
    };
    const std::string good = Protect(Ids("Android:", pub), kKey);
    // In the substring row the ids carry the right publisher with a "7" added, so a plain search
    // would accept them. "@@@@" keeps the length but lies outside the Base64 alphabet. A text cut
    // to 150 characters decodes to nothing and is therefore reported as having no Android part.
    const Case cases[] = {
        {"four Android ids", good, GDPRConsent::_Platform::Android, true, "ca-app-pub-1234567890123456/1000000001",
         "Set AddUnitId: ( Android : OpenAtStart )"},
        {"tag in any case", Protect(Ids("AnDroid:", pub), kKey), GDPRConsent::_Platform::Android, true,
         "ca-app-pub-1234567890123456/1000000001", "Set AddUnitId"},
        {"iOS text for Android", Protect(Ids("iOS:", pub), kKey), GDPRConsent::_Platform::Android, false, "",
         "( No Android )"},
        {"upper-case checksum", Protect(Ids("Android:", pub), kKey, true), GDPRConsent::_Platform::Android, false, "",
         "Checksum mismatch"},
        {"not Base64", "@@@@" + good.substr(4), GDPRConsent::_Platform::Android, false, "", "no Base64"},
        {"two colons", good + ":x", GDPRConsent::_Platform::Android, false, "", "Invalid encoded string format"},
        {"a foreign publisher", Protect(Ids("Android:", "pub-9999999999999999"), kKey), GDPRConsent::_Platform::Android,
         false, "", "[ String is Invalid: "},
        {"the publisher as a substring", Protect(Ids("Android:", pub + "7"), kKey), GDPRConsent::_Platform::Android,
         false, "", "[ String is Invalid: "},
        {"150 characters", good.substr(0, 150), GDPRConsent::_Platform::Android, false, "", "( No Android )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitStage s;
        s.consent->ProcessDataString(c.platform, c.text);
        // The text is kept only when it yields ids that pass the publisher check; a rejected one
        // leaves no key behind.
        EXPECT_EQ(PlayerPrefs::HasKey("appUnitId_ANDROID"), c.stored);
        if (c.stored) {
            // What is stored is the protected text as received, not the decoded ids.
            EXPECT_EQ(PlayerPrefs::GetString("appUnitId_ANDROID"), c.text);
        }
        EXPECT_EQ(s.admob->m_BannerDetails.m_AndroidAppID, c.banner);
        EXPECT_EQ(s.admob->m_BannerDetails.m_IOSAppID, "ios-banner");
        EXPECT_TRUE(s.w.log().Contains(c.logged));
    }
    // A separate stage follows one good text into the other three formats, whose ids differ in
    // their last digit.
    UnitStage s;
    s.consent->ProcessDataString(GDPRConsent::_Platform::Android, good);
    EXPECT_EQ(s.admob->m_FullscreenDetails.m_AndroidAppID, "ca-app-" + pub + "/1000000002");
    EXPECT_EQ(s.admob->m_RewardedVideoDetails.m_AndroidAppID, "ca-app-" + pub + "/1000000003");
    EXPECT_EQ(s.admob->m_OpenAtStartDetails.m_AndroidAppID, "ca-app-" + pub + "/1000000004");
    EXPECT_TRUE(s.admob->m_OpenAtStartDetails.m_IOSAppID.empty());
}

TEST(GDPRConsentAdUnits, BadItemsAreSkippedAndTheLetterMustComeFirst) {
    const std::string pub = kPublisher;
    UnitStage s;
    // Only F is valid. "XB" does not begin with the letter, R has another publisher, O has no id,
    // "B:" has no equals sign, and the padding is no item at all.
    const std::string plain = "iOS:XB=ca-app-" + pub + "/1,R=ca-app-pub-1/2,F=ca-app-" + pub + "/3,O=,B:ca-app-" + pub +
                              "/4,padding-padding-padding-padding-padding-padding";
    s.consent->ProcessDataString(GDPRConsent::_Platform::iOS, Protect(plain, kKey));
    // One usable item is enough for the whole text to be stored.
    EXPECT_EQ(PlayerPrefs::HasKey("appUnitId_IOS"), true);
    // Neither of the two malformed banner items replaces the preset id.
    EXPECT_EQ(s.admob->m_BannerDetails.m_IOSAppID, "ios-banner");
    EXPECT_EQ(s.admob->m_RewardedVideoDetails.m_IOSAppID, "");
    EXPECT_EQ(s.admob->m_FullscreenDetails.m_IOSAppID, "ca-app-" + pub + "/3");
}

TEST(GDPRConsentAdUnits, DecodeFailsWithoutAKey) {
    const std::string text = Protect(Ids("Android:", kPublisher), kKey);
    // The text itself is valid, so the exception is due to the empty key alone.
    EXPECT_THROW(GDPRConsent::Decode(text, ""), std::runtime_error);
    EXPECT_EQ(GDPRConsent::Decode(text, kKey), Ids("Android:", kPublisher));
    // A text this short gives an empty result and no exception, unlike a missing key.
    EXPECT_EQ(GDPRConsent::Decode(text.substr(0, 150), kKey), "");
    // The standard SHA-256 test value for "abc", in the lower-case hex that the checksum
    // comparison depends on.
    EXPECT_EQ(GDPRConsent::GetHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    UnitStage s;
    s.admob->m_AppLovinSdkKey.clear();
    // Here the decoding error stays inside ProcessDataString: nothing is thrown to the caller and
    // nothing is stored.
    s.consent->ProcessDataString(GDPRConsent::_Platform::Android, text);
    EXPECT_FALSE(PlayerPrefs::HasKey("appUnitId_ANDROID"));
}

// --- privacy signals
// --------------------------------------------------------------------------------------------------

TEST(PrivacySignals, TcfValuesHaveTheirDefaultsOffAndroidAndAfterAFailedBridgeCall) {
    for (bool android : {false, true}) {
        SCOPED_TRACE(android ? "Android, nothing stored" : "off Android");
        Stage s;
        // The stage starts as Android, so only the other pass changes the device. Both must
        // produce the same defaults.
        if (!android) s.w.engine().device().platform = RuntimePlatform::LinuxPlayer;
        const std::string text = IABDataAccess::GetHumanReadableTCString();
        // The line break in the searched text pins the whole value, so -1 cannot match a longer
        // one.
        EXPECT_NE(text.find("IABTCF_CmpSdkID: -1\n"), std::string::npos);
        EXPECT_NE(text.find("IABTCF_gdprApplies: -1\n"), std::string::npos);
        EXPECT_NE(text.find("IABTCF_PublisherCC: AA\n"), std::string::npos);
        EXPECT_NE(text.find("IABTCF_TCString: 0 characters\n"), std::string::npos);
    }
    Stage s;
    StoreTcf("101");
    JavaBridge::PutPreference(JavaBridge::DefaultPreferencesFile(), "IABTCF_PublisherRestrictions2", std::string("x"));
    EXPECT_EQ(IABDataAccess::GetGDPRApplicability(), 1);
    EXPECT_EQ(IABDataAccess::GetPurposeConsents(), "101");
    EXPECT_EQ(IABDataAccess::GetPublisherRestrictions(2), "x");
    // The value is stored as an integer, so reading it as a string fails in the bridge and the
    // given default comes back.
    EXPECT_EQ(IABDataAccess::GetString("IABTCF_gdprApplies", "kind"), "kind");
    const std::string text = IABDataAccess::GetHumanReadableTCString();
    // The readable text gives the length of a consent value and not the value, here 3 for "101".
    EXPECT_NE(text.find("IABTCF_PurposeConsents: 3 characters\n"), std::string::npos);
    EXPECT_EQ(text.find("101"), std::string::npos);
    // Every bridged object of the reads is disposed.
    int made = 0, disposed = 0;
    // Static fields and getSharedPreferences are the calls counted as handing out a bridged
    // object. Each needs its own dispose, including in the read that failed.
    for (const JavaCall& call : JavaBridge::Calls()) {
        if (call.kind == JavaCallKind::Dispose) ++disposed;
        if (call.kind == JavaCallKind::StaticField || call.method == "getSharedPreferences") ++made;
    }
    EXPECT_EQ(made, disposed);
}

TEST(PrivacySignals, SkAdNetworksRaisesTheAdvertFlagOnceHalfASecondAfterItsFirstEnable) {
    TestWorld w(RegisterEverySubsystem);
    Game* game = MakeLoggingShell(w);
    auto* sk = w.Create("SK")->AddComponent<CSKAdNetworks>();
    // The two runs bracket the delay: at 0.45 seconds the flag is still down, at 0.55 it is up.
    w.RunSeconds(0.45);
    EXPECT_FALSE(game->ShowAdvertOnMainThread());
    w.RunSeconds(0.1);
    EXPECT_TRUE(game->ShowAdvertOnMainThread());
    // Lowered by hand so that a second raise after the next enable would be visible.
    game->setShowAdvertOnMainThread(false);
    sk->gameObject().SetActive(false);
    sk->gameObject().SetActive(true);
    w.RunSeconds(1);
    EXPECT_FALSE(game->ShowAdvertOnMainThread());
    EXPECT_TRUE(sk->ATTAllowed());
}

} // namespace
