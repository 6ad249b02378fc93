#pragma once
// A world for tests: fixed clock, captured debug log, fresh type registry, scenes from text.

#include "platform/engine.h"
#include "platform/scene.h"

#include <filesystem>
#include <functional>
#include <string>

namespace platform::testing {

class TestWorld {
public:
    /// Registers the platform's types, then whatever `registerTypes` adds (a subsystem's Register*Types).
    explicit TestWorld(const std::function<void(TypeRegistry&)>& registerTypes = {});
    ~TestWorld();

    Engine& engine() noexcept { return m_engine; }
    World& world() noexcept { return m_engine.world(); }
    TypeRegistry& types() noexcept { return world().types(); }
    DebugLog& log() noexcept { return world().log(); }

    /// Seconds per frame (1/60 by default).
    double frameSeconds = 1.0 / 60.0;
    void RunFrames(int frames);
    /// Runs whole frames until at least `seconds` of game time have passed.
    void RunSeconds(double seconds);

    /// Loads scene JSON given as text; throws SceneLoadError.
    Scene& LoadScene(const std::string& json, LoadSceneMode mode = LoadSceneMode::Single);
    GameObject* Create(std::string name) { return world().CreateGameObject(std::move(name)); }
    /// A data folder of the test's own (templates, resources), removed at the end.
    const std::filesystem::path& dataDir();
    /// Writes a file under the test's data folder.
    void WriteDataFile(const std::string& relativePath, const std::string& text);

private:
    Engine m_engine;
    std::filesystem::path m_dataDir;
};

} // namespace platform::testing
