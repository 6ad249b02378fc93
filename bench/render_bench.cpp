// What a headless frame of 1,000 quads of one material costs on a 1080 x 1920 screen: building the draw list when
// nothing moved (a still frame rebuilds no mesh), when every quad moved, when only colours changed, and drawing the
// frame into pixels.

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryQuadMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryColourChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyFrameDrawnIntoPixels)->Unit(benchmark::kMillisecond);

} // namespace
