// The application services: the splash's delayed additive load, colour themes, the store-review counter and links,
// the share component's data and screenshot, and the player-name entry on the on-screen keyboard.

#include "foundation/app/game.h"
#include "foundation/services/mobile_name_entry.h"
#include "foundation/services/share_app.h"
#include "foundation/services/splash.h"
#include "foundation/services/store_review.h"
#include "foundation/services/theme_manager.h"
#include "interaction/modifiers/open_url.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/java_bridge.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/vector_shapes.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace platform;
using namespace pegfall::testing;
using platform::testing::TestWorld;

namespace {

/// The shell, logging categories Error (10) and Misc (15), with the product settings given (JSON members).
std::string Shell(const std::string& product = "") {
    // The mask 33792 is 1024 + 32768, that is bit 10 and bit 15, the two categories named above.
    // The product text is pasted between braces, so it must be bare members without braces or a
    // trailing comma; an empty text gives an empty object.
    return R"({ "name": "Shell", "components": [ { "type": "Game", "fields": {
        "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 33792 },
        "m_ProductSettings": { )" +
           product + R"( } } } ] })";
}

// Takes the objects as comma-separated JSON. Callers write the commas themselves, which is why
// many of the pieces below begin with one.
std::string Scene(const std::string& objects) {
    return R"({ "objects": [ )" + objects + " ] }";
}

// Two recorders shared by the scenes: "Notes" keeps the texts it is sent and "Counter" only counts
// calls. There is no trailing comma, so whatever follows has to add it.
const std::string kNotes = R"({ "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
    { "name": "Counter", "components": [ { "type": "Test.CallCounter" } ] })";

// --- splash ---------------------------------------------------------------------------------------------------------

TEST(SplashTest, LoadsItsSceneAdditivelyAfterThePauseAndAnnouncesItOnce) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.WriteDataFile("scenes/after_splash.json", R"({ "objects": [ { "name": "MainMenu" } ] })");
    w.LoadScene(Scene(kNotes + R"(, { "name": "Splash", "components": [ { "type": "CSplash", "fields": {
        "m_PauseBeforeLoad": 2, "m_SceneName": "after_splash",
        "m_OnSceneLoadedMessages": [ )" +
                      CallMessage("Counter") + R"( ] } } ] })"));
    auto& splash = ComponentNamed<CSplash>(w, "Splash");
    auto& counter = ComponentNamed<CallCounter>(w, "Counter");

    // The pause of 2 seconds must not be over after 99 fixed steps and must be over after 101.
    // Leaving out step 100 keeps rounding in the summed step times from deciding the test.
    RunFixedSteps(w, 99);
    EXPECT_FALSE(splash.m_SceneLoaded);
    RunFixedSteps(w, 2);
    // m_SceneLoaded means that the load was started, not that it has finished: MainMenu is still
    // absent here and the messages have not been sent.
    EXPECT_TRUE(splash.m_SceneLoaded);
    ASSERT_NE(splash.sceneLoad(), nullptr);
    EXPECT_EQ(w.world().Find("MainMenu"), nullptr) << "the scene arrives over the following frames";
    EXPECT_EQ(counter.calls, 0);

    w.RunFrames(4);
    EXPECT_NE(w.world().Find("MainMenu"), nullptr);
    EXPECT_NE(w.world().Find("Splash"), nullptr) << "the load is additive";
    EXPECT_EQ(counter.calls, 1);
    // Three more seconds are longer than the pause, so a splash that started its load again would
    // show up as a second call.
    w.RunSeconds(3);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(w.world().FindObjectsOfType<CSplash>().size(), 1u);
}

TEST(SplashTest, ARefusedSceneIsLoggedAndNotAnnounced) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.log().capture = true;
    // The scene name points out of its folder with "..", which the loader refuses. No pause is
    // given, so the default one has to end within the half second run below.
    w.LoadScene(Scene(kNotes + R"(, { "name": "Splash", "components": [ { "type": "CSplash", "fields": {
        "m_SceneName": "../outside", "m_OnSceneLoadedMessages": [ )" +
                      CallMessage("Counter") + R"( ] } } ] })"));
    w.RunSeconds(0.5);
    // A refused load still counts as done, so isDone() alone does not show that the scene arrived.
    // The messages must depend on success, which is why the counter stays at 0.
    EXPECT_TRUE(ComponentNamed<CSplash>(w, "Splash").sceneLoad()->isDone());
    EXPECT_TRUE(w.log().Contains("outside"));
    EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 0);
}

// --- themes ---------------------------------------------------------------------------------------------------------

/// Two themes, each with its own object, a camera colour, and a colour for the graphic "Panel" (alpha 0.5).
std::string ThemeScene(const std::string& themes) {
    // The themes text goes inside the m_Themes array, so it may hold one theme or several
    // separated by commas. Panel starts at alpha 0.5, a value that no theme uses, so the tests can
    // tell whether a recolouring kept it.
    return Scene(kNotes + "," + Shell() + R"(,
        { "name": "Registry", "components": [ { "type": "CMetaData" } ] },
        { "name": "Cam", "components": [ { "type": "Camera" } ] },
        { "name": "Panel", "components": [ { "type": "marlint.CVectorShapes", "fields": {
            "m_ColourAndMaterial": { "m_Colour": [1, 1, 1, 0.5] } } } ] },
        { "name": "ClassicArt" }, { "name": "NightArt" },
        { "name": "Themes", "components": [ { "type": "CThemeManager", "fields": {
            "m_OnInitialLoadMessages": [ )" +
                 CallMessage("Counter") + R"( ], "m_Themes": [ )" + themes + " ] } } ] }");
}

// The second theme's colour has alpha 0.2, unlike the 0.5 of Panel, so a test can see which of the
// two wins. Its graphics list ends in null to cover an empty slot, which must not stop the rest
// from being coloured.
const std::string kTwoThemes = R"(
    { "m_Name": "Classic", "m_VisibleObjects": [ { "ref": "ClassicArt" } ],
      "m_CameraBackgroundColor": { "m_Camera": { "ref": "Cam", "component": "Camera" },
                                   "m_BackgroundColour": [0, 0, 1, 1] },
      "m_ColourItems": [ { "m_Colour": [1, 0, 0, 1],
                           "m_Graphics": [ { "ref": "Panel", "component": "marlint.CVectorShapes" } ] } ] },
    { "m_Name": "Dark Night", "m_VisibleObjects": [ { "ref": "NightArt" } ],
      "m_CameraBackgroundColor": { "m_Camera": { "ref": "Cam", "component": "Camera" },
                                   "m_BackgroundColour": [0.1, 0.1, 0.1, 1] },
      "m_ColourItems": [ { "m_Colour": [0, 1, 0, 0.2],
                           "m_Graphics": [ { "ref": "Panel", "component": "marlint.CVectorShapes" }, null ] } ] })";

TEST(ThemeManagerTest, FirstStartStoresTheFirstThemeAndShowsIt) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(ThemeScene(kTwoThemes));
    w.RunFrames(5);
    // The theme is remembered by its name and not by its index, so the stored text has to match a
    // theme's m_Name.
    EXPECT_EQ(PlayerPrefs::GetString("themeId"), "Classic");
    EXPECT_TRUE(ObjectNamed(w, "ClassicArt").activeSelf());
    EXPECT_FALSE(ObjectNamed(w, "NightArt").activeSelf());
    EXPECT_EQ(ComponentNamed<Camera>(w, "Cam").backgroundColor, Color(0, 0, 1, 1));
    // Red comes from the theme, but the alpha is still Panel's 0.5 and not the 1 written in the
    // theme.
    EXPECT_EQ(ComponentNamed<marlint::CVectorShapes>(w, "Panel").m_ColourAndMaterial.m_Colour, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 1);
    w.RunFrames(5);
    EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 1) << "once per enable";
}

TEST(ThemeManagerTest, SetThemeMatchesPartOfANameIgnoringCaseAndColoursEverything) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(ThemeScene(kTwoThemes));
    w.RunFrames(5);
    auto& themes = ComponentNamed<CThemeManager>(w, "Themes");

    // "NIGHT" is found inside "Dark Night" whatever the case. The store then receives the theme's
    // full name, not the text that was passed in.
    themes.SetTheme("NIGHT");
    EXPECT_EQ(themes.m_SelectedTheme, 1);
    EXPECT_EQ(PlayerPrefs::GetString("themeId"), "Dark Night");
    EXPECT_FALSE(ObjectNamed(w, "ClassicArt").activeSelf());
    EXPECT_TRUE(ObjectNamed(w, "NightArt").activeSelf());
    EXPECT_EQ(ComponentNamed<Camera>(w, "Cam").backgroundColor, Color(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(ComponentNamed<marlint::CVectorShapes>(w, "Panel").m_ColourAndMaterial.m_Colour, Color(0, 1, 0, 0.5f))
        << "the item's colour with the graphic's own alpha";

    // No theme name contains this text, so the selection, the stored name and the visible objects
    // all stay as the previous call left them.
    themes.SetTheme("sepia");
    EXPECT_EQ(themes.m_SelectedTheme, 1);
    EXPECT_EQ(PlayerPrefs::GetString("themeId"), "Dark Night");
    EXPECT_TRUE(ObjectNamed(w, "NightArt").activeSelf());

    // Hides the objects of both themes, including those of the selected one.
    themes.HideAllThemes();
    EXPECT_FALSE(ObjectNamed(w, "NightArt").activeSelf());
    EXPECT_FALSE(ObjectNamed(w, "ClassicArt").activeSelf());
}

TEST(ThemeManagerTest, AStoredThemeIsAppliedAtTheNextStart) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // A first scene without themes is loaded so that the name can be stored before the theme
    // manager exists. The manager of the second scene then finds it at its start and picks index 1
    // instead of the first theme.
    w.LoadScene(Scene(R"({ "name": "Seed" })"));
    PlayerPrefs::SetString("themeId", "Dark Night");
    w.LoadScene(ThemeScene(kTwoThemes));
    w.RunFrames(5);
    EXPECT_EQ(ComponentNamed<CThemeManager>(w, "Themes").m_SelectedTheme, 1);
    EXPECT_TRUE(ObjectNamed(w, "NightArt").activeSelf());
    EXPECT_FALSE(ObjectNamed(w, "ClassicArt").activeSelf());
}

TEST(ThemeManagerTest, FewerThanTwoThemesDoNothing) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(ThemeScene(R"({ "m_Name": "Only", "m_VisibleObjects": [ { "ref": "NightArt" } ] })"));
    // Switched off beforehand, because applying the single theme would switch it on again; without
    // this line the last check on the object could not fail in a useful way.
    ObjectNamed(w, "NightArt").SetActive(false);
    w.RunFrames(5);
    // With one theme nothing happens at all: no name is stored, no object is shown and the initial
    // messages are not sent.
    EXPECT_FALSE(PlayerPrefs::HasKey("themeId"));
    EXPECT_FALSE(ObjectNamed(w, "NightArt").activeSelf());
    EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 0);
}

// --- store review ---------------------------------------------------------------------------------------------------

std::string ReviewScene(const std::string& fields, const std::string& product = "") {
    // The fields text follows another member, so it must be empty or begin with a comma, whereas
    // the product text must not. The prompt is inactive in the scene, so loading it does not count
    // as an activation. The Amazon entry already has a link, to show that entries of other stores
    // are left alone.
    return Scene(Shell(product) + R"(,
        { "name": "Links", "components": [ { "type": "marlint.UI.Modifiers.COpenURL", "fields": { "m_UrlData": [
            { "m_StoreId": "Google" }, { "m_StoreId": "Apple" }, { "m_StoreId": "Amazon", "m_URL": "kept" },
            { "m_StoreId": "Android" } ] } } ] },
        { "name": "Prompt", "active": false, "components": [ { "type": "CStoreReview", "fields": {
            "m_Stashel": "reviewCount", "m_GameComp": { "ref": "Shell", "component": "Game" },
            "m_OpenURLComp": { "ref": "Links", "component": "marlint.UI.Modifiers.COpenURL" } )" +
                 fields + " } } ] }");
}

/// Activates the prompt; whether it stayed shown.
bool Activate(TestWorld& w) {
    // Switching off first makes the second call a real activation even when the prompt was left
    // shown. The component counts while it is being enabled and may switch its own object off
    // again, so the state is read only afterwards.
    GameObject& prompt = ObjectNamed(w, "Prompt");
    prompt.SetActive(false);
    prompt.SetActive(true);
    return prompt.activeSelf();
}

TEST(StoreReviewTest, ShowsOnEveryEleventhActivationUntilThePlayerRates) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(ReviewScene(""));
    auto& review = ComponentNamed<CStoreReview>(w, "Prompt");
    // Ten hidden activations store 1 to 10. The eleventh finds the count already at 10, shows the
    // prompt and stores 0, so the cycle starts over.
    for (int activation = 1; activation <= 10; ++activation) {
        EXPECT_FALSE(Activate(w)) << activation;
        EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), std::to_string(activation));
    }
    EXPECT_TRUE(Activate(w));
    EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), "0");
    EXPECT_EQ(review.m_CurrentCount, 0);
    EXPECT_FALSE(Activate(w));
    EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), "1");

    // Rating makes the count negative. From then on it swings between -2 and -1, never climbs back
    // towards 10, and the prompt stays hidden.
    review.RateItClicked();
    EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), "-1");
    for (const char* expected : {"-2", "-1", "-2", "-1"}) {
        EXPECT_FALSE(Activate(w));
        EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), expected);
    }
}

TEST(StoreReviewTest, AMajorResetOfMinusTwoOrMoreStartsCountingAgainAfterRating) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // With a reset value of -2 the rated state is left at once: the stored -1 becomes 0, the next
    // two activations give 1 and 2 while hidden, and the one after that shows the prompt.
    w.LoadScene(ReviewScene(R"(, "m_ShowOnCount": 2, "m_MajorCountReset": -2)"));
    PlayerPrefs::SetString("reviewCount", "-1");
    EXPECT_FALSE(Activate(w));
    EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), "0");
    EXPECT_FALSE(Activate(w));
    EXPECT_FALSE(Activate(w));
    EXPECT_TRUE(Activate(w)) << "count 2 reached";
}

TEST(StoreReviewTest, ANonNumericStoredCountIsAFaultOfTheEnable) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.log().capture = true;
    w.LoadScene(ReviewScene(""));
    // This text cannot be read as a count. The fault ends the enable and is logged under OnEnable
    // instead of reaching the caller, and the stored text is not overwritten.
    PlayerPrefs::SetString("reviewCount", "lots");
    Activate(w);
    EXPECT_EQ(PlayerPrefs::GetString("reviewCount"), "lots");
    EXPECT_TRUE(w.log().Contains("OnEnable"));
}

TEST(StoreReviewTest, BuildAppStoreURLWritesTheStorePagesOfTheLinkEntries) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.log().capture = true;
    w.LoadScene(ReviewScene("", R"("m_ProductName": "Peg Fall Deluxe", "m_PackageName": "com.marlint.pegfall",
                                   "m_AppleAppStoreId": "1234567890")"));
    w.RunFrames(1);
    ComponentNamed<CStoreReview>(w, "Prompt").BuildAppStoreURL();
    // Held by reference, because the list is read again after the second build further down.
    const auto& links = ComponentNamed<marlint::UI::Modifiers::COpenURL>(w, "Links").m_UrlData;
    // Google and Android entries get the same link, built from the package name.
    EXPECT_EQ(links[0].m_URL, "https://play.google.com/store/apps/details?id=com.marlint.pegfall");
    // The product name goes into the link in lower case with hyphens for spaces, so "Peg Fall
    // Deluxe" becomes "peg-fall-deluxe", and the Apple id follows the letters "id".
    EXPECT_EQ(links[1].m_URL, "https://apps.apple.com/us/app/peg-fall-deluxe/id1234567890");
    EXPECT_EQ(links[2].m_URL, "kept");
    EXPECT_EQ(links[3].m_URL, links[0].m_URL);
    EXPECT_FALSE(w.log().Contains("Incomplete Apple App Store Id"));

    // An id of eight digits is reported as incomplete, while the ten digits used before were not.
    // The link is written with it all the same.
    ComponentNamed<Game>(w, "Shell").m_ProductSettings.m_AppleAppStoreId = "12345678";
    ComponentNamed<CStoreReview>(w, "Prompt").BuildAppStoreURL();
    EXPECT_TRUE(w.log().Contains("Incomplete Apple App Store Id"));
    EXPECT_EQ(links[1].m_URL, "https://apps.apple.com/us/app/peg-fall-deluxe/id12345678");
}

// --- share ----------------------------------------------------------------------------------------------------------

std::string ShareScene(const std::string& product) {
    // One entry for each of three device types; the Windows one already has a link, which the
    // build must leave as it is.
    return Scene(Shell(product) + R"(,
        { "name": "Cam", "components": [ { "type": "Camera", "fields": { "backgroundColor": [1, 0, 0, 1] } } ] },
        { "name": "Share", "components": [ { "type": "NativeShare.CShareApp", "fields": {
            "m_GameComp": { "ref": "Shell", "component": "Game" },
            "m_LocaleShareData": [ { "m_DeviceType": "Android" }, { "m_DeviceType": "iOS" },
                                   { "m_DeviceType": "Windows", "link": "kept" } ] } } ] })");
}

TEST(ShareAppTest, BuildsItsTextsAndLinksFromTheProductSettings) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.log().capture = true;
    // The Apple id has only three digits, so that the build has to report and replace it.
    w.LoadScene(ShareScene(R"("m_ProductName": "Peg Fall", "m_PackageName": "com.marlint.pegfall",
                              "m_AppleAppStoreId": "123")"));
    w.RunFrames(1);
    auto& share = ComponentNamed<NativeShare::CShareApp>(w, "Share");
    EXPECT_EQ(share.m_ScreenShotPath, (w.persistentDataPath() / "screenshot.png").string());
    // The Java class is already obtained once the component has started, before anything is
    // shared.
    ASSERT_NE(share.m_SharingJavaClass, nullptr);
    EXPECT_EQ(share.m_SharingJavaClass->name(), kShareAdapterClass);

    share.BuildAppStoreURL();
    EXPECT_EQ(share.m_DefaultSubject, "Peg Fall");
    EXPECT_EQ(share.m_DefaultMessage, "Why not share 'Peg Fall' with your friends");
    EXPECT_FALSE(share.m_DefaultLink.empty());
    EXPECT_TRUE(w.log().Contains("Incomplete Apple App Store Id"));
    // The short id is replaced in the Game component's own settings and not just in the link, so
    // whatever reads those settings later sees the replacement too. CStoreReview, by contrast,
    // puts a short id into its link unchanged.
    EXPECT_EQ(ComponentNamed<Game>(w, "Shell").m_ProductSettings.m_AppleAppStoreId, "00000000");
    EXPECT_EQ(share.m_LocaleShareData[0].link, "https://play.google.com/store/apps/details?id=com.marlint.pegfall");
    EXPECT_EQ(share.m_LocaleShareData[1].link, "https://apps.apple.com/us/app/peg-fall/id00000000");
    EXPECT_EQ(share.m_LocaleShareData[2].link, "kept");
}

TEST(ShareAppTest, OnlyAnImageShareCapturesTheScreen) {
    // The type is compared without regard to case. Another text or an empty one must leave no
    // screenshot behind.
    for (const char* type : {"IMAGE", "image", "text", ""}) {
        SCOPED_TRACE(type);
        // Each row needs a world without the earlier screenshots: the "text" row comes after two
        // image rows and expects that no file exists.
        TestWorld w(RegisterEverySubsystemAndRecorders);
        w.LoadScene(ShareScene(""));
        w.RunFrames(2);
        auto& share = ComponentNamed<NativeShare::CShareApp>(w, "Share");
        share.Share(type);
        // The file is looked for only after further frames, since the capture need not be finished
        // when Share() returns.
        w.RunFrames(2);
        const bool image = std::string(type) == "IMAGE" || std::string(type) == "image";
        ASSERT_EQ(std::filesystem::exists(share.m_ScreenShotPath), image);
        if (!image) continue;
        // Opened as binary so that no byte is translated. A PNG file starts with an eight-byte
        // signature whose second to fourth bytes are the letters PNG, hence the offset of 1.
        std::ifstream file(share.m_ScreenShotPath, std::ios::binary);
        char signature[8] = {};
        file.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG");
        EXPECT_TRUE(JavaBridge::Calls().empty()) << "no share sheet is opened";
    }
}

// --- name entry -----------------------------------------------------------------------------------------------------

std::string NameScene(const std::string& finishLists) {
    // An empty finishLists gives an entry with no finish lists at all, which the fault test uses.
    // The second recorder, "Others", lets a test tell the two lists apart.
    return Scene(kNotes + R"(, { "name": "Others", "components": [ { "type": "Test.NoteTaker" } ] },
        { "name": "Entry", "components": [ { "type": "CMobileNameEntry", "fields": {
            "m_DefaultValue": "Player", "m_StashelValue": "playernameValue",
            "m_OnShowEntryMessages": [ )" +
                 CallMessage("Counter") + R"( ], "m_FinishEntryMessages": [ )" + finishLists + " ] } } ] }");
}

// List 0 notes in "Notes" and list 1 in "Others", so the recorder that fills up shows which list
// ran.
const std::string kTwoLists = "{ \"m_OnFinishEntryMessages\": [ " + NoteMessage("") + " ] }, " +
                              "{ \"m_OnFinishEntryMessages\": [ " + NoteMessage("", "Others") + " ] }";

TEST(MobileNameEntryTest, TypedNameIsStoredAndSentToTheSelectedFinishList) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(NameScene(kTwoLists));
    w.RunFrames(2);
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Player") << "the first step stores the default";
    auto& entry = ComponentNamed<CMobileNameEntry>(w, "Entry");

    // Of two lists the last has index 1, so 7 is brought down to 1. The same call sends the show
    // messages and opens the keyboard with the current name in it.
    entry.EnterText("7");
    EXPECT_EQ(entry.m_StoredId, 1) << "a number past the last list selects the last";
    EXPECT_TRUE(entry.m_EnteringName);
    EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 1);
    ASSERT_NE(w.engine().input().keyboard(), nullptr);
    EXPECT_EQ(w.engine().input().keyboard()->text, "Player");

    // The text arrives at 0.2 seconds, inside the 0.3 seconds run next. Accepting it ends the
    // entry, stores the name and sends it on.
    w.ScriptInput(R"({ "events": [ { "at": 0.2, "text": "Alice" } ] })");
    w.RunSeconds(0.3);
    EXPECT_FALSE(entry.m_EnteringName);
    // The accepted name also replaces the default, so the component and the store agree.
    EXPECT_EQ(entry.m_DefaultValue, "Alice");
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Alice");
    EXPECT_EQ(ComponentNamed<NoteTaker>(w, "Others").m_Notes, std::vector<std::string>{"Alice"});
    EXPECT_TRUE(ComponentNamed<NoteTaker>(w, "Notes").m_Notes.empty());
}

TEST(MobileNameEntryTest, AStoredNameIsReadOnTheFirstStep) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(Scene(R"({ "name": "Seed" })"));
    // A stored name is cleaned like a typed one: the bar is dropped and "Zeded" remains.
    PlayerPrefs::SetString("playernameValue", "Zed|ed");
    w.LoadScene(NameScene(kTwoLists));
    w.RunFrames(2);
    EXPECT_EQ(ComponentNamed<CMobileNameEntry>(w, "Entry").m_DefaultValue, "Zeded");
}

TEST(MobileNameEntryTest, ACancelledKeyboardLeavesTheEntryRunningUntilTheNextEnterText) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(NameScene(kTwoLists));
    w.RunFrames(2);
    auto& entry = ComponentNamed<CMobileNameEntry>(w, "Entry");
    // An empty id selects the first list.
    entry.EnterText("");
    EXPECT_EQ(entry.m_StoredId, 0);
    // The cancel at 0.1 falls in the first run, which ends at 0.3. The text at 0.5 falls in the
    // second run, which ends at 0.7, after a new EnterText has opened another keyboard.
    w.ScriptInput(R"({ "events": [ { "at": 0.1, "cancelKeyboard": true }, { "at": 0.5, "text": "Bob" } ] })");
    w.RunSeconds(0.3);
    // Cancelling does not end the entry: the flag stays set, the old name stays stored and no
    // finish list runs. Code that waits for m_EnteringName to clear would go on waiting.
    EXPECT_TRUE(entry.m_EnteringName);
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Player");
    EXPECT_TRUE(ComponentNamed<NoteTaker>(w, "Notes").m_Notes.empty());

    // EnterText must work while the flag is still set, as it is the way out of a cancelled entry.
    entry.EnterText("0");
    w.RunSeconds(0.4);
    EXPECT_FALSE(entry.m_EnteringName);
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Bob");
    EXPECT_EQ(ComponentNamed<NoteTaker>(w, "Notes").m_Notes, std::vector<std::string>{"Bob"});
}

TEST(MobileNameEntryTest, BadIdsAndMissingListsAreFaultsOfTheCallThatChangeNothing) {
    struct Case {
        const char* id;
        bool withLists;
    };
    // An empty id or one that is too large is fine while lists exist, since they give index 0 and
    // the last index. Without lists there is no index to choose, so both throw, as a negative or
    // non-numeric id does even with lists.
    for (const Case& c : {Case{"-1", true}, Case{"abc", true}, Case{"", false}, Case{"3", false}}) {
        SCOPED_TRACE(std::string(c.id) + (c.withLists ? " with lists" : " without lists"));
        TestWorld w(RegisterEverySubsystemAndRecorders);
        w.LoadScene(NameScene(c.withLists ? kTwoLists : ""));
        w.RunFrames(2);
        auto& entry = ComponentNamed<CMobileNameEntry>(w, "Entry");
        EXPECT_THROW(entry.EnterText(c.id), std::exception);
        // The id is checked before anything else is touched, so after the throw no keyboard is
        // open, no show message was sent and the selected index is still 0.
        EXPECT_FALSE(entry.m_EnteringName);
        EXPECT_EQ(entry.m_StoredId, 0);
        EXPECT_EQ(w.engine().input().keyboard(), nullptr);
        EXPECT_EQ(ComponentNamed<CallCounter>(w, "Counter").calls, 0);
        // Writing the field directly goes round the limit that EnterText applies, so CallMessages
        // has to check the index itself. Index 5 is out of range with two lists as well as with
        // none.
        entry.m_StoredId = 5;
        EXPECT_THROW(entry.CallMessages(), std::out_of_range);
    }
}

TEST(MobileNameEntryTest, NamesAreCleanedAndCappedByCharacters) {
    const std::string e = "\xc3\xa9"; // é
    // Twenty-five characters of two bytes each, 50 bytes in all. The limit of 16 characters keeps
    // 32 bytes; a limit counted in bytes would keep only eight characters.
    std::string twentyFiveE;
    for (int i = 0; i < 25; ++i)
        twentyFiveE += e;
    struct Case {
        std::string typed;
        std::string kept;
    };
    // Bars, control characters and bytes that do not form valid UTF-8 are dropped, while a valid
    // four-byte character is kept whole. Some literals are split after a hex escape, because the
    // escape takes in every hex digit that follows: without the split, the "d" after \x7f would
    // become part of the number.
    const Case cases[] = {
        {"Al|ice", "Alice"},
        {"a\nb\tc\x7f"
         "d\r",
         "abcd"},
        {std::string(30, 'x'), std::string(16, 'x')},
        {twentyFiveE, twentyFiveE.substr(0, 32)},
        {"\xff\xfe"
         "Bob\xc3",
         "Bob"},
        {"\xc0\xaf"
         "slash",
         "slash"},
        {"\xf0\x9f\x8e\xb2 dice", "\xf0\x9f\x8e\xb2 dice"},
        {"\xc2\x85next", "next"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMobileNameEntry::CleanName(c.typed), c.kept) << c.typed;

    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(NameScene(kTwoLists));
    w.RunFrames(2);
    ComponentNamed<CMobileNameEntry>(w, "Entry").EnterText("0");
    // The bars are removed before the length is cut. "Eve", "1000" and "01/01/2026" then run
    // together, and the first 16 characters end after "202".
    w.ScriptInput(R"({ "events": [ { "at": 0.1, "text": "Eve|1000|01/01/2026|this name is far too long" } ] })");
    w.RunSeconds(0.2);
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Eve100001/01/202");
    // The finish list gets the same cleaned text that was stored, not the raw input.
    EXPECT_EQ(ComponentNamed<NoteTaker>(w, "Notes").m_Notes, std::vector<std::string>{"Eve100001/01/202"});
}

// --- the designer page ----------------------------------------------------------------------------------------------

TEST(ServicesPageTest, TheGalleryPageAndItsSplashSceneLoad) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // Points the world at the project's real data folder, so the template and the demo scene below
    // are the actual data files and a mistake in them fails here.
    w.world().setDataPath(PEGFALL_DATA_DIR);
    EXPECT_NO_THROW(LoadTemplate(w.world(), "gallery/Services"));
    w.LoadScene(Scene(R"({ "name": "Holder" })"));
    auto load = LoadSceneAsync(w.world(), "splash_demo");
    w.RunFrames(2);
    // Asks for success and not merely for completion, and prints the first load error when there
    // is one.
    ASSERT_TRUE(load->succeeded()) << (load->errors().empty() ? "" : load->errors().front());
    EXPECT_NE(w.world().Find("SplashDemo"), nullptr);
    // Runs 0.2 seconds past the three seconds, so that the removal has taken effect by the time of
    // the check.
    w.RunSeconds(3.2);
    EXPECT_EQ(w.world().Find("SplashDemo"), nullptr) << "the demo scene removes itself after three seconds";
}

} // namespace
