// The consent-form selector: the start-up timeline over reachability and the remote configuration's answers, the keys
// it copies into the consent component, the flattened values, the developer notes and the stored advert units.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/admob.h"
#include "adverts/consent/consent_form_selection.h"
#include "adverts/consent/gdpr_consent.h"
#include "foundation/app/game.h"
#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/java_bridge.h"
#include "platform/remote_config.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using pegfall::testing::MakeLoggingShell;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;

namespace {

/// A shell, the selector and its inactive consent component.
struct Stage {
    TestWorld w{RegisterEverySubsystem};
    Game* game = MakeLoggingShell(w);
    CConsentFormSelection* selection = nullptr;
    GDPRConsent* consent = nullptr;

    explicit Stage(const std::string& script = "{}") {
        // The script goes in before the selector exists and no frame runs in this constructor, so
        // a test can still change component fields before the first step sees them.
        StandIns::SetScript(Json::parse(script));
        GameObject* consentObject = w.Create("Consent");
        // Deactivating the object before the component is added keeps consent waiting; its later
        // activation is the event that ActivationTime measures.
        consentObject->SetActive(false);
        consent = consentObject->AddComponent<GDPRConsent>();
        selection = w.Create("FormSelection")->AddComponent<CConsentFormSelection>();
        selection->m_GDPRConsentComp = consent;
    }

    /// Game seconds at which the consent object became active, or -1 within `limit` seconds.
    double ActivationTime(double limit) {
        // The limit is absolute world time, not a duration, so a call made after it returns -1
        // without looking at the object. Activation is checked after each frame, so the result is
        // the time of the first frame that ends with the object active.
        while (w.world().time().time < limit) {
            w.RunFrames(1);
            if (consent->gameObject().activeSelf()) return w.world().time().time;
        }
        return -1;
    }

    /// Delivers a configuration as a completed fetch and applies it.
    void Apply(const std::string& config) {
        // The text is spliced in unquoted, so it must itself be a complete JSON value: "{}" gives
        // {"remoteConfig": {"config": {}}}. It replaces the script the stage was built with.
        StandIns::SetScript(Json::parse(R"({"remoteConfig": {"config": )" + config + "}}"));
        RemoteConfig::Fetch(Json::object(), Json::object());
        // The fetch needs frames to complete before its values can be read. The settings are then
        // applied by a direct call, so these tests do not depend on the start-up timeline.
        w.RunFrames(2);
        selection->ApplyRemoteSettings({});
    }
};

TEST(ConsentFormSelection, TheConsentFlowStartsOnceWhateverTheFetchDoes) {
    struct Case {
        const char* name;
        const char* script;
        bool remoteEnabled;
        double activatesAt;
        bool initialised;
        bool formShown;
    };
    const char* const kConfig = R"("config": {"AdvertTypesDisabled": "Android,b"})";
    // Both strings must outlive the table below, whose rows keep only the pointers from c_str().
    const std::string fetchAt1 = std::string(R"({"remoteConfig": {"fetch": [{"after": 1}], )") + kConfig + "}}";
    const std::string fetchAt8 = std::string(R"({"remoteConfig": {"fetch": [{"after": 8}], )") + kConfig + "}}";
    // Activation comes at 0.1 s when there is nothing to wait for, just after the answer when a
    // fetch succeeds (1 s gives 1.1 s), and at the 6 s time-out when the fetch is silent, late or
    // cannot begin. Only the offline row expects no form, because its consent update answers with
    // an error.
    const Case cases[] = {
        {"offline", R"({"reachability": [[0, "none"]], "consent": {"update": [{"answer": "error"}]}})", true, 0.1,
         false, false},
        {"remote configuration off", "{}", false, 0.1, true, true},
        {"fetch after 1 s", fetchAt1.c_str(), true, 1.1, true, true},
        {"fetch never answers", R"({"remoteConfig": {"fetch": [{"answer": "never"}]}})", true, 6.0, false, true},
        {"fetch after 8 s", fetchAt8.c_str(), true, 6.0, false, true},
        {"sign-in error", R"({"remoteConfig": {"signIn": [{"answer": "error", "error": "denied"}]}})", true, 6.0, false,
         true},
        {"initialisation throws", R"({"remoteConfig": {"initialize": [{"answer": "throw"}]}})", true, 6.0, false, true},
        {"carrier data goes offline later", R"({"reachability": [[0, "carrier"], [0.5, "none"]]})", true, 0.1, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s(c.script);
        s.consent->m_RemoteConfigEnabled = c.remoteEnabled;
        // Ten seconds lies well past the 6 s time-out, so -1 means the flow never started, and it
        // then fails the comparison below.
        const double at = s.ActivationTime(10);
        EXPECT_NEAR(at, c.activatesAt, 0.06);
        // This is read at the moment of activation: with the fetch due at 8 s and activation at 6
        // s, the flag is still false.
        EXPECT_EQ(s.selection->m_InitialisedRemoteSettings, c.initialised);
        // The consent flow has run within a second of its start: the form, then SetConsent.
        s.w.RunSeconds(1);
        // Comparing the count with exactly 1 makes a second showing fail the rows that expect a
        // form.
        EXPECT_EQ(s.w.log().Count("Consent Form Shown Successfully.") == 1, c.formShown);
        EXPECT_TRUE(s.consent->IsConsentSet());
        EXPECT_TRUE(s.game->ShowAdvertOnMainThread() || PlayerPrefs::HasKey("npa"));
    }
    // A fetch after the time-out still applies its keys.
    Stage late(fetchAt8);
    // 8.5 s passes both the 6 s time-out and the answer at 8 s, so the late keys arrive when the
    // consent flow is already running.
    late.w.RunSeconds(8.5);
    EXPECT_TRUE(late.selection->m_InitialisedRemoteSettings);
    EXPECT_EQ(late.consent->m_AdvertsDisabled, "Android,b");
    EXPECT_EQ(late.w.log().Count("[ CConsentFormSelection: TimeOut so just move on and go into the app ]"), 1);
}

TEST(ConsentFormSelection, GetBoolValueIsTrueForTrueInAnyCase) {
    // The text is searched for "true" rather than compared with it, so "isTrue" and an array
    // holding "true" both pass, while 1, "1" and "yes" count as false.
    const std::pair<const char*, bool> cases[] = {
        {R"("True")", true}, {R"("TRUE")", true},   {"true", true},   {R"("isTrue")", true},
        {"1", false},        {R"("1")", false},     {"false", false}, {R"("yes")", false},
        {"null", false},     {R"(["true"])", true}, {R"("")", false},
    };
    Stage s;
    for (const auto& [token, expected] : cases) {
        SCOPED_TRACE(token);
        EXPECT_EQ(s.selection->GetBoolValue(Json::parse(token), "key"), expected);
    }
    EXPECT_TRUE(s.w.log().Contains("Config: key ( TRUE )"));
    EXPECT_TRUE(s.w.log().Contains("Config: key ( FALSE )"));
}

TEST(ConsentFormSelection, TheConfigurationIsFlattenedIntoDottedPathsOnEveryFetch) {
    Stage s;
    const std::string config = R"({"a": 1, "b": {"c": "x", "d": [1, {"e": true}, [2, 3]]}, "f": [], "g": null})";
    s.Apply(config);
    // Plain array elements take the array's own path, so "b.d" occurs twice and the list cannot be
    // treated as a map. An object inside an array adds its index, as in "b.d[1].e", and a nested
    // array is kept whole as compact JSON text. The empty array "f" leaves no entry, while null is
    // stored as the word.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "1"}, {"b.c", "x"}, {"b.d", "1"}, {"b.d[1].e", "true"}, {"b.d", "[2,3]"}, {"g", "null"}};
    // An assertion rather than an expectation, since the loop below indexes m_Values up to the
    // expected size.
    ASSERT_EQ(s.selection->m_Values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.selection->m_Values[i].m_Name, expected[i].first);
        EXPECT_EQ(s.selection->m_Values[i].m_Value, expected[i].second);
    }
    s.Apply(config);
    // A second fetch appends to the list instead of replacing it, so six entries become twelve.
    EXPECT_EQ(s.selection->m_Values.size(), 2 * expected.size());

    // Deep and wide configurations are cut at their bounds.
    std::string deep = "1";
    // This wraps the single value 1 in thirty nested objects. It lies below the depth bound, so no
    // entry at all is produced.
    for (int i = 0; i < 30; ++i)
        deep = R"({"k": )" + deep + "}";
    Stage d;
    d.Apply(deep);
    EXPECT_TRUE(d.selection->m_Values.empty());
    std::string wide = "{";
    for (int i = 0; i < 5000; ++i)
        wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
    // The list is still empty after the deep configuration, so the count below comes from these
    // 5000 keys alone.
    d.Apply(wide + "}");
    EXPECT_EQ(d.selection->m_Values.size(), CConsentFormSelection::kMaxValuesPerFetch);
}

TEST(ConsentFormSelection, KeysReachTheConsentComponentAndAbsentKeysKeepItsValues) {
    Stage s;
    s.consent->m_EmailAddress = "scene@example.com";
    // This key is absent from the configuration below, yet the component's own text is still
    // parsed: "[0.5]" becomes the timer and "useFullscreenRefocusAds" sets its flag.
    s.consent->m_AdvertsDisabled = "Android,o,[0.5],useFullscreenRefocusAds";
    s.Apply(R"({"DeviceAdSourceConsentCode": "Android,a", "LiftOffInvertGDPRConsent": "TRUE",
                "SetNPAStashelFlag": false, "GeneralConsentCodeRequried": "Android,GDPR,-",
                "OverrideVelsorConsentValues": 1, "AdvertsEnabledAndroid": "1"})");
    GDPRConsent& g = *s.consent;
    EXPECT_EQ(g.m_EmailAddress, "scene@example.com");
    EXPECT_EQ(g.m_DeviceAdSourceConsentCode, "Android,a");
    EXPECT_TRUE(g.m_LiftOffInvertGDPRConsent);
    EXPECT_FALSE(g.m_SetNPAStashelFlag);
    // The string "1" is not a true value for a flag, whereas the number 1 for the override key
    // below is copied as the text "1".
    EXPECT_FALSE(g.m_AdvertsEnabledAndroid);
    EXPECT_EQ(g.m_OverrideVelsorValues, "1");
    EXPECT_EQ(g.m_GeneralConsentCodeRequried, "Android,GDPR,-");
    EXPECT_FLOAT_EQ(g.m_OpenAtStartCheckTimer, 0.5f);
    EXPECT_TRUE(g.m_UseFullscreenRefocusAds);
    EXPECT_FALSE(g.m_EnableOpenAtStartErrorCheck);
    EXPECT_TRUE(g.gameObject().activeSelf());

    // Only a number inside a well-formed pair of brackets sets the timer. No brackets, an
    // unreadable number or a closing bracket ahead of the opening one give 0.25. The second row
    // follows 0.75 on the same component, so it also shows that the old value is not kept.
    const std::pair<const char*, float> timers[] = {
        {"Android,[0.75]", 0.75f}, {"Android,0.5", 0.25f}, {"Android,[0.x]", 0.25f}, {"]Android,[0.4", 0.25f}};
    for (const auto& [text, timer] : timers) {
        SCOPED_TRACE(text);
        s.Apply(std::string(R"({"AdvertTypesDisabled": ")") + text + "\"}");
        EXPECT_FLOAT_EQ(g.m_OpenAtStartCheckTimer, timer);
    }
}

TEST(ConsentFormSelection, TheTcfTestLooksForTheStoredTcString) {
    Stage s;
    // Starting from true proves that applying an empty configuration works the flag out again
    // rather than leaving it alone.
    s.consent->m_DoWeHaveTCFConsentString = true;
    s.Apply("{}");
    EXPECT_FALSE(s.consent->m_DoWeHaveTCFConsentString);
    JavaBridge::PutPreference(JavaBridge::DefaultPreferencesFile(), "IABTCF_TCString", std::string("CQx"));
    s.Apply("{}");
    EXPECT_TRUE(s.consent->m_DoWeHaveTCFConsentString);
    // The string is still stored here, so the flag falls only because the check is switched off.
    s.consent->m_CheckForTCFString = false;
    s.Apply("{}");
    EXPECT_FALSE(s.consent->m_DoWeHaveTCFConsentString);
}

TEST(ConsentFormSelection, NotesShowOnceForANewerDate) {
    struct Case {
        const char* name;
        const char* stored; // nullptr: no stored date
        const char* notes;
        bool shown; // m_HaveWeShownNotes afterwards
        const char* storedAfter;
    };
    // Notes begin with day-month-year and a comma, while the stored date is month/day/year:
    // "05-03-26" is saved as "03/05/2026". With nothing stored, "1/1/25" is the date to beat and
    // is itself saved. An equal date is not newer, and a malformed one counts as already shown.
    // Text with no date stays due and leaves the stored date alone.
    const Case cases[] = {
        {"newer than the first date", nullptr, "05-03-26,Hello", false, "03/05/2026"},
        {"older than the first date", nullptr, "05-03-24,Old", true, "1/1/25"},
        {"newer than a stored date", "06/01/2026", "07-06-26,Hi", false, "06/07/2026"},
        {"equal to the stored date", "06/07/2026", "07-06-26,Hi", true, "06/07/2026"},
        {"a malformed notes date", nullptr, "2026-03-05,Bad", true, "1/1/25"},
        {"notes without a date", "06/07/2026", "Just notes", false, "06/07/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        if (c.stored) PlayerPrefs::SetString("displayedNotesDate", c.stored);
        s.Apply(std::string(R"({"DisplayNotes": ")") + c.notes + "\"}");
        EXPECT_EQ(s.consent->HaveNotesBeenShown(), c.shown);
        EXPECT_EQ(PlayerPrefs::GetString("displayedNotesDate"), c.storedAfter);
    }
    Stage s;
    s.Apply(R"({"DisplayNotes": "05-03-26,Hello"})");
    EXPECT_FALSE(s.consent->HaveNotesBeenShown());
    EXPECT_EQ(s.consent->GetDisplayNotes(), "Hello");
    // The first delivery stored its own date, so the same notes are now equal to it and count as
    // shown.
    s.Apply(R"({"DisplayNotes": "05-03-26,Hello"})");
    EXPECT_TRUE(s.consent->HaveNotesBeenShown());
    s.consent->ClearNotesDisplayedValue();
    EXPECT_FALSE(PlayerPrefs::HasKey("displayedNotesDate"));
}

TEST(ConsentFormSelection, StoredAdvertUnitsAreReappliedOnTheFirstStepBeforeAnyFetch) {
    const std::string key = "scramble_key_for_tests_0123456789";
    const std::string pub = "pub-1234567890123456";
    std::string plain = "Android:B=ca-app-" + pub + "/1000000001,F=ca-app-" + pub + "/1000000002,R=ca-app-" + pub +
                        "/1000000003,O=ca-app-" + pub + "/1000000004";
    std::string bytes = plain;
    // The key repeats along the text: it has 33 characters, so byte 33 uses key[0] again. XOR
    // undoes itself, so the reader recovers the text with the same key.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    // The stored form is the Base64 text, a colon, and the first 8 hex digits of the SHA-256 of
    // the plain text, not of the scrambled bytes.
    const std::string text = Base64Encode(bytes) + ":" + Sha256Hex(plain).substr(0, 8);

    // With a fetch that never answers, the units can come only from the saved preference.
    Stage s(R"({"remoteConfig": {"fetch": [{"answer": "never"}]}})");
    PlayerPrefs::SetString("appUnitId_ANDROID", text);
    GameObject* adverts = s.w.Create("Adverts");
    auto* facade = adverts->AddComponent<Advertising::CAdMediationServer>();
    auto* admob = adverts->AddComponent<Advertising::CAdmob>();
    // This must equal the key used for scrambling above, and like the rest of the wiring it has to
    // be in place before the first frame, when the saved text is read.
    admob->m_AppLovinSdkKey = key;
    facade->m_AdvertisingComp = admob;
    s.consent->m_AdvertMediationServerComp = facade;
    s.consent->m_AdMobPublisherId = pub;
    s.w.RunFrames(2);
    // The banner takes the "B" entry, whose unit ends in 1000000001.
    EXPECT_EQ(admob->m_BannerDetails.m_AndroidAppID, "ca-app-" + pub + "/1000000001");
    EXPECT_TRUE(s.selection->m_CheckedSavedUnitId);
    // The saved text holds only an Android part, so the missing iOS part is logged without
    // stopping the Android units from being applied.
    EXPECT_TRUE(s.w.log().Contains("[ Missing iOS Unit ID ]"));
}

} // namespace
