// The local score tables: creating, loading, saving and reloading the three tables through the preference store; a
// stored row that does not read back; loading once however often the component is enabled; the weekly and daily
// rollover over month and year ends; posting and the debug fill; and the display rows shown through labels.

#include "foundation/storage/meta_data.h"
#include "interaction/lists/swiper.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"
#include "scores/local_scores.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using GameServices::CLocalScores;
using marlint::UI::CBaseBitmapFont;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;
using Type = CLocalScores::_ScoreType;

namespace {

// Text in the form the score tables store, month before day. With the defaults, (2026, 1, 1) gives
// "01/01/2026 12:00:00".
std::string DateText(int year, int month, int day, int hour = 12, int minute = 0) {
    return DateTime(year, month, day, hour, minute, 0).ToString();
}

// One stored row in field order: score, game time, date, level, completed flag. Only the score and
// the date vary, so Row(70, d) is "70,12.5," then d, then ",2,1".
std::string Row(long long score, const std::string& date) {
    return std::to_string(score) + ",12.5," + date + ",2,1";
}

/// The registry, a note taker and the score tables with the given fields, then any further objects.
std::string TablesScene(const std::string& fields = "", const std::string& objects = "") {
    // The two arguments are spliced in differently. `fields` is JSON members without a leading
    // comma, because one is added here when it isn't empty. `objects` goes in straight after the
    // Scores object and has to bring its own leading comma.
    return R"({ "objects": [
  { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
  { "name": "Registry", "components": [ { "type": "CMetaData" } ] },
  { "name": "Scores", "components": [ { "type": "GameServices.CLocalScores", "fields": {
      "m_OnLoadedMessages": [ )" +
           NoteMessage("loaded") + " ]" + (fields.empty() ? "" : ", " + fields) + R"( } } ] })" + objects + " ] }";
}

/// A world of its own on a persistent-data folder of its own (or that of `previous`), the clock at `now`.
struct Tables {
    // With `previous`, the new world takes over that world's stored preferences, so `previous`
    // must still be alive while this runs. The scene text is only built here and not loaded, which
    // lets a test replace `scene` or write preferences first.
    explicit Tables(DateTime now, const std::string& fields = "", const TestWorld* previous = nullptr)
        : w(previous ? std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders, *previous)
                     : std::make_unique<TestWorld>(RegisterEverySubsystemAndRecorders)),
          scene(TablesScene(fields)) {
        // Set before any scene loads, because the rollover during the load compares stored dates
        // with this clock.
        w->engine().SetClockStart(now);
    }
    /// Loads the scene and runs until the tables are loaded.
    CLocalScores& Load() {
        // Whatever a test stores in PlayerPrefs for the load to find has to be written before this
        // call. The three frames give the registry and then the tables time to finish.
        w->LoadScene(scene);
        w->RunFrames(3);
        return Scores();
    }
    // Looked up by name in the world at each call, so it works only once the scene is loaded.
    CLocalScores& Scores() { return pegfall::testing::ComponentNamed<CLocalScores>(*w, "Scores"); }
    NoteTaker& Notes() { return pegfall::testing::ComponentNamed<NoteTaker>(*w, "Notes"); }

    // Held by pointer so that a test can destroy the world early, as the second-run test does,
    // while the struct itself lives on.
    std::unique_ptr<TestWorld> w;
    std::string scene;
};

// Keeps the table's own order, so one comparison checks the length, the order and the values
// together.
std::vector<long long> Scores(const std::vector<CLocalScores::CScore>& table) {
    std::vector<long long> out;
    for (const auto& row : table)
        out.push_back(row.m_Score);
    return out;
}

const DateTime kNewYear(2026, 1, 1, 12, 0, 0); // a Thursday

} // namespace

// --- the store -------------------------------------------------------------------------------------------------------

TEST(LocalScores, AFirstRunCreatesThirtyDefaultRowsThatASecondRunReadsBackWithThePostsMade) {
    Tables first(kNewYear);
    CLocalScores& scores = first.Load();
    ASSERT_TRUE(scores.DataLoaded());
    EXPECT_EQ(first.Notes().m_Notes, std::vector<std::string>{"loaded"});
    // Keys are built as "localScore", the table part and a row number counted from 1, for example
    // "localScore_weekly_10".
    for (const char* table : {"_highscore_", "_weekly_", "_daily_"})
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(PlayerPrefs::GetString(std::string("localScore") + table + std::to_string(n)),
                      "0,0.0,01/01/1970 00:00:00,0,0");
    EXPECT_FALSE(PlayerPrefs::HasKey("localScore_highscore_11"));
    EXPECT_EQ(Scores(scores.m_WeeklyScores), std::vector<long long>(10, 0));

    // A post of type HighScore lands in all three tables, as the second run shows. The fourth
    // argument is the stored level and the fifth the completed flag; the 3 doesn't appear in the
    // row text.
    scores.PostScore(500, 75.5f, 3, 4, true, Type::HighScore, true);
    scores.PostScore(900, 10, 0, 1, false, Type::HighScore, true);
    scores.PostScore(0, 10, 0, 1, false, Type::HighScore, true); // nothing at all
    // The 900 posted afterwards took row 1 and pushed this one down to key 2. Its date is the
    // clock's time at the post.
    EXPECT_EQ(PlayerPrefs::GetString("localScore_highscore_2"), "500,75.5,01/01/2026 12:00:00,4,1");
    // The first engine stops before a second world is built on the same stored data.
    first.w->engine().Shutdown();

    // The same day: nothing rolls over, and every table reads back as it was saved.
    Tables second(kNewYear, "", first.w.get());
    // Released only now, because the second world's constructor still needed it.
    first.w.reset();
    CLocalScores& again = second.Load();
    const std::vector<long long> expected = {900, 500, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Scores(again.m_HighScoreScores), expected);
    EXPECT_EQ(Scores(again.m_WeeklyScores), expected);
    EXPECT_EQ(Scores(again.m_DailyScores), expected);
    const CLocalScores::CScore& row = again.m_HighScoreScores[1];
    EXPECT_FLOAT_EQ(row.m_GameTime, 75.5f);
    EXPECT_EQ(row.m_Level, 4);
    EXPECT_TRUE(row.m_Completed);
    EXPECT_EQ(row.m_DateTime, "01/01/2026 12:00:00");
    // The date of the last post comes from its own stored key, not from a table row.
    EXPECT_EQ(again.m_LastPlayedDate, "01/01/2026 12:00:00");
    // Row indexes count from 0 here, while the stored keys count from 1: index 1 is the 500 saved
    // under key 2.
    EXPECT_EQ(again.GetScore(1, Type::Daily), 500);
    EXPECT_EQ(again.GetLevel(0, Type::Weekly), 1);
}

TEST(LocalScores, EachUnreadableStoredRowIsReplacedByADefaultRowAndTheRestStillLoad) {
    Tables tables(kNewYear);
    const std::string today = DateText(2026, 1, 1, 9);
    // Each bad row fails in its own way: no separators, no date, a time that isn't a number, a
    // level that isn't a number, a date that doesn't parse, and a score of twenty digits, too big
    // for 64 bits. Rows 9 and 10 are left unstored.
    const std::vector<std::pair<int, std::string>> stored = {
        {1, Row(800, today)},       {2, "garbage"},           {3, "5,1.5"},         {4, "7,NaN," + today},
        {5, "9,1," + today + ",x"}, {6, "11,1,not a date,1"}, {7, Row(300, today)}, {8, "99999999999999999999,1,x"},
    };
    for (const auto& [n, text] : stored)
        PlayerPrefs::SetString("localScore_highscore_" + std::to_string(n), text);
    PlayerPrefs::Save();

    CLocalScores& scores = tables.Load();
    ASSERT_TRUE(scores.DataLoaded());
    // A bad row turns into a zero row in its own place and nothing moves up, so 300 stays at index
    // 6 below the zeroes. A loaded table is therefore not necessarily in descending order.
    EXPECT_EQ(Scores(scores.m_HighScoreScores), (std::vector<long long>{800, 0, 0, 0, 0, 0, 300, 0, 0, 0}));
    EXPECT_EQ(scores.m_WeeklyScores.size(), 10u);
    EXPECT_EQ(scores.m_DailyScores.size(), 10u);
    // The replacement is written back to the store as well, so the next run reads a valid row.
    for (int n : {2, 3, 4, 5, 6, 8})
        EXPECT_EQ(PlayerPrefs::GetString("localScore_highscore_" + std::to_string(n)), CLocalScores::DefaultRowText());
    EXPECT_EQ(PlayerPrefs::GetString("localScore_highscore_7"), Row(300, today));

    // Full tables take posts and save every row.
    scores.PostScore(400, 1, 0, 0, false, Type::HighScore, true);
    // The post goes in before the first row that isn't higher, here the zero at index 1.
    // Everything below shifts by one, so 300 moves from index 6 to 7 and is saved under key 8, and
    // the last zero drops out.
    EXPECT_EQ(Scores(scores.m_HighScoreScores), (std::vector<long long>{800, 400, 0, 0, 0, 0, 0, 300, 0, 0}));
    EXPECT_EQ(Scores(scores.m_DailyScores), (std::vector<long long>{400, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PlayerPrefs::GetString("localScore_highscore_8").substr(0, 4), "300,");
}

TEST(LocalScores, TheTablesLoadOnceHoweverOftenTheComponentIsEnabled) {
    Tables tables(kNewYear);
    // Loaded directly and not through Load(), which would run three frames and finish the load
    // before the first toggle.
    tables.w->LoadScene(tables.scene);
    CLocalScores& scores = tables.Scores();
    // Enabled again before the registry has loaded, and again after the load, with no display rows either time.
    scores.setEnabled(false);
    scores.setEnabled(true);
    tables.w->RunFrames(3);
    scores.setEnabled(false);
    scores.setEnabled(true);
    tables.w->RunFrames(3);
    EXPECT_TRUE(scores.DataLoaded());
    // A second load that appended its rows would leave 20 here.
    EXPECT_EQ(scores.m_HighScoreScores.size(), 10u);
    EXPECT_EQ(scores.m_WeeklyScores.size(), 10u);
    // A single note shows that the loaded messages went out once, although the component was
    // enabled three times.
    EXPECT_EQ(tables.Notes().m_Notes, std::vector<std::string>{"loaded"});
}

TEST(LocalScores, TheLoadWaitsForTheRegistry) {
    Tables tables(kNewYear);
    // The scene is swapped for one without CMetaData or the note taker, so nothing can complete
    // the load during the first three frames.
    tables.scene =
        R"({ "objects": [ { "name": "Scores", "components": [ { "type": "GameServices.CLocalScores" } ] } ] })";
    CLocalScores& scores = tables.Load();
    EXPECT_FALSE(scores.DataLoaded());
    EXPECT_TRUE(scores.m_HighScoreScores.empty());
    // Adding the registry later is enough: the waiting component picks it up within a few frames
    // and needn't be enabled again.
    tables.w->Create("Registry")->AddComponent<CMetaData>();
    tables.w->RunFrames(3);
    EXPECT_TRUE(scores.DataLoaded());
    EXPECT_EQ(scores.m_HighScoreScores.size(), 10u);
}

// --- rollover --------------------------------------------------------------------------------------------------------

TEST(LocalScores, RolloverKeepsOrResetsRowsByTheirWholeDate) {
    // One stored state and the rows expected to survive it. The same date text goes into the
    // weekly and the daily row; the last post is stored under a separate key.
    struct Case {
        const char* what;
        const char* resetDay;
        DateTime now;
        std::string rowDate;    // of weekly row 1 and daily row 1
        std::string lastPlayed; // "" = no stored last post
        bool weeklyKept;
        bool dailyKept;
    };
    // Weekly rows go when today is the reset day and they were made on another date. Daily rows
    // depend on the last post's date instead, so in the "None" case a year-old daily row stays
    // because no last post is stored. Comparing only the day of the month, or the day and month,
    // would wrongly keep rows in the second and third cases. In the month-end case the last post
    // is just an hour old, yet the date has changed.
    const std::vector<Case> cases = {
        {"reset day after New Year's Eve", "Friday", DateTime(2027, 1, 1, 10, 0, 0), DateText(2026, 12, 31),
         DateText(2026, 12, 31), false, false},
        {"reset day, same day of the year a year on", "Friday", DateTime(2027, 1, 1, 10, 0, 0), DateText(2026, 1, 1),
         DateText(2026, 1, 1), false, false},
        {"same day of the month a month on", "Tuesday", DateTime(2026, 3, 3, 12, 0, 0), DateText(2025, 3, 3),
         DateText(2026, 2, 3), false, false},
        {"made earlier on the reset day", "Tuesday", DateTime(2026, 3, 3, 12, 0, 0), DateText(2026, 3, 3, 8),
         DateText(2026, 3, 3, 8), true, true},
        {"never resets weekly", "None", DateTime(2026, 3, 3, 12, 0, 0), DateText(2025, 3, 3), "", true, true},
        {"not the reset day, over a month end", "Monday", DateTime(2026, 3, 1, 0, 30, 0), DateText(2026, 2, 28, 23),
         DateText(2026, 2, 28, 23, 30), true, false},
        {"debug date on the reset day", "Wednesday", DateTime(2026, 3, 3, 12, 0, 0), DateText(2026, 3, 3),
         DateText(2026, 3, 3), false, false},
    };
    // Each case builds a world and a preference folder of its own, so no stored row leaks into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fields = std::string(R"("m_ResetWeeklyOnDay": ")") + c.resetDay + "\"";
        // Matched by the case's text, so the two strings must be changed together. The debug date,
        // 4 March 2026, is a Wednesday and stands in for the clock's Tuesday, which makes the rows
        // of 3 March old.
        if (std::string(c.what) == "debug date on the reset day") fields += R"(, "m_DebugPlayedDate": "03/04/2026")";
        Tables tables(c.now, fields);
        PlayerPrefs::SetString("localScore_weekly_1", Row(70, c.rowDate));
        PlayerPrefs::SetString("localScore_daily_1", Row(60, c.rowDate));
        // With an empty text the key is never written, which is a different state from a stored
        // empty value.
        if (!c.lastPlayed.empty()) PlayerPrefs::SetString("lastStoredScoreDateTime", c.lastPlayed);
        CLocalScores& scores = tables.Load();
        ASSERT_TRUE(scores.DataLoaded());
        EXPECT_EQ(scores.m_WeeklyScores[0].m_Score, c.weeklyKept ? 70 : 0);
        EXPECT_EQ(scores.m_DailyScores[0].m_Score, c.dailyKept ? 60 : 0);
        // A rollover removes the stored row and doesn't write a default over it, unlike an
        // unreadable row. The table in memory still gets its default row.
        EXPECT_EQ(PlayerPrefs::HasKey("localScore_weekly_1"), c.weeklyKept);
        EXPECT_EQ(PlayerPrefs::HasKey("localScore_daily_1"), c.dailyKept);
        if (!c.weeklyKept) {
            EXPECT_EQ(scores.m_WeeklyScores[0].m_DateTime, "01/01/1970 00:00:00");
        }
    }
}

// --- posting ---------------------------------------------------------------------------------------------------------

TEST(LocalScores, APostGoesAboveAnEqualScoreAndTheLastRowDropsOut) {
    Tables tables(kNewYear);
    CLocalScores& scores = tables.Load();
    // Posted in ascending order, so each one goes in at the top and the table starts 50, 40, 30.
    for (long long s : {30, 40, 50})
        scores.PostScore(s, 0, 0, 0, false, Type::HighScore, false);
    // Seven more rows fill the table to ten, so the next post must push one out.
    for (int i = 0; i < 7; ++i)
        scores.PostScore(10, 0, 0, 0, false, Type::HighScore, false);
    // Marks the existing 40 so it can be told apart from the equal score posted next, which has
    // level 1.
    scores.m_HighScoreScores[1].m_Level = 9; // the old 40
    scores.PostScore(40, 0, 0, 1, false, Type::Weekly, false);
    EXPECT_EQ(Scores(scores.m_HighScoreScores), (std::vector<long long>{50, 40, 40, 30, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(scores.m_HighScoreScores[2].m_Level, 9);
    // The type passed to a post doesn't limit it to one table: this one was Weekly, and the high
    // scores changed too.
    EXPECT_EQ(Scores(scores.m_WeeklyScores), Scores(scores.m_HighScoreScores));

    // Positions count from 1 and a tie takes the higher place, so 50 gives 1. 35 falls below 50,
    // 40 and 40 and gives 4. 5 is below all ten rows and gives 11, one past the table.
    EXPECT_EQ(scores.GetHighscorePosition(50), 1);
    EXPECT_EQ(scores.GetHighscorePosition(35), 4);
    EXPECT_EQ(scores.GetHighscorePosition(5), 11);

    // Lower than every row: no table changes, the last post's date still does.
    PlayerPrefs::DeleteKey("lastStoredScoreDateTime");
    scores.PostScore(5, 0, 0, 0, false, Type::HighScore, false);
    EXPECT_EQ(scores.m_HighScoreScores.back().m_Score, 10);
    // The key was deleted just before the post, so finding it again proves that this post wrote
    // it.
    EXPECT_EQ(PlayerPrefs::GetString("lastStoredScoreDateTime"), "01/01/2026 12:00:00");
}

TEST(LocalScores, OrdinalSuffixes) {
    Tables tables(kNewYear);
    CLocalScores& scores = tables.Load();
    // 11 to 13 take "th" despite their last digit, and so do 111 and 112, so the last two digits
    // decide. A negative ranking also gets "th".
    const std::vector<std::pair<int, const char*>> cases = {{1, "st"},  {2, "nd"},   {3, "rd"},   {4, "th"},
                                                            {11, "th"}, {12, "th"},  {13, "th"},  {21, "st"},
                                                            {22, "nd"}, {111, "th"}, {112, "th"}, {-1, "th"}};
    for (const auto& [ranking, suffix] : cases)
        EXPECT_EQ(scores.GetSuffixViaRanking(ranking), suffix) << ranking;
}

TEST(LocalScores, TheDebugFillPostsRandomScoresIntoEveryTable) {
    Tables tables(kNewYear, R"("m_DebugScores": { "m_AddRandomScore": true, "m_MinScore": 100, "m_MaxScore": 1000 })");
    CLocalScores& scores = tables.Load();
    ASSERT_TRUE(scores.DataLoaded());
    ASSERT_EQ(scores.m_HighScoreScores.size(), 10u);
    // The minimum is included and the maximum is not. Since no row is below 100, no default zero
    // row is left and the fill made at least ten posts.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_GE(scores.m_HighScoreScores[i].m_Score, 100);
        EXPECT_LT(scores.m_HighScoreScores[i].m_Score, 1000);
        if (i > 0) {
            EXPECT_LE(scores.m_HighScoreScores[i].m_Score, scores.m_HighScoreScores[i - 1].m_Score);
        }
    }
    EXPECT_EQ(Scores(scores.m_DailyScores), Scores(scores.m_HighScoreScores));
    EXPECT_EQ(scores.m_LastScoreDateTime, "01/01/2026 12:00:00");
    // Four characters are enough because the range allows only three-digit scores, followed by the
    // comma.
    EXPECT_EQ(PlayerPrefs::GetString("localScore_weekly_1").substr(0, 4),
              std::to_string(scores.m_HighScoreScores[0].m_Score) + ",");
}

TEST(LocalScores, AStoredRowAlwaysReadsBackAsItsFiveFields) {
    CLocalScores::CScore row;
    row.m_Score = 42;
    row.m_GameTime = 1.25f;
    // A date holding the field separator, a bar, a line break and too much text. The three
    // characters are removed first and the rest is then cut to 32: 19 for the date and time, the
    // 9, and 12 of the 40 x's. Cutting first would have left only 9 x's.
    row.m_DateTime = "01/02/2026 10:00:00,9|\n" + std::string(40, 'x');
    row.m_Level = 3;
    row.m_Completed = true;
    const std::string text = CLocalScores::RowText(row);
    EXPECT_EQ(text, "42,1.25,01/02/2026 10:00:009" + std::string(12, 'x') + ",3,1");
    row.m_DateTime = "01/02/2026 10:00:00";
    CLocalScores::CScore back;
    ASSERT_TRUE(CLocalScores::TryParseRow(CLocalScores::RowText(row), back));
    EXPECT_EQ(back.m_Score, 42);
    EXPECT_EQ(back.m_DateTime, row.m_DateTime);
    EXPECT_EQ(back.m_Level, 3);
    EXPECT_TRUE(back.m_Completed);
    // The level and the flag may be missing.
    ASSERT_TRUE(CLocalScores::TryParseRow("7,0,01/02/2026", back));
    // `back` still held level 3 and a true flag from the parse before, so these checks also show
    // that missing fields are reset and not left as they were.
    EXPECT_EQ(back.m_Level, 0);
    EXPECT_FALSE(back.m_Completed);
}

// --- display ---------------------------------------------------------------------------------------------------------

namespace {

// A scene reference to a component: the path of its object, with slashes between parent and child,
// and the component's type.
std::string LabelRef(const std::string& path) {
    return R"({ "ref": ")" + path + R"(", "component": "marlint.UI.CBaseBitmapFont" })";
}
std::string SpriteRef(const std::string& path) {
    return R"({ "ref": ")" + path + R"(", "component": "marlint.UI.CSprite" })";
}
std::string Label(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "marlint.UI.CBaseBitmapFont" } ] })";
}

/// The tables with three tab buttons, a scroll area of rows 1.5 apart, a marker, and an inactive row template.
std::string DisplayFields() {
    // Starts without a comma, since TablesScene puts one before the fields it is given.
    return R"("m_DailyButton": )" + SpriteRef("Tabs/Daily") + R"(, "m_WeeklyButton": )" + SpriteRef("Tabs/Weekly") +
           R"(, "m_HighscoreButton": )" + SpriteRef("Tabs/Best") + R"(,
      "m_LastScoredPositionObject": { "ref": "Marker" }, "m_PrefabParent": { "ref": "Rows" },
      "m_Prefab": { "ref": "RowTemplate", "component": "CLocalScorePrefab" },
      "m_SwiperMaxScrollAreaComp": { "ref": "Area", "component": "marlint.UI.Widgets.CSwiperMaxScrollArea" },
      "m_BarColours": [ [1, 0, 0, 1], [0, 0, 1, 1] ])";
}

// Starts with a comma, since TablesScene pastes it straight after the Scores object. The names
// here must match the paths in DisplayFields and the template's own references.
std::string DisplayObjects() {
    return R"(,
  { "name": "Tabs", "children": [
      { "name": "Daily", "components": [ { "type": "marlint.UI.CSprite" } ] },
      { "name": "Weekly", "components": [ { "type": "marlint.UI.CSprite" } ] },
      { "name": "Best", "components": [ { "type": "marlint.UI.CSprite" } ] } ] },
  { "name": "Area", "components": [ { "type": "marlint.UI.Widgets.CSwiperMaxScrollArea", "fields": {
      "m_ItemHeightOffset": 1.5 } } ] },
  { "name": "Marker", "active": false },
  { "name": "Rows", "position": [0, 4, 0] },
  { "name": "RowTemplate", "active": false, "components": [ { "type": "CLocalScorePrefab", "fields": {
      "m_Background": )" +
           SpriteRef("RowTemplate/Background") + R"(, "m_PositionLabel": )" + LabelRef("RowTemplate/Position") +
           R"(, "m_ScoreLabel": )" + LabelRef("RowTemplate/Score") + R"(, "m_GameTimeLabel": )" +
           LabelRef("RowTemplate/Time") + R"(, "m_DateValueLabel": )" + LabelRef("RowTemplate/Date") +
           R"(, "m_LevelValueLabel": )" + LabelRef("RowTemplate/Level") + R"(, "m_CompletionIcon": )" +
           SpriteRef("RowTemplate/Icon") + R"( } } ],
    "children": [ { "name": "Background", "components": [ { "type": "marlint.UI.CSprite" } ] }, )" +
           Label("Position") + "," + Label("Score") + "," + Label("Time") + "," + Label("Date") + "," + Label("Level") +
           R"(, { "name": "Icon", "components": [ { "type": "marlint.UI.CSprite" } ] } ] })";
}

// A new fixture, and with it a new world and preference folder, is made for each test. `scores`
// points into that world and is valid only as long as `tables` is.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the plain scene that the Tables constructor built, which works because nothing
        // has been loaded yet.
        tables.scene = TablesScene(DisplayFields(), DisplayObjects());
        scores = &tables.Load();
        ASSERT_TRUE(scores->DataLoaded());
    }
    std::string Text(std::size_t row, const char* label) {
        const CLocalScorePrefab& prefab = *scores->m_Prefabs.at(row);
        // Any name other than the first four falls through to the level label, so a misspelt name
        // reads the level. A row that doesn't exist throws from at().
        const Ref<CBaseBitmapFont>& ref = std::string(label) == "position" ? prefab.m_PositionLabel
                                          : std::string(label) == "score"  ? prefab.m_ScoreLabel
                                          : std::string(label) == "time"   ? prefab.m_GameTimeLabel
                                          : std::string(label) == "date"   ? prefab.m_DateValueLabel
                                                                           : prefab.m_LevelValueLabel;
        return ref->m_Settings.m_UnmodifiedText;
    }
    bool Shown(std::size_t row, bool level) {
        const CLocalScorePrefab& prefab = *scores->m_Prefabs.at(row);
        // Reads the label object's own flag, so the state of its parents makes no difference.
        return (level ? prefab.m_LevelValueLabel : prefab.m_DateValueLabel)->gameObject().activeSelf();
    }

    Tables tables{kNewYear};
    CLocalScores* scores = nullptr;
};

} // namespace

TEST_F(Display, TheDefaultRowsShowZeroesWithTheirLevelAndDateHidden) {
    // Table names match whatever their case: "highScore", "WEEKLY" and "daily" are all accepted in
    // these tests.
    scores->ShowLeaderboard(std::string("highScore"));
    ASSERT_EQ(scores->m_Prefabs.size(), 10u);
    EXPECT_EQ(Text(0, "position"), "1st");
    EXPECT_EQ(Text(2, "position"), "3rd");
    EXPECT_EQ(Text(9, "position"), "10th");
    EXPECT_EQ(Text(0, "score"), "0000000");
    EXPECT_EQ(Text(0, "time"), "00m 00s");
    // A row with score 0 hides its level and date labels, so the 1970 default date is never on
    // view.
    EXPECT_FALSE(Shown(0, true));
    EXPECT_FALSE(Shown(0, false));
    // The template is inactive, so each row made from it has to be switched on.
    EXPECT_TRUE(scores->m_Prefabs[9]->gameObject().activeSelf());
    EXPECT_EQ(pegfall::testing::ObjectNamed(*tables.w, "Rows").transform().childCount(), 10);
    // Rows are placed downwards from their parent by the scroll area's item height: index 3 gives
    // 3 x -1.5 = -4.5.
    EXPECT_FLOAT_EQ(scores->m_Prefabs[3]->transform().localPosition().y, -4.5f);
    EXPECT_FLOAT_EQ(pegfall::testing::ComponentNamed<marlint::UI::Widgets::CSwiperMaxScrollArea>(*tables.w, "Area")
                        .m_MaximumScrollArea,
                    15.0f);
    // Nothing has been posted yet, so there is no last scored row to mark.
    EXPECT_FALSE(pegfall::testing::ObjectNamed(*tables.w, "Marker").activeSelf());
}

TEST_F(Display, APostedScoreShowsInTheChosenTableAndTheRowsAreReused) {
    scores->PostScore(1234, 3725, 0, 4, true, Type::HighScore, true);
    scores->ShowLeaderboard(std::string("WEEKLY"));
    ASSERT_EQ(scores->m_Prefabs.size(), 10u);
    EXPECT_EQ(Text(0, "score"), "0001234");
    // Levels are stored from 0 and shown from 1, with two digits: the posted 4 reads "05".
    EXPECT_EQ(Text(0, "level"), "05");
    EXPECT_EQ(Text(0, "time"), "02m 05s"); // 1 h 2 min 5 s: the minutes wrap at 60
    EXPECT_EQ(Text(0, "date"), "01/01/2026");
    EXPECT_TRUE(Shown(0, true));
    EXPECT_TRUE(Shown(0, false));
    EXPECT_EQ(Text(1, "score"), "0000000");
    GameObject& marker = pegfall::testing::ObjectNamed(*tables.w, "Marker");
    EXPECT_TRUE(marker.activeSelf());
    // The marker sits on the row of the last post. That is index 0, at the height of the Rows
    // object itself, 4.
    EXPECT_FLOAT_EQ(marker.transform().position().y, 4.0f);

    // Kept only to compare addresses, to show that the next call refills the same row objects and
    // doesn't make new ones.
    const CLocalScorePrefab* first = scores->m_Prefabs[0].get();
    // Changed in memory only, so the 77 shown afterwards comes from the loaded table and not from
    // the store.
    scores->m_DailyScores[0].m_Score = 77;
    scores->ShowLeaderboard(std::string("daily"));
    EXPECT_EQ(scores->m_Prefabs[0].get(), first);
    EXPECT_EQ(pegfall::testing::ObjectNamed(*tables.w, "Rows").transform().childCount(), 10);
    EXPECT_EQ(Text(0, "score"), "0000077");
    // No table named: nothing changes.
    scores->ShowLeaderboard(std::string("monthly"));
    EXPECT_EQ(Text(0, "score"), "0000077");

    scores->ResetLastScoredPosition();
    EXPECT_FALSE(marker.activeSelf());
    scores->DeletePrefabs();
    EXPECT_TRUE(scores->m_Prefabs.empty());
}

TEST(ScoreRow, TheCompletionIconIsBrightOnlyForACompletedRow) {
    TestWorld w(RegisterEverySubsystemAndRecorders);
    pegfall::testing::MakePixelShell(w);
    // An atlas with a single 64 by 64 image covering its whole sheet, so the sprite below can find
    // "icon.png".
    pegfall::testing::MakeTestAtlas(
        w, "test", "atlases/test",
        R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
        R"(<Image id="0" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" )"
        R"(file="icon.png" sheet="0" area="1" uv="0,0,1,1"/></Sheet></Sheets></Settings>)");
    auto* icon = w.Create("Icon")->AddComponent<marlint::UI::CSprite>();
    icon->m_Misc.m_Filename = "icon.png";
    GameObject* rowObject = w.Create("Row");
    // Switched off before the component is added, so the row isn't enabled until its icon
    // reference is set.
    rowObject->SetActive(false);
    auto* row = rowObject->AddComponent<CLocalScorePrefab>();
    row->m_CompletionIcon = icon;
    w.RunFrames(3);
    // Reads the sprite's colour afresh at each call, so every check sees the current value.
    const auto alpha = [&] { return icon->m_ColourAndMaterial.m_Colour.a; };
    // The inactive row hasn't touched the icon, which is still fully opaque.
    ASSERT_FLOAT_EQ(alpha(), 1.0f);
    rowObject->SetActive(true);
    // Enabling the row applies its initial state, not completed, and dims the icon with no call to
    // SetCompleted.
    EXPECT_FLOAT_EQ(alpha(), 0.1f);
    row->SetCompleted(true);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    row->SetCompleted(false);
    EXPECT_FLOAT_EQ(alpha(), 0.1f);
}
