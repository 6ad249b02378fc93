// The table's score area (the clamp, the count-up, the ball counter, the per-hole counters), the last-dropped list,
// the score pop-up's colour and the scrolling table name.

#include "foundation/register.h"
#include "game/flow/register_flow.h"
#include "game/flow/select_plinko_table.h"
#include "game/register.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/scoring/score_lozenge.h"
#include "game/scoring/text_scroll.h"
#include "game/table/pinball_kit.h"
#include "interaction/modifiers/transform_animators.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using pegfall::testing::ObjectAt;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;

namespace {

template <class T> T& Get(TestWorld& w, const std::string& path) {
    return pegfall::testing::ComponentAt<T>(w, path);
}

/// The text last given to a label.
std::string TextOf(TestWorld& w, const std::string& path) {
    return Get<CBaseBitmapFont>(w, path).m_Settings.m_UnmodifiedText;
}

bool Active(TestWorld& w, const std::string& path) {
    return ObjectAt(w, path).activeSelf();
}

// One child object carrying just a text label. LabelRef with the full path, such as Score/S0, is
// what connects it to a field.
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}

std::string LabelRef(const std::string& path) {
    return R"({ "ref": ")" + path + R"(", "component": "marlint.UI.CBaseBitmapFont" })";
}

/// A score area with two score labels, its bonus, multiplier and ball-count labels, the infinite icon, a name
/// scroller, two per-hole counters and a random-value updater of two entries; and a last-dropped list of three
/// labels. `scoreFields` adds fields to the score area.
std::string ScoreScene(const std::string& scoreFields = "") {
    // scoreFields is pasted straight after the last field, so it has to begin with a comma. The
    // updater is disabled, so its two values stay as written: 40 for an entry with a value and -1
    // for one that could not be drawn, which the counter cases rely on.
    return R"({ "objects": [
      { "name": "Drawn", "components": [ { "type": "CLastDroppedUI", "fields": {
          "m_ValueLabels": [ )" +
           LabelRef("Drawn/V0") + "," + LabelRef("Drawn/V1") + "," + LabelRef("Drawn/V2") + R"( ] } } ],
        "children": [ )" +
           Label("V0") + "," + Label("V1") + "," + Label("V2") + R"( ] },
      { "name": "Values", "components": [ { "type": "CRNGValuesUpdater", "enabled": false, "fields": {
          "m_ValueObjects": [ { "m_DefaultValue": 40 }, { "m_DefaultValue": -1 } ] } } ] },
      { "name": "Score", "components": [ { "type": "CScoreArea", "fields": {
          "m_ScoreValueLabels": [ )" +
           LabelRef("Score/S0") + "," + LabelRef("Score/S1") + R"( ],
          "m_BonusScoreValueLabel": )" +
           LabelRef("Score/Bonus") + R"(,
          "m_MultiplierLabel": )" +
           LabelRef("Score/Multiplier") + R"(,
          "m_BallCountLabel": )" +
           LabelRef("Score/Balls") + R"(,
          "m_InfiniteIcon": { "ref": "Score/Infinite" },
          "m_GameNameLabel": { "ref": "Score/Name", "component": "CTextScroll" },
          "m_RNGComp": { "ref": "Values", "component": "CRNGValuesUpdater" },
          "m_SingleLabelCounters": [ { "m_Name": "left", "m_ValueLabel": )" +
           LabelRef("Score/C0") + R"( }, { "m_Name": "right", "m_ValueLabel": )" + LabelRef("Score/C1") + R"( } ],
          "m_LastDroppedUIComp": { "ref": "Drawn", "component": "CLastDroppedUI" } )" +
           scoreFields + R"( } } ],
        "children": [ )" +
           Label("S0") + "," + Label("S1") + "," + Label("Bonus") + "," + Label("Multiplier") + "," + Label("Balls") +
           "," + Label("C0") + "," + Label("C1") + R"(,
          { "name": "Infinite" },
          { "name": "Name", "components": [ { "type": "marlint.UI.CBaseBitmapFont" },
              { "type": "CTextScroll", "fields": { "m_BitmapFont": )" +
           LabelRef("Score/Name") + R"( } } ] } ] } ] })";
}

} // namespace

// --- adding points ----------------------------------------------------------------------------------------------

TEST(ScoreArea, AddToScoreClampsTheGameScoreAndPassesThePointsAsGiven) {
    struct Case {
        int start;
        int points;
        bool toList;
        int score;
    };
    // The stored score stays within 0 to 999999. 999989 + 50 would be 1000039 and is cut to the
    // top; 20 - 30 is -10 and becomes 0. 10 + INT_MAX does not fit an int, while 5 + INT_MIN does
    // and is just far below zero.
    const Case cases[] = {
        {0, 50, true, 50},
        {999989, 50, true, 999999}, // ten below the top plus 50
        {20, -30, true, 0},         // a negative item value
        {999999, 1, false, 999999},
        {10, INT_MAX, true, 999999}, // a huge gain clamps to the top instead of wrapping below zero
        {5, INT_MIN, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " points " + std::to_string(c.points));
        TestWorld w(RegisterEverySubsystem);
        // With counting up switched off, the labels show the new total at once, so no frame has to
        // run before the checks.
        w.LoadScene(ScoreScene(R"(, "m_IncrementScore": false)"));
        CScoreArea& area = Get<CScoreArea>(w, "Score");
        area.m_GameScore = c.start;

        area.AddToScore(c.points, c.toList);

        EXPECT_EQ(area.m_GameScore, c.score);
        // With nothing to count up, the start of the count jumps to the new score too.
        EXPECT_EQ(area.m_PreviousScore, c.score);
        EXPECT_EQ(TextOf(w, "Score/S0"), std::to_string(c.score));
        EXPECT_EQ(TextOf(w, "Score/S1"), std::to_string(c.score));
        // The bonus shows the points given, even where the clamp kept the score lower.
        EXPECT_EQ(TextOf(w, "Score/Bonus"), std::to_string(c.points));
        EXPECT_TRUE(Active(w, "Score/Bonus"));
        // The list also takes the points unclamped, so the case with -30 expects -30 in it; it
        // stays empty when the caller asks for no entry.
        const std::vector<int> listed = c.toList ? std::vector<int>{c.points} : std::vector<int>{};
        EXPECT_EQ(Get<CLastDroppedUI>(w, "Drawn").m_Scores, listed);
    }
}

TEST(ScoreArea, WithoutALastDroppedListPointsStillCount) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ScoreScene(R"(, "m_IncrementScore": false)"));
    CScoreArea& area = Get<CScoreArea>(w, "Score");
    // The call below still asks for a list entry, so adding points and fading off both have to
    // cope with a missing list. FadeOff has no result to check here; getting through it is the
    // point.
    area.m_LastDroppedUIComp = nullptr;
    area.AddToScore(70, true);
    EXPECT_EQ(area.m_GameScore, 70);
    area.FadeOff();
}

// --- counting up ------------------------------------------------------------------------------------------------

class ScoreCountUp : public ::testing::Test {
protected:
    // Scores count up here because the scene leaves m_IncrementScore at its default. The straight
    // curve from (0, 0) to (1, 1) makes the share counted equal to the seconds passed, so the
    // expected numbers can be worked out by hand.
    void SetUp() override {
        w.LoadScene(ScoreScene());
        area().m_IncrementCurve = AnimationCurve::Linear(0, 0, 1, 1);
    }
    CScoreArea& area() { return Get<CScoreArea>(w, "Score"); }
    int Shown() { return std::stoi(TextOf(w, "Score/S0")); }

    TestWorld w{RegisterEverySubsystem};
};

TEST_F(ScoreCountUp, AGainAfterASecondShowsInFullOnTheNextStep) {
    // Waits past the one second that a count takes. The curve has then reached its end, so the
    // start of the next count moves to the new score at once and nothing is left to count.
    w.RunSeconds(1.1);
    area().AddToScore(100, false);
    EXPECT_EQ(area().m_PreviousScore, 100);
    // The label follows on the next step. A frame of 1/60 s is shorter than a fixed step of 0.02
    // s, so two frames make sure that one has run.
    w.RunFrames(2);
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(TextOf(w, "Score/S1"), "100");
}

TEST_F(ScoreCountUp, AGainHalfASecondLaterCountsTheRestUpOverTheNextSecond) {
    // A timer of 5 is past the one-second count, so the first 100 points are shown in full and
    // give the second gain a settled starting point.
    area().m_IncrementScoreTimer = 5;
    area().AddToScore(100, false);
    w.RunFrames(2);
    EXPECT_EQ(Shown(), 100);
    area().m_IncrementScoreTimer = 0.5f;
    area().AddToScore(101, false);
    // The start of the count moves halfway from 100 toward 201.
    EXPECT_EQ(area().m_GameScore, 201);
    // At 0.5 s the curve gives 0.5: 100 + 0.5 x (201 - 100) = 150.5, stored as 150.
    EXPECT_EQ(area().m_PreviousScore, 150);

    w.RunFrames(2);
    int last = Shown();
    EXPECT_GE(last, 150);
    bool sawBetween = false;
    // With the two frames above this makes 50 frames, about 0.83 s, so the count must still be
    // short of 201 at the end of the loop.
    for (int frame = 0; frame < 48; ++frame) { // 0.8 s
        w.RunFrames(1);
        const int shown = Shown();
        EXPECT_GE(shown, last);
        EXPECT_LT(shown, 201);
        // Without this, a label that stood at 150 and then jumped to 201 would pass too.
        sawBetween = sawBetween || (shown > 150 && shown < 201);
        last = shown;
    }
    EXPECT_TRUE(sawBetween);
    // Takes the total to about 1.08 s, just past the end of the count; the start of the count then
    // catches up with the score.
    w.RunSeconds(0.25);
    EXPECT_EQ(Shown(), 201);
    EXPECT_EQ(area().m_PreviousScore, 201);
}

// --- new game and balls -----------------------------------------------------------------------------------------

TEST(ScoreArea, NewGameResetsTheLabelsAndTheBallCounterStopsAtZero) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ScoreScene(R"(, "m_IncrementScore": false)"));
    CScoreArea& area = Get<CScoreArea>(w, "Score");
    area.AddToScore(300, true);
    // Raises the first counter to 1, so that the 0 expected after the restart proves a reset.
    area.AddToSingleValue("0");

    area.SetInitialBallCount(2);
    EXPECT_EQ(TextOf(w, "Score/Balls"), "2");
    // One more deduction than there are balls: the third must leave 0 and not go to -1.
    for (int i = 0; i < 3; ++i)
        area.DeductBall();
    EXPECT_EQ(area.m_CurrentBallCount, 0);
    EXPECT_EQ(TextOf(w, "Score/Balls"), "0");
    EXPECT_FALSE(area.AnyBallsLeft());

    // Off and on again: the score goes on disable, the labels on enable; without a table selection the ball count
    // of the last game stays.
    ObjectAt(w, "Score").SetActive(false);
    EXPECT_EQ(area.m_GameScore, 0);
    ObjectAt(w, "Score").SetActive(true);
    EXPECT_EQ(area.m_PreviousScore, 0);
    // The count returns to the 2 given to SetInitialBallCount, not to the 0 it had reached.
    EXPECT_EQ(area.m_CurrentBallCount, 2);
    EXPECT_TRUE(area.AnyBallsLeft());
    EXPECT_EQ(TextOf(w, "Score/S0"), "0");
    EXPECT_EQ(TextOf(w, "Score/S1"), "0");
    EXPECT_EQ(TextOf(w, "Score/Bonus"), " ");
    EXPECT_EQ(TextOf(w, "Score/Multiplier"), "1");
    EXPECT_EQ(TextOf(w, "Score/Balls"), "2");
    EXPECT_EQ(area.m_SingleLabelCounters[0].m_Amount, 0);
    EXPECT_EQ(TextOf(w, "Score/C0"), "0");
}

TEST(ScoreArea, NewGameReadsTheBallCountAndInfiniteBallsFromTheSelection) {
    TestWorld w(RegisterEverySubsystem);
    // The selection keeps infinite balls in the preferences; a stored choice wins over the scene's.
    PlayerPrefs::SetString("plinkoInfiniteBalls", "1");
    // Holds what the score area reads from outside: a manager that leads to the selection, and the
    // selection with its ball count typed as text.
    w.LoadScene(R"({ "objects": [
      { "name": "Manager", "components": [ { "type": "CGameManager", "fields": {
          "m_PlinkoSelectionComp": { "ref": "Selection", "component": "CSelectPlinkoTable" } } } ] },
      { "name": "Selection", "components": [ { "type": "CSelectPlinkoTable", "fields": {
          "m_HowManyBallsEditBox": { "ref": "Selection/Balls", "component": "marlint.UI.Widgets.CEditBox" },
          "m_InfiniteBallsAllowed": true } } ],
        "children": [ { "name": "Balls", "components": [ { "type": "marlint.UI.Widgets.CEditBox",
          "fields": { "m_TextSettings": { "m_Text": "7" } } } ] } ] } ] })");
    w.RunFrames(1);
    // A table kit with a current table; its own moments stay off.
    GameObject* kitObject = w.Create("Kit");
    CPinballKit* kit = kitObject->AddComponent<CPinballKit>();
    kit->setEnabled(false);
    // With the component disabled its own handlers do not run, so the shared instance and the
    // current table are set by hand.
    CPinballKit::Instance = kit;
    kit->m_CurrentTableUI = std::make_shared<CPinballKit::CGameDataUI>();
    kit->m_CurrentTableUI->m_Name = "Classic";

    // Additive loading keeps the manager, the selection and the kit; a normal load would replace
    // them before the score area could read them.
    w.LoadScene(ScoreScene(R"(, "m_IncrementScore": false)"), LoadSceneMode::Additive);
    CScoreArea& area = Get<CScoreArea>(w, "Score");
    EXPECT_EQ(area.m_InitialBalls, 7);
    EXPECT_EQ(area.m_CurrentBallCount, 7);
    EXPECT_EQ(TextOf(w, "Score/Balls"), "7");
    // The scrolling window is ten characters wide and starts with nine spaces, so only the first
    // letter of CLASSIC shows.
    EXPECT_EQ(TextOf(w, "Score/Name"), "         C");
    // The count is still read and written as 7 while infinite balls are on; only its label gives
    // way to the icon.
    EXPECT_FALSE(Active(w, "Score/Balls"));
    EXPECT_TRUE(Active(w, "Score/Infinite"));

    Get<CSelectPlinkoTable>(w, "Selection").m_InfiniteBallsAllowed = false;
    area.ResetUI();
    EXPECT_TRUE(Active(w, "Score/Balls"));
    EXPECT_FALSE(Active(w, "Score/Infinite"));
}

// --- per-hole counters ------------------------------------------------------------------------------------------

TEST(ScoreArea, PerHoleCountersAddOnesOrTheCurrentHoleValue) {
    struct Case {
        const char* method;
        const char* argument;
        int left;
        int right;
    };
    // AddToSingleValue takes a counter index and adds 1. AddValueToSingleCounter takes a counter
    // index and an updater entry, so 1,0 adds entry 0's value, 40, to the second counter. An index
    // out of range, text that is no number or a missing second field leaves both counters at 0.
    const Case cases[] = {
        {"AddToSingleValue", "1", 0, 1},
        {"AddToSingleValue", " 0 ", 1, 0},
        {"AddToSingleValue", "2", 0, 0}, // past the end
        {"AddToSingleValue", "-1", 0, 0},
        {"AddToSingleValue", "one", 0, 0},
        {"AddValueToSingleCounter", "1,0", 0, 40},
        {"AddValueToSingleCounter", "0,0,9", 40, 0}, // further fields are not read
        {"AddValueToSingleCounter", "0,1", 0, 0},    // a value that could not be drawn adds nothing
        {"AddValueToSingleCounter", "0,2", 0, 0},
        {"AddValueToSingleCounter", "2,0", 0, 0},
        {"AddValueToSingleCounter", "0", 0, 0},
        {"AddValueToSingleCounter", "a,b", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + "(\"" + c.argument + "\")");
        TestWorld w(RegisterEverySubsystem);
        w.LoadScene(ScoreScene());
        ObjectAt(w, "Score").SendMessage(c.method, Arg(std::string(c.argument)));
        CScoreArea& area = Get<CScoreArea>(w, "Score");
        EXPECT_EQ(area.m_SingleLabelCounters[0].m_Amount, c.left);
        EXPECT_EQ(area.m_SingleLabelCounters[1].m_Amount, c.right);
        EXPECT_EQ(TextOf(w, "Score/C0"), std::to_string(c.left));
        EXPECT_EQ(TextOf(w, "Score/C1"), std::to_string(c.right));
    }
}

// --- the last-dropped list --------------------------------------------------------------------------------------

TEST(LastDroppedUI, KeepsThe249NewestValuesNewestFirst) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ScoreScene());
    CLastDroppedUI& list = Get<CLastDroppedUI>(w, "Drawn");

    list.AddScore(7);
    EXPECT_EQ(TextOf(w, "Drawn/V0"), "7");
    EXPECT_TRUE(Active(w, "Drawn/V0"));
    // Labels without a value are switched off, not blanked.
    EXPECT_FALSE(Active(w, "Drawn/V1"));
    EXPECT_FALSE(Active(w, "Drawn/V2"));

    // Removes the 7 from above so that the count below starts from an empty list.
    list.ClearScoreArray();
    for (int value = 1; value <= 300; ++value)
        list.AddScore(value);
    // Of 300 values the newest 249 remain, so the oldest one kept is 300 - 249 + 1 = 52, and 51 is
    // the last one to have been pushed out.
    ASSERT_EQ(list.m_Scores.size(), 249u);
    EXPECT_EQ(list.m_Scores.front(), 300);
    EXPECT_EQ(list.m_Scores.back(), 52);
    EXPECT_EQ(TextOf(w, "Drawn/V0"), "300");
    EXPECT_EQ(TextOf(w, "Drawn/V1"), "299");
    EXPECT_EQ(TextOf(w, "Drawn/V2"), "298");
    EXPECT_TRUE(list.IsValueInList(52));
    EXPECT_FALSE(list.IsValueInList(51));

    // Enabling it again starts a new list.
    ObjectAt(w, "Drawn").SetActive(false);
    ObjectAt(w, "Drawn").SetActive(true);
    EXPECT_TRUE(list.m_Scores.empty());
    EXPECT_FALSE(Active(w, "Drawn/V0"));
    EXPECT_FALSE(list.IsValueInList(300));
}

// Walks the tab through Closing, Closed and Opening back to Open. No frames run: the end of each
// animation is reported by sending TabAnimFinished by hand. Both animations play forwards to close
// and backwards to open.
TEST(LastDroppedUI, TheTabClosesAndOpensThroughItsAnimations) {
    using marlint::UI::Modifiers::CRotateTransformAnimate;
    using marlint::UI::Modifiers::CTransformAnimate;
    using Tab = CLastDroppedUI::_TabState;
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(R"({ "objects": [ { "name": "Tab", "components": [
        { "type": "marlint.UI.Modifiers.CTransformAnimate" },
        { "type": "marlint.UI.Modifiers.CRotateTransformAnimate" },
        { "type": "CLastDroppedUI", "fields": {
            "m_MoveAnimComp": { "ref": "Tab", "component": "marlint.UI.Modifiers.CTransformAnimate" },
            "m_ArrowRotateAnimComp": { "ref": "Tab", "component": "marlint.UI.Modifiers.CRotateTransformAnimate" }
        } } ] } ] })");
    CLastDroppedUI& list = Get<CLastDroppedUI>(w, "Tab");
    CTransformAnimate& move = Get<CTransformAnimate>(w, "Tab");
    CRotateTransformAnimate& arrow = Get<CRotateTransformAnimate>(w, "Tab");
    GameObject& tab = ObjectAt(w, "Tab");

    tab.SendMessage("CheckAnimTab");
    EXPECT_EQ(list.m_TabState, Tab::Closing);
    EXPECT_FALSE(move.m_Flags.m_PlayBackwards);
    EXPECT_FALSE(arrow.m_Backwards);
    tab.SendMessage("CheckAnimTab"); // ignored while moving
    EXPECT_EQ(list.m_TabState, Tab::Closing);
    tab.SendMessage("TabAnimFinished");
    EXPECT_EQ(list.m_TabState, Tab::Closed);

    tab.SendMessage("CheckAnimTab");
    EXPECT_EQ(list.m_TabState, Tab::Opening);
    EXPECT_TRUE(move.m_Flags.m_PlayBackwards);
    EXPECT_TRUE(arrow.m_Backwards);
    tab.SendMessage("TabAnimFinished");
    EXPECT_EQ(list.m_TabState, Tab::Open);
    // A report that arrives while the tab already stands open changes nothing.
    tab.SendMessage("TabAnimFinished");
    EXPECT_EQ(list.m_TabState, Tab::Open);
}

// --- the score pop-up -------------------------------------------------------------------------------------------

TEST(ScoreLozenge, TakesTheColourOfItsMultiplierElseTheFirst) {
    const Color white{1, 1, 1, 1};
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    struct Case {
        bool withColours;
        float multiplier;
        Color colour;
    };
    // The multiplier has to match an entry exactly: 2 finds green, while 3 and 2.5 find nothing
    // and take the first colour, red. With an empty list the sprite keeps white.
    const Case cases[] = {{true, 2, green}, {true, 1, red}, {true, 3, red}, {true, 2.5f, red}, {false, 2, white}};
    for (const Case& c : cases) {
        SCOPED_TRACE("multiplier " + std::to_string(c.multiplier));
        TestWorld w(RegisterEverySubsystem);
        const std::string colours = c.withColours ? R"([ { "m_Multiplier": 1, "m_Colour": [1, 0, 0, 1] },
                                                        { "m_Multiplier": 2, "m_Colour": [0, 1, 0, 1] } ])"
                                                  : "[]";
        w.LoadScene(R"({ "objects": [ { "name": "Pop", "components": [ { "type": "CScoreLozenge", "fields": {
            "m_Lozenge": { "ref": "Pop/Back", "component": "marlint.UI.CSprite" },
            "m_ScoreValue": { "ref": "Pop/Value", "component": "marlint.UI.CBaseBitmapFont" },
            "m_MultiplierColours": )" +
                    colours + R"( } } ],
          "children": [ { "name": "Back", "components": [ { "type": "marlint.UI.CSprite" } ] },
                        { "name": "Value", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] } ] })");

        Get<CScoreLozenge>(w, "Pop").SetValue("20", c.multiplier);

        const Color got = Get<marlint::UI::CSprite>(w, "Pop/Back").m_ColourAndMaterial.m_Colour;
        EXPECT_EQ(got.r, c.colour.r);
        EXPECT_EQ(got.g, c.colour.g);
        EXPECT_EQ(got.b, c.colour.b);
        EXPECT_EQ(TextOf(w, "Pop/Value"), "20");
    }
}

// --- the scrolling name -----------------------------------------------------------------------------------------

TEST(TextScroll, ScrollsTheUpperCasedNameThroughTheWindowInACycle) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ScoreScene());
    CTextScroll& scroll = Get<CTextScroll>(w, "Score/Name");
    scroll.setEnabled(false);
    scroll.m_UpdateTimer = 0; // one character per call

    scroll.SetAndResetName("Classic");
    const std::string pad(9, ' ');
    // The padded name, 9 + 7 + 9 = 25 characters, is stored twice. At offset 24 the ten-character
    // window reads positions 24 to 33, past the end of the first copy, and the second copy
    // supplies them without wrapping.
    const std::string working = pad + "CLASSIC" + pad + pad + "CLASSIC" + pad;
    EXPECT_EQ(scroll.m_CalculatedText, working);
    EXPECT_EQ(scroll.m_TotalStringWidth, 25);
    EXPECT_EQ(TextOf(w, "Score/Name"), "         C");
    // Step 25 comes back to offset 0, which step % 25 covers and the check after the loop
    // confirms.
    for (int step = 1; step <= 25; ++step) {
        scroll.FixedUpdate();
        EXPECT_EQ(TextOf(w, "Score/Name"), working.substr(step % 25, 10)) << "step " << step;
    }
    EXPECT_EQ(scroll.m_TextOffset, 0);

    // A name too short to scroll stays put; the window is what there is.
    scroll.m_MaxTextLength = 40;
    scroll.SetAndResetName("");
    // The limit is now 40 characters, but the text for an empty name has only 8 spaces to show, so
    // the label gets those and no more.
    EXPECT_EQ(TextOf(w, "Score/Name"), std::string(8, ' '));
    scroll.FixedUpdate();
    EXPECT_EQ(scroll.m_TextOffset, 0);
}

TEST(TextScroll, StepsOnceTheTimerReachesItsTime) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ScoreScene());
    CTextScroll& scroll = Get<CTextScroll>(w, "Score/Name");
    scroll.SetAndResetName("Classic");
    // 0.15 s per character at 0.02 s steps: a character every eighth step.
    w.RunSeconds(2.0);
    // 2 s are 100 steps, and 100 / 8 = 12.5 gives 12 characters. The eight comes from 0.15 / 0.02
    // = 7.5, rounded up because a character moves only on a whole step.
    EXPECT_EQ(scroll.m_TextOffset, 12);
    // Twice the speed: a character every fourth step.
    scroll.m_Speed = 2;
    // Setting the name again puts the offset back to 0; otherwise the next 12 characters would add
    // to those already scrolled. Now 0.075 / 0.02 = 3.75 makes 4 steps, and 50 / 4 = 12.5 again
    // gives 12.
    scroll.SetAndResetName("Classic");
    w.RunSeconds(1.0);
    EXPECT_EQ(scroll.m_TextOffset, 12);
}
