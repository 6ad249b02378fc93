// What one ball drop costs: Instantiate of the shipped ball template (every field copied, the copy's handlers run)
// and, for scale, of the shipped pin and of a whole shipped table.
//
//   build/release/bench_instantiate_bench
//
// Each iteration makes one copy, timed; the copies are destroyed outside the timing every 256 iterations.

#include "adverts/register.h"
#include "dictionary/register.h"
#include "foundation/register.h"
#include "game/register.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"
#include "scores/register.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void RegisterEverything(platform::TypeRegistry& registry) {
    if (!registry.Find("MeshRenderer")) platform::RegisterRenderTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterPresentationTypes(registry);
    RegisterInteractionTypes(registry);
    RegisterBoardGameTypes(registry);
    RegisterScoresTypes(registry);
    RegisterAdvertsTypes(registry);
    RegisterDictionaryTypes(registry);
}

void Copies(benchmark::State& state, const std::string& templateName) {
    platform::testing::TestWorld w(RegisterEverything);
    w.world().setDataPath(PEGFALL_DATA_DIR);
    platform::GameObject& original = platform::LoadTemplate(w.world(), templateName);
    std::vector<platform::GameObject*> made;
    for (auto _ : state) {
        made.push_back(platform::Instantiate(original, platform::Vector3(0, 5, 0), platform::Quaternion::identity()));
        if (made.size() == 256) {
            state.PauseTiming();
            for (auto* go : made) platform::Object::DestroyImmediate(go);
            made.clear();
            state.ResumeTiming();
        }
    }
    for (auto* go : made) platform::Object::DestroyImmediate(go);
}

} // namespace

BENCHMARK_CAPTURE(Copies, Ball, std::string("Ball"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Copies, Pin, std::string("Pin"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Copies, Bumper, std::string("Bumper"))->Unit(benchmark::kMicrosecond);
