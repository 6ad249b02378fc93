// What a headless frame of 1,000 quads of one material costs on a 1080 x 1920 screen: building the draw list when
// nothing moved (a still frame rebuilds no mesh), when every quad moved, when only colours changed, and drawing the
// frame into pixels. TableDrawing/<balls> times the drawing alone (the engine's Render and EndFrame, no pixels) of
// the shipped Plinko table of data/scenes/plinko_auto.json with that many shipped balls settling in its bins, frame
// by frame, so that its median over many frames stays steady on a busy machine.

#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/hole.h"
#include "game/table/pinball_kit.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/profile.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace platform;

/// A 25 x 40 field of small textured quads, each with a mesh of its own (as sprites have), sharing one material.
struct QuadField {
    testing::TestWorld w{RegisterRenderTypes};
    RenderModule* renderer = nullptr;
    std::vector<GameObject*> quads;
    std::vector<std::shared_ptr<Mesh>> meshes;

    QuadField() {
        w.engine().SetScreenSize(1080, 1920);
        renderer = &InstallRenderer(w.engine());
        GameObject* eye = w.Create("Camera");
        eye->transform().setPosition({0, 0, -10});
        eye->AddComponent<Camera>()->orthographicSize = 9.6f;

        auto texture = std::make_shared<Texture2D>(64, 64);
        std::vector<Color32> pixels(64 * 64);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = Color32(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), 200, 255);
        texture->SetPixels32(pixels);
        texture->Apply();
        auto material = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
        material->setMainTexture(texture);

        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 25; ++column) {
                GameObject* go = w.Create("Quad");
                go->transform().setPosition({-5.4f + 0.45f * column, -9.4f + 0.47f * row, 0});
                auto mesh = std::make_shared<Mesh>();
                mesh->SetVertices({{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}});
                mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
                mesh->SetColors({Color::white(), Color::white(), Color::white(), Color::white()});
                mesh->SetTriangles({0, 1, 2, 0, 2, 3});
                go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
                go->AddComponent<MeshRenderer>()->setSharedMaterial(material);
                quads.push_back(go);
                meshes.push_back(mesh);
            }
        w.RunFrames(2);
    }

    /// The renderer's share of a frame: the cameras' draw lists and the GUI pass.
    void Frame() {
        renderer->Render(w.engine());
        renderer->EndFrame(w.engine());
    }

    void Report(benchmark::State& state) const {
        const RenderStats& stats = renderer->stats();
        state.counters["drawn"] = stats.drawn;
        state.counters["rebuilt"] = stats.meshesRebuilt;
        state.counters["colourRewrites"] = stats.colorRewrites;
        state.counters["batches"] = stats.batches;
    }
};

void SteadyFrame(benchmark::State& state) {
    QuadField f;
    for (auto _ : state)
        f.Frame();
    f.Report(state);
    if (f.renderer->stats().meshesRebuilt != 0) state.SkipWithError("a still frame rebuilt meshes");
}

void EveryQuadMoved(benchmark::State& state) {
    QuadField f;
    float shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shift = shift > 0 ? -0.01f : 0.01f;
        for (GameObject* go : f.quads)
            go->transform().Translate({shift, 0, 0}, false);
        state.ResumeTiming();
        f.Frame();
    }
    f.Report(state);
}

void EveryColourChanged(benchmark::State& state) {
    QuadField f;
    const std::vector<Color> colors[2] = {std::vector<Color>(4, Color(1, 1, 1, 0.5f)),
                                          std::vector<Color>(4, Color::white())};
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flip ^= 1;
        for (auto& mesh : f.meshes)
            mesh->SetColors(colors[flip]);
        state.ResumeTiming();
        f.Frame();
    }
    f.Report(state);
}

void SteadyFrameDrawnIntoPixels(benchmark::State& state) {
    QuadField f;
    for (auto _ : state) {
        f.Frame();
        benchmark::DoNotOptimize(f.renderer->ReadPixels());
    }
    f.Report(state);
}

/// The shipped table with `balls` balls dropped in rows across its drop area, none caught, after four seconds of
/// falling: one frame per iteration, its drawing timed.
void TableDrawing(benchmark::State& state) {
    testing::TestWorld w{pegfall::testing::RegisterEverySubsystem};
    const std::filesystem::path data = PEGFALL_DATA_DIR;
    if (!std::filesystem::exists(GeneratedResourcesRoot() / "generated/atlases/game.xml")) {
        state.SkipWithError("run the pegfall_art build target to generate the game atlas");
        return;
    }
    w.world().setDataPath(data);
    w.engine().SetScreenSize(1080, 1920);
    InstallAudio(w.engine(), true);
    std::ifstream in(data / "scenes/plinko_auto.json");
    w.LoadScene(std::string((std::istreambuf_iterator<char>(in)), {}));
    CAutoDropBalls* dropper = w.world().FindObjectsOfType<CAutoDropBalls>(true).front();
    dropper->gameObject().SetActive(false);
    w.RunSeconds(1.5);
    if (!CPinballKit::Instance) {
        state.SkipWithError("the table did not start");
        return;
    }
    for (CHole* hole : w.world().FindObjectsOfType<CHole>(true))
        hole->m_MinBallVelocity = 0;
    for (CBallPit* pit : w.world().FindObjectsOfType<CBallPit>(true))
        pit->m_MinBallVelocity = 0;
    CBallManager& balls = *CPinballKit::Instance.get()->m_BallManagerComp;
    const float top = dropper->m_DropAreas.at(0).m_Point->transform().position().y;
    for (int i = 0; i < state.range(0); ++i) {
        const float x = -3.1f + 0.32f * static_cast<float>(i % 20) + 0.01f * static_cast<float>((i / 20) % 5);
        balls.DropPlinkoBallAtPosition(Vector3(x, top + 0.4f * static_cast<float>(i / 20), 0));
    }
    w.RunSeconds(4);

    FrameProfile profile;
    SetFrameProfile(w.world(), &profile);
    for (auto _ : state) {
        const double before = profile.drawing;
        w.RunFrames(1);
        state.SetIterationTime(profile.drawing - before);
    }
    SetFrameProfile(w.world(), nullptr);
    const RenderStats& stats = w.engine().module<RenderModule>()->stats();
    state.counters["drawn"] = stats.drawn;
    state.counters["rebuilt"] = stats.meshesRebuilt;
    state.counters["colourRewrites"] = stats.colorRewrites;
}

BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryQuadMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryColourChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyFrameDrawnIntoPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(TableDrawing)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
