/*
 * Builds a repeatable world for tests and steps it frame by frame. The constructors fix the device
 * settings, give the engine a persistent-data folder and hand it a TestInput, to which the world
 * keeps a raw pointer. ScriptInput and the Feed family only store work in that source; it takes
 * effect when input is next sampled. Worlds started from one another share the persistent folder
 * through a shared_ptr, while the data folder belongs to one world and is made on demand.
 */
#include "platform/testing/test_world.h"

#include "platform/render.h"
#include "platform/scene/scene_internal.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace platform::testing {

/// The test's input source: an optional script, then the changes a test fed for the frame.
class TestInput : public InputSource {
public:
    // With a script, its Sample stands in for the plain BeginFrame; fed changes run after either,
    // in the order they were fed.
    void Sample(InputState& state, double gameSeconds) override {
        if (script)
            script->Sample(state, gameSeconds);
        else
            state.BeginFrame(gameSeconds);
        // The queue is emptied before the changes run, so a change that feeds another one queues
        // it for the next sampling instead of altering the vector being walked.
        std::vector<std::function<void(InputState&)>> changes;
        changes.swap(pending);
        for (auto& change : changes)
            change(state);
    }

    std::optional<ScriptedInput> script;
    std::vector<std::function<void(InputState&)>> pending;
};

namespace {

// Only makes up a name and creates nothing. The process id keeps test processes apart, the counter
// keeps folders within one process apart.
std::filesystem::path NewTemporaryFolder(const char* kind) {
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("pegfall-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

/// A folder path, made by whoever writes there first and removed with its contents when the last world using it is
/// gone.
std::shared_ptr<const std::filesystem::path> MakeSharedFolder() {
    std::filesystem::path folder = NewTemporaryFolder("test-persistent");
    return std::shared_ptr<const std::filesystem::path>(new std::filesystem::path(folder),
                                                        [](const std::filesystem::path* path) {
                                                            // The error_code overload keeps a failed removal
                                                            // from throwing out of the deleter.
                                                            std::error_code ec;
                                                            std::filesystem::remove_all(*path, ec);
                                                            delete path;
                                                        });
}

} // namespace

TestWorld::TestWorld(const std::function<void(TypeRegistry&)>& registerTypes)
    : TestWorld(registerTypes, MakeSharedFolder()) {}

TestWorld::TestWorld(const std::function<void(TypeRegistry&)>& registerTypes, const TestWorld& previous)
    : TestWorld(registerTypes, previous.m_persistentDir) {}

// Both public constructors end up here. m_persistentDir is declared before m_engine, so it is
// destroyed after it and the folder outlives the engine.
TestWorld::TestWorld(const std::function<void(TypeRegistry&)>& registerTypes,
                     std::shared_ptr<const std::filesystem::path> persistentDir)
    : m_persistentDir(std::move(persistentDir)) {
    world().log().capture = true;
    world().setDeterministic(true);
    DeviceSettings& device = m_engine.device();
    device.systemLanguage = SystemLanguage::English;
    device.operatingSystem = "Linux";
    m_engine.SetPersistentDataPath(*m_persistentDir);
    auto input = std::make_unique<TestInput>();
    // Taken before the move, since the engine owns the source afterwards.
    m_input = input.get();
    m_engine.SetInputSource(std::move(input));
    InstallRenderer(m_engine);
    if (registerTypes) registerTypes(types());
}

TestWorld::~TestWorld() {
    // Shutdown comes first, while both folders still exist, because preferences are saved during
    // it.
    m_engine.Shutdown();
    if (!m_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
}

void TestWorld::RunFrames(int frames) {
    // frameSeconds() is asked again for each frame, so a frame rate changed during one tick sets
    // the length of the next.
    for (int i = 0; i < frames; ++i)
        m_engine.Tick(frameSeconds());
}

void TestWorld::RunSeconds(double seconds) {
    // Without the 1e-9, rounding in the summed steps could cost an extra frame. Zero or negative
    // seconds run none; otherwise game time has to advance, as nothing else ends the loop.
    double end = world().time().time + seconds - 1e-9;
    while (world().time().time < end)
        m_engine.Tick(frameSeconds());
}

void TestWorld::RunPendingStarts() { WorldInternals::moments(world()).RunPendingStarts(); }

Scene& TestWorld::LoadScene(const std::string& json, LoadSceneMode mode) {
    return LoadSceneJson(world(), ParseJsonText(json, "test.json"), "test.json", mode);
}

const std::filesystem::path& TestWorld::dataDir() {
    // The data path is set on the first call only, so make that call before loading anything that
    // reads from the folder.
    if (m_dataDir.empty()) {
        m_dataDir = NewTemporaryFolder("test");
        std::filesystem::create_directories(m_dataDir / "templates");
        std::filesystem::create_directories(m_dataDir / "resources");
        world().setDataPath(m_dataDir);
    }
    return m_dataDir;
}

void TestWorld::WriteDataFile(const std::string& relativePath, const std::string& text) {
    // The path has to be relative: an absolute one would replace the data folder in this join.
    std::filesystem::path file = dataDir() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

const std::filesystem::path& TestWorld::persistentDataPath() const noexcept {
    return *m_persistentDir;
}

TestInput& TestWorld::testInput() {
    // Compared before any use, because replacing the source may have destroyed the TestInput that
    // m_input points to.
    if (m_engine.inputSource() != m_input)
        throw std::logic_error("TestWorld: the test replaced the engine's input source; feed that source instead");
    return *m_input;
}

void TestWorld::ScriptInput(const std::string& json) {
    nlohmann::json script;
    try {
        script = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& error) {
        throw InputScriptError(std::string("input.json: not valid JSON: ") + error.what());
    }
    const InputState& state = m_engine.input();
    // The new script is built before the assignment, so one that fails to load leaves the earlier
    // script in place.
    testInput().script = ScriptedInput::FromJson(script, state.screenWidth(), state.screenHeight(), "input.json");
}

void TestWorld::Feed(std::function<void(InputState&)> change) {
    testInput().pending.push_back(std::move(change));
}

void TestWorld::PressKey(KeyCode key) {
    // The key is captured by value, as the change runs after this call has returned.
    Feed([key](InputState& s) { s.PressKey(key); });
}
void TestWorld::ReleaseKey(KeyCode key) {
    Feed([key](InputState& s) { s.ReleaseKey(key); });
}
void TestWorld::Tap(Vector2 screenPoint) {
    // Touch and mouse are fed as one change, with the pointer moved first so that the button goes
    // down at the point.
    Feed([screenPoint](InputState& s) {
        s.SetMousePosition(screenPoint);
        s.PressTouch(0, screenPoint);
        s.PressMouseButton(0);
        s.ReleaseTouch(0, screenPoint);
        s.ReleaseMouseButton(0);
    });
}
void TestWorld::PressTouch(int fingerId, Vector2 screenPoint) {
    Feed([=](InputState& s) { s.PressTouch(fingerId, screenPoint); });
}
void TestWorld::MoveTouch(int fingerId, Vector2 screenPoint) {
    Feed([=](InputState& s) { s.MoveTouch(fingerId, screenPoint); });
}
void TestWorld::ReleaseTouch(int fingerId, Vector2 screenPoint) {
    Feed([=](InputState& s) { s.ReleaseTouch(fingerId, screenPoint); });
}

} // namespace platform::testing
