#pragma once
// A world for tests: fixed clock, captured debug log, fresh type registry, scenes from text, scripted or direct input,
// and a persistent-data folder of the test's own.

#include "platform/engine.h"
#include "platform/scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class TestInput;

class TestWorld {
public:
    /// Registers the platform's types, then whatever `registerTypes` adds (a subsystem's Register*Types).
    ///
    /// The engine starts with the desktop device settings made fixed (language English, operating system "Linux"),
    /// the clock at 2026-01-01T12:00:00, the 1080x1920 screen, a new, empty persistent-data folder, and the world
    /// deterministic (World::deterministic).
    explicit TestWorld(const std::function<void(TypeRegistry&)>& registerTypes = {});
    /// A second start on the persistent-data folder of `previous` (preferences, the device id and saved files are
    /// those `previous` left). The folder is removed when the last world using it is gone. Shut `previous` down
    /// first (engine().Shutdown()) so that its preferences are saved, as a quitting game's are.
    TestWorld(const std::function<void(TypeRegistry&)>& registerTypes, const TestWorld& previous);
    ~TestWorld();

    Engine& engine() noexcept { return m_engine; }
    World& world() noexcept { return m_engine.world(); }
    TypeRegistry& types() noexcept { return world().types(); }
    DebugLog& log() noexcept { return world().log(); }

    /// Seconds per frame: 1/Application::targetFrameRate, or 1/60 without a cap.
    double frameSeconds() const noexcept { return m_engine.steppedFrameSeconds(); }
    void RunFrames(int frames);
    /// Runs whole frames until at least `seconds` of game time have passed.
    void RunSeconds(double seconds);
    /// Runs the Start handlers still pending (components enabled since the last frame), as a frame does first.
    void RunPendingStarts();

    /// Loads scene JSON given as text; throws SceneLoadError.
    Scene& LoadScene(const std::string& json, LoadSceneMode mode = LoadSceneMode::Single);
    GameObject* Create(std::string name) { return world().CreateGameObject(std::move(name)); }
    /// A data folder of the test's own (templates, resources), removed at the end.
    const std::filesystem::path& dataDir();
    /// Writes a file under the test's data folder.
    void WriteDataFile(const std::string& relativePath, const std::string& text);

    /// The persistent-data folder of this test (preferences, the device id, saved files); made when first written.
    const std::filesystem::path& persistentDataPath() const noexcept;

    // --- input ------------------------------------------------------------------------------------------------------
    /// Plays input from a script in the runner's format (game seconds, pixels from the top left), e.g.
    /// R"({"events": [{"at": 0.5, "tap": [540, 300]}]})". Replaces an earlier script; throws InputScriptError.
    void ScriptInput(const std::string& json);
    /// Changes the input of the next frame: `change` runs on the engine's input state right after that frame's
    /// start (and after the script's events of that frame). Positions are screen pixels from the bottom left.
    void Feed(std::function<void(InputState&)> change);
    /// The key goes down in the next frame (and stays down until ReleaseKey).
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    /// Touch 0 and the left mouse button go down at `screenPoint` in the next frame and up in the frame after.
    void Tap(Vector2 screenPoint);
    /// One change of a finger in the next frame.
    void PressTouch(int fingerId, Vector2 screenPoint);
    void MoveTouch(int fingerId, Vector2 screenPoint);
    void ReleaseTouch(int fingerId, Vector2 screenPoint);

private:
    TestWorld(const std::function<void(TypeRegistry&)>& registerTypes,
              std::shared_ptr<const std::filesystem::path> persistentDir);
    TestInput& testInput();

    std::shared_ptr<const std::filesystem::path> m_persistentDir;
    Engine m_engine;
    std::filesystem::path m_dataDir;
    TestInput* m_input = nullptr;
};

} // namespace platform::testing
