// The shipped Plinko table (the PlinkoClassic template of data/scenes/plinko_auto.json) with the shipped Ball template
// (its collision mode, trail, sprite and script), headless on a 1080 x 1920 screen:
//
//   BM_TableFrame/<balls>/<continuous>   one whole frame with 100 or 1,000 live balls, and its physics, scripts and
//                                        drawing (the draw lists, without turning them into pixels); the holes and the
//                                        pit catch nothing, so every ball stays. <continuous> 1 runs the same balls
//                                        with continuous collision between balls, for comparison.
//   BM_TableSteadyDrops                  the automatic dropper at one ball per fixed step (50 a second) with catching
//                                        on: the balls in flight once drops and catches balance.
//   BM_TableMemoryPerBall                heap bytes one live ball of the template holds.
//
//   build/release/bench_table_bench --benchmark_counters_tabular=true
//
// The frame benchmarks build the table (not timed), let it settle, then time kTimedFrames frames; "ms_*" counters are
// milliseconds per frame.

#include "game/flow/select_plinko_table.h"
#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/hole.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/profile.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kTimedFrames = 60;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

/// The table running, with its automatic dropper switched off until a benchmark sets it going.
struct Table {
    testing::TestWorld w{pegfall::testing::RegisterEverySubsystem};
    std::string error;
    FrameProfile profile;

    explicit Table(bool continuous = false) {
        const std::filesystem::path data = PEGFALL_DATA_DIR;
        if (!std::filesystem::exists(GeneratedResourcesRoot() / "generated/atlases/game.xml")) {
            error = "run the pegfall_art build target to generate the game atlas";
            return;
        }
        w.world().setDataPath(data);
        w.engine().SetScreenSize(1080, 1920);
        InstallAudio(w.engine(), true);
        std::string scene = ReadFile(data / "scenes/plinko_auto.json");
        w.LoadScene(scene);
        if (continuous)
            if (GameObject* ball = w.world().FindTemplate("Ball"))
                ball->GetComponent<Rigidbody2D>()->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        Dropper().gameObject().SetActive(false);
        // The table starts, shows its values and is ready for balls.
        w.RunSeconds(1.5);
        if (!CPinballKit::Instance || !Kit().m_CurrentTableUI) error = "the table did not start";
    }

    CPinballKit& Kit() { return *CPinballKit::Instance.get(); }
    CBallManager& Balls() { return *Kit().m_BallManagerComp; }
    CAutoDropBalls& Dropper() { return *w.world().FindObjectsOfType<CAutoDropBalls>(true).front(); }
    int Live() {
        int live = 0;
        for (const auto& body : Balls().m_Balls)
            if (body) ++live;
        return live;
    }

    /// No hole or pit catches a ball: each needs a speed below 0 (its trigger handlers still run).
    void StopCatching() {
        for (CHole* hole : w.world().FindObjectsOfType<CHole>(true))
            hole->m_MinBallVelocity = 0;
        for (CBallPit* pit : w.world().FindObjectsOfType<CBallPit>(true))
            pit->m_MinBallVelocity = 0;
    }

    /// `count` balls through the ball manager, in rows of 20 across the drop area from its height upwards.
    void Drop(int count) {
        const float top = Dropper().m_DropAreas.at(0).m_Point->transform().position().y;
        for (int i = 0; i < count; ++i) {
            const float x = -3.1f + 0.32f * static_cast<float>(i % 20) + 0.01f * static_cast<float>((i / 20) % 5);
            Balls().DropPlinkoBallAtPosition(Vector3(x, top + 0.4f * static_cast<float>(i / 20), 0));
        }
    }

    /// The automatic dropper at its fastest: a ball every fixed step, for ever.
    void DropEveryStep() {
        Kit().m_CurrentTableUI->m_PlinkoComp->m_PlinkoTableSelectionComp->SetInfiniteBallsAllowed(true);
        CAutoDropBalls& dropper = Dropper();
        dropper.gameObject().SetActive(true);
        dropper.m_DropInfiniteBalls = true;
        dropper.m_DropTimer = 0;
    }

    /// Times `frames` frames, their parts summed into the profile.
    double Time(int frames) {
        profile = FrameProfile{};
        SetFrameProfile(w.world(), &profile);
        w.RunFrames(frames);
        SetFrameProfile(w.world(), nullptr);
        return profile.total;
    }
};

void Report(benchmark::State& state, const FrameProfile& run, int live, int awake) {
    state.counters["ms_frame"] = run.total / kTimedFrames * 1e3;
    state.counters["ms_physics"] = run.physics / kTimedFrames * 1e3;
    state.counters["ms_scripts"] = run.scripts / kTimedFrames * 1e3;
    state.counters["ms_drawing"] = run.drawing / kTimedFrames * 1e3;
    state.counters["live"] = live;
    state.counters["awake"] = awake;
}

/// One timed run per iteration on a fresh table: `play` drops its balls and runs it, and the profile of the last
/// timed frames is reported with the balls live and awake at their end.
template <class Play>
void TimeTable(benchmark::State& state, bool continuous, Play play) {
    FrameProfile run;
    int live = 0, awake = 0;
    for (auto _ : state) {
        Table table(continuous);
        if (!table.error.empty()) {
            state.SkipWithError(table.error.c_str());
            return;
        }
        play(table);
        state.SetIterationTime(table.Time(kTimedFrames));
        run = table.profile;
        live = table.Live();
        awake = table.w.engine().module<PhysicsModule>()->stats().awakeBodies;
    }
    Report(state, run, live, awake);
}

void BM_TableFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    TimeTable(state, state.range(1) != 0, [balls](Table& table) {
        table.StopCatching();
        table.Drop(balls);
        // The balls fall through the pins and pile up in the bins.
        table.w.RunSeconds(4);
    });
}

void BM_TableSteadyDrops(benchmark::State& state) {
    TimeTable(state, false, [](Table& table) {
        table.DropEveryStep();
        // Long enough for the balls caught each second to match the balls dropped.
        table.w.RunSeconds(10);
    });
}

/// The growth of the heap with `balls` balls falling apart from each other (so that no contact is counted), over the
/// heap of the same table without them, per ball: the scene objects and components of the template, the sprite's
/// mesh, the trail's points, the world's slots and the Box2D body, fixture and broad-phase proxy beneath.
void BM_TableMemoryPerBall(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    double perBall = 0;
    for (auto _ : state) {
        Table table;
        if (!table.error.empty()) {
            state.SkipWithError(table.error.c_str());
            return;
        }
        table.StopCatching();
        // Balls in a grid of 50 columns, 2 units apart, far from the pins and from each other.
        const auto dropGrid = [&table, balls] {
            for (int i = 0; i < balls; ++i)
                table.Balls().DropPlinkoBallAtPosition(
                    Vector3(200.0f + 2.0f * static_cast<float>(i % 50), 200.0f + 2.0f * static_cast<float>(i / 50), 0));
        };
        // Warm the ball manager's list and the world's tables to their size, then empty them.
        dropGrid();
        table.w.RunFrames(30);
        table.Balls().ResetBalls();
        table.w.RunFrames(3);
        malloc_trim(0);
        const size_t before = HeapInUse();
        dropGrid();
        // Trails emit from the tenth step and keep 0.3 s of points.
        table.w.RunFrames(60);
        const size_t after = HeapInUse();
        perBall = (static_cast<double>(after) - static_cast<double>(before)) / balls;
        if (table.Live() != balls) state.SkipWithError("a ball was lost");
    }
    state.counters["bytes_per_ball"] = perBall;
}

} // namespace

// The fastest of the repetitions is the one least disturbed by the rest of the machine.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_TableFrame)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->ArgNames({"balls", "continuous"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TableSteadyDrops)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TableMemoryPerBall)->Arg(1000)->Iterations(1);
