// What a headless frame of 1,000 sprites of the game atlas costs on a 1080 x 1920 screen: a whole still frame
// (the engine's tick: the sprites' steps, building the draw list and drawing it headless), and the same frame turned
// into pixels. A still frame rebuilds no mesh, and sprites of one sheet share its material.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform;
using marlint::UI::CSprite;
using ostrik::CAtlasManager;

void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
}

/// A 25 x 40 field of sprites cycling through every image of the game atlas, under a camera of one world unit per
/// screen pixel.
struct SpriteField {
    testing::TestWorld w{RegisterAll};
    RenderModule* renderer = nullptr;
    std::vector<CSprite*> sprites;
    /// Why the scene could not be built; empty when it was.
    std::string error;

    SpriteField() {
        const std::filesystem::path data = PEGFALL_DATA_DIR;
        if (!std::filesystem::exists(platform::GeneratedResourcesRoot() / "generated/atlases/game.xml")) {
            error = "run the pegfall_art build target to generate the game atlas";
            return;
        }
        w.world().setDataPath(data);
        w.engine().SetScreenSize(1080, 1920);
        renderer = w.engine().module<RenderModule>();

        auto* shell = w.Create("Shell")->AddComponent<Game>();
        Game::m_Instance = Ref<Game>(shell);
        shell->m_LogSettings.m_OnScreen = false;

        auto* atlas = w.Create("Atlas")->AddComponent<CAtlasManager>();
        CAtlasManager::m_Instance = Ref<CAtlasManager>(atlas);
        atlas->m_AtlasData.push_back({});
        atlas->m_AtlasData[0].m_Name = "game";
        atlas->m_AtlasData[0].m_AtlasData = w.world().assets().Load<TextAsset>("generated/atlases/game");
        atlas->LoadAtlasData();
        if (atlas->m_ImageData.empty()) {
            error = "the game atlas has no images";
            return;
        }

        GameObject* eye = w.Create("Camera");
        eye->transform().setPosition({0, 0, -10});
        auto* camera = eye->AddComponent<Camera>();
        camera->orthographicSize = 960;
        camera->backgroundColor = Color(0, 0, 1, 1);

        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < 25; ++column) {
                const size_t index = sprites.size() % atlas->m_ImageData.size();
                GameObject* go = w.Create("Sprite");
                go->transform().setPosition({-518.4f + 43.2f * column, -936.0f + 48.0f * row, 0});
                auto* sprite = go->AddComponent<CSprite>();
                sprite->m_Misc.m_Filename = atlas->m_ImageData[index]->m_Filename;
                sprites.push_back(sprite);
            }
        w.RunFrames(3); // the sprites regenerate on their first fixed step; the frames after are still
        for (CSprite* sprite : sprites)
            if (!sprite->m_Components.m_Filter || !sprite->m_Components.m_Filter->sharedMesh() ||
                sprite->m_Components.m_Filter->sharedMesh()->vertexCount() == 0) {
                error = "a sprite built no mesh: " + sprite->m_Misc.m_Filename;
                return;
            }
        // The sheet's images cover most of the screen: the pixels are the atlas's, not the background.
        const Image frame = renderer->ReadPixels();
        size_t background = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const Color32 pixel = frame.at(x, y);
                if (pixel.r == 0 && pixel.g == 0 && pixel.b == 255) ++background;
            }
        if (background * 2 > static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
            error = "most of the frame is background: the sprites drew no images";
    }

    void Frame() { w.engine().Tick(w.frameSeconds()); }

    void Report(benchmark::State& state) const {
        const RenderStats& stats = renderer->stats();
        state.counters["drawn"] = stats.drawn;
        state.counters["rebuilt"] = stats.meshesRebuilt;
        state.counters["batches"] = stats.batches;
        state.counters["triangles"] = stats.triangles;
        if (stats.drawn != static_cast<int>(sprites.size())) state.SkipWithError("not every sprite was drawn");
        if (stats.meshesRebuilt != 0) state.SkipWithError("a still frame rebuilt meshes");
    }
};

void SteadyFrame(benchmark::State& state) {
    SpriteField f;
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        f.Frame();
    f.Report(state);
}

void SteadyFrameDrawnIntoPixels(benchmark::State& state) {
    SpriteField f;
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        f.Frame();
        benchmark::DoNotOptimize(f.renderer->ReadPixels());
    }
    f.Report(state);
}

BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyFrameDrawnIntoPixels)->Unit(benchmark::kMillisecond);

} // namespace
