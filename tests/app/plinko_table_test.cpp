// The shipped Plinko table played whole: balls dropped by the automatic dropper (or by taps) fall through the pins,
// score only through lights and holes, and the game ends in the all-balls-dropped dialog; the same seed plays the
// same game.

#include "game/flow/help_manager.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "tests/support/runner.h"

#include "tests/support/all_types.h"
#include "tests/support/determinism_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>

using namespace platform;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;
using platform::testing::TestWorld;

namespace {

/// A world playing the table with the automatic dropper on.
class AutoTable {
public:
    TestWorld w{pegfall::testing::RegisterEverySubsystem};

    AutoTable() {
        w.world().setDataPath(PEGFALL_DATA_DIR);
        w.engine().SetScreenSize(270, 480);
        InstallAudio(w.engine(), true);
        w.LoadScene(platform::ReadFileText(std::string(PEGFALL_DATA_DIR) + "/scenes/plinko_auto.json"));
    }
    CPinballKit& Kit() { return *CPinballKit::Instance.get(); }
    CBallManager& Balls() { return *Kit().m_BallManagerComp; }
    CScoreArea& Score() { return *Kit().m_CurrentTableUI->m_ScoreAreaComp; }
    CLastDroppedUI& Drawn() { return *Kit().m_LastDroppedBallUIComp; }
    bool Ended() { return w.world().Find("Help")->GetComponent<CHelpManager>()->IsDialogOpen("ballsDroppedDialog"); }

    /// Runs until the all-balls-dropped dialog is open, at most `seconds` of game time.
    void PlayToTheEnd(double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !Ended(); ++frame)
            w.RunFrames(1);
    }
    /// The balls' positions after the run, rounded to 1e-4, and the score, as one hash.
    std::uint64_t Hash() {
        pegfall::testing::DeterminismHash hash;
        for (const auto& body : Balls().m_Balls) {
            if (!body) continue;
            const Vector3 p = body->transform().position();
            hash.Mix(std::llround(p.x * 10000));
            hash.Mix(std::llround(p.y * 10000));
        }
        hash.Mix(Score().m_GameScore);
        return hash.value();
    }
};

TEST(PlinkoTable, TenAutomaticBallsScoreTheSumOfTheDrawnValuesAndEndInTheDialog) {
    AutoTable t;
    t.PlayToTheEnd(90);
    ASSERT_TRUE(t.Ended()) << "the all-balls-dropped dialog opened";
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 10);
    const std::vector<int>& drawn = t.Drawn().m_Scores;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(t.Score().m_GameScore, std::accumulate(drawn.begin(), drawn.end(), 0))
        << "the table scores only through lights and holes, and every such score is listed";
    EXPECT_EQ(t.Score().m_CurrentBallCount, 0);

    t.w.RunSeconds(3);
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 10) << "no eleventh ball";
    EXPECT_EQ(DroppedFaultCount(), 0) << "no message of the table faults: " << LastDroppedFault();
}

TEST(PlinkoTable, TheSameSeedPlaysTheSameGame) {
    std::uint64_t first = 0, second = 0;
    {
        AutoTable t;
        t.w.RunSeconds(4);
        first = t.Hash();
        EXPECT_GT(t.Balls().m_Balls.size(), 0u);
    }
    {
        AutoTable t;
        t.w.RunSeconds(4);
        second = t.Hash();
    }
    EXPECT_EQ(first, second);
    // Recorded from this table; a change to the table, the physics or the random draws changes it on purpose.
    EXPECT_EQ(first, 11459429231490939705ull) << "the recorded game changed: " << first;
}

TEST(PlinkoTable, EveryBallOfTheFastestAutomaticDropsIsCaughtAndNoneLeavesTheFrame) {
    // A ball every fixed step, 50 a second; PEGFALL_TABLE_DROPS gives another number.
    const char* given = std::getenv("PEGFALL_TABLE_DROPS");
    const int drops = given ? std::atoi(given) : 10000;
    AutoTable t;
    t.w.RunSeconds(1.5);
    CAutoDropBalls* dropper = t.w.world().FindObjectOfType<CAutoDropBalls>();
    ASSERT_NE(dropper, nullptr) << "the table started its dropper";
    // No all-balls-dropped dialog pauses the dropper; it stops at `drops` by itself.
    t.Kit().m_CurrentTableUI->m_PlinkoComp->m_PlinkoTableSelectionComp->SetInfiniteBallsAllowed(true);
    dropper->m_DropInfiniteBalls = false;
    dropper->m_BallsToDrop = drops + t.Balls().HowManyHaveBeenDropped();
    dropper->m_DropTimer = 0;
    const int before = t.Balls().HowManyHaveBeenDropped();

    // The inside of the frame: between the walls, above the floor (a ball may overlap them by its radius).
    auto box = [&](const char* path) { return t.w.world().Find(path)->GetComponent<Collider2D>()->bounds(); };
    const float left = box("Table/Frame/LeftWall").max().x, right = box("Table/Frame/RightWall").min().x;
    const float floor = box("Table/Frame/Floor").max().y;
    constexpr float kRadius = 0.15f;
    int outside = 0;
    std::string where;
    for (int frame = 0; frame < (drops / 50 + 30) * 60; ++frame) {
        t.w.RunFrames(1);
        for (const auto& body : t.Balls().m_Balls) {
            if (!body) continue;
            const Vector3 p = body->transform().position();
            if (p.x < left - kRadius || p.x > right + kRadius || p.y < floor - kRadius) {
                if (outside++ == 0) where = std::to_string(p.x) + ", " + std::to_string(p.y);
            }
        }
        if (t.Balls().HowManyHaveBeenDropped() - before >= drops && t.Balls().m_Balls.empty()) break;
    }
    EXPECT_EQ(outside, 0) << "a ball passed through the frame, first at " << where;
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped() - before, drops);
    EXPECT_TRUE(t.Balls().m_Balls.empty()) << t.Balls().m_Balls.size() << " balls never caught";
    // Holes count their catches on the pit too.
    const CBallPit& pit = *t.w.world().Find("Table/Pit")->GetComponent<CBallPit>();
    EXPECT_EQ(pit.m_RemovedBallCounter, t.Balls().HowManyHaveBeenDropped()) << "every ball counted once";
}

TEST(PlinkoTable, TheRunnerPlaysItToTheEndAndPrintsTheSummary) {
    ScratchFolder scratch("plinko");
    const RunResult r =
        RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/plinko_auto.json --frames 1500 --data-dir " +
                   scratch.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    std::string line, balls, score, drawn;
    while (std::getline(out, line)) {
        if (line.rfind("balls dropped: ", 0) == 0) balls = line.substr(15);
        if (line.rfind("score: ", 0) == 0) score = line.substr(7);
        if (line.rfind("drawn values: ", 0) == 0) drawn = line.substr(14);
    }
    EXPECT_EQ(balls, "10") << r.out;
    int sum = 0;
    std::istringstream values(drawn);
    for (std::string v; std::getline(values, v, ',');)
        sum += std::stoi(v);
    EXPECT_EQ(score, std::to_string(sum)) << r.out;
}

TEST(PlinkoTable, TapsDropBallsAndTheEleventhOfTenIsRefused) {
    ScratchFolder scratch("plinko-taps");
    std::string events;
    for (int i = 0; i < 11; ++i)
        events += std::string(i ? "," : "") + R"({"at": )" + std::to_string(1.0 + 0.6 * i) + R"(, "tap": [)" +
                  std::to_string(60 + 15 * i) + R"(, 50]})";
    const std::string input = scratch.Write("taps.json", R"({"events": [)" + events + "]}");
    const RunResult r =
        RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/plinko.json --size 270x480 --frames 1500 "
                   "--data-dir " +
                   scratch.path().string() + " --input " + input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("balls dropped: 10\n"), std::string::npos) << r.out;
}

} // namespace
