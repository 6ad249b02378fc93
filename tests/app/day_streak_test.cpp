// The title's day streak, run as outside checks run the game: four starts on one data folder on Monday, Tuesday,
// late on Wednesday and on Friday give the summary "day streak" 0, 1, 2 and 0; Tuesday's title types "2 days in a
// row!" and hides it again after five seconds.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

TEST(DayStreak, CountsConsecutiveStartsAndShowsTheLineOnTheTitle) {
    ScratchFolder scratch("day-streak");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    const std::string data = (scratch.path() / "data").string();
    const auto run = [&](const std::string& now, const std::string& more) {
        return RunPegfall(std::string("--headless --size 270x480 --standins ") + pegfall::testing::kNoConsentFormStandIns +
                          " --data-dir " + data + " --now " + now + " " + more);
    };

    RunResult r = run("2026-03-02T09:00:00", "--frames 30");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nday streak: 0\n"), std::string::npos) << r.out;

    r = run("2026-03-03T08:00:00",
            "--frames 400 --screenshot-at 2.5:" + shot("typed.png") + " --screenshot-at 6.5:" + shot("hidden.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nday streak: 1\n"), std::string::npos) << r.out;
    EXPECT_TRUE(MatchesReference(shot("typed.png"), "day_streak_title"));
    EXPECT_TRUE(MatchesReference(shot("hidden.png"), "playthrough_title")) << "the plain title once the line has gone";

    r = run("2026-03-04T23:59:00", "--frames 30");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nday streak: 2\n"), std::string::npos) << r.out;

    r = run("2026-03-06T10:00:00", "--frames 30");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nday streak: 0\n"), std::string::npos) << r.out;
}

} // namespace
