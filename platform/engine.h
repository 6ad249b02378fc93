#pragma once
// The loop: one Engine runs one world frame by frame.

#include "platform/random.h"
#include "platform/world.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Engine;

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
    void Tick(double frameSeconds);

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
    /// OnApplicationQuit, module shutdown, then every object is destroyed; runs once.
    void Shutdown();

    /// The engine's uniform generator.
    RandomGenerator& random() noexcept { return m_random; }

    /// Lines for the runner's closing summary ("key: value"); systems add providers.
    using SummaryProvider = std::function<void(std::vector<std::pair<std::string, std::string>>&)>;
    void AddSummaryProvider(SummaryProvider provider) { m_summaries.push_back(std::move(provider)); }
    std::vector<std::pair<std::string, std::string>> Summary() const;

private:
    std::unique_ptr<World> m_world;
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    RandomGenerator m_random{1};
    double m_accumulator = 0;
    bool m_quitRequested = false;
    bool m_shutDown = false;
    bool m_hasFocus = true;
    std::vector<SummaryProvider> m_summaries;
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

/// The application's own calls.
struct Application {
    static void Quit();
    static bool isPlaying() { return true; }
};

} // namespace platform
