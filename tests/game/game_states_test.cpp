// The game manager's states: the first second before the title, states set by name and restored when a dialog
// closes, game over, the name entry's finish, clearing every setting, the games counter and the advert-facade request;
// the HUD's start countdown; the start overlay's version label and the date stamp.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/register.h"
#include "foundation/app/game.h"
#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/hud.h"
#include "game/flow/overlay_checker.h"
#include "game/flow/select_plinko_table.h"
#include "game/register.h"
#include "interaction/register.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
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
using pegfall::testing::NoteTaker;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;
using State = CGameManager::_State;

namespace {

/// Any object of that name, active or not.
GameObject& Any(TestWorld& w, const std::string& name) {
    return pegfall::testing::ObjectNamed(w, name);
}

// The label is found by object name alone, so that object must carry a CBaseBitmapFont: the
// component is used without a null check.
std::string TextOf(TestWorld& w, const std::string& label) {
    return Any(w, label).GetComponent<marlint::UI::CBaseBitmapFont>()->m_Settings.m_UnmodifiedText;
}

/// A shell that logs category General, the registry with the game's entries, a table selection (not shown), a HUD, the
/// advert facade's inactive object, a dialog manager with the name-entry dialog, and the game manager linked to them.
const char* kScene = R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
  { "name": "Shell", "components": [ { "type": "Game", "fields": {
      "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
  { "name": "Registry", "components": [ { "type": "CMetaData", "fields": { "m_Groups": [ { "m_Name": "default",
      "m_Data": [ { "m_Type": "_Int", "m_ValueLabel": "concurrentGames", "m_Value": "0" },
                  { "m_Type": "_Int", "m_ValueLabel": "highestScore", "m_Value": "0" } ] } ] } } ] },
  { "name": "Selection", "active": false, "components": [ { "type": "CSelectPlinkoTable" } ] },
  { "name": "Hud", "components": [ { "type": "CHUD" } ] },
  { "name": "Adverts", "active": false, "components": [ { "type": "Advertising.CAdMediationServer", "fields": {
      "m_GenericSettings": { "m_OpenAtStartAllowed": false } } } ] },
  { "name": "EnterName", "active": false },
  { "name": "Dialogs", "components": [ { "type": "CDialogManager", "fields": { "m_DialogData": [
      { "m_Name": "enterName", "m_DialogObjects": [ { "ref": "EnterName" } ], "m_Hide": [ )"
                     R"({ "m_Script": { "ref": "Notes", "component": "Test.NoteTaker" }, "m_Methods": ["Note"],
                           "m_SelectedID": 0, "m_Arguments": "name dialog hidden" } ] } ] } } ] },
  { "name": "Manager", "components": [ { "type": "CGameManager", "fields": {
      "m_HudComp": { "ref": "Hud", "component": "CHUD" },
      "m_PlinkoSelectionComp": { "ref": "Selection", "component": "CSelectPlinkoTable" },
      "m_AdvertMediationServerComp": { "ref": "Adverts", "component": "Advertising.CAdMediationServer" },
      "m_OnGameOverMessages": [ )"
                     R"({ "m_Script": { "ref": "Notes", "component": "Test.NoteTaker" }, "m_Methods": ["Note"],
                          "m_SelectedID": 0, "m_Arguments": "game over" } ] } } ] } ] })";

// GoogleTest builds a new fixture for each TEST_F, so the world and its scene start over every
// time and a test may leave the manager in whatever state it likes.
class GameStates : public ::testing::Test {
protected:
    // The scene must have run before the pointers are cached and the registry is checked, because
    // the registry loads its data in a fixed step and not in LoadScene.
    void SetUp() override {
        w.LoadScene(kScene);
        w.RunFrames(2); // one fixed step: the registry loads
        manager = Find("Manager").GetComponent<CGameManager>();
        notes = Find("Notes").GetComponent<NoteTaker>();
        registry = CMetaData::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // registry without checking it again.
        ASSERT_TRUE(registry && registry->m_IsDataLoaded);
    }
    GameObject& Find(const std::string& name) { return Any(w, name); }
    /// Runs through the first second, to the title.
    void ToTitle() {
        // The 1.1 s come on top of the two frames run in SetUp, which puts the manager clearly
        // past the one-second mark.
        w.RunSeconds(1.1);
        // An ASSERT in a helper leaves only the helper, so a failure here is recorded but the
        // calling test still goes on.
        ASSERT_EQ(manager->m_State, State::Title);
    }

    // Declared before the pointers because it owns the objects they point into; the three pointers
    // own nothing and are valid only while this world and its scene exist.
    TestWorld w{RegisterEverySubsystemAndRecorders};
    CGameManager* manager = nullptr;
    NoteTaker* notes = nullptr;
    CMetaData* registry = nullptr;
};

} // namespace

// --- the first second -----------------------------------------------------------------------------------------------

TEST_F(GameStates, TheFirstSecondIsInitialisingThenTheTitleWithTheSelectionsOptionsReloaded) {
    // The selection's stored infinite-balls switch is reloaded on the way to the title.
    PlayerPrefs::SetString("plinkoInfiniteBalls", "1");
    // The selection's object is inactive in the scene, yet its component can still be fetched and
    // read, and the manager can still reload its options.
    CSelectPlinkoTable& selection = *Find("Selection").GetComponent<CSelectPlinkoTable>();
    // The preference was written after the scene was loaded, so the field must still be off here;
    // otherwise the later check could not show that the reload set it.
    ASSERT_FALSE(selection.m_InfiniteBallsAllowed);

    // The two waits enclose the one-second mark: 0.9 s stays below it, and 0.9 + 0.15 = 1.05 s
    // lies past it.
    w.RunSeconds(0.9);
    EXPECT_EQ(manager->m_State, State::Initialising);
    EXPECT_NEAR(manager->m_InitTimer, 0.9, 0.03);
    EXPECT_FALSE(selection.m_InfiniteBallsAllowed);

    w.RunSeconds(0.15);
    EXPECT_EQ(manager->m_State, State::Title);
    EXPECT_TRUE(selection.m_InfiniteBallsAllowed);

    // The timer stops once the state has moved on; nothing else changes the state by itself.
    const float timer = manager->m_InitTimer;
    // Two more seconds would reveal a timer that keeps running or a second automatic change of
    // state.
    w.RunSeconds(2);
    EXPECT_EQ(manager->m_State, State::Title);
    // The comparison is exact on purpose: the timer must not be touched at all after the title,
    // not merely stay close.
    EXPECT_EQ(manager->m_InitTimer, timer);
}

// The manager stands alone here, with none of its references set, so every use of a linked
// component on the way to the title has to cope with a missing one.
TEST(GameStatesAlone, AManagerWithoutScreensOrSelectionStillReachesTheTitle) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(R"({ "objects": [ { "name": "Manager", "components": [ { "type": "CGameManager" } ] } ] })");
    w.RunSeconds(0.9);
    // There is no fixture to cache the manager, so it is reached through its static instance,
    // which is set once the scene has run.
    CGameManager& manager = *CGameManager::Instance.get();
    EXPECT_EQ(manager.m_State, State::Initialising);
    w.RunSeconds(2);
    EXPECT_EQ(manager.m_State, State::Title);
    // A count of exactly 1 after almost two seconds in the title shows that the reload is tried
    // once, on the change of state, and not repeated on later frames.
    EXPECT_EQ(w.log().Count("no table selection linked"), 1);
}

// --- states by name -------------------------------------------------------------------------------------------------

TEST_F(GameStates, SetStateKeepsThePreviousStateForTheDialogsClose) {
    // One row is a list of steps applied to a manager that starts at Title with None as its
    // previous state, followed by the pair of states expected at the end.
    struct Case {
        const char* name;
        std::vector<std::string> steps; // "reset", or a state text for SetState
        State state;
        State previous;
    };
    // Only one previous state is kept. "Paused" stores Title as previous; "reset" moves Title back
    // and leaves None behind, so a second reset ends in None. With "InGame", "Settings" the stored
    // Title is overwritten by InGame, and a reset can go no further back than that. Setting InGame
    // twice is no special case: the second call stores InGame as the previous state, so the reset
    // returns to InGame and Title is lost.
    const std::vector<Case> cases = {
        {"a dialog opens", {"Paused"}, State::Paused, State::Title},
        {"and closes", {"Paused", "reset"}, State::Title, State::None},
        {"a second close", {"Paused", "reset", "reset"}, State::None, State::None},
        {"two states in a row", {"InGame", "Settings", "reset"}, State::InGame, State::None},
        {"value names ignore blanks", {" WatchedVideo "}, State::WatchedVideo, State::Title},
        {"a number names a state", {"3"}, State::Paused, State::Title},
        {"the same state twice", {"InGame", "InGame", "reset"}, State::InGame, State::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one manager, so both fields are written directly; going through SetState
        // would itself store a previous state and spoil the starting point.
        manager->m_State = State::Title;
        manager->m_PrevState = State::None;
        for (const std::string& step : c.steps) {
            // Both steps go by method name through SendMessage, so the table also covers that
            // these methods can be reached by name and that the text argument arrives.
            if (step == "reset")
                Find("Manager").SendMessage("CheckAndResetStateOnDialogClose", Arg());
            else
                Find("Manager").SendMessage("SetState", Arg(step));
        }
        EXPECT_EQ(manager->m_State, c.state);
        EXPECT_EQ(manager->m_PrevState, c.previous);
    }
}

// A rejected name must leave both fields alone. If the previous state were stored before the name
// was parsed, a bad name would destroy the state that the dialog's close has to return to.
TEST_F(GameStates, AStateNameThatIsNoStateChangesNothing) {
    manager->m_State = State::InGame;
    manager->m_PrevState = State::Title;
    // "Title,InGame" is made of two valid names, but a list of names is refused like an unknown or
    // an empty one.
    for (const char* text : {"Bogus", "", "Title,InGame"}) {
        SCOPED_TRACE(text);
        // SetState is called directly and not by message, so the exception comes straight to the
        // check.
        EXPECT_THROW(manager->SetState(text), std::invalid_argument);
        EXPECT_EQ(manager->m_State, State::InGame);
        EXPECT_EQ(manager->m_PrevState, State::Title);
    }
    // A dialog closing afterwards still returns to the state before the last good SetState.
    manager->CheckAndResetStateOnDialogClose();
    EXPECT_EQ(manager->m_State, State::Title);
}

// --- game over ------------------------------------------------------------------------------------------------------

TEST_F(GameStates, GameOverBySetStateRunsTheGameOverListButGameOverItselfDoesNot) {
    // Once at the title the manager no longer changes state by itself, so the states written below
    // hold until the test changes them.
    ToTitle();
    // Any value other than 1 will do: the later check for 1 then proves that GameOver restarted
    // the timer.
    manager->m_GameOverTimer = 0.3f;
    Find("Manager").SendMessage("SetState", Arg(std::string("GameOver")));
    EXPECT_EQ(manager->m_State, State::GameOver);
    EXPECT_EQ(manager->m_PrevState, State::Title);
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"game over"});

    // The pair is chosen to tell the two routes apart: SetState would replace Paused with InGame
    // as the previous state, whereas GameOver leaves Paused in place.
    manager->m_State = State::InGame;
    manager->m_PrevState = State::Paused;
    Find("Manager").SendMessage("GameOver", Arg());
    EXPECT_EQ(manager->m_State, State::GameOver);
    EXPECT_EQ(manager->m_PrevState, State::Paused);
    EXPECT_EQ(manager->m_GameOverTimer, 1);
    // Still the single note from SetState, so the direct call did not run the list a second time.
    EXPECT_EQ(notes->m_Notes.size(), 1u);

    // The game-over timer counts down while in GameOver, and stops once it is no longer above 0.
    w.RunSeconds(0.5);
    EXPECT_NEAR(manager->m_GameOverTimer, 0.5, 0.03);
    w.RunSeconds(1);
    EXPECT_LE(manager->m_GameOverTimer, 0);
    // The countdown runs while the timer is above 0, so its last step can carry it below 0 by less
    // than that step's length; the bound leaves room for a step of 0.02 s.
    EXPECT_GT(manager->m_GameOverTimer, -0.021);
    // With the timer above 0 again, only the state InGame can be what keeps it from counting.
    manager->m_GameOverTimer = 0.5f;
    manager->m_State = State::InGame;
    w.RunSeconds(0.2);
    EXPECT_EQ(manager->m_GameOverTimer, 0.5f);
}

// --- rules, name entry, clearing, games counter ----------------------------------------------------------------------

TEST_F(GameStates, AreButtonsAllowedAlwaysPasses) {
    // The rule names the manager's method as text, the way scene data would, so the check covers
    // the lookup by name as well as the answer.
    ComponentMessenger::MessageData rule;
    rule.m_Script = Ref<Component>(manager);
    rule.SetMethod("AreButtonsAllowed");
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
}

TEST_F(GameStates, EnterNameCompletedWithoutGameServicesOnlyHidesTheNameDialog) {
    CDialogManager& dialogs = *CDialogManager::Instance();
    // The dialog has to be open first, or the check that it is closed afterwards would pass
    // without anything having been hidden.
    ASSERT_TRUE(dialogs.ShowDialog("enterName"));
    w.RunSeconds(0.1);
    ASSERT_TRUE(dialogs.isOpen("enterName"));
    PlayerPrefs::SetString("playernameValue", "Alice");

    // The argument differs from the stored name, so the last check would notice if the method
    // wrote its argument over the player's name.
    Find("Manager").SendMessage("EnterNameCompleted", Arg(std::string("ignored")));
    EXPECT_FALSE(dialogs.isOpen("enterName"));
    // Comparing the whole list shows that the dialog's hide messages ran once and that nothing
    // else in the scene left a note.
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"name dialog hidden"});
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Alice");
}

TEST_F(GameStates, ClearGameSettingsLeavesNoStoredPreference) {
    ToTitle();
    registry->SetUserDataKeyValue("highestScore", "1200", true);
    // This key has no entry in the scene's registry, so it disappears only if the clearing covers
    // the whole store and not just the registry's own keys.
    PlayerPrefs::SetString("someOption", "1");
    PlayerPrefs::Save();
    // The test does not write this key itself, so its presence is confirmed before the clearing;
    // otherwise its absence afterwards would mean nothing.
    ASSERT_TRUE(PlayerPrefs::HasKey("plinkoInfiniteBalls"));

    manager->ClearGameSettings();
    for (const char* key : {"highestScore", "concurrentGames", "someOption", "plinkoInfiniteBalls"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
    // The registry's value in memory has to go back too: it reads the scene's "0" again and not
    // the 1200 set above.
    EXPECT_EQ(registry->GetUserDataKeyValue("highestScore"), "0");
}

TEST_F(GameStates, IncrementConcurrentGamesCyclesFromZeroToFourAndSaves) {
    std::vector<std::string> seen;
    // Six rounds pass the wrap: the scene starts at "0", the fourth call gives 4, the fifth
    // returns to 0 and the sixth counts on to 1.
    for (int i = 0; i < 6; ++i) {
        Find("Manager").SendMessage("IncrementConcurrentGames", Arg());
        seen.push_back(registry->GetUserDataKeyValue("concurrentGames"));
        // Checked inside the loop because each call must store its value at once, not only the
        // last one.
        EXPECT_EQ(PlayerPrefs::GetString("concurrentGames"), seen.back());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "0", "1"}));
}

// --- the advert facade's request -------------------------------------------------------------------------------------

TEST_F(GameStates, TheAdvertRequestActivatesTheFacadeOnTheNextFixedStep) {
    GameObject& adverts = Find("Adverts");
    auto& facade = *adverts.GetComponent<Advertising::CAdMediationServer>();
    // The setter only raises a flag; the object stays inactive until the manager's next fixed step
    // picks the request up.
    manager->setShowAdvertOnMainThread(true);
    EXPECT_FALSE(adverts.activeSelf());
    // Long enough for at least one fixed step of 0.02 s.
    w.RunSeconds(0.03);
    EXPECT_TRUE(adverts.activeSelf());
    EXPECT_FALSE(manager->m_ShowAdvertOnMainThread);
    // The scene sets this to false, so the manager must have switched it on while serving the
    // request.
    EXPECT_TRUE(facade.m_GenericSettings.m_OpenAtStartAllowed);
    EXPECT_EQ(w.log().Count("[ ShowAdvertisingObjectUsingMainThread ]"), 1);

    // With the facade already active a request stays pending and changes nothing.
    facade.m_GenericSettings.m_OpenAtStartAllowed = false;
    // The setting was just turned off by hand, so a request served by mistake would show in it as
    // well as in the log count.
    manager->setShowAdvertOnMainThread(true);
    w.RunSeconds(0.1);
    EXPECT_TRUE(manager->m_ShowAdvertOnMainThread);
    EXPECT_FALSE(facade.m_GenericSettings.m_OpenAtStartAllowed);
    EXPECT_EQ(w.log().Count("[ ShowAdvertisingObjectUsingMainThread ]"), 1);

    // Once the facade's object is inactive again, the pending request is served.
    adverts.SetActive(false);
    // No new request is made here; the flag left raised above is enough.
    w.RunSeconds(0.03);
    EXPECT_TRUE(adverts.activeSelf());
    EXPECT_FALSE(manager->m_ShowAdvertOnMainThread);
}

// Deactivating and reactivating the object makes the manager's enable handling run again, and that
// must drop a pause set earlier.
TEST_F(GameStates, TheManagerIsUnpausedWhenEnabled) {
    manager->setIsPaused(true);
    Find("Manager").SetActive(false);
    Find("Manager").SetActive(true);
    EXPECT_FALSE(manager->IsPaused());
}

// --- HUD
// --------------------------------------------------------------------------------------------------------------

TEST_F(GameStates, TheHudIsInitialisedThirtyStepsAfterTheRegistryLoaded) {
    CHUD& hud = *CHUD::Instance.get();
    // One fixed step has run, the registry loading before the HUD counts: 29 left.
    EXPECT_EQ(hud.m_UpdateCounter, 29);
    // With steps of 0.02 s this wait is 25 steps and leaves 4 of the 29; the next 0.2 s bring 10
    // more and reach 0.
    w.RunSeconds(0.5);
    EXPECT_FALSE(hud.m_Initialised);
    w.RunSeconds(0.2);
    EXPECT_TRUE(hud.m_Initialised);
    EXPECT_EQ(hud.m_UpdateCounter, 0);
    w.RunSeconds(0.2);
    // The counter must stop at 0 and not run on below it.
    EXPECT_EQ(hud.m_UpdateCounter, 0);
}

TEST(GameStatesAlone, TheHudWaitsForTheRegistry) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(R"({ "objects": [
      { "name": "Registry", "components": [ { "type": "CMetaData", "enabled": false } ] },
      { "name": "Hud", "components": [ { "type": "CHUD" } ] } ] })");
    // Disabled, the registry neither registers nor loads: registered by hand, it stays unloaded.
    CMetaData::m_Instance = Any(w, "Registry").GetComponent<CMetaData>();
    // Two seconds are far more than thirty steps, so a HUD that ignored the registry would be
    // initialised by now.
    w.RunSeconds(2);
    EXPECT_FALSE(CHUD::Instance.get()->m_Initialised);
    // Still at its full 30: the count does not even begin before the registry has loaded.
    EXPECT_EQ(CHUD::Instance.get()->m_UpdateCounter, 30);
}

// --- start overlay and date stamp
// ---------------------------------------------------------------------------------------

TEST(GameStatesAlone, TheOverlayShowsTheVersionAndTheStampTheDateAndTime) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // Overlay and Stamp start inactive so that their labels are filled in only when the test
    // activates them, after the clock has been set.
    w.LoadScene(R"({ "objects": [
      { "name": "Shell", "components": [ { "type": "Game", "fields": {
          "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
      { "name": "Overlay", "active": false, "components": [ { "type": "CInitialOverlayChecker", "fields": {
          "m_AppVersionLabel": { "ref": "Overlay/Version", "component": "marlint.UI.CBaseBitmapFont" } } } ],
        "children": [ { "name": "Version", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] },
      { "name": "Stamp", "active": false, "components": [ { "type": "CWorkInProgress", "fields": {
          "m_DateLabel": { "ref": "Stamp/Date", "component": "marlint.UI.CBaseBitmapFont" } } } ],
        "children": [ { "name": "Date", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] } ] })");
    w.RunFrames(1);
    // The clock has to be set before the stamp is activated. Month, day, hour and minute are
    // single digits and month and day differ, so the expected text shows both the zero padding and
    // that the month comes first.
    w.engine().SetClockStart(DateTime(2026, 3, 7, 9, 5, 0));
    GameObject& overlay = Any(w, "Overlay");
    overlay.SetActive(true);
    EXPECT_EQ(TextOf(w, "Version"), "v" + Application::version() + ".0");
    // Deactivating the overlay is itself under test: it has to leave the line checked next in the
    // log.
    overlay.SetActive(false);
    EXPECT_TRUE(w.log().Contains("[ Disable Initial Overlay ]"));

    Any(w, "Stamp").SetActive(true);
    EXPECT_EQ(TextOf(w, "Date"), "03/07/2026 [ 09:05 ]");
}
