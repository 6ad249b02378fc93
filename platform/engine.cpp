/*
 * Owns a world and its modules and drives them through a frame in a fixed order. Tick first
 * advances the clocks, then runs fixed steps from an accumulator, then the per-frame moments, and
 * destroys queued objects last. Entry points that run world code first make this engine's world
 * current, because static calls such as Random::value find their engine through it.
 */
#include "platform/engine.h"

namespace platform {

Engine::Engine() : m_world(std::make_unique<World>()) {
    m_world->setEngine(this);
    RegisterPlatformTypes(m_world->types());
}

Engine::~Engine() {
    World::Scope scope(*m_world);
    // Modules are destroyed first, while the world still exists and is current.
    m_modules.clear();
    m_world.reset();
}

Engine& Engine::Current() {
    Engine* e = World::Current().engine();
    if (!e) throw std::logic_error("the current world has no engine");
    return *e;
}

// Must not be called from a module callback: the loops over m_modules would be left with invalid
// iterators if the vector grows.
void Engine::AddModule(std::unique_ptr<EngineModule> module) { m_modules.push_back(std::move(module)); }

void Engine::Tick(double frameSeconds) {
    World& w = *m_world;
    World::Scope scope(w);
    TimeState& t = w.time();
    ++t.frameCount;
    double unscaled = frameSeconds < 0 ? 0 : frameSeconds;
    // The cap applies before the scale: a 0.5 s frame with a maximum of 0.1 and a scale of 2 gives
    // 0.2. Unscaled time is not capped.
    double scaled = std::min(unscaled, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
    t.unscaledDeltaTime = static_cast<float>(unscaled);
    t.frameDeltaTime = static_cast<float>(scaled);
    t.unscaledTime += unscaled;
    t.realtimeSinceStartup += unscaled;
    t.time += scaled;

    for (auto& m : m_modules) m->BeginFrame(*this);

    // Starts of components made before this frame run before its first fixed step.
    w.RunPendingStarts();
    m_accumulator += scaled;
    int steps = 0;
    const double step = t.fixedDeltaTime;
    // With a step of 0.02, a 0.05 s frame runs two steps and leaves 0.01 for the next frame. The
    // small tolerance keeps rounding from delaying a step that is due.
    while (m_accumulator + 1e-9 >= step && steps < 16) {
        m_accumulator -= step;
        ++steps;
        t.inFixedStep = true;
        t.fixedTime += step;
        ++t.fixedStepCount;
        // Repeated in each step so that components made by the previous step are started before
        // their first FixedUpdate.
        w.RunPendingStarts();
        w.RunMoment(kMomentFixedUpdate);
        for (auto& m : m_modules) m->FixedStep(*this);
        w.ResumeFixedStepRoutines();
        t.inFixedStep = false;
    }
    // At a step of 0.02, 0.5 s of debt spends 0.32 in 16 steps and the other 0.18 is dropped.
    if (steps == 16 && m_accumulator > step) m_accumulator = 0; // a long stall is not caught up
    t.inFixedStep = false;

    w.RunPendingStarts();
    w.RunMoment(kMomentUpdate);
    w.RunTimedCalls();
    w.ResumeFrameRoutines();
    w.RunMoment(kMomentLateUpdate);
    for (auto& m : m_modules) m->Render(*this);
    w.RunMoment(kMomentRenderObject);
    w.RunMoment(kMomentGUI);
    w.ResumeEndOfFrameRoutines();
    for (auto& m : m_modules) m->EndFrame(*this);
    w.FlushDestroyQueue();
}

void Engine::SetFocus(bool hasFocus) {
    World::Scope scope(*m_world);
    // Handlers hear changes only; focus starts as true, so a first SetFocus(true) does nothing.
    if (m_hasFocus == hasFocus) return;
    m_hasFocus = hasFocus;
    m_world->RunFocus(hasFocus);
}

void Engine::SetPaused(bool paused) {
    World::Scope scope(*m_world);
    m_world->RunPause(paused);
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    // Set before the handlers run, so a nested call from one of them returns at once.
    m_shutDown = true;
    World::Scope scope(*m_world);
    m_world->RunQuit();
    for (auto& m : m_modules) m->Shutdown(*this);
    m_world->DestroyEverything();
}

std::vector<std::pair<std::string, std::string>> Engine::Summary() const {
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back("frames", std::to_string(m_world->time().frameCount));
    for (const auto& p : m_summaries) p(lines);
    return lines;
}

float Random::value() { return Engine::Current().random().value(); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
int Random::Range(int min, int max) { return Engine::Current().random().Range(min, max); }
void Random::InitState(int seed) { Engine::Current().random().InitState(seed); }
RandomState Random::state() { return Engine::Current().random().state(); }
void Random::setState(const RandomState& state) { Engine::Current().random().setState(state); }

// Only sets a flag that Tick does not read, so the current frame runs to its end.
void Application::Quit() { Engine::Current().RequestQuit(); }

void RegisterPlatformTypes(TypeRegistry& reg) { reg.type<Transform>("Transform"); }

} // namespace platform
