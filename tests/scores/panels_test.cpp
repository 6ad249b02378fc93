// The score and leaderboard panels: the local score list of one table with its scroll limit; the leaderboard
// panel's label, offline note and buttons; and the renaming that starts at a leaderboard row's edit button and ends,
// through the name entry and the game manager, on the device player's rows.

#include "foundation/services/mobile_name_entry.h"
#include "game/flow/dialog_manager.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/lists/swiper.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "scores/achievement_comp.h"
#include "scores/game_services.h"
#include "scores/leaderboard_comp.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"
#include "scores/local_scores_ui.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using GameServices::CGameServices;
using GameServices::CLocalScores;
using pegfall::testing::ComponentNamed;
using pegfall::testing::ObjectNamed;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

// Builds the JSON reference to a label component. The path is pasted in unescaped, so it must hold
// no quotes or backslashes.
std::string LabelRef(const std::string& path) {
    return R"({ "ref": ")" + path + R"(", "component": "marlint.UI.CBaseBitmapFont" })";
}
// Builds the child object that a LabelRef path ends in; the name given here and the last part of
// that path must match.
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}

// --- the local score list ------------------------------------------------------------------------------------------

/// The registry, the tables, a list of rows 100 apart in a visible area 550 high, and an inactive row template.
const std::string kListScene = R"({ "objects": [
  { "name": "Registry", "components": [ { "type": "CMetaData" } ] },
  { "name": "Tables", "components": [ { "type": "GameServices.CLocalScores" } ] },
  { "name": "Window", "components": [ { "type": "marlint.UI.Widgets.CSwiper" } ],
    "children": [ { "name": "Top", "position": [0, 300, 0] }, { "name": "Bottom", "position": [0, -250, 0] },
                  { "name": "Rows", "position": [0, 250, 0] } ] },
  { "name": "List", "components": [ { "type": "CLocalScoresUI", "fields": {
      "m_LocalScoreComp": { "ref": "Tables", "component": "GameServices.CLocalScores" },
      "m_PrefabParent": { "ref": "Window/Rows" },
      "m_SwiperComp": { "ref": "Window", "component": "marlint.UI.Widgets.CSwiper" },
      "m_LocalScorePrefab": { "ref": "Row", "component": "CLocalScorePrefab" },
      "m_TopPoint": { "ref": "Window/Top" }, "m_BottomPoint": { "ref": "Window/Bottom" } } } ] },
  { "name": "Row", "active": false, "components": [ { "type": "CLocalScorePrefab", "fields": {
      "m_PositionLabel": )" + LabelRef("Row/Position") +
                               R"(, "m_ScoreLabel": )" + LabelRef("Row/Score") + R"(, "m_GameTimeLabel": )" +
                               LabelRef("Row/Time") + R"(, "m_DateValueLabel": )" + LabelRef("Row/Date") +
                               R"(, "m_LevelValueLabel": )" + LabelRef("Row/Level") + R"( } } ],
    "children": [ )" + Label("Position") +
                               "," + Label("Score") + "," + Label("Time") + "," + Label("Date") + "," + Label("Level") +
                               " ] } ] }";

// Fixture with the list scene loaded and known scores in the tables. The scores of the three
// tables differ in size, so the first row alone tells which table a list was built from.
struct ScoreList {
    ScoreList() : w(RegisterEverySubsystemAndRecorders) {
        w.LoadScene(kListScene);
        RunFixedSteps(w, 2);
        // Plain pointers into the world `w`, which this struct owns; they hold only while the
        // scene's objects live.
        tables = &ComponentNamed<CLocalScores>(w, "Tables");
        list = &ComponentNamed<CLocalScoresUI>(w, "List");
        // Distinct scores per table: the all-time table holds 900 .. 0, the weekly 90 .., the daily 9 ...
        for (int i = 0; i < 10; ++i) {
            // Row 3 gets 600 here, 60 in the weekly table and 6 in the daily one. The checked at()
            // makes the fixture throw if a table has fewer than ten rows.
            tables->m_HighScoreScores.at(static_cast<std::size_t>(i)).m_Score = 900 - 100 * i;
            tables->m_WeeklyScores.at(static_cast<std::size_t>(i)).m_Score = 90 - 10 * i;
            tables->m_DailyScores.at(static_cast<std::size_t>(i)).m_Score = 9 - i;
        }
    }
    // Returns the score label's text when `score` is true, otherwise the position label's. An
    // index past the built rows throws.
    std::string Text(std::size_t row, bool score) const {
        const CLocalScorePrefab& prefab = *list->m_Prefabs.at(row);
        return (score ? prefab.m_ScoreLabel : prefab.m_PositionLabel)->m_Settings.m_UnmodifiedText;
    }
    TestWorld w;
    CLocalScores* tables = nullptr;
    CLocalScoresUI* list = nullptr;
};

} // namespace

TEST(LocalScoresUI, ShowBuildsOneRowPerTableRowFromTheNamedTableInAnyCase) {
    struct Case {
        const char* text;
        const char* firstScore;
        const char* secondScore;
    };
    // Scores are padded to seven digits. Mixed case checks that the name is matched without regard
    // to case, and "monthly" names no table, which still gives ten rows, all with zero scores.
    const std::vector<Case> cases = {
        {"daily", "0000009", "0000008"},
        {"WEEKLY", "0000090", "0000080"},
        {"HighScore", "0000900", "0000800"},
        {"monthly", "0000000", "0000000"},
    };
    // One fixture serves all the cases on purpose: from the second case on, Show has to replace
    // the rows of the case before.
    ScoreList s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.list->Show(c.text);
        ASSERT_EQ(s.list->m_Prefabs.size(), 10u) << "a second Show replaces the rows";
        EXPECT_EQ(s.Text(0, true), c.firstScore);
        EXPECT_EQ(s.Text(1, true), c.secondScore);
        EXPECT_EQ(s.Text(0, false), "1st");
        EXPECT_EQ(s.Text(1, false), "2nd");
        EXPECT_EQ(s.Text(9, false), "10th");
        // Rows run downwards 100 apart, so the row at index 3 sits at -300.
        EXPECT_FLOAT_EQ(s.list->m_Prefabs[3]->transform().localPosition().y, -300.0f);
        // The template row is inactive in the scene, so its copies have to be switched on.
        EXPECT_TRUE(s.list->m_Prefabs[3]->gameObject().activeSelf());
        // Ten rows of 100 each.
        EXPECT_FLOAT_EQ(s.list->m_ItemHeight, 1000.0f);
    }
    // The four Shows built 40 rows in all. Replaced rows may stay under the parent until a frame
    // has run, so the children are counted only after one.
    s.w.RunFrames(1);
    EXPECT_EQ(ObjectNamed(s.w, "Rows").transform().childCount(), 10) << "rows of earlier lists are destroyed";
}

TEST(LocalScoresUI, TheSwiperLimitFollowsTheVisibleHeightAndRowsGoWhenDisabled) {
    ScoreList s;
    s.list->Show("weekly");
    // The visible height and the swiper's limit are worked out during a step, so one has to run
    // after Show and again after the bottom point moves.
    RunFixedSteps(s.w, 1);
    // The distance between the two points: Top at 300 and Bottom at -250 give 550.
    EXPECT_FLOAT_EQ(s.list->m_ScreenHeight, 550.0f);
    const auto& swiper = ComponentNamed<marlint::UI::Widgets::CSwiper>(s.w, "Window");
    // Content height less visible height less one row: 1000 - 550 - 100 leaves 350 to scroll.
    EXPECT_FLOAT_EQ(swiper.m_MaxPosition.y, 1000.0f - 550.0f - 100.0f);

    // Rows that fit the visible area give no scroll room, never a limit below the start.
    ObjectNamed(s.w, "Bottom").transform().setLocalPosition(Vector3(0, -1500, 0));
    RunFixedSteps(s.w, 1);
    EXPECT_FLOAT_EQ(swiper.m_MaxPosition.y, 0.0f);

    // Disabling empties the list's own row vector at once, while the row objects are checked only
    // after a frame.
    s.list->gameObject().SetActive(false);
    EXPECT_TRUE(s.list->m_Prefabs.empty());
    s.w.RunFrames(1);
    EXPECT_EQ(ObjectNamed(s.w, "Rows").transform().childCount(), 0);
}

TEST(LocalScoresUI, ATableShorterThanItsRowCountShowsZeroRowsPastItsEnd) {
    ScoreList s;
    // Keeps the scores 9 and 8. The list still shows ten rows, so index 1 is the last one with a
    // stored score and index 2 the first beyond the table.
    s.tables->m_DailyScores.resize(2);
    s.list->Show("daily");
    ASSERT_EQ(s.list->m_Prefabs.size(), 10u);
    EXPECT_EQ(s.Text(1, true), "0000008");
    EXPECT_EQ(s.Text(2, true), "0000000");
}

// --- the leaderboard panel -----------------------------------------------------------------------------------------

namespace {

/// The services with `boards` and `internet` settings, and an inactive panel of `type` with its label, note and
/// buttons (the buttons start inactive, the note active).
std::string PanelScene(const std::string& type, const std::string& boards, const std::string& internet,
                       bool services = true) {
    // `boards` and `internet` are raw JSON pasted into the fields. Without services the whole
    // object is left out and both are ignored. The panel starts inactive so that a test decides
    // when its enabling code runs, after the services have started.
    return std::string(R"({ "objects": [
  { "name": "Registry", "components": [ { "type": "CMetaData" } ] },)") +
           (services ? R"(
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_InternetSettings": )" +
                           internet + R"(, "m_LeaderboardSettings": { "m_Leaderboards": )" + boards + R"( } } } ] },)"
                     : "") +
           R"(
  { "name": "Panel", "active": false, "components": [ { "type": "CLeaderboardComp", "fields": {
      "m_LeaderType": ")" +
           type + R"(", "m_Description": )" + LabelRef("Panel/Description") + R"(,
      "m_LoggedInNote": { "ref": "Panel/Note" }, "m_LocalLeaderboardButton": { "ref": "Panel/Local" },
      "m_GlobalLeaderboardButton": { "ref": "Panel/Global" } } } ],
    "children": [ )" +
           Label("Description") +
           R"(, { "name": "Note" }, { "name": "Local", "active": false }, { "name": "Global", "active": false } ] } ] })";
}

} // namespace

TEST(LeaderboardComp, EnablingLabelsThePanelAndPicksItsButtons) {
    // Only the first board is usable: the global one is switched off, so it must not bring up the
    // Global button for a Social panel.
    const std::string localAndOffGlobal = R"([ { "m_Name": "best", "m_Description": "Best of all", "m_Type": "Local" },
        { "m_Name": "week", "m_Type": "Global", "m_Enabled": false } ])";
    // Gives no type, and the Social case below expects it to count as a global board.
    const std::string global = R"([ { "m_Name": "week", "m_Description": "This week" } ])";
    struct Case {
        const char* type;
        std::string boards;
        bool local, global;
        const char* description;
    };
    // A Local panel turns on neither button and a World panel both, even though the global board
    // is off. A Social panel turns on just the buttons that have an enabled board. In these cases
    // the label is the first board's description whatever its type, and empty when there are no
    // boards.
    const std::vector<Case> cases = {
        {"Local", localAndOffGlobal, false, false, "Best of all"},
        {"Local", global, false, false, "This week"},
        {"World", localAndOffGlobal, true, true, "Best of all"},
        {"Social", localAndOffGlobal, true, false, "Best of all"},
        {"Social", global, false, true, "This week"},
        {"Social", "[]", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.boards);
        // Each case needs a fresh world, because the buttons and the label keep what an earlier
        // enabling did to them.
        TestWorld w(RegisterEverySubsystemAndRecorders);
        w.LoadScene(PanelScene(c.type, c.boards, R"({ "m_LocalLeaderboardOnly": true })"));
        w.RunPendingStarts();
        // The panel does its work on being enabled, so the results can be read straight after this
        // call without a step.
        ObjectNamed(w, "Panel").SetActive(true);
        EXPECT_EQ(ObjectNamed(w, "Local").activeSelf(), c.local);
        EXPECT_EQ(ObjectNamed(w, "Global").activeSelf(), c.global);
        EXPECT_EQ(ComponentNamed<marlint::UI::CBaseBitmapFont>(w, "Description").m_Settings.m_UnmodifiedText,
                  c.description);
        EXPECT_TRUE(ObjectNamed(w, "Note").activeSelf()) << "local-only services leave the note alone";
    }
}

TEST(LeaderboardComp, TheNoteShowsWhileOfflineAndAPanelWithoutServicesOnlyAppliesItsType) {
    {
        TestWorld w(RegisterEverySubsystemAndRecorders);
        // With the connection check off, the test alone decides the online flag, which is first
        // left as it is and then set by hand.
        w.LoadScene(PanelScene("World", "[]", R"({ "m_CheckConnection": false })"));
        w.RunPendingStarts();
        GameObject& panel = ObjectNamed(w, "Panel");
        panel.SetActive(true);
        EXPECT_TRUE(ObjectNamed(w, "Note").activeSelf());
        // The note is expected to change when the panel is enabled, so the panel is switched off
        // and on again around the change of the flag.
        panel.SetActive(false);
        ComponentNamed<CGameServices>(w, "Services").m_InternetSettings.m_DoWeHaveInternet = true;
        panel.SetActive(true);
        EXPECT_FALSE(ObjectNamed(w, "Note").activeSelf());
    }
    TestWorld w(RegisterEverySubsystemAndRecorders);
    // With `services` false the boards and internet arguments have no effect.
    w.LoadScene(PanelScene("World", "[]", "{}", false));
    w.RunPendingStarts();
    ObjectNamed(w, "Panel").SetActive(true);
    // The World type still turns the button on from its inactive start, while the note simply
    // keeps the active state it has in the scene.
    EXPECT_TRUE(ObjectNamed(w, "Local").activeSelf());
    EXPECT_TRUE(ObjectNamed(w, "Note").activeSelf());
}

// --- renaming from a leaderboard row -------------------------------------------------------------------------------

namespace {

/// Local-only services whose board "best" lists zero scores, a leaderboard list with an edit button on each row, the
/// name entry finishing in the game manager, and the dialog manager's "enterName".
const std::string kRenameScene = R"({ "objects": [
  { "name": "Registry", "components": [ { "type": "CMetaData" } ] },
  { "name": "Manager", "components": [ { "type": "CGameManager" } ] },
  { "name": "Dialogs", "components": [ { "type": "CDialogManager", "fields": { "m_DialogData": [
      { "m_Name": "enterName", "m_MinTimeBeforeCloseAllowed": 0, "m_DialogObjects": [ { "ref": "NameDialog" } ],
        "m_Hide": [ { "m_Object": { "ref": "NameDialog" }, "m_Type": "Disable" } ] } ] } } ] },
  { "name": "NameDialog", "active": false },
  { "name": "Entry", "components": [ { "type": "CMobileNameEntry", "fields": {
      "m_DefaultValue": "Player", "m_StashelValue": "playernameValue",
      "m_OnShowEntryMessages": [ { "m_Script": { "ref": "Dialogs", "component": "CDialogManager" },
          "m_Methods": ["ShowDialog"], "m_SelectedID": 0, "m_Arguments": "enterName" } ],
      "m_FinishEntryMessages": [ { "m_OnFinishEntryMessages": [ { "m_Script": { "ref": "Manager",
          "component": "CGameManager" }, "m_Methods": ["EnterNameCompleted"], "m_SelectedID": 0 } ] } ] } } ] },
  { "name": "Tables", "components": [ { "type": "GameServices.CLocalScores" } ] },
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": {
      "m_InternetSettings": { "m_LocalLeaderboardOnly": true, "m_CheckConnection": false },
      "m_UI": { "m_NameEntryComp": { "ref": "Entry", "component": "CMobileNameEntry" } },
      "m_Components": { "m_LocalScoresComp": { "ref": "Tables", "component": "GameServices.CLocalScores" } },
      "m_LeaderboardSettings": { "m_AllowZeroScores": true,
        "m_ScrollViewer": { "ref": "List", "component": "UI.CScrollViewer" },
        "m_Leaderboards": [ { "m_Name": "best" } ] } } } ] },
  { "name": "List", "components": [
      { "type": "UI.CScrollViewer", "fields": { "m_AnchorToTop": false, "m_ParentItem": { "ref": "List/Content" },
          "m_CameraData": { "m_UseRenderToTexture": false },
          "m_ContentTypes": [ { "ref": "Row", "component": "CScrollViewItem" } ] } } ],
    "children": [ { "name": "Content" } ] },
  { "name": "Row", "active": false, "components": [ { "type": "CScrollViewItem", "fields": { "m_ID": 0,
      "m_Size": [0, 80, 0], "m_Items": [
        { "m_Type": "Font", "m_Name": "title", "m_Object": { "ref": "Row/Title" } },
        { "m_Type": "Data", "m_Name": "editname", "m_Object": { "ref": "Row/Edit" } } ] } } ],
    "children": [ )" + Label("Title") +
                                 R"(, { "name": "Edit" } ] } ] })";

// Fixture for the rename path, with the services and the scroll list looked up once. Both pointers
// lead into `w` and stay usable as long as it keeps those objects; the list's items are replaced
// by a rebuild, so they are fetched through OwnItem when needed.
struct Renaming {
    Renaming() : w(RegisterEverySubsystemAndRecorders) {
        w.LoadScene(kRenameScene);
        // Gives the services time to settle; the test asserts that they are Idle before it builds
        // a list.
        RunFixedSteps(w, 15);
        gs = &ComponentNamed<CGameServices>(w, "Services");
        list = &ComponentNamed<UI::CScrollViewer>(w, "List");
    }
    /// The list item of the device player's row: the one whose edit part is on.
    CScrollViewItem* OwnItem() const {
        // Item 1 is the "editname" part and item 0 the "title" part, in the order of the Row
        // template's m_Items; changing that order breaks both helpers. Empty references are
        // skipped, and null is returned when no row has its edit part on.
        for (const Ref<CScrollViewItem>& item : list->m_Items)
            if (item && item->m_Items.at(1).m_Object->activeSelf()) return item.get();
        return nullptr;
    }
    // Needs an item whose first part carries a bitmap font, as the template's Title does.
    std::string Title(const CScrollViewItem& item) const {
        return item.m_Items.at(0).m_Object->GetComponent<marlint::UI::CBaseBitmapFont>()->m_Settings.m_UnmodifiedText;
    }
    TestWorld w;
    CGameServices* gs = nullptr;
    UI::CScrollViewer* list = nullptr;
};

} // namespace

TEST(Renaming, ARowsEditButtonRenamesThePlayerThroughTheEntryAndTheGameManager) {
    // The second round replaces the list's items between opening the entry and typing, so the
    // rename cannot depend on the item whose button was pressed.
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "the list rebuilt while the keyboard is open" : "the same list");
        Renaming r;
        ASSERT_EQ(r.gs->m_CurrentState, CGameServices::_State::Idle);
        // Fills the list within the call; the player's row is looked up right after it, with no
        // step between.
        r.gs->BuildLeaderboardItems(CGameServices::_LeaderboardDuration::Infinite);
        CScrollViewItem* own = r.OwnItem();
        ASSERT_NE(own, nullptr);
        // The same text as the entry's m_DefaultValue, since no name has been entered yet.
        EXPECT_EQ(r.Title(*own), "Player");

        // The keyboard opens within this call, while the dialog that the entry's show message asks
        // for is checked three steps later.
        own->EditName();
        ASSERT_NE(r.w.engine().input().keyboard(), nullptr) << "the name entry is open";
        RunFixedSteps(r.w, 3);
        EXPECT_TRUE(ObjectNamed(r.w, "NameDialog").activeSelf());
        if (rebuilt) {
            // From here `own` may point to an item that no longer exists, so it is not used again
            // until it has been looked up anew. The frame lets the replaced items go before any
            // text arrives.
            r.gs->BuildLeaderboardItems(CGameServices::_LeaderboardDuration::Infinite);
            r.w.RunFrames(1);
        }
        // The text arrives 0.05 s into the run and the 0.2 s below leave time for the finish
        // message to reach the game manager, which closes the dialog and passes the name on.
        r.w.ScriptInput(R"({ "events": [ { "at": 0.05, "text": "Zed42" } ] })");
        r.w.RunSeconds(0.2);

        EXPECT_FALSE(ObjectNamed(r.w, "NameDialog").activeSelf()) << "the game manager hid \"enterName\"";
        // The key is the entry's m_StashelValue from the scene.
        EXPECT_EQ(PlayerPrefs::GetString("playernameValue"), "Zed42");
        // The name has to reach both the board's stored row and the visible list item, so each is
        // checked on its own.
        EXPECT_EQ(r.gs->FindLeaderboard("best")->PlayerRow()->m_Name, "Zed42");
        // Looked up again in both rounds, because updating the list may have replaced the item.
        own = r.OwnItem();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(r.Title(*own), "Zed42") << "the list shows the new name";
        // No row may still be waiting for its new name once the rename is done.
        EXPECT_FALSE(r.gs->ScrollViewItemToUpdate());
        // Checked last so that it covers the whole rename, from the button to the updated list.
        EXPECT_EQ(platform::DroppedFaultCount(), 0);
    }
}
// --- the achievement panel -----------------------------------------------------------------------------------------

TEST(AchievementComp, CountsVisibleCompletedAchievementsAndAllPoints) {
    // The four achievements carry 10, 20, 40 and 80 points, so every sum shows which of them went
    // into it: 30 is "a" and "b", 70 adds the internal one, and any total of 80 or more would have
    // to include the disabled one.
    TestWorld w(RegisterEverySubsystemAndRecorders);
    w.LoadScene(R"({ "objects": [
  { "name": "Services", "components": [ { "type": "GameServices.CGameServices", "fields": { "m_Achievements": {
      "m_Enabled": false, "m_Data": [
        { "m_ID": "a", "m_Points": 10, "m_Completed": true },
        { "m_ID": "b", "m_Points": 20 },
        { "m_ID": "hidden", "m_Points": 40, "m_Completed": true, "m_Internal": true },
        { "m_ID": "off", "m_Points": 80, "m_Completed": true, "m_Enabled": false } ] } } } ] },
  { "name": "Panel", "active": false, "components": [ { "type": "CAchievementComp", "fields": {
      "m_CompletedLabel": )" +
                LabelRef("Panel/Completed") + R"(, "m_PointsLabel": )" + LabelRef("Panel/Points") + R"( } } ],
    "children": [ )" +
                Label("Completed") + "," + Label("Points") + " ] } ] }");
    w.RunPendingStarts();
    // Enabling the panel does the counting and fills both labels; the services have already
    // started by then.
    ObjectNamed(w, "Panel").SetActive(true);
    const CAchievementComp& panel = ComponentNamed<CAchievementComp>(w, "Panel");
    // Three entries are marked completed, but "hidden" is internal and "off" is disabled, which
    // leaves "a".
    EXPECT_EQ(panel.AchievementsCompleted(), 1) << "the internal achievement is not counted";
    EXPECT_EQ(panel.TotalAchievements(), 4);
    EXPECT_EQ(panel.m_TotalPoints, 30);
    EXPECT_EQ(panel.m_CompletedPoints, 10);
    // Reads the label anew on each call, so the same lambda can show later that a text has not
    // changed.
    const auto text = [&](const char* name) {
        return ComponentNamed<marlint::UI::CBaseBitmapFont>(w, name).m_Settings.m_UnmodifiedText;
    };
    // The list holds no items (no scroll list), so the visible total of the achievements is 0.
    EXPECT_EQ(text("Completed"), "Completed 1 of 0 ( 2 )");
    EXPECT_EQ(text("Points"), "Points 10 out of 70") << "the points total includes the internal achievement's";

    // Looked up again because `panel` is a const reference; both refer to the same component, so
    // the checks below see the new counts.
    ComponentNamed<CAchievementComp>(w, "Panel").PreCalcAchievements();
    EXPECT_EQ(panel.TotalAchievements(), 2);
    // Counting starts afresh on each call: the points stay at 30 and do not grow to 60.
    EXPECT_EQ(panel.m_TotalPoints, 30);
    EXPECT_EQ(text("Completed"), "Completed 1 of 0 ( 2 )") << "no label changes";
}
