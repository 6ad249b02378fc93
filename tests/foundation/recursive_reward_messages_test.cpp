// Consecutive-day rewards: one table of (stored day, stored streak, now) to (streak, stored day and streak, reward
// lists run), and the wait for a preference registry.

#include "foundation/register.h"
#include "foundation/storage/meta_data.h"
#include "foundation/util/recursive_reward_messages.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;
using marlint::Utils::CRecursiveRewardMessages;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

// Passed to each TestWorld constructor below, so that a world knows both the foundation components
// and the recorder that notes the calls.
void RegisterTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// Builds a reward entry whose only message notes the text in the given recorder. With recurring
// false the entry runs on exactly that streak; with true it also runs on every longer one, so a
// streak of 3 runs "two+" but not "two".
CRecursiveRewardMessages::CDailyMessage Entry(bool recurring, int days, NoteTaker* notes, const std::string& text) {
    CRecursiveRewardMessages::CDailyMessage entry;
    entry.m_Recurring = recurring;
    entry.m_ConcurrentDays = days;
    entry.m_OnDayReachedMessages.push_back(NoteCall(notes, text));
    return entry;
}

/// Rewards with entries for day 1 ("one"), day 2 ("two") and every day from 2 on ("two+"), noted in list order.
CRecursiveRewardMessages* MakeRewards(TestWorld& w, NoteTaker*& notes) {
    // The recorder has to exist before the entries, since each message is built around its
    // pointer. It is handed back by reference so that the caller can read the notes afterwards.
    notes = w.Create("Notes")->AddComponent<NoteTaker>();
    auto* rewards = w.Create("Rewards")->AddComponent<CRecursiveRewardMessages>();
    rewards->m_DailyRewardMessages = {Entry(false, 1, notes, "one"), Entry(false, 2, notes, "two"),
                                      Entry(true, 2, notes, "two+")};
    return rewards;
}

// One row: the two stored texts before the start, the clock, and what must hold after the check.
// An empty optional means that the key is never written.
struct Case {
    const char* what;
    std::optional<std::string> storedDay;
    std::optional<std::string> storedStreak;
    DateTime now;
    int streak;
    std::string day;
    std::string storedStreakAfter;
    std::vector<std::string> notes;
    /// The stored texts do not read: logged, and counted as a first start.
    bool unreadable = false;
};

TEST(RecursiveRewardMessagesTest, CountsConsecutiveCalendarDays) {
    using Notes = std::vector<std::string>;
    // Days are counted by calendar date, not by elapsed hours: two minutes across midnight
    // lengthen the streak, while 2 March to midnight on 4 March is two dates apart and resets it
    // to 0. The same day or a date ahead keeps the streak and runs nothing, yet today's date is
    // still stored. A missing streak counts as 0, so the next day gives 1. The largest int stays
    // where it is instead of overflowing, and its recurring entry still runs.
    const std::vector<Case> cases = {
        {"first start", std::nullopt, std::nullopt, DateTime(2026, 3, 2, 9, 0, 0), 0, "03/02/2026", "0", {}},
        {"Monday to Tuesday", "03/02/2026", "0", DateTime(2026, 3, 3, 8, 0, 0), 1, "03/03/2026", "1", {"one"}},
        {"Tuesday to Wednesday", "03/03/2026", "1", DateTime(2026, 3, 4, 23, 59, 0), 2, "03/04/2026", "2",
         Notes{"two", "two+"}},
        {"same day again", "03/04/2026", "2", DateTime(2026, 3, 4, 23, 59, 30), 2, "03/04/2026", "2", {}},
        {"Wednesday to Friday", "03/04/2026", "2", DateTime(2026, 3, 6, 10, 0, 0), 0, "03/06/2026", "0", {}},
        {"23:59 then 00:01", "03/04/2026", "2", DateTime(2026, 3, 5, 0, 1, 0), 3, "03/05/2026", "3", {"two+"}},
        {"48 hours exactly", "03/02/2026", "4", DateTime(2026, 3, 4, 0, 0, 0), 0, "03/04/2026", "0", {}},
        {"recurring", "03/05/2026", "6", DateTime(2026, 3, 6, 7, 0, 0), 7, "03/06/2026", "7", {"two+"}},
        {"across a year", "12/31/2025", "1", DateTime(2026, 1, 1, 0, 0, 0), 2, "01/01/2026", "2", Notes{"two", "two+"}},
        {"no streak stored", "03/02/2026", std::nullopt, DateTime(2026, 3, 3, 12, 0, 0), 1, "03/03/2026", "1", {"one"}},
        {"a date ahead", "03/10/2026", "4", DateTime(2026, 3, 5, 12, 0, 0), 4, "03/05/2026", "4", {}},
        {"a date in another format", "2026-03-02", "3", DateTime(2026, 3, 3, 12, 0, 0), 0, "03/03/2026", "0", {}, true},
        {"a date that is no date", "02/30/2026", "3", DateTime(2026, 3, 3, 12, 0, 0), 0, "03/03/2026", "0", {}, true},
        {"a streak that is no number",
         "03/02/2026",
         "three",
         DateTime(2026, 3, 3, 12, 0, 0),
         0,
         "03/03/2026",
         "0",
         {},
         true},
        {"a negative streak", "03/02/2026", "-4", DateTime(2026, 3, 3, 12, 0, 0), 0, "03/03/2026", "0", {}, true},
        {"a streak at its largest",
         "03/02/2026",
         "2147483647",
         DateTime(2026, 3, 3, 12, 0, 0),
         2147483647,
         "03/03/2026",
         "2147483647",
         {"two+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, because the component checks only once and the recorder must
        // start empty.
        TestWorld w(RegisterTypes);
        w.log().capture = true;
        // The clock and the stored texts are set before the steps run, because the single check
        // reads them during those steps.
        w.engine().SetClockStart(c.now);
        if (c.storedDay) PlayerPrefs::SetString(CRecursiveRewardMessages::kLastDateKey, *c.storedDay);
        if (c.storedStreak) PlayerPrefs::SetString(CRecursiveRewardMessages::kStreakKey, *c.storedStreak);
        w.Create("Registry")->AddComponent<CMetaData>();
        NoteTaker* notes = nullptr;
        CRecursiveRewardMessages* rewards = MakeRewards(w, notes);
        RunFixedSteps(w, 3);
        EXPECT_TRUE(rewards->m_Initialised);
        EXPECT_EQ(rewards->m_ConcurrentDays, c.streak);
        EXPECT_EQ(PlayerPrefs::GetString(CRecursiveRewardMessages::kLastDateKey), c.day);
        // The streak is stored as text, so it is compared as text.
        EXPECT_EQ(PlayerPrefs::GetString(CRecursiveRewardMessages::kStreakKey), c.storedStreakAfter);
        EXPECT_EQ(notes->m_Notes, c.notes);
        // Checked both ways: a real first start also ends with streak 0 and no notes, and only the
        // log tells it from texts that could not be read.
        EXPECT_EQ(w.log().Contains("counted as a first start"), c.unreadable);
    }
}

TEST(RecursiveRewardMessagesTest, WaitsForARegistryAndChecksOnce) {
    TestWorld w(RegisterTypes);
    w.engine().SetClockStart(DateTime(2026, 3, 3, 8, 0, 0));
    PlayerPrefs::SetString(CRecursiveRewardMessages::kLastDateKey, "03/02/2026");
    PlayerPrefs::SetString(CRecursiveRewardMessages::kStreakKey, "0");
    NoteTaker* notes = nullptr;
    CRecursiveRewardMessages* rewards = MakeRewards(w, notes);
    // Without a CMetaData component the check stays pending, however many steps pass.
    RunFixedSteps(w, 5);
    EXPECT_FALSE(rewards->m_Initialised);
    w.Create("Registry")->AddComponent<CMetaData>();
    RunFixedSteps(w, 5);
    EXPECT_TRUE(rewards->m_Initialised);
    // Holds the date that was read from the store, at midnight, and not the day of this start.
    EXPECT_EQ(rewards->m_LastDatePlayed, DateTime(2026, 3, 2));
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"one"});
    // The check ran once: a day later in the same run changes nothing.
    w.engine().SetClockStart(DateTime(2026, 3, 4, 8, 0, 0));
    RunFixedSteps(w, 5);
    // A second check would find 3 March stored and 4 March on the clock, so it would raise the
    // streak to 2 and add "two" and "two+".
    EXPECT_EQ(rewards->m_ConcurrentDays, 1);
    EXPECT_EQ(notes->m_Notes.size(), 1u);
}

} // namespace
