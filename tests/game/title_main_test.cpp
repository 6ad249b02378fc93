// The title screen: the interstitial asked for on every showing after the first, arming the advert loads, the back
// key, the family buttons and the button rule; and the main screen: its start, logos, clock, the watch-video dialog,
// the theme panel and leaving a table.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/ads/internal_adverts.h"
#include "adverts/register.h"
#include "foundation/app/game.h"
#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/title.h"
#include "game/register.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/transform_animators.h"
#include "interaction/register.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/audio/audio_library.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::Modifiers::CFadeGraphicsArray;
using marlint::UI::Modifiers::CGenericClickList;
using marlint::UI::Modifiers::CTransformAnimate;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;
using Panel = CMain::_DialogState;

namespace {

// Builds a reference to one component: the object's path plus the component's type name. Fields
// that point at a whole object use a plain "ref" without the type, as m_PlinkoSelection does.
std::string Ref(const std::string& path, const std::string& type) {
    return R"({ "ref": ")" + path + R"(", "component": ")" + type + R"(" })";
}
// A click list with no fields set. The tests read and write its m_Enable flag directly, so it
// needs no buttons.
std::string List(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] })";
}
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}
/// A fader whose fade-out list deactivates `object`.
std::string Fader(const std::string& object) {
    // Both fade curves end at 0.2, so the tests that wait for a fade run 0.3 seconds. The object
    // must be switched off by this list; a test that waits less would still find it active.
    return R"({ "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
        "m_FadeOnAnim": { "keys": [[0, 0, 0, 0], [0.2, 1, 0, 0]] },
        "m_FadeOffAnim": { "keys": [[0, 1, 0, 0], [0.2, 0, 0, 0]] },
        "m_OnFadeOut": [ { "m_Object": { "ref": ")" +
           object + R"(" }, "m_Type": "Disable" } ] } })";
}

/// The title (shown), the table selection's screen object, the HUD, the help manager with the watch-video dialog, a
/// dialog manager with one dialog, the main screen (inactive) with its logos, clock, game-over object and theme panel,
/// the kit with a ball manager, the audio library, the registry and the shell, and the game manager linking them.
std::string ScreensScene(bool registryEnabled = true) {
    // The type name must match the one in Fader, because the title, the watch-video dialog and the
    // main screen each refer to the fader on their own object by it.
    const std::string fader = "marlint.UI.Modifiers.CFadeGraphicsArray";
    // Names with a slash, such as Main/Clock, are paths to children of Main. Main begins inactive,
    // so its start-up runs when a test switches it on, while the title is already shown as the
    // scene loads. The finished list of the ThemePanel animator calls back into CMain, which is
    // how the panel's state moves on.
    return R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
  { "name": "Shell", "components": [ { "type": "Game", "fields": {
      "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
  { "name": "Registry", "components": [ { "type": "CMetaData", "enabled": )" +
           std::string(registryEnabled ? "true" : "false") + R"( } ] },
  { "name": "Audio", "components": [ { "type": "marlint.Audio.CAudioLibrary", "fields": {
      "m_AudioGroups": [ { "m_Name": "click", "m_Resource": ["click1"] } ] } } ] },
  )" + List("TitleList") +
           "," + List("MainList") + "," + List("HudList") + R"(,
  { "name": "Hud", "components": [ { "type": "CHUD", "fields": {
      "m_ClickList": )" +
           Ref("HudList", "marlint.UI.Modifiers.CGenericClickList") + R"( } } ] },
  { "name": "SelectionScreen", "active": false },
  { "name": "Title", "components": [ )" +
           Fader("Title") + R"(, { "type": "CTitle", "fields": {
      "m_PlinkoSelection": { "ref": "SelectionScreen" },
      "m_FadeComp": )" +
           Ref("Title", fader) + R"(,
      "m_OnEnabledMessages": [ )" +
           NoteMessage("title shown") + R"( ] } } ] },
  { "name": "WatchVideo", "active": false, "components": [ )" +
           Fader("WatchVideo") + R"( ] },
  { "name": "Help", "components": [ { "type": "CHelpManager", "fields": { "m_Dialogs": [
      { "m_Name": "watchVideoDialog", "m_FadeComp": )" +
           Ref("WatchVideo", fader) + R"( } ] } } ] },
  { "name": "Tutorial", "active": false },
  { "name": "Dialogs", "components": [ { "type": "CDialogManager", "fields": { "m_DialogData": [
      { "m_Name": "tutorialPage", "m_MinTimeBeforeCloseAllowed": 0, "m_DialogObjects": [ { "ref": "Tutorial" } ] } ] } } ] },
  { "name": "Balls", "components": [ { "type": "CBallManager" } ] },
  { "name": "Kit", "components": [ { "type": "CPinballKit", "enabled": false, "fields": {
      "m_BallManagerComp": )" +
           Ref("Balls", "CBallManager") + R"( } } ] },
  { "name": "Main", "active": false, "components": [ )" +
           Fader("Main") + R"(, { "type": "CMain", "fields": {
      "m_GameOverTimerObject": { "ref": "Main/GameOverTimer" },
      "m_GameTimeLabel": )" +
           Ref("Main/Clock", "marlint.UI.CBaseBitmapFont") + R"(,
      "m_FadeComp": )" +
           Ref("Main", fader) + R"(,
      "m_PlinkoLogo": { "ref": "Main/PlinkoLogo" }, "m_PachinkoLogo": { "ref": "Main/PachinkoLogo" },
      "m_ThemeButtonObject": { "ref": "Main/ThemeButton" },
      "m_ThemeDialogAnimComp": )" +
           Ref("Main/ThemePanel", "marlint.UI.Modifiers.CTransformAnimate") + R"( } } ],
    "children": [ )" +
           Label("Clock") + R"(, { "name": "PlinkoLogo" }, { "name": "PachinkoLogo" },
      { "name": "GameOverTimer", "active": false }, { "name": "ThemeButton" },
      { "name": "ThemePanel", "components": [ { "type": "marlint.UI.Modifiers.CTransformAnimate", "fields": {
          "m_Object": { "ref": "Main/ThemePanel" },
          "m_VerticalAnimate": { "keys": [[0, 0, 0, 0], [0.1, 100, 0, 0]] },
          "m_OnFinishedAnim": [ { "m_Script": )" +
           Ref("Main", "CMain") + R"(, "m_Methods": ["ThemeDialogAnimFinished"], "m_SelectedID": 0 } ] } } ] } ] },
  { "name": "Manager", "components": [ { "type": "CGameManager", "fields": {
      "m_HudComp": )" +
           Ref("Hud", "CHUD") + R"(,
      "m_HelpManagerComp": )" +
           Ref("Help", "CHelpManager") + R"(,
      "m_TitleComp": )" +
           Ref("Title", "CTitle") + R"(,
      "m_MainComp": )" +
           Ref("Main", "CMain") + R"(,
      "m_TitleClickList": )" +
           Ref("TitleList", "marlint.UI.Modifiers.CGenericClickList") + R"(,
      "m_MainClickList": )" +
           Ref("MainList", "marlint.UI.Modifiers.CGenericClickList") + R"(,
      "m_HudClickList": )" +
           Ref("HudList", "marlint.UI.Modifiers.CGenericClickList") + R"( } } ] } ] })";
}

// Each test gets its own world with the scene loaded by SetUp. The tests drive the screens by
// activating objects and sending messages by method name, then read the result from component
// fields, object states and the log.
class Screens : public ::testing::Test {
protected:
    // The order matters: the scene has to exist before its components can be looked up, and the
    // instances and the sound item are put in place before the two frames let the start handlers
    // run.
    void Load(bool registryEnabled = true) {
        w.LoadScene(ScreensScene(registryEnabled));
        // A switched-off registry neither registers nor loads: registered by hand, it stays unloaded.
        if (!registryEnabled) CMetaData::m_Instance = &Get<CMetaData>("Registry");
        // The kit's own moments stay off; it registers by hand.
        CPinballKit::Instance = &Get<CPinballKit>("Kit");
        // The item is named click1 because the library's click group lists that resource. Its clip
        // has 800 samples at 8000 a second, a tenth of a second of sound, enough for a test to
        // find it among the active sounds right after it is played.
        auto item = std::make_shared<marlint::Audio::CAudioLibrary::CAudioItem>();
        item->m_Name = "click1";
        item->m_AudioFile = AudioClip::Create("click1", std::vector<int16_t>(800, 100), 1, 8000);
        item->m_AudioType = marlint::Audio::CAudioLibrary::_AudioType::SFX;
        Get<marlint::Audio::CAudioLibrary>("Audio").m_AudioItems.push_back(item);
        title = &Get<CTitle>("Title");
        main = &Get<CMain>("Main");
        notes = &Get<NoteTaker>("Notes");
        w.RunFrames(2); // every start handler, and one fixed step
    }
    void SetUp() override { Load(); }

    GameObject& Object(const std::string& name) { return pegfall::testing::ObjectNamed(w, name); }
    template <class T> T& Get(const std::string& name) { return pegfall::testing::ComponentNamed<T>(w, name); }
    // Reads the object's own flag rather than its parent's, so a child of an inactive Main still
    // counts as active unless it was switched off itself.
    bool Active(const std::string& name) { return Object(name).activeSelf(); }
    // Takes the text from the label itself, so a test sees what the main screen last wrote there
    // and not a freshly computed time.
    std::string Clock() { return Get<marlint::UI::CBaseBitmapFont>("Clock").m_Settings.m_UnmodifiedText; }
    /// Hides the title and shows it again.
    void ShowTitleAgain() {
        // Switching off first is what makes the second call a new showing. The enable handler runs
        // inside that call, so callers can check its effects without running a frame.
        Object("Title").SetActive(false);
        Object("Title").SetActive(true);
    }
    /// Picks a family on the title and runs until the title has faded off and the main screen is shown.
    void PickFamily(const std::string& family) {
        // The family travels as text, "0" or "1". The wait outlasts the 0.2 fade, at whose end the
        // fader switches the title off. A failed assertion here returns from this helper alone:
        // Main then stays off, and the calling test carries on.
        Object("Title").SendMessage("ButtonClicked", Arg(family));
        w.RunSeconds(0.3);
        ASSERT_FALSE(Active("Title"));
        Object("Main").SetActive(true);
    }
    // Matches part of a log line, so it counts dropped requests. A request that reaches the facade
    // leaves this number unchanged.
    int Interstitials() { return w.log().Count("interstitial skipped"); }

    TestWorld w{RegisterEverySubsystemAndRecorders};
    CTitle* title = nullptr;
    CMain* main = nullptr;
    NoteTaker* notes = nullptr;
};

} // namespace

// --- the title
// ----------------------------------------------------------------------------------------------------------

TEST_F(Screens, EveryShowingOfTheTitleAfterTheFirstAsksForAnInterstitial) {
    // Without the facade each request is dropped with one line.
    EXPECT_EQ(Interstitials(), 0);
    // The showing during loading sets the counter to 1 and asks for nothing. It reads 2 after two
    // more showings and still 2 after a further one, so it tells the first showing from later ones
    // but is no count of showings.
    EXPECT_EQ(title->m_EnableCounter, 1);
    ShowTitleAgain();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(w.log().Count("no advert facade; interstitial skipped"), 1);
    ShowTitleAgain();
    EXPECT_EQ(Interstitials(), 2);
    EXPECT_EQ(title->m_EnableCounter, 2);

    // With a facade the request reaches it: offline, its house-advert checker opens the no-network fullscreen.
    w.engine().device().internetReachability = platform::NetworkReachability::NotReachable;
    // Created inactive, so finding it active at the end proves that the request reached the
    // checker. The device is already offline by the time the title is shown again.
    GameObject* noWifi = w.Create("NoWifi");
    noWifi->SetActive(false);
    GameObject* adverts = w.Create("Adverts");
    auto* checks = adverts->AddComponent<Advertising::CInternalAdvertChecks>();
    checks->m_NoWifiFullscreen = noWifi;
    adverts->AddComponent<Advertising::CAdMediationServer>()->m_InternalAdvertisingComp = checks;
    // Gives the newly added facade and checker their start handlers before the next showing.
    w.RunFrames(2);
    ShowTitleAgain();
    EXPECT_EQ(Interstitials(), 2) << "no request is skipped";
    EXPECT_TRUE(noWifi->activeSelf());
    EXPECT_EQ(title->m_EnableCounter, 2);
    // Four notes: one from the showing during loading and three from the calls to ShowTitleAgain.
    // The enabled messages go out on the first showing too, unlike the interstitial request.
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>(4, "title shown"));
}

TEST_F(Screens, ReShowingTheTitleSwitchesTheHudsClickListOn) {
    // At the first showing the game manager had not started yet; later showings find it and its HUD.
    CGenericClickList& hud = Get<CGenericClickList>("HudList");
    // Switched off by hand, so that the flag can be on afterwards only if the new showing set it.
    hud.m_Enable = false;
    ShowTitleAgain();
    EXPECT_TRUE(hud.m_Enable);
}

/// The same screens with the registry switched off.
class ScreensWithoutRegistry : public Screens {
protected:
    // Replaces the base SetUp instead of adding to it, so the scene is loaded once, with the
    // registry off from the start.
    void SetUp() override { Load(false); }
};

TEST_F(ScreensWithoutRegistry, TheAdvertLoadsAreArmedOnceWhenTheFacadeAppearsEvenBeforeTheRegistryLoads) {
    // Plenty of time for several polls with neither a facade nor a loaded registry. Both flags
    // must stay false through all of them.
    w.RunSeconds(1);
    EXPECT_FALSE(title->m_AdvertsInitialised);
    EXPECT_FALSE(title->m_Initialised);
    // The poll countdown keeps restarting while the registry is missing.
    EXPECT_GT(title->m_UpdateTimer, 0);
    // The upper bound is included because a countdown that has just restarted holds the full
    // value. Together with the check above, it shows the timer restarting instead of running on
    // below zero.
    EXPECT_LE(title->m_UpdateTimer, CTitle::kRestartPollSeconds);

    w.Create("Adverts")->AddComponent<Advertising::CAdMediationServer>();
    // The registry is still not loaded here, so this short run shows that arming waits for the
    // facade alone, while m_Initialised needs more.
    w.RunSeconds(0.05);
    EXPECT_TRUE(title->m_AdvertsInitialised);
    EXPECT_FALSE(title->m_Initialised);
    w.RunSeconds(1);
    // One line after a further second of updates: the arming attempt sets m_AdvertsInitialised and
    // is not repeated on later frames.
    EXPECT_EQ(w.log().Count("loads not armed"), 1);

    // Once the registry has loaded and the game manager exists, the title counts as initialised.
    Get<CMetaData>("Registry").m_IsDataLoaded = true;
    // The loaded flag was set by hand because the switched-off registry does not load by itself.
    // The title notices it by polling, so it needs a few frames.
    w.RunSeconds(0.05);
    EXPECT_TRUE(title->m_Initialised);
}

TEST_F(Screens, TheBackKeyQuitsFromTheTitleOnly) {
    struct Case {
        const char* name;
        bool titleShown;
    };
    // The hidden case comes first, so its check for no quit request cannot be upset by the request
    // made in the shown case.
    for (const Case& c : {Case{"title hidden", false}, Case{"title shown", true}}) {
        SCOPED_TRACE(c.name);
        Object("Title").SetActive(c.titleShown);
        // The key is held for one frame and released for the next, so the second case begins with
        // a fresh press.
        w.PressKey(KeyCode::Escape);
        w.RunFrames(1);
        w.ReleaseKey(KeyCode::Escape);
        w.RunFrames(1);
        EXPECT_EQ(w.engine().quitRequested(), c.titleShown);
    }
}

TEST_F(Screens, AFamilyButtonFadesTheTitleOffAndOpensTheSelectionThenTheMainScreenShowsThatFamilysLogo) {
    struct Case {
        const char* family;
        bool plinko;
    };
    // Going from "1" to "0" in the same world also checks that the second choice replaces the
    // first: the Pachinko logo has to go off again as the Plinko logo comes on.
    for (const Case& c : {Case{"1", false}, Case{"0", true}}) {
        SCOPED_TRACE(c.family);
        // Undoes the previous round. The title was faded off, the selection must be off for its
        // opening to mean anything, and Main must be off so that PickFamily really enables it and
        // the logos are chosen anew.
        Object("Title").SetActive(true);
        Object("SelectionScreen").SetActive(false);
        Object("Main").SetActive(false);
        PickFamily(c.family);
        EXPECT_EQ(title->TableTypeSelected(), c.plinko ? 0 : 1);
        EXPECT_TRUE(Active("SelectionScreen"));
        EXPECT_EQ(Active("PlinkoLogo"), c.plinko);
        EXPECT_EQ(Active("PachinkoLogo"), !c.plinko);
    }
}

TEST_F(Screens, TheTitlesButtonRuleRefusesWhileTheDialogManagerHasADialogOpen) {
    // A rule is a message naming a method on a component, and CheckIfWeCanPassRules gives that
    // method's answer. The same rule object is asked before the dialog, while it is requested,
    // while it is open and after it has closed.
    ComponentMessenger::MessageData rule;
    rule.m_Script = platform::Ref<Component>(title);
    rule.SetMethod("AreButtonsAllowed");
    CDialogManager& dialogs = *CDialogManager::Instance();

    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
    ASSERT_TRUE(dialogs.ShowDialog("tutorialPage"));
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule)); // requested, not yet shown
    w.RunSeconds(0.1);
    ASSERT_TRUE(dialogs.isOpen("tutorialPage"));
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule));
    dialogs.HideDialog("");
    // Closing takes some time too, so the rule is asked again only after half a second.
    w.RunSeconds(0.5);
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
}

TEST(ScreensAlone, WithoutADialogManagerTheTitlesButtonsAreAllowed) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // The smallest scene for this case: a shell and a title with no links set, and no dialog
    // manager to ask.
    w.LoadScene(R"({ "objects": [ { "name": "Shell", "components": [ { "type": "Game" } ] },
      { "name": "Title", "components": [ { "type": "CTitle" } ] } ] })");
    w.RunFrames(1);
    ComponentMessenger::MessageData rule;
    rule.m_Script = platform::Ref<Component>(w.world().Find("Title")->GetComponent<CTitle>());
    rule.SetMethod("AreButtonsAllowed");
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
    // Asked a second time on purpose: the answer stays the same, but the log line about the
    // missing manager is written once, not for every question.
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
    EXPECT_EQ(w.log().Count("no dialog manager"), 1);
}

TEST_F(Screens, CheckAddHighScoreStashelReadsTheStoredIntegerOrCreatesZero) {
    // One score is stored as text and one as an integer, since the method has to read both kinds:
    // "1500" gives 1500 and 7 gives 7.
    PlayerPrefs::SetString("bestText", "1500");
    PlayerPrefs::SetInt("bestInt", 7);
    EXPECT_EQ(title->CheckAddHighScoreStashel("bestText"), 1500);
    EXPECT_EQ(title->CheckAddHighScoreStashel("bestInt"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("bestNew"));
    EXPECT_EQ(title->CheckAddHighScoreStashel("bestNew"), 0);
    // Asking for a missing key writes to the preferences as well: the new entry is stored as the
    // text "0", not as an integer.
    EXPECT_EQ(PlayerPrefs::GetString("bestNew"), "0");
}

// --- the main screen
// ----------------------------------------------------------------------------------------------------

TEST_F(Screens, TheMainScreenStartsPausedWithItsListsBackOnAfterAQuarterSecondAndTheClockAtZero) {
    CGenericClickList& mainList = Get<CGenericClickList>("MainList");
    CGenericClickList& hudList = Get<CGenericClickList>("HudList");
    // Activation runs the start-up inside this call, so the pause, the zero clock and the disabled
    // lists can be checked before any frame. This first text has two hour digits; the running
    // clock shows the hours without padding.
    Object("Main").SetActive(true);
    EXPECT_TRUE(main->IsPaused());
    EXPECT_EQ(Clock(), "00h 00m 00s");
    EXPECT_FALSE(mainList.m_Enable);
    EXPECT_FALSE(hudList.m_Enable);

    w.RunSeconds(0.3);
    EXPECT_TRUE(mainList.m_Enable);
    EXPECT_TRUE(hudList.m_Enable);
    EXPECT_TRUE(main->m_Initialised);
    EXPECT_TRUE(main->IsPaused());
    w.RunSeconds(1.0);
    // About 1.3 seconds have passed since activation, and the clock drops the fraction. The pause
    // is checked once more at about 1.55 seconds, when it must be over.
    EXPECT_EQ(Clock(), "0h 00m 01s");
    w.RunSeconds(0.25);
    EXPECT_FALSE(main->IsPaused());
}

TEST_F(Screens, TheClockShowsHoursMinutesAndSecondsAndStopsWhileAHelpDialogIsOpen) {
    // ClockText is static, so these cases need no screen. Hours are not padded, minutes and
    // seconds take two digits. The last case has 999 milliseconds and still gives 59 seconds: the
    // fraction is cut off, not rounded up.
    for (const auto& [span, text] : std::vector<std::pair<TimeSpan, std::string>>{
             {TimeSpan(0, 0, 0), "0h 00m 00s"},
             {TimeSpan(0, 5, 7), "0h 05m 07s"},
             {TimeSpan(1, 2, 3), "1h 02m 03s"},
             {TimeSpan(0, 0, 59, 59, 999), "0h 59m 59s"},
         }) {
        EXPECT_EQ(CMain::ClockText(span), text);
    }

    Object("Main").SetActive(true);
    // Moving the start time back makes the clock read over an hour without waiting. The short run
    // refreshes the label and leaves the time just past a whole second, so small steps later on do
    // not change the text.
    main->m_StartGameTime = DateTime::Now() - TimeSpan(1, 2, 3);
    w.RunSeconds(0.03);
    EXPECT_EQ(Clock(), "1h 02m 03s");

    // The watch-video button opens its help dialog; the clock stops and goes on from there once it has closed.
    Object("Main").SendMessage("AskShowVideoDialog", Arg(std::string("ignored")));
    EXPECT_TRUE(Get<CHelpManager>("Help").IsDialogOpen("watchVideoDialog"));
    EXPECT_TRUE(w.log().Contains("[ Show Video Dialog ]"));
    // Read before any more frames run, because the clip is short and may have ended by then.
    const auto& sounds = Get<marlint::Audio::CAudioLibrary>("Audio").m_ActiveSounds;
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_Name, "click1");
    EXPECT_FLOAT_EQ(sounds[0]->m_OriginalVolume, 0.3f);
    w.RunSeconds(2);
    // Had the clock gone on during these two seconds, it would read 1h 02m 05s.
    EXPECT_EQ(Clock(), "1h 02m 03s");
    Get<CHelpManager>("Help").HideDialog();
    w.RunSeconds(0.03);
    EXPECT_EQ(Clock(), "1h 02m 03s") << "no jump";
    w.RunSeconds(1);
    // One more second on top of the few hundredths already run carries the clock from 03 to 04.
    // The two seconds spent in the dialog are left out.
    EXPECT_EQ(Clock(), "1h 02m 04s");
}

TEST_F(Screens, TheThemePanelOpensAndClosesThroughItsAnimator) {
    Object("Main").SetActive(true);
    CTransformAnimate& animator = Get<CTransformAnimate>("ThemePanel");
    struct Step {
        const char* action; // "show", or "run" (the animator plays to its end)
        Panel state;
    };
    // Covers a full cycle and a second opening. A repeated "show" while the panel is moving must
    // leave the state as it is; only the end of the animation takes Opening to Open and Closing to
    // Closed.
    const std::vector<Step> steps = {
        {"show", Panel::Opening}, {"show", Panel::Opening}, {"run", Panel::Open},     {"show", Panel::Closing},
        {"show", Panel::Closing}, {"run", Panel::Closed},   {"show", Panel::Opening}, {"run", Panel::Open},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Taken before the message, which changes the state. The direction depends on the old
        // state: forwards from Closed, backwards from Open. In between no new run is expected, so
        // the flag is not checked.
        const Panel before = main->m_ThemeDialogState;
        if (std::string(steps[i].action) == "show") {
            Object("Main").SendMessage("ShowThemeDialog", Arg());
            if (before == Panel::Closed || before == Panel::Open) {
                EXPECT_EQ(animator.m_Flags.m_PlayBackwards, before == Panel::Open);
            }
        } else {
            // Longer than the panel's 0.1 animation, so its finished list has called
            // ThemeDialogAnimFinished by the time the state is compared.
            w.RunSeconds(0.3);
        }
        EXPECT_EQ(main->m_ThemeDialogState, steps[i].state);
    }
}

TEST_F(Screens, FadeOffLeavesTheTableAndClosesAnOpenThemePanel) {
    Object("Main").SetActive(true);
    // Set directly instead of playing the opening, so the animator has not run yet and its
    // backwards flag below must come from FadeOff.
    main->m_ThemeDialogState = Panel::Open;
    Object("Main").SendMessage("FadeOff", Arg());
    // These checks need no frame: FadeOff starts the fade, shows the game-over object, ends the
    // kit's game and starts closing the panel within the one message.
    EXPECT_EQ(Get<CFadeGraphicsArray>("Main").m_State, CFadeGraphicsArray::_State::FadeOff);
    EXPECT_TRUE(Active("GameOverTimer"));
    EXPECT_TRUE(Get<CPinballKit>("Kit").m_IsGameOver);
    EXPECT_EQ(main->m_ThemeDialogState, Panel::Closing);
    EXPECT_TRUE(Get<CTransformAnimate>("ThemePanel").m_Flags.m_PlayBackwards);

    // The fade-out list deactivates the main screen, whose disable handler hides the game-over object again.
    w.RunSeconds(0.3);
    EXPECT_FALSE(Active("Main"));
    EXPECT_FALSE(Active("GameOverTimer"));
}

TEST_F(Screens, AClosedThemePanelStaysClosedWhenTheTableIsLeft) {
    Object("Main").SetActive(true);
    Object("Main").SendMessage("FadeOff", Arg());
    EXPECT_EQ(main->m_ThemeDialogState, Panel::Closed);
    // The state alone would not show an animation started by mistake, so the animator's own flag
    // is checked as well.
    EXPECT_FALSE(Get<CTransformAnimate>("ThemePanel").m_Flags.m_RunOnCreate);
}
