// The material-asset reader over arbitrary bytes: the bytes are a material file (resources/materials/fuzz.json)
// named by a renderer of a small scene, which runs a frame when it loads. A refused file must be a SceneLoadError;
// anything else that escapes, and every fault the sanitizers see, is a finding.

#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "A", "components": [{"type": "MeshFilter"},
        {"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": "materials/fuzz"}}}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": "materials/fuzz"}}}]}
]})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world;
    world.WriteDataFile("resources/materials/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    try {
        world.LoadScene(kScene);
    } catch (const platform::SceneLoadError&) {
        return 0;
    }
    world.RunFrames(1);
    return 0;
}
