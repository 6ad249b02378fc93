// The game in a window on SDL's software renderer (SDL's dummy video driver unless SDL_VIDEODRIVER names another, such
// as x11 on a virtual display): the CPU one frame of the title, and of a table with balls falling, takes in the
// window's 360 x 640 pixels, whole (the engine's tick, drawing into the window and showing it).
//
//   build/release/bench_window_bench --benchmark_counters_tabular=true
//
// "cpu_ms" is the process's CPU time per frame (all its threads), "cores_at_60fps" the share of one core that
// 60 such frames a second take, and "drawn" the frames actually drawn into the window per frame (a frame equal to
// the one on show is not drawn again).

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/window.h"
#include "tests/support/all_types.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace platform;

constexpr int kWidth = 360, kHeight = 640;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The game of a scene file in a window of its own, run at the fixed 1/60 s of a headless run.
struct WindowGame {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::filesystem::path folder;
    std::string error;

    explicit WindowGame(const std::string& scene) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        window = Window::Open("bench", kWidth, kHeight, error);
        if (!window) return;
        folder = std::filesystem::temp_directory_path() / ("pegfall-window-bench-" + std::to_string(getpid()));
        engine = std::make_unique<Engine>();
        World& world = engine->world();
        World::Scope scope(world);
        world.setDeterministic(false);
        world.setDataPath(PEGFALL_DATA_DIR);
        InstallAudio(*engine, true);
        engine->SetScreenSize(window->width(), window->height());
        engine->SetPersistentDataPath(folder);
        pegfall::testing::RegisterEverySubsystem(world.types());
        InstallRenderer(*engine, RenderTarget::Window(window->native()));
        engine->SetInputSource(OpenWindowInput(window->width(), window->height()));
        engine->FollowSystemClock(true);
        try {
            LoadSceneFile(world, std::string(PEGFALL_DATA_DIR) + "/scenes/" + scene);
        } catch (const SceneLoadError& e) {
            error = e.what();
        }
    }
    ~WindowGame() {
        if (engine) {
            engine->Shutdown();
            engine.reset();
        }
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    /// Frames of the real loop's uneven lengths: 1/60 s give or take a millisecond.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine->Tick(engine->steppedFrameSeconds() + 0.001 * ((m_frame++ % 3) - 1));
    }
    int m_frame = 0;
    /// Frames at the real pace for `seconds`, as the window loop runs them (work on other threads and real-time
    /// timers, such as the connection probe and the remote configuration's time-out, have their time).
    void RunPaced(double seconds) {
        const double end = RealSeconds() + seconds;
        while (RealSeconds() < end) {
            const double start = RealSeconds();
            Run(1);
            SleepSeconds(engine->steppedFrameSeconds() - (RealSeconds() - start));
        }
    }
};

void Measure(benchmark::State& state, WindowGame& game) {
    const uint64_t drawnBefore = WindowFramesDrawn();
    const double cpuBefore = CpuSeconds();
    int frames = 0;
    for (auto _ : state) {
        game.Run(1);
        ++frames;
    }
    const double cpu = (CpuSeconds() - cpuBefore) / frames;
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["cores_at_60fps"] = cpu * 60;
    state.counters["drawn"] = static_cast<double>(WindowFramesDrawn() - drawnBefore) / frames;
}

/// The shipped main scene on its title screen, after its start-up.
void BM_WindowTitle(benchmark::State& state) {
    WindowGame game("main.json");
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    game.RunPaced(8);
    Measure(state, game);
}

/// The Plinko table with its automatic dropper.
void BM_WindowTable(benchmark::State& state) {
    WindowGame game("plinko_auto.json");
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    game.RunPaced(2);
    Measure(state, game);
}

} // namespace

BENCHMARK(BM_WindowTitle)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WindowTable)->Unit(benchmark::kMillisecond)->Iterations(300);
