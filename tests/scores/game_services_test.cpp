// The game-services component: the start-up path through its states, the display states and the back key, the
// renaming of the device player through the name entry, the leaderboards filled from the local table and the stored
// values, the connection probe against a loopback server, and the weekly rollover across the turn of the year.

#include "foundation/services/mobile_name_entry.h"
#include "foundation/storage/meta_data.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/lists/swiper.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/testing/test_world.h"
#include "scores/game_services.h"
#include "scores/local_scores.h"

#include "tests/support/loopback_server.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using GameServices::CGameServices;
using GameServices::CLocalScores;
using pegfall::testing::ComponentNamed;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::ObjectNamed;
using pegfall::testing::ProbeServer;
using pegfall::testing::RefusedLoopbackUrl;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;
using State = CGameServices::_State;

namespace {

/// A loopback port nothing listens on.

const std::string kBoards = R"("m_LeaderboardSettings": {
    "m_LeaderboardComp": { "ref": "Panel", "component": "CLeaderboardComp" }, "m_Leaderboards": [
    { "m_Name": "best" }, { "m_Name": "weekly", "m_Duration": "Weekly", "m_InitialScore": 25 } ] })";

/// Notes, the registry (unless left out), a network icon, the local tables and the services with `fields`.
std::string ServicesScene(const std::string& fields, bool registry = true) {
    // Each message list writes one word to the note taker, so a test can read which lists ran, how
    // often and in what order.
    const std::string notes = std::string(R"("m_OnInitialisedMessages": [ )") + NoteMessage("initialised") +
                              R"( ], "m_OnSucessfulLoginMessages": [ )" + NoteMessage("login") +
                              R"( ], "m_OnNetworkFailedMessages": [ )" + NoteMessage("network failed") +
                              R"( ], "m_OnDataLoadedMessages": [ )" + NoteMessage("data loaded") +
                              R"( ], "m_OnOpenMessages": [ )" + NoteMessage("open") + R"( ], "m_OnCloseMessages": [ )" +
                              NoteMessage("close") + " ]";
    // The extra fields are joined with a comma only when there are any, which keeps the JSON
    // valid. The text must go on ending in "] }", the close of the object list, because some tests
    // search for that ending from the back and insert further objects before it.
    return std::string(R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },)") +
           (registry ? R"( { "name": "Registry", "components": [ { "type": "CMetaData",
      "fields": { "m_Groups": [ { "m_Name": "player" } ] } } ] },)"
                     : "") +
           R"(
  { "name": "Icon" },
  { "name": "Frame", "active": false, "components": [ { "type": "marlint.UI.Modifiers.CFadeGraphicsArray" } ] },
  { "name": "Panel", "active": false, "components": [ { "type": "CLeaderboardComp" } ] },
  { "name": "Local", "components": [ { "type": "GameServices.CLocalScores" } ] },
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_UI": { "m_NetworkIcon": { "ref": "Icon" }, "m_CommonUIFadeComp": { "ref": "Frame",
                "component": "marlint.UI.Modifiers.CFadeGraphicsArray" } },
      "m_Components": { "m_LocalScoresComp": { "ref": "Local", "component": "GameServices.CLocalScores" } },
      )" + notes +
           (fields.empty() ? "" : ", " + fields) + " } } ] } ] }";
}

// Construction stops after the pending starts, before any fixed step. This leaves a test room to
// set stored values or to watch the start-up step by step.
struct Services {
    explicit Services(const std::string& fields, bool registry = true) : w(RegisterEverySubsystemAndRecorders) {
        w.LoadScene(ServicesScene(fields, registry));
        w.RunPendingStarts();
    }
    CGameServices& gs() { return ComponentNamed<CGameServices>(w, "Services"); }
    std::vector<std::string>& notes() { return ComponentNamed<NoteTaker>(w, "Notes").m_Notes; }
    /// The state after each of `steps` fixed steps.
    std::vector<int> States(int steps) {
        // The state is recorded after each step, so the first entry is what the first step led to
        // and not the state at load time.
        std::vector<int> states;
        for (int i = 0; i < steps; ++i) {
            RunFixedSteps(w, 1);
            states.push_back(static_cast<int>(gs().m_CurrentState));
        }
        return states;
    }
    /// Runs the local-only start-up into Idle.
    CGameServices& ToIdle() {
        // The local-only path reaches Idle on its eighth step, so twelve leave a margin. They
        // cover only 0.24 s at 0.02 s a step, which ends before the delayed data-loaded messages
        // run; the test of those messages relies on this.
        RunFixedSteps(w, 12);
        // Throwing ends the test at once, since a check made in another state would fail for a
        // misleading reason. Scenes without the registry never leave their waiting state and
        // cannot use this helper.
        if (gs().m_CurrentState != State::Idle) throw std::logic_error("the start-up did not reach Idle");
        return gs();
    }
    // Each half of the key press gets its own frame, so the press is seen once and a later call
    // counts as a new press.
    void Escape() {
        w.PressKey(KeyCode::Escape);
        w.RunFrames(1);
        w.ReleaseKey(KeyCode::Escape);
        w.RunFrames(1);
    }
    TestWorld w;
};

// This joins kBoards while the program is initialising its globals, so it must stay below kBoards
// in the same source file. Constants of one file are built in the order they are written.
const std::string kLocalOnly = R"("m_InternetSettings": { "m_LocalLeaderboardOnly": true }, )" + kBoards;

} // namespace

// --- start-up
// ----------------------------------------------------------------------------------------------------------

TEST(GameServicesStartUp, EachPathRunsOneStatePerFixedStep) {
    // States are kept as plain numbers, which makes a whole path easy to compare in one go.
    // Renumbering the state enum therefore means rewriting these tables.
    struct Case {
        const char* name;
        std::string fields;
        bool registry;
        std::vector<int> states;
        std::vector<std::string> notes;
        std::size_t banners;
        bool iconShown;
    };
    // The complete path takes seven steps and rests in 7, which is Idle, from the eighth on. The 3
    // after the second step is GetPlayerData, which the back-key test uses as its example of a
    // start-up state.
    const std::vector<int> full = {2, 3, 4, 5, 16, 14, 13, 7, 7, 7};
    // The two offline cases differ in how far they get. With only the check allowed, the first
    // step goes to Idle and queues a banner. When forced, the local preparation runs through 2, 3
    // and 4 and "initialised" is noted, but there is no login. Without the registry the component
    // stays in 19.
    const std::vector<Case> cases = {
        {"local only", kLocalOnly, true, full, {"initialised", "login"}, 0, false},
        {"online, check allowed",
         R"("m_InternetSettings": { "m_CheckConnection": false, "m_DoWeHaveInternet": true },
            "m_AllowGameservicesCheck": true, )" +
             kBoards,
         true,
         full,
         {"initialised", "login"},
         0,
         false},
        {"offline, check allowed: a banner and Idle",
         R"("m_InternetSettings": { "m_CheckConnection": false }, "m_AllowGameservicesCheck": true, )" + kBoards,
         true,
         {7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
         {},
         1,
         true},
        {"offline, forced: prepared, then straight from 4 to Idle",
         R"("m_InternetSettings": { "m_CheckConnection": false }, "m_ForceInitialise": true, "m_AllowGameservicesCheck": true, )" +
             kBoards,
         true,
         {2, 3, 4, 7, 7, 7, 7, 7, 7, 7},
         {"initialised"},
         0,
         true},
        {"no registry: waits", kLocalOnly, false, std::vector<int>(10, 19), {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case builds its own world, so keys stored by one path cannot satisfy the checks of
        // the next.
        Services s(c.fields, c.registry);
        EXPECT_EQ(s.States(10), c.states);
        EXPECT_EQ(s.notes(), c.notes);
        EXPECT_EQ(s.gs().m_Notifications.m_Buffer.size(), c.banners);
        EXPECT_EQ(ObjectNamed(s.w, "Icon").activeSelf(), c.iconShown);
        // Only paths that begin with state 2 prepare the boards and write their stored values. The
        // others have nothing to check here.
        if (c.states.front() == 2) {
            EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_weekly"), "25")
                << "a missing key takes the initial score";
            // This board names no initial score, so its missing key is filled with 0, where
            // "weekly" takes its 25.
            EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_best"), "0");
        }
    }
}

TEST(GameServicesStartUp, TheFirstIdleDelayRunsTheDataLoadedMessagesOnceAndSetsTheVersionKey) {
    Services s(kLocalOnly);
    s.ToIdle();
    // Still inside the delay after reaching Idle, so neither the key nor the data-loaded messages
    // may be there yet.
    EXPECT_EQ(PlayerPrefs::HasKey("versionupdate"), false);
    s.w.RunSeconds(0.6);
    EXPECT_TRUE(s.gs().DataLoaded());
    // The dash is what the delayed step stores first. The version check called at the end of this
    // test replaces it with "1".
    EXPECT_EQ(PlayerPrefs::GetString("versionupdate"), "-");
    // Closing enters Idle again. The full second that follows is longer than the delay, so a list
    // that ran on each entry to Idle would be counted twice.
    s.gs().Close({});
    s.w.RunSeconds(1);
    EXPECT_EQ(ComponentNamed<NoteTaker>(s.w, "Notes").Count("data loaded"), 1);
    s.gs().FirebaseCheckAppVersionSettings();
    EXPECT_EQ(PlayerPrefs::GetString("versionupdate"), "1");
}

TEST(GameServicesStartUp, TheStartUpLogsNoDeviceIdentifier) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(ServicesScene(kLocalOnly));
    // Logging has to be switched on before the first step, or the start-up would run silently and
    // the search for the identifier would prove nothing.
    pegfall::testing::MakeLoggingShell(w);
    RunFixedSteps(w, 12);
    const CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
    ASSERT_EQ(gs.m_CurrentState, State::Idle);
    // The services must really be using the device identifier as the gamer id. If it were
    // something else, its absence from the log would say nothing about the device.
    ASSERT_EQ(gs.GamerId(), SystemInfo::deviceUniqueIdentifier());
    // Finding a line from the start-up shows that logging was active, which gives weight to the
    // missing identifier checked next.
    EXPECT_TRUE(w.log().Contains("UpdateLeaderboardData"));
    EXPECT_FALSE(w.log().Contains(gs.GamerId()));
}

// --- display states and the back key ------------------------------------------------------------------------------

TEST(GameServicesDisplay, OperationsAndTheBackKeyMoveBetweenStates) {
    using Op = std::function<void(Services&)>;
    const Op leaderboard = [](Services& s) { s.gs().DisplayLeaderboard(""); };
    const Op achievements = [](Services& s) { s.gs().DisplayAchievements(""); };
    const Op stats = [](Services& s) { s.gs().DisplayStats(""); };
    // The step after the request lets the scroll view finish its work. Only then does the back key
    // act on the panel, as the cases with and without this operation show.
    const Op scrollView = [](Services& s) {
        s.gs().DisplayScrollView("");
        RunFixedSteps(s.w, 1);
    };
    const Op back = [](Services& s) { s.Escape(); };
    // Both the current and the next state are compared, because a panel that is still fading in
    // already counts as displayed while its next state names the fade.
    struct Case {
        const char* name;
        std::vector<Op> ops;
        State state;
        State next;
        int opens;
        int closes;
    };
    // The open messages run when a panel is shown from Idle and not when one panel replaces
    // another, hence one open for two panels. The close messages run on every back from a settled
    // state, even in Idle with no panel open, which gives one close and no open in the last case.
    const std::vector<Case> cases = {
        {"leaderboard from Idle", {leaderboard}, State::DisplayingLeaderboard, State::FadeToSocialLeaderboard, 1, 0},
        {"back while the panel fades in does nothing",
         {leaderboard, back},
         State::DisplayingLeaderboard,
         State::FadeToSocialLeaderboard,
         1,
         0},
        {"the scroll view rebuilds, then back closes", {leaderboard, scrollView, back}, State::Idle, State::None, 1, 1},
        {"achievements from the leaderboard",
         {leaderboard, scrollView, achievements},
         State::DisplayingAchievements,
         State::DisplayingAchievements,
         1,
         0},
        {"stats from achievements, then back",
         {achievements, scrollView, stats, scrollView, back},
         State::Idle,
         State::None,
         1,
         1},
        {"back in Idle closes again", {back}, State::Idle, State::None, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services s(kLocalOnly);
        s.ToIdle();
        for (const Op& op : c.ops)
            op(s);
        EXPECT_EQ(s.gs().m_CurrentState, c.state);
        EXPECT_EQ(s.gs().m_NextState, c.next);
        const NoteTaker& notes = ComponentNamed<NoteTaker>(s.w, "Notes");
        EXPECT_EQ(notes.Count("open"), c.opens);
        EXPECT_EQ(notes.Count("close"), c.closes);
    }
}

TEST(GameServicesDisplay, APanelOpensOnlyFromIdleOrAnotherPanelAndBackEndsTheStartUp) {
    Services s(kLocalOnly);
    // Two steps stop the start-up in the middle, at a state that is neither Idle nor a panel.
    RunFixedSteps(s.w, 2);
    ASSERT_EQ(s.gs().m_CurrentState, State::GetPlayerData);
    s.gs().DisplayLeaderboard("");
    EXPECT_EQ(s.gs().m_CurrentState, State::GetPlayerData) << "a start-up state ignores a display request";
    EXPECT_FALSE(ObjectNamed(s.w, "Panel").activeSelf());

    // The back key ends the start-up early and leaves the component in Idle, from where the same
    // request that was ignored above opens the panel.
    s.Escape();
    EXPECT_EQ(s.gs().m_CurrentState, State::Idle) << "back ends the start-up";
    s.gs().DisplayLeaderboard("");
    EXPECT_TRUE(s.gs().IsDialogVisible());
    EXPECT_TRUE(ObjectNamed(s.w, "Panel").activeSelf());
    EXPECT_TRUE(ObjectNamed(s.w, "Frame").activeSelf());
}

// --- renaming
// ---------------------------------------------------------------------------------------------------------

namespace {

// This only refers to the entry object. The scene must also receive the text of EntryObject, which
// defines the object called "Entry".
std::string RenameFields() {
    return kLocalOnly + R"(, "m_UI": { "m_NameEntryComp": { "ref": "Entry", "component": "CMobileNameEntry" } })";
}

// The text begins with a comma because it is inserted after the last object of an existing list.
// When entry finishes, the component calls UpdateNameAfterEntry on the services with the typed
// name, which closes the loop between the keyboard and the leaderboard row. "Row" stands for the
// list item the player tapped.
std::string EntryObject() {
    return R"(, { "name": "Entry", "components": [ { "type": "CMobileNameEntry", "fields": {
        "m_DefaultValue": "Player", "m_StashelValue": "playernameValue",
        "m_FinishEntryMessages": [ { "m_OnFinishEntryMessages": [ { "m_Script": { "ref": "Services",
            "component": "GameServices.CGameServices" }, "m_Methods": ["UpdateNameAfterEntry"], "m_SelectedID": 0 } ] } ]
      } } ] }, { "name": "Row", "components": [ { "type": "CScrollViewItem" } ] })";
}

} // namespace

TEST(GameServicesRenaming, ARowOpensTheEntryAndTheTypedNameReachesTheDeviceRow) {
    struct Case {
        const char* name;
        std::string script;
        std::string boardName; // "": the name the row had
        bool itemForgotten;
    };
    // An empty board name means that the name must not change. Cancelling also keeps the
    // remembered item, while a typed name uses it up.
    const std::vector<Case> cases = {
        {"typed", R"({ "events": [ { "at": 0.1, "text": "Alice" } ] })", "Alice", true},
        {"cancelled", R"({ "events": [ { "at": 0.1, "cancelKeyboard": true } ] })", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(RegisterEverySubsystemAndRecorders);
        std::string scene = ServicesScene(RenameFields());
        // The last "] }" closes the object list, so the new objects land inside it, right after
        // the services.
        scene.insert(scene.rfind("] }"), EntryObject());
        w.LoadScene(scene);
        RunFixedSteps(w, 12);
        CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
        ASSERT_EQ(gs.m_CurrentState, State::Idle);
        CScrollViewItem& row = ComponentNamed<CScrollViewItem>(w, "Row");

        // Copied as a text, not held by reference, because the rename changes the very row it is
        // read from.
        const std::string before = gs.FindLeaderboard("best")->PlayerRow()->m_Name;
        // The tapped item is remembered first, and the following call opens the entry for it. The
        // order matters: the item is what the finished entry refers back to.
        gs.UpdateUserName(&row);
        EXPECT_TRUE(gs.UpdateNameFromLeaderboard());
        ASSERT_NE(w.engine().input().keyboard(), nullptr) << "the name entry is open";
        w.ScriptInput(c.script);
        // The scripted event comes at 0.1 s, so 0.3 s leaves time for the entry to finish and for
        // its messages to reach the services.
        w.RunSeconds(0.3);
        const CGameServices::CScoreItem* own = gs.FindLeaderboard("best")->PlayerRow();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->m_Name, c.boardName.empty() ? before : c.boardName);
        EXPECT_EQ(static_cast<bool>(gs.ScrollViewItemToUpdate()), !c.itemForgotten);
        if (c.itemForgotten) {
            EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Alice");
        }
    }
}

TEST(GameServicesRenaming, WithoutADeviceRowTheNameIsStoredAndTheItemKept) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // No leaderboards are configured, so there is no device row that could take the new name.
    std::string scene = ServicesScene(R"("m_InternetSettings": { "m_LocalLeaderboardOnly": true })");
    scene.insert(scene.rfind("] }"), EntryObject());
    w.LoadScene(scene);
    RunFixedSteps(w, 12);
    CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
    // The item is set directly and the finishing method is called by hand, which skips the
    // keyboard. The name must still be stored, but the item stays because no row was renamed.
    gs.m_ScrollViewItemToUpdate = &ComponentNamed<CScrollViewItem>(w, "Row");
    gs.UpdateNameAfterEntry("Bob");
    EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Bob");
    EXPECT_TRUE(gs.ScrollViewItemToUpdate());
}

// --- leaderboards
// -----------------------------------------------------------------------------------------------------

TEST(GameServicesLeaderboards, BestIsFilledFromTheLocalTableWithTheDeviceRowRankedAndStored) {
    Services s(kLocalOnly);
    CGameServices& gs = s.ToIdle();
    CLocalScores& local = ComponentNamed<CLocalScores>(s.w, "Local");
    const CGameServices::CLeaderboardData& best = *gs.FindLeaderboard("best");
    // The local table supplies ten rows and the start-up pass adds the device's own row, which
    // makes eleven. The loop below then expects rankings 1 to 11 without gaps or repeats.
    ASSERT_EQ(best.m_Data.size(), 11u) << "ten local rows and the device row";
    for (std::size_t i = 0; i < best.m_Data.size(); ++i)
        EXPECT_EQ(best.m_Data[i].m_Ranking, static_cast<std::int64_t>(i) + 1);
    EXPECT_TRUE(gs.IsPlayerInLeaderboard("best"));
    EXPECT_FALSE(gs.IsPlayerInLeaderboard("weekly")) << "only an Infinite board gains the device row from the pass";
    // The weekly board has no device row, yet its stored value exists, since the start-up writes
    // the initial score of 25 whether or not there is a row.
    EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_weekly"), "25");

    // A local high score reaches the device row and its stored value.
    local.PostScore(900, 10, 0, 1, false, CLocalScores::_ScoreType::HighScore, true);
    // The post goes to the local table, and the services must pass it on: the row holds 900, leads
    // the board and is saved under the board's key, all without another start-up.
    EXPECT_EQ(gs.FindPlayerBestScore("best"), 900);
    EXPECT_EQ(gs.FindBestRanking("best"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_best"), "900");
    EXPECT_TRUE(gs.AreWeBestInLeaderboard(*gs.FindLeaderboard("best")));

    // Rebuilt from the local table: the local row, then the device row beside it.
    gs.GetAppScores("", false);
    // The local copy of the score has the id "0x0" and ties with the device row at 900. After the
    // rebuild the local row comes first.
    EXPECT_EQ(gs.FindLeaderboard("best")->m_Data.front().m_PlayerId, "0x0");
    EXPECT_EQ(gs.GetHighestValueFromLeaderboard("best"), 900);
    // The total is 900 and not 1800, so the local row and the device row are not added together
    // although they hold the same score.
    EXPECT_EQ(gs.GetTotalHighestScore(), 900);
}

TEST(GameServicesLeaderboards, RankingQueriesOnASortedBoard) {
    Services s(R"("m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "b", "m_Data": [
        { "m_Name": "x", "m_HighestScore": 100 }, { "m_Name": "y", "m_HighestScore": 300 },
        { "m_Name": "z", "m_HighestScore": 200 } ] } ] })",
               false);
    CGameServices& gs = s.gs();
    // Without the registry the start-up waits and leaves the rows as the scene gave them. Sorting
    // is therefore explicit, and turns 100, 300, 200 into 300, 200, 100 with rankings from 1.
    gs.SortLeaderboardData();
    const auto& rows = gs.FindLeaderboard("b")->m_Data;
    EXPECT_EQ(rows[0].m_Name, "y");
    EXPECT_EQ(rows[2].m_Ranking, 3);
    // A score of 250 falls between 300 and 200, which is index 1 or place 2. A score of 50 is
    // below all three rows and gets place 4, one past the end.
    EXPECT_EQ(gs.FindCurrentRanking(gs.FindLeaderboard("b"), 250), 1) << "0-based";
    EXPECT_EQ(gs.FindCurrentRanking("b", 250, false), 2) << "1-based";
    EXPECT_EQ(gs.FindCurrentRanking("b", 50, false), 4);
    // A board that does not exist gives 9999, a place so low that callers can compare it like any
    // other.
    EXPECT_EQ(gs.FindCurrentRanking("none", 50, false), 9999);
    // Positions outside the board are clamped: 7 reads the last row with 100 and -2 the first row
    // with 300. Only a missing board gives -1.
    EXPECT_EQ(gs.GetScoreFromRanking("b", 7), 100);
    EXPECT_EQ(gs.GetScoreFromRanking("b", -2), 300);
    EXPECT_EQ(gs.GetScoreFromRanking("none", 0), -1);
    // The endings follow English use, in which 11, 12 and 111 take "th" although they end in 1 or
    // 2, while 22 takes "nd".
    const std::vector<std::pair<int, std::string>> suffixes = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},    {11, "11th"},
                                                               {12, "12th"}, {22, "22nd"}, {111, "111th"}};
    for (const auto& [rank, text] : suffixes)
        EXPECT_EQ(gs.GetRankingWithSuffix("b", rank), text);
    // A rank of 0 asks for the device's own place. With no such row the answer is a dash, but for
    // a missing board the 9999 runs through the suffix rule and comes out as "9999th".
    EXPECT_EQ(gs.GetRankingWithSuffix("b", 0), "-") << "no device row and no override";
    EXPECT_EQ(gs.GetRankingWithSuffix("none", 0), "9999th");
}

TEST(GameServicesLeaderboards, DummyRowsPadTheSelectedBoard) {
    Services s(R"("m_InternetSettings": { "m_LocalLeaderboardOnly": true },
        "m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "pad", "m_DummyDataAmount": 4 } ] })");
    CGameServices& gs = s.ToIdle();
    const auto& rows = gs.FindLeaderboard("pad")->m_Data;
    // The device row is added on top of the padding, so it does not use up one of the four dummy
    // places.
    ASSERT_EQ(rows.size(), 5u) << "four dummy rows and the device row";
    int dummies = 0;
    for (const auto& row : rows)
        if (row.m_Name.starts_with("player_pad_")) {
            // The name prefix contains the board's name and separates the padding from the device
            // row. The scores are checked against ranges with an excluded upper end: 750 up to
            // 5000 for the highest score and 300 up to 2500 for the weekly one.
            ++dummies;
            EXPECT_GE(row.m_HighestScore, 750);
            EXPECT_LT(row.m_HighestScore, 5000);
            EXPECT_GE(row.m_WeeklyScore, 300);
            EXPECT_LT(row.m_WeeklyScore, 2500);
        }
    EXPECT_EQ(dummies, 4);
}

TEST(GameServicesLeaderboards, AMissingBoardIsLoggedAndSkipped) {
    Services s(R"("m_InternetSettings": { "m_LocalLeaderboardOnly": true })");
    CGameServices& gs = s.ToIdle();
    // A missing board must be reported in the log and skipped, because scores are posted from
    // ordinary play and a scene may have no such board.
    EXPECT_NO_THROW(gs.UpdateLeaderboardData("nowhere", 5));
    EXPECT_TRUE(s.w.log().Contains("no leaderboard named 'nowhere'"));
    CLocalScores& local = ComponentNamed<CLocalScores>(s.w, "Local");
    // The local post also informs the services, which have no board to update here. That must not
    // interrupt the local table, whose first row becomes 700.
    EXPECT_NO_THROW(local.PostScore(700, 1, 0, 1, false, CLocalScores::_ScoreType::HighScore, true));
    EXPECT_EQ(local.m_HighScoreScores.front().m_Score, 700) << "the local post still completes";
}

TEST(GameServicesLeaderboards, ANonNumericStoredValueReadsAsTheInitialScoreAndTheStartUpEnds) {
    Services s(R"("m_InternetSettings": { "m_LocalLeaderboardOnly": true },
        "m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "best", "m_InitialScore": 40 } ] })");
    // Written after the scene is loaded but before the first step, so the start-up finds the
    // unreadable text when it loads the board's stored value. It falls back to 40 and writes that
    // over the bad text, so the next start reads a number.
    PlayerPrefs::SetString("gameservices.lb_best", "lots");
    CGameServices& gs = s.ToIdle();
    EXPECT_EQ(gs.FindPlayerBestScore("best"), 40);
    EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_best"), "40");
}

TEST(GameServicesLeaderboards, TheStoredScorePassReconcilesTheDeviceRowWithItsStoredValue) {
    // The device row and its stored value are two copies of one score, and the pass lets the
    // higher one win. With 500 stored and 300 in the row, the row rises to 500. With 100 stored,
    // the key becomes 300. Equal values or a missing key change nothing.
    struct Case {
        const char* name;
        const char* stored; // nullptr: no key
        std::int64_t row;
        std::int64_t rowAfter;
        const char* storedAfter;
        const char* bestKey; // "gameservices.lb_best" after the pass; nullptr: not written
    };
    const std::vector<Case> cases = {
        {"stored higher: the row rises and posts", "500", 300, 500, "500", "500"},
        {"stored lower: the key takes the row", "100", 300, 300, "300", nullptr},
        {"equal: nothing", "300", 300, 300, "300", nullptr},
        {"no key: nothing", nullptr, 300, 300, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(RegisterEverySubsystemAndRecorders);
        const std::string id = SystemInfo::deviceUniqueIdentifier();
        // The registry is left out so that the start-up waits and cannot write any of these keys
        // itself. What changes is then the work of the single pass called below.
        w.LoadScene(ServicesScene(R"("m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "top", "m_Data": [
            { "m_PlayerId": ")" + id + R"(", "m_HighestScore": )" +
                                      std::to_string(c.row) + " } ] } ] }",
                                  false));
        w.RunPendingStarts();
        if (c.stored) PlayerPrefs::SetString("gameservices.lb_top", c.stored);
        CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
        gs.ProcessStoredScores();
        EXPECT_EQ(gs.FindPlayerBestScore("top"), c.rowAfter);
        EXPECT_EQ(PlayerPrefs::HasKey("gameservices.lb_top"), c.storedAfter != nullptr);
        if (c.storedAfter) {
            EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_top"), c.storedAfter);
        }
        // The board here is called "top", so the key of "best" shows whether the pass posted a
        // score. It appears only when the row was raised.
        EXPECT_EQ(PlayerPrefs::HasKey("gameservices.lb_best"), c.bestKey != nullptr);
        if (c.bestKey) {
            EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_best"), c.bestKey);
        }
    }
}

// --- the weekly rollover ------------------------------------------------------------------------------------------

TEST(GameServicesLeaderboards, TheWeeklyRolloverComparesYearAndWeek) {
    struct Case {
        const char* name;
        const char* stored; // nullptr: no key
        DateTime now;
        bool rolls;
        std::int64_t savedAfter;
    };
    // The stored form is the year times 100 plus the week, so 5 January 2027 in week 1 gives
    // 202701. A bare week number is accepted too: 53 is later than week 1 and so must belong to an
    // earlier year, 10 has passed by week 13, and 13 is the current week and is left as it is.
    const std::vector<Case> cases = {
        {"2026-W53 to 2027-W01", "202653", DateTime(2027, 1, 5, 12, 0, 0), true, 202701},
        {"a bare week 53 from December", "53", DateTime(2027, 1, 5, 12, 0, 0), true, 202701},
        {"a bare week of this year, passed", "10", DateTime(2027, 3, 30, 12, 0, 0), true, 202713},
        {"a bare week of this very week", "13", DateTime(2027, 3, 30, 12, 0, 0), false, 13},
        {"the same week", "202701", DateTime(2027, 1, 6, 12, 0, 0), false, 202701},
        {"the first post", nullptr, DateTime(2026, 12, 30, 12, 0, 0), false, 202653},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w(RegisterEverySubsystemAndRecorders);
        // The clock is set before the scene loads, so nothing can read the real date and the cases
        // do not depend on the day they run.
        w.engine().SetClockStart(c.now);
        w.LoadScene(ServicesScene(
            R"("m_LeaderboardSettings": { "m_Leaderboards": [ { "m_Name": "weekly", "m_Duration": "Weekly" } ] })",
            false));
        w.RunPendingStarts();
        if (c.stored) PlayerPrefs::SetString("weekScoreSaved", c.stored);
        // 999 marks the old weekly score. A rollover must reset it to 0, and in all other cases it
        // must survive.
        PlayerPrefs::SetString("gameservices.lb_weekly", "999");
        CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
        // The call does more than answer: it also resets the weekly score and saves the current
        // week. A zero score is normally refused, so true here can only come from the rollover.
        // The very first post saves the week without rolling over.
        EXPECT_EQ(gs.IsPostAllowed(0, false), c.rolls) << "a rollover forces the post of a zero score";
        EXPECT_EQ(PlayerPrefs::GetString("gameservices.lb_weekly"), c.rolls ? "0" : "999");
        EXPECT_EQ(PlayerPrefs::GetString("weekScoreSaved"), std::to_string(c.savedAfter));
    }
}

// --- the connection probe
// ---------------------------------------------------------------------------------------------

TEST(GameServicesProbe, TheAnswerDecidesOnlineAndTheFailedMessagesRunOnce) {
    // One server answers for the whole table, while each case starts its own world against one of
    // its addresses.
    ProbeServer server;
    struct Case {
        const char* name;
        std::string url;
        bool online;
    };
    // The failures cover different ways of being offline: an error status, a refused connection,
    // an answer that never arrives in time and no address at all. Each must lead to the same
    // result as the others.
    const std::vector<Case> cases = {
        {"200", server.Url("/ok"), true}, {"500", server.Url("/broken"), false},
        {"refused", RefusedLoopbackUrl(), false}, {"stalled past the timeout", server.Url("/stall"), false},
        {"no address", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services s(R"("m_InternetSettings": { "m_TimeOutCheck": 0.5, "m_ProbeURL": ")" + c.url + "\" }, " + kBoards);
        // Long enough for several checks with a time limit of 0.5 s, which is needed to see that
        // repeated failures run the failed messages only once.
        s.w.RunSeconds(2.4);
        CGameServices& gs = s.gs();
        EXPECT_EQ(gs.m_InternetSettings.m_DoWeHaveInternet, c.online);
        EXPECT_EQ(ObjectNamed(s.w, "Icon").activeSelf(), !c.online);
        const NoteTaker& notes = ComponentNamed<NoteTaker>(s.w, "Notes");
        EXPECT_EQ(notes.Count("network failed"), c.online ? 0 : 1) << "several failed checks run the list once";
        // An online answer lets the start-up move on from this state. Offline it stays there,
        // because forcing is not set in this scene.
        EXPECT_EQ(gs.m_CurrentState == State::CheckAndModifyStashel, !c.online)
            << "offline, the start-up waits for a check that succeeds";
        if (c.online) {
            EXPECT_EQ(notes.Count("initialised"), 1);
        }
        if (c.url.empty()) {
            EXPECT_TRUE(s.w.log().Contains("no connection-probe address"));
        }
    }
}

TEST(GameServicesProbe, OneRequestIsInFlightAtATime) {
    ProbeServer server;
    // Automatic checks are switched off, so the only probes are the ones requested below and the
    // connection count is exact.
    Services s(R"("m_InternetSettings": { "m_CheckConnection": false, "m_TimeOutCheck": 0.5, "m_ProbeURL": ")" +
               server.Url("/stall") + "\" }");
    CGameServices& gs = s.gs();
    gs.CheckInternetConnection();
    gs.CheckInternetConnection();
    gs.CheckInternetConnection();
    EXPECT_TRUE(gs.IsCheckingConnection());
    // Twice the time limit, so the stalled request has certainly been given up.
    s.w.RunSeconds(1);
    EXPECT_FALSE(gs.IsCheckingConnection()) << "the stalled check ended at its timeout";
    // Three calls made one connection: the second and third were dropped while the first was in
    // flight, and they were not kept for later either.
    EXPECT_EQ(server.connections(), 1);
}

TEST(GameServicesProbe, AfterAFailedCheckForceInitialiseStartsUpOffline) {
    Services s(R"("m_InternetSettings": { "m_TimeOutCheck": 0.2, "m_ProbeURL": ")" + RefusedLoopbackUrl() + "\" }, " + kBoards);
    s.w.RunSeconds(0.5);
    // The refused probe leaves the start-up waiting here, which is the situation that forcing is
    // meant to end.
    ASSERT_EQ(s.gs().m_CurrentState, State::CheckAndModifyStashel);
    s.gs().ForceInitialise();
    // Forced and offline, the start-up takes the short path through 2, 3 and 4 to Idle, so four
    // steps are exactly enough.
    RunFixedSteps(s.w, 4);
    EXPECT_EQ(s.gs().m_CurrentState, State::Idle);
    EXPECT_EQ(ComponentNamed<NoteTaker>(s.w, "Notes").Count("initialised"), 1);
}

TEST(GameServicesLeaderboards, TheSelectedBoardsItemsHideZeroScoresAndHandTheDeviceRowsEditButtonToTheClickList) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    // Three of the four rows fit. Sorted by score they are 70, 50 and 0, so -3 is cut off by the
    // limit, and the zero row is then hidden, leaving two items. The device row is listed second
    // but ranks first, which the checks on the first item rely on.
    std::string scene = ServicesScene(R"("m_LeaderboardSettings": {
        "m_ScrollViewer": { "ref": "List", "component": "UI.CScrollViewer" },
        "m_ClickList": { "ref": "Clicks", "component": "marlint.UI.Modifiers.CGenericClickList" },
        "m_Leaderboards": [ { "m_Name": "b", "m_MaxItems": 3, "m_Data": [
            { "m_Name": "a", "m_HighestScore": 50 }, { "m_Name": "me", "m_PlayerId": ")" +
                                          id + R"(", "m_HighestScore": 70 },
            { "m_Name": "zero", "m_HighestScore": 0 }, { "m_Name": "below", "m_HighestScore": -3 } ] } ] })",
                                      false);
    // The row object is inactive because it only serves as the template for list items. Its
    // "editname" entry points at its own child, so every item made from it must end up with its
    // own edit button.
    scene.insert(scene.rfind("] }"), R"(,
  { "name": "Clicks", "components": [ { "type": "marlint.UI.Modifiers.CGenericClickList" } ] },
  { "name": "List", "components": [
      { "type": "UI.CScrollViewer", "fields": { "m_AnchorToTop": false, "m_ParentItem": { "ref": "List/Content" },
          "m_Swiper": { "ref": "List", "component": "marlint.UI.Widgets.CSwiper" },
          "m_CameraData": { "m_UseRenderToTexture": false },
          "m_ContentTypes": [ { "ref": "Row", "component": "CScrollViewItem" } ] } },
      { "type": "marlint.UI.Widgets.CSwiper", "fields": { "m_ObjectToUpdate": { "ref": "List/Content" } } } ],
    "children": [ { "name": "Content" } ] },
  { "name": "Row", "active": false, "components": [ { "type": "CScrollViewItem", "fields": { "m_ID": 0, "m_Items": [
      { "m_Type": "Data", "m_Name": "editname", "m_Object": { "ref": "Row/Edit" } } ] } } ],
    "children": [ { "name": "Edit" } ] })");
    w.LoadScene(scene);
    w.RunPendingStarts();
    CGameServices& gs = ComponentNamed<CGameServices>(w, "Services");
    // Set by hand because the start-up, which normally supplies the id, never runs without the
    // registry. With no id, no row would be recognised as the device's own.
    gs.m_GamerId = id;
    gs.BuildLeaderboardItems(CGameServices::_LeaderboardDuration::Infinite);
    const UI::CScrollViewer& list = ComponentNamed<UI::CScrollViewer>(w, "List");
    ASSERT_EQ(list.ItemCount(), 2) << "of the first three rows by score, the zero row is left out";
    const auto& clicks = ComponentNamed<marlint::UI::Modifiers::CGenericClickList>(w, "Clicks").m_ProcessGenericClicks;
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks.front()->activeSelf());
    // Checks whose button was registered: the parent of the button must be the first list item
    // itself, not the template and not another row.
    EXPECT_EQ(clicks.front()->transform().parent()->gameObject().GetComponent<CScrollViewItem>(),
              list.m_Items.front().get())
        << "the device row, ranked first, owns the edit button";
    EXPECT_FALSE(list.m_Items.back()->m_Items.front().m_Object->activeSelf()) << "another row's edit button is off";
}
