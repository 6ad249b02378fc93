#pragma once
// The loop: one Engine runs one world frame by frame, with the world's input, screen, preferences, device facts and
// calendar clock.

#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/world.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Engine;
class PreferenceStore;

/// A part of the engine with its own work in the loop (physics, drawing, audio, input).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// At the start of each frame, before the fixed steps (input is sampled here).
    virtual void BeginFrame(Engine&) {}
    /// In each fixed step, after every FixedUpdate (the physics step and its callbacks).
    virtual void FixedStep(Engine&) {}
    /// After LateUpdate: cameras in depth order with their pre- and post-render handlers.
    virtual void Render(Engine&) {}
    /// After the frame's GUI pass and end-of-frame routines.
    virtual void EndFrame(Engine&) {}
    /// When the engine shuts down, before objects are destroyed.
    virtual void Shutdown(Engine&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() noexcept { return *m_world; }
    /// The engine of the current world.
    static Engine& Current();

    /// Runs one frame of `frameSeconds`: input, fixed steps of Time.fixedDeltaTime from an accumulator (at most 16
    /// per frame), then Update, timed calls and routines, LateUpdate, drawing, OnRenderObject, OnGUI and the end of
    /// the frame (end-of-frame routines, then deferred destruction).
    ///
    /// Input is sampled once, first, with the unscaled time the game has run (so that a paused game still sees the
    /// touch that resumes it). A window source's focus changes and close request reach SetFocus and RequestQuit.
    /// Then the work posted to the main thread runs (platform/thread.h), before the modules' BeginFrame.
    void Tick(double frameSeconds);

    /// Seconds a headless run or a test steps per frame: 1/targetFrameRate, or 1/60 without a cap.
    double steppedFrameSeconds() const noexcept;
    /// Frames per second the loop aims at; -1 or 0 for no cap.
    int targetFrameRate() const noexcept { return m_targetFrameRate; }
    void setTargetFrameRate(int framesPerSecond) noexcept { m_targetFrameRate = framesPerSecond; }
    /// Keep running while the window has no focus (the window loop's rule; false by default).
    bool runInBackground() const noexcept { return m_runInBackground; }
    void setRunInBackground(bool value) noexcept { m_runInBackground = value; }

    // --- input ----------------------------------------------------------------------------------------------------
    /// This frame's input; the screen size lives here (see SetScreenSize).
    InputState& input() noexcept { return *m_input; }
    /// Where input comes from; without a source every frame is one without input.
    void SetInputSource(std::unique_ptr<InputSource> source) { m_inputSource = std::move(source); }
    InputSource* inputSource() const noexcept { return m_inputSource.get(); }

    // --- screen ---------------------------------------------------------------------------------------------------
    /// Pixels; 1080x1920 by default. Throws std::invalid_argument unless both are positive.
    void SetScreenSize(int width, int height);
    ScreenSettings& screen() noexcept { return m_screen; }

    // --- device ---------------------------------------------------------------------------------------------------
    /// The desktop's values at construction.
    DeviceSettings& device() noexcept { return m_device; }
    bool hasFocus() const noexcept { return m_hasFocus; }

    /// The folder of preferences, the device id and saved files; DefaultPersistentDataPath() at construction.
    const std::filesystem::path& persistentDataPath() const noexcept { return m_persistentDataPath; }
    /// Throws std::logic_error once the preferences or the device id have been read from the old folder.
    void SetPersistentDataPath(std::filesystem::path folder);
    /// The preference store, "preferences.db" in the persistent-data folder, opened on first use. Its errors go
    /// to the world's debug log at error level, and each distinct one to stderr when the log does not go there.
    /// Saved at shutdown, after the quit handlers.
    PreferenceStore& preferences();
    /// Made on the first call of an install and kept in the file "deviceid" of the persistent-data folder. A
    /// folder that cannot be written gets an id for this run only (logged at error level).
    const std::string& deviceUniqueIdentifier();

    // --- clock ----------------------------------------------------------------------------------------------------
    /// The calendar instant at which the game starts (2026-01-01T12:00:00 by default). "Now" is that instant plus
    /// the unscaled time the game has run, unless the computer's clock is followed.
    void SetClockStart(DateTime start) noexcept { m_clockStart = start; }
    DateTime clockStart() const noexcept { return m_clockStart; }
    /// Follows the computer's clock instead (a window run).
    void FollowSystemClock(bool follow) noexcept { m_systemClock = follow; }
    /// The current instant, kind Utc.
    DateTime Now() const;

    void AddModule(std::unique_ptr<EngineModule> module);
    template <class T> T* module() const {
        for (auto& m : m_modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    /// The game asked to quit (the application's quit call).
    void RequestQuit() noexcept { m_quitRequested = true; }
    bool quitRequested() const noexcept { return m_quitRequested; }
    /// Focus and pause events, as a window or device reports them.
    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);
    /// OnApplicationQuit, the preferences saved, module shutdown, then every object is destroyed (and the
    /// preferences saved again when the destroy handlers changed them); runs once.
    void Shutdown();

    /// The engine's uniform generator.
    RandomGenerator& random() noexcept { return m_random; }

    /// Lines for the runner's closing summary ("key: value"); systems add providers.
    using SummaryProvider = std::function<void(std::vector<std::pair<std::string, std::string>>&)>;
    void AddSummaryProvider(SummaryProvider provider) { m_summaries.push_back(std::move(provider)); }
    std::vector<std::pair<std::string, std::string>> Summary() const;

private:
    void SampleInput();
    void SavePreferences();

    std::unique_ptr<World> m_world;
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    RandomGenerator m_random{1};
    double m_accumulator = 0;
    bool m_quitRequested = false;
    bool m_shutDown = false;
    bool m_hasFocus = true;
    int m_targetFrameRate = -1;
    bool m_runInBackground = false;
    std::vector<SummaryProvider> m_summaries;

    std::unique_ptr<InputState> m_input;
    std::unique_ptr<InputSource> m_inputSource;
    ScreenSettings m_screen;
    DeviceSettings m_device;
    std::filesystem::path m_persistentDataPath;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::optional<std::string> m_deviceId;
    DateTime m_clockStart{2026, 1, 1, 12, 0, 0};
    bool m_systemClock = false;
};

/// The engine's uniform generator of the current world, the way components call it.
struct Random {
    static float value();
    /// Both ends included.
    static float Range(float min, float max);
    /// `max` excluded; `min` when max <= min.
    static int Range(int min, int max);
    static void InitState(int seed);
    static RandomState state();
    static void setState(const RandomState& state);
};

/// The current engine's preference store, the way components use it (see Engine::preferences).
struct PlayerPrefs {
    /// The text of the value (an integer as decimal text, a float as its shortest text); `defaultValue` when absent.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// An integer, or a text holding a whole decimal number; `defaultValue` otherwise.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// A float or an integer; `defaultValue` otherwise.
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes every change to the file in one transaction; false when the file does not hold them (the failure is
    /// reported, and the changes are kept for the next save).
    static bool Save();
};

/// The current engine's input of this frame, the way components read it. Positions are screen pixels (origin
/// bottom left, y up).
struct Input {
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// z is 0.
    static Vector3 mousePosition();
    static int touchCount();
    /// Throws std::out_of_range outside 0..touchCount()-1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    /// Text typed in this frame.
    static const std::string& inputString();
    static bool anyKey();
    static bool anyKeyDown();
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool enabled);
    /// The engine's input state, e.g. for TouchScreenKeyboard::Open(Input::state(), text).
    static InputState& state();
};

} // namespace platform
