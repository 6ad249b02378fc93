// Random hole values: the single-precision draw, the spreads by bias and evenly, draws without duplicates against the
// board and the collected values, the designed values when random values are off, the re-draw timers and forced
// re-draws.

#include "foundation/register.h"
#include "game/flow/register_flow.h"
#include "game/register.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;
using Bias = CRNGValuesUpdater::_ValueBias;

namespace {

/// One entry of the updater and the item it controls.
struct Entry {
    std::string bias = "Low";
    /// "light", "hole" or "" (no item).
    std::string kind = "light";
    // Goes into m_DefaultValue, the same field a draw later overwrites, so it is the designed
    // value only until the first draw.
    int value = 1;
    /// The item's own score before the updater runs.
    int itemScore = 0;
};

// Settings of one scene. The range limits are strings because they become the text of edit boxes,
// and equal timerMin and timerMax make the re-draw interval fixed.
struct Options {
    bool screen = true;
    bool rng = true;
    bool duplicates = true;
    bool evenSpread = false;
    bool spreadShown = true;
    std::string minimum = "1";
    std::string maximum = "10";
    float timerMin = 1;
    float timerMax = 1;
    std::vector<Entry> entries;
};

// Builds a switch object. The preference key carries the switch's name, so the switches of a scene
// do not share one stored state. With active false the object exists but is hidden, which is a
// different case from a switch that is Off.
std::string Toggle(const std::string& name, bool on, bool active = true) {
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [ { "type": "marlint.UI.Widgets.CToggle", "fields": { "m_State": ")" +
           (on ? "On" : "Off") + R"(", "m_PlayerPrefVar": "test.)" + name + R"(" } } ] })";
}

std::string Box(const std::string& name, const std::string& text) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.Widgets.CEditBox", "fields": {
        "m_TextSettings": { "m_Text": ")" +
           text + R"(" } } } ] })";
}

std::string Ref(const std::string& path, const std::string& component) {
    return R"({ "ref": ")" + path + R"(", "component": ")" + component + R"(" })";
}

// The path from the scene root. Scene names the object itself just Item0, Item1 and so on under
// Board, so the two spellings have to change together.
std::string ItemName(std::size_t i) {
    return "Board/Item" + std::to_string(i);
}

/// The selection screen with its switches and range boxes, a last-dropped list, the board's items, and the table
/// object (inactive) carrying the updater.
std::string Scene(const Options& o) {
    std::string items;
    std::string entries;
    for (std::size_t i = 0; i < o.entries.size(); ++i) {
        const Entry& e = o.entries[i];
        const std::string name = "Item" + std::to_string(i);
        // Every kind other than hole builds a light. An entry with an empty kind therefore still
        // puts a light on the board, but gets no reference to it below and so controls no item.
        const std::string type = e.kind == "hole" ? "CHole" : "CLight";
        if (!items.empty()) items += ",";
        items += R"({ "name": ")" + name + R"(", "components": [ { "type": ")" + type + R"(", "fields": {
            "m_Score": )" +
                 std::to_string(e.itemScore) + R"(, "m_ValueLabel": )" +
                 Ref(ItemName(i) + "/Label", "marlint.UI.CBaseBitmapFont") + R"( } } ],
          "children": [ { "name": "Label", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] } ] })";
        if (!entries.empty()) entries += ",";
        entries += R"({ "m_ValueBias": ")" + e.bias + R"(", "m_DefaultValue": )" + std::to_string(e.value);
        if (e.kind == "light") entries += R"(, "m_LightComp": )" + Ref(ItemName(i), "CLight");
        if (e.kind == "hole") entries += R"(, "m_HoleComp": )" + Ref(ItemName(i), "CHole");
        entries += " }";
    }
    const std::string screen = o.screen ? Ref("Options", "CSelectPlinkoTable") : "null";
    // The table object starts inactive so that loading does not run the updater's enable handler.
    // A case can then fill the collected list first and choose the moment of the first draw with
    // Show().
    return R"({ "objects": [
      { "name": "Options", "components": [ { "type": "CSelectPlinkoTable", "fields": {
          "m_RNGToggle": )" +
           Ref("Options/Rng", "marlint.UI.Widgets.CToggle") + R"(,
          "m_DuplicatesAllowedToggle": )" +
           Ref("Options/Dups", "marlint.UI.Widgets.CToggle") + R"(,
          "m_NumberSpreadToggle": )" +
           Ref("Options/Spread", "marlint.UI.Widgets.CToggle") + R"(,
          "m_MinimumNumberEditBox": )" +
           Ref("Options/Min", "marlint.UI.Widgets.CEditBox") + R"(,
          "m_MaximumNumberEditBox": )" +
           Ref("Options/Max", "marlint.UI.Widgets.CEditBox") + R"( } } ],
        "children": [ )" +
           Toggle("Rng", o.rng) + "," + Toggle("Dups", o.duplicates) + "," +
           Toggle("Spread", o.evenSpread, o.spreadShown) + "," + Box("Min", o.minimum) + "," + Box("Max", o.maximum) +
           R"( ] },
      { "name": "Drawn", "components": [ { "type": "CLastDroppedUI" } ] },
      { "name": "Board", "children": [ )" +
           items + R"( ] },
      { "name": "Table", "active": false, "components": [ { "type": "CRNGValuesUpdater", "fields": {
          "m_MinMaxChangeTimer": [ )" +
           std::to_string(o.timerMin) + ", " + std::to_string(o.timerMax) + R"( ],
          "m_LastDroppedUIComp": )" +
           Ref("Drawn", "CLastDroppedUI") + R"(,
          "m_PlinkoSelectScreenComp": )" +
           screen + R"(,
          "m_ValueObjects": [ )" +
           entries + R"( ] } } ] } ] })";
}

/// A world with the scene of `options`; Show() enables the table and with it the updater.
class Table {
public:
    explicit Table(const Options& options) : m_world(RegisterEverySubsystem) {
        m_world.LoadScene(Scene(options));
        // The search has to include inactive objects, which is what true asks for, because the
        // table is still switched off here.
        m_updater = m_world.world().FindObjectOfType<CRNGValuesUpdater>(true);
    }

    void Show() { m_updater->gameObject().SetActive(true); }
    TestWorld& w() { return m_world; }
    CRNGValuesUpdater& updater() { return *m_updater; }
    CLastDroppedUI& drawn() { return *m_world.world().Find("Drawn")->GetComponent<CLastDroppedUI>(); }
    CBaseItem& item(std::size_t i) { return *m_world.world().Find(ItemName(i))->GetComponent<CBaseItem>(); }
    int score(std::size_t i) { return item(i).m_Score; }
    std::string label(std::size_t i) {
        return m_world.world()
            .Find(ItemName(i) + "/Label")
            ->GetComponent<marlint::UI::CBaseBitmapFont>()
            ->m_Settings.m_UnmodifiedText;
    }
    // Reads the entry's current value, not the item's. A draw writes m_DefaultValue and the item's
    // m_Score, so comparing value() with score() shows whether the two stay in step.
    int value(std::size_t i) { return updater().m_ValueObjects.at(i).m_DefaultValue; }

private:
    TestWorld m_world;
    CRNGValuesUpdater* m_updater = nullptr;
};

} // namespace

// --- the draw ---------------------------------------------------------------------------------------------------

TEST(RNGValues, APercentageBecomesAValueInSinglePrecision) {
    struct Case {
        int percentage;
        int minimum;
        int maximum;
        int value;
    };
    // The percentage is taken of the number of values in the range, the minimum is added and the
    // fraction is dropped: 48% of 1..10 is 4.8 + 1 = 5.8, so 5. For -5..5 there are 11 values, and
    // 5.5 - 5 = 0.5 gives 0. At 99% of 1..100 exact arithmetic would give 100; the expected 99
    // pins the single-precision result.
    const Case cases[] = {
        {1, 1, 10, 1},    {48, 1, 10, 5},  {40, 1, 10, 5},
        {90, 1, 10, 10},  {99, 1, 10, 10}, {30, 1, 10, 3}, // 0.3 x 10 + 1 lands just below 4 in single precision
        {1, 1, 100, 2},                                    // never the minimum
        {99, 1, 100, 99},                                  // never the maximum
        {98, 1, 100, 98}, {50, -5, 5, 0},  {50, INT_MIN, INT_MAX, 0}, // the range is taken without overflowing
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRNGValuesUpdater::ValueFromPercentage(c.percentage, c.minimum, c.maximum), c.value)
            << c.percentage << "% of " << c.minimum << ".." << c.maximum;
}

// Draws 3000 times for one entry and compares the smallest and largest value seen with the limits
// of its bias. The ends match the conversion above: VeryHigh in 1..100 tops out at 98, which is
// what 98% gives, and the even spread runs from 2 to 99, the results of 1% and 99%. An even spread
// ignores the bias, so Low then reaches 10.
TEST(RNGValues, DrawsSpreadByBiasOrEvenly) {
    struct Case {
        std::string bias;
        bool even;
        std::string maximum;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {"Low", false, "10", 1, 5},         {"Medium", false, "10", 5, 8}, {"High", false, "10", 8, 10},
        {"VeryHigh", false, "10", 10, 10},  {"Low", true, "10", 1, 10},    {"VeryHigh", true, "100", 2, 99},
        {"VeryHigh", false, "100", 91, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bias + (c.even ? " even" : " by bias") + " 1.." + c.maximum);
        Options o;
        o.evenSpread = c.even;
        o.maximum = c.maximum;
        o.entries = {{c.bias, "light", 1, 0}};
        Table t(o);
        t.Show();
        std::set<int> seen;
        for (int draw = 0; draw < 3000; ++draw) {
            t.updater().UpdateValueLabel(t.updater().m_ValueObjects[0]);
            seen.insert(t.value(0));
            ASSERT_EQ(t.score(0), t.value(0));
        }
        EXPECT_EQ(*seen.begin(), c.lowest);
        EXPECT_EQ(*seen.rbegin(), c.highest);
        EXPECT_EQ(t.label(0), std::to_string(t.value(0)));
        EXPECT_EQ(t.updater().m_MinimumNumber, 1);
        // The upper bound is kept one above the number in the box, 11 for 10, while the lower
        // bound is kept as typed.
        EXPECT_EQ(t.updater().m_MaximumNumber, std::stoi(c.maximum) + 1);
    }
}

// The spread switch is Off in both rounds, so only its visibility differs: shown, the bias holds;
// hidden, the draw is even. No frame runs after Show(), so the scores come from the enable
// handler's draw.
TEST(RNGValues, AHiddenSpreadSwitchDrawsEvenlyFromTheFirstDraw) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "spread switch shown" : "spread switch hidden");
        Options o;
        o.spreadShown = shown;
        o.evenSpread = false;
        o.maximum = "100";
        // Twelve entries make the hidden round decisive. An even draw from 1..100 lands at 91 or
        // above about one time in ten, so twelve in a row would be about one in 10^12.
        for (int i = 0; i < 12; ++i)
            o.entries.push_back({"VeryHigh", "light", 1, 0});
        Table t(o);
        t.Show();
        int lowest = 1000;
        for (std::size_t i = 0; i < o.entries.size(); ++i)
            lowest = std::min(lowest, t.score(i));
        if (shown)
            EXPECT_GE(lowest, 91);
        else
            EXPECT_LT(lowest, 91);
        EXPECT_EQ(t.updater().m_SpreadValuesFromCenter, shown);
    }
}

// --- duplicates -------------------------------------------------------------------------------------------------

TEST(RNGValues, WithoutDuplicatesDrawsAvoidTheBoardAndTheCollectedValues) {
    Options o;
    o.duplicates = false;
    o.evenSpread = true;
    o.timerMin = o.timerMax = 0.02f; // a draw on every step
    o.entries = {{"Low", "light", 1, 0}, {"High", "hole", 1, 0}, {"Medium", "light", 1, 0}};
    Table t(o);
    // With 2 to 7 collected, the range 1..10 leaves four values for three entries. They are added
    // before Show() so that they are there for the first timed step.
    for (int collected = 2; collected <= 7; ++collected)
        t.drawn().AddScore(collected);
    t.Show();
    // A frame is 1/60 s and a fixed step 0.02 s, so one frame may pass without a step; two frames,
    // about 0.033 s, hold at least one.
    t.w().RunFrames(2); // the first step re-draws every entry: the enable handler's first draw knows only the board

    // From here on three of these are on the board, and a draw without duplicates also avoids the
    // entry's own value, so each re-draw has exactly one value to move to. Low can get 10 here
    // because the spread is even.
    const std::set<int> free = {1, 8, 9, 10};
    for (int frame = 0; frame < 120; ++frame) {
        t.w().RunFrames(1);
        std::set<int> values;
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(free.count(t.value(i)), 1u) << "entry " << i << " frame " << frame;
            ASSERT_EQ(t.score(i), t.value(i));
            values.insert(t.value(i));
        }
        ASSERT_EQ(values.size(), 3u) << "frame " << frame;
    }

    // Once every value of the range has come up, nothing is left to draw: the items show "-" and score nothing.
    for (const int collected : {1, 8, 9, 10})
        t.drawn().AddScore(collected);
    // The collected list now covers the whole range: 2 to 7 from the start plus 1, 8, 9 and 10.
    // Three frames give every entry at least one timed draw that finds nothing.
    t.w().RunFrames(3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t.value(i), CRNGValuesUpdater::kNoValue);
        EXPECT_EQ(t.score(i), -1);
        EXPECT_EQ(t.label(i), "-");
    }
}

TEST(RNGValues, TheFirstDistinctDrawFillsOnlyWhatTheRangeHolds) {
    Options o;
    o.duplicates = false;
    o.maximum = "5"; // the first draw excludes the maximum itself: 1 to 4 for six holes
    for (int i = 0; i < 6; ++i)
        o.entries.push_back({"Low", "hole", 1, 0});
    Table t(o);
    // No frames run, so this checks the enable handler alone. Entries are filled in list order:
    // the first four share out 1 to 4 and the last two go without.
    t.Show();
    std::vector<int> first;
    for (std::size_t i = 0; i < 4; ++i)
        first.push_back(t.score(i));
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4}));
    for (std::size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(t.score(i), -1);
        EXPECT_EQ(t.label(i), "-");
    }
}

// --- designed values --------------------------------------------------------------------------------------------

TEST(RNGValues, DesignedValuesWithRandomValuesOffAndIgnoredEntriesInEveryMode) {
    struct Mode {
        const char* name;
        bool screen;
        bool rng;
        bool duplicates;
    };
    // Values are drawn only with a selection screen and its random-value switch on. In the second
    // mode the switch is on but the updater has no screen, so it falls back to the designed values
    // as in the first.
    const Mode modes[] = {{"off", true, false, true},
                          {"no selection screen", false, true, true},
                          {"on with duplicates", true, true, true},
                          {"on without duplicates", true, true, false}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        Options o;
        o.screen = m.screen;
        o.rng = m.rng;
        o.duplicates = m.duplicates;
        o.maximum = "1000";
        o.timerMin = o.timerMax = 0.1f;
        o.entries = {
            {"Low", "light", 5, 0}, {"Medium", "hole", 9, 0}, {"Ignore", "light", 7, 0}, {"Ignore", "hole", 3, 12}};
        Table t(o);
        t.Show();
        // At an interval of 0.1 s this lets about ten re-draws pass, any of which would show up if
        // an ignored entry took part.
        t.w().RunSeconds(1.0);
        const bool drawn = m.screen && m.rng;
        EXPECT_EQ(t.updater().m_IsRNGAllowed, drawn);
        if (!drawn) {
            EXPECT_EQ(t.score(0), 5);
            EXPECT_EQ(t.label(0), "5");
            EXPECT_EQ(t.score(1), 9);
            EXPECT_EQ(t.label(1), "9");
        }
        EXPECT_EQ(t.score(2), 7);
        EXPECT_EQ(t.label(2), "7");
        EXPECT_EQ(t.value(2), 7);
        EXPECT_EQ(t.score(3), 12); // an ignored hole keeps its own score
        EXPECT_EQ(t.value(3), 3);
    }
}

// --- re-draw timers ---------------------------------------------------------------------------------------------

TEST(RNGValues, EachEntryIsRedrawnOnItsOwnTimer) {
    Options o;
    o.timerMin = 0.3f;
    o.timerMax = 0.7f;
    o.maximum = "1000";
    o.entries = {{"Low", "light", 1, 0}, {"High", "light", 1, 0}, {"Ignore", "light", 4, 0}};
    {
        Table t(o);
        t.Show();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_GE(t.updater().m_ValueObjects[i].m_Timer, 0.3f);
            EXPECT_LE(t.updater().m_ValueObjects[i].m_Timer, 0.7f);
        }
        EXPECT_EQ(t.updater().m_ValueObjects[2].m_Timer, 0); // ignored entries get no timer
        t.w().RunSeconds(1.0);
        EXPECT_LT(t.updater().m_ValueObjects[2].m_Timer, -0.9f); // ...and keep counting down
        EXPECT_EQ(t.updater().m_ValueItemCount, 3);
    }
    // Without duplicates every draw changes the value: a first draw on the first step, then one every 0.5 s.
    o.duplicates = false;
    o.timerMin = o.timerMax = 0.5f;
    o.entries = {{"Low", "light", 1, 0}};
    Table t(o);
    t.Show();
    int changes = 0;
    // Read after Show(), so the enable handler's own draw is not counted as a change.
    int last = t.score(0);
    for (int frame = 0; frame < 110; ++frame) { // 1.83 s
        t.w().RunFrames(1);
        if (t.score(0) != last) ++changes;
        last = t.score(0);
    }
    // The draws fall at about 0, 0.5, 1.0 and 1.5 s; the fifth, at about 2 s, lies beyond the 1.83
    // s run.
    EXPECT_EQ(changes, 4);
}

TEST(RNGValues, AForcedEntryIsRedrawnOnTheNextStep) {
    Options o;
    o.duplicates = false;
    // After the first draws, 100 s pass before a timer runs out by itself, so a changed score can
    // only come from a forced draw. Duplicates are off because a draw then cannot return the value
    // it replaces, which makes the unequal checks below dependable.
    o.timerMin = o.timerMax = 100;
    o.maximum = "1000";
    o.entries = {{"Low", "light", 1, 0}, {"Low", "hole", 1, 0}, {"Low", "light", 1, 0}};
    Table t(o);
    t.Show();
    t.w().RunFrames(3); // the first draws
    auto scores = [&t] { return std::vector<int>{t.score(0), t.score(1), t.score(2)}; };
    const std::vector<int> before = scores();
    t.w().RunFrames(10);
    EXPECT_EQ(scores(), before);

    CLight& light = *t.w().world().Find(ItemName(2))->GetComponent<CLight>();
    // Entry 0 also controls a light, but its score stays: the entry is matched by the item itself,
    // not by its kind.
    t.updater().ForceValueUpdate(&light);
    // 0.001 s is shorter than one 0.02 s step, so the next step uses it up.
    EXPECT_FLOAT_EQ(t.updater().m_ValueObjects[2].m_Timer, 0.001f);
    t.w().RunFrames(2);
    std::vector<int> after = scores();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_GT(t.updater().m_ValueObjects[2].m_Timer, 99);

    CHole& hole = *t.w().world().Find(ItemName(1))->GetComponent<CHole>();
    t.updater().ForceValueUpdate(&hole);
    EXPECT_EQ(t.updater().m_ValueObjects[1].m_Timer, 0);
    t.w().RunFrames(2);
    EXPECT_NE(t.score(1), after[1]);
    EXPECT_EQ(t.score(0), after[0]);

    // A light the updater does not control changes nothing.
    CLight* stranger = t.w().Create("Stranger")->AddComponent<CLight>();
    t.updater().ForceValueUpdate(stranger);
    // Only 17 frames, under 0.3 s, have run since Show(), so a timer above 99 means that it was
    // not shortened by the call.
    for (const CRNGValuesUpdater::CValueObject& entry : t.updater().m_ValueObjects)
        EXPECT_GT(entry.m_Timer, 99);
}
