/*
 * Drives an engine by hand for tests: each frame is one Tick of frameSeconds, so game time moves
 * in known steps. Debug output is captured from the start. The data folder comes into being on the
 * first dataDir or WriteDataFile call, which also points the world at it, and the destructor shuts
 * the engine down before deleting it.
 */
#include "platform/testing.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace platform::testing {

TestWorld::TestWorld(const std::function<void(TypeRegistry&)>& registerTypes) {
    world().log().capture = true;
    if (registerTypes) registerTypes(types());
}

TestWorld::~TestWorld() {
    m_engine.Shutdown();
    if (!m_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
}

void TestWorld::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) m_engine.Tick(frameSeconds);
}

void TestWorld::RunSeconds(double seconds) {
    // The 1e-9 absorbs rounding: sixty steps of 1/60 may add up to just under 1, which would
    // otherwise cost a 61st frame.
    double end = world().time().time + seconds - 1e-9;
    while (world().time().time < end) m_engine.Tick(frameSeconds);
}

Scene& TestWorld::LoadScene(const std::string& json, LoadSceneMode mode) {
    return LoadSceneJson(world(), ParseJsonText(json, "test.json"), "test.json", mode);
}

const std::filesystem::path& TestWorld::dataDir() {
    if (m_dataDir.empty()) {
        static std::atomic<int> counter{0};
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("pegfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_dataDir / "templates");
        std::filesystem::create_directories(m_dataDir / "resources");
        world().setDataPath(m_dataDir);
    }
    return m_dataDir;
}

void TestWorld::WriteDataFile(const std::string& relativePath, const std::string& text) {
    std::filesystem::path file = dataDir() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace platform::testing
