// The shipped game's scores, run as outside checks run it: ten balls played, the all-balls-dropped dialog unlocking
// an achievement, the Scores panel opened from the dialog and from the table selection, every tab switched, the
// player renamed to "Zed42" and the game quit from the title; then the designer scene's debug fill posts random
// scores on the same data folder, and later starts roll the tables over: the next day resets the daily table, the
// next Monday the weekly one, while the all-time table and the name stay.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/scores_input.json";
const std::string kZeroRows = "0,0,0,0,0,0,0,0,0,0";

/// The summary's lines as key → value.
std::map<std::string, std::string> Summary(const std::string& out) {
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return lines;
}

RunResult RunSmall(const std::string& data, const std::string& args) {
    return RunPegfall(std::string("--headless --size 270x480 --standins ") + pegfall::testing::kNoConsentFormStandIns +
                      " --data-dir " + data + " " + args);
}

TEST(Scores, PlayedRenamedFilledAndRolledOver) {
    ScratchFolder scratch("scores");
    const std::string data = (scratch.path() / "data").string();
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };

    RunResult r = RunSmall(
        data, "--now 2026-03-03T10:00:00 --input " + kInput + " --screenshot-at 31.2:" + shot("leaderboard.png") +
                  " --screenshot-at 32.3:" + shot("tables.png") + " --screenshot-at 35.2:" + shot("achievements.png") +
                  " --screenshot-at 36.9:" + shot("name.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto summary = Summary(r.out);
    EXPECT_EQ(summary["player name"], "Zed42") << r.out;
    EXPECT_EQ(summary["achievements"].rfind("1/", 0), 0u) << r.out;
    EXPECT_EQ(summary["daily scores"], kZeroRows) << "nothing posts a played game's score";
    EXPECT_EQ(summary["weekly scores"], kZeroRows);
    EXPECT_EQ(summary["all-time scores"], kZeroRows);
    EXPECT_TRUE(MatchesReference(shot("leaderboard.png"), "scores_leaderboard"));
    EXPECT_TRUE(MatchesReference(shot("tables.png"), "scores_tables"));
    EXPECT_TRUE(MatchesReference(shot("achievements.png"), "scores_achievements"));
    EXPECT_TRUE(MatchesReference(shot("name.png"), "scores_name_entry"));

    // The designer scene's debug fill posts random scores into all three tables.
    r = RunSmall(data, "--now 2026-03-03T11:00:00 --frames 30 --scene " PEGFALL_DATA_DIR "/scenes/scores.json");
    ASSERT_EQ(r.status, 0) << r.err;
    summary = Summary(r.out);
    const std::string filled = summary["all-time scores"];
    EXPECT_NE(filled, kZeroRows) << r.out;
    EXPECT_EQ(summary["weekly scores"], filled);
    EXPECT_EQ(summary["daily scores"], filled);

    // The next day: the daily table is reset, the weekly and all-time ones and the name are kept.
    r = RunSmall(data, "--now 2026-03-04T10:00:00 --frames 90");
    ASSERT_EQ(r.status, 0) << r.err;
    summary = Summary(r.out);
    EXPECT_EQ(summary["daily scores"], kZeroRows) << r.out;
    EXPECT_EQ(summary["weekly scores"], filled);
    EXPECT_EQ(summary["all-time scores"], filled);
    EXPECT_EQ(summary["player name"], "Zed42");

    // The next Monday: the weekly table is reset too.
    r = RunSmall(data, "--now 2026-03-09T10:00:00 --frames 90");
    ASSERT_EQ(r.status, 0) << r.err;
    summary = Summary(r.out);
    EXPECT_EQ(summary["weekly scores"], kZeroRows) << r.out;
    EXPECT_EQ(summary["daily scores"], kZeroRows);
    EXPECT_EQ(summary["all-time scores"], filled);
    EXPECT_EQ(summary["player name"], "Zed42");
}

} // namespace
