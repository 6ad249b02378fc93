// The scripted input over arbitrary bytes, read from a file as the runner reads --input: a script that loads drives
// a world for a few frames. A refused script must be an InputScriptError; anything else that escapes, and every
// fault the sanitizers see, is a finding.

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFrames = 30;

const std::filesystem::path& ScriptFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pegfall-fuzz-input-" + std::to_string(::getpid()) + ".json");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(ScriptFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::testing::TestWorld world;
    const platform::InputState& state = world.engine().input();
    try {
        auto script = std::make_unique<platform::ScriptedInput>(
            platform::ScriptedInput::FromFile(ScriptFile(), state.screenWidth(), state.screenHeight()));
        world.engine().SetInputSource(std::move(script));
    } catch (const platform::InputScriptError&) {
        return 0;
    }
    world.RunFrames(kFrames);
    return 0;
}
