// What one ball drop costs: Instantiate of the shipped ball template (every field copied, the copy's handlers run)
// and, for scale, of the shipped pin and of a whole shipped table.
//
//   build/release/bench_instantiate_bench
//
// Each iteration makes one copy, timed; the copies are destroyed outside the timing every 256 iterations.

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void Copies(benchmark::State& state, const std::string& templateName) {
    platform::testing::TestWorld w(pegfall::testing::RegisterEverySubsystem);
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
