// The scene loader over arbitrary bytes, with every type the game registers and the shipped templates at hand: a
// scene that loads runs a few frames. A refused scene must be a SceneLoadError; anything else that escapes, and
// every fault the sanitizers see, is a finding.

#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kFrames = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::testing::TestWorld world(pegfall::testing::RegisterEverySubsystem);
    world.world().setDataPath(PEGFALL_DATA_DIR);
    try {
        platform::LoadSceneJson(world.world(), platform::ParseJsonText(text, "fuzz.json"), "fuzz.json");
    } catch (const platform::SceneLoadError&) {
        return 0;
    }
    world.RunFrames(kFrames);
    return 0;
}
