/*
 * Drives one World through its life: sets up types, audio assets and physics, advances time frame
 * by frame, and shuts everything down. Tick is the centre: it updates the clocks, samples input,
 * drains the main-thread queue, runs fixed steps from an accumulator, then frame scripts, drawing
 * and queued destruction. Code called inside a World::Scope reaches the engine through
 * Engine::Current, and the static Random, PlayerPrefs and Input functions forward to it that way.
 * Preferences and the device id are read on first use from the persistent-data folder, which is
 * fixed from then on. Shutdown should run before the destructor, which neither runs quit callbacks
 * nor saves.
 */
#include "platform/engine.h"

#include "platform/audio/audio_internal.h"
#include "platform/effects.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/profile.h"
#include "platform/render.h"
#include "platform/standins.h"

#include "platform/camera.h"
#include "platform/device/preferences_internal.h"
#include "platform/input/input_internal.h"
#include "platform/scene/scene_internal.h"
#include "platform/thread/thread_internal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

namespace platform {

Engine::Engine()
    : m_world(std::make_unique<World>()), m_input(std::make_unique<InputState>(1080, 1920)),
      m_device(DesktopDeviceSettings()), m_persistentDataPath(DefaultPersistentDataPath()) {
    // The world must know its engine before anything below can call Engine::Current through it.
    m_world->setEngine(this);
    RegisterPlatformTypes(m_world->types());
    RegisterAudioAssets(m_world->assets());
    InstallPhysics(*this);
}

Engine::~Engine() {
    World::Scope scope(*m_world);
    // Modules and the input source go while the world is still alive, so their destructors may
    // still use it.
    m_modules.clear();
    m_inputSource.reset();
    // The store reports into the world's log.
    m_preferences.reset();
    m_world.reset();
}

// Works only where the current world is one that an Engine owns; the engine's own entry points
// that run callbacks open a World::Scope for this.
Engine& Engine::Current() {
    Engine* e = World::Current().engine();
    if (!e) throw std::logic_error("the current world has no engine");
    return *e;
}

// Modules run in the order they were added, in each phase of the frame. Do not add one from inside
// a module callback: Tick and Shutdown are then looping over this vector, and growing it would
// invalidate the loop.
void Engine::AddModule(std::unique_ptr<EngineModule> module) {
    m_modules.push_back(std::move(module));
}

namespace {

// Only the address matters: it is the key of the world's slot for the profile pointer, so the
// value is never read.
const char kFrameProfile = 0;

/// Adds the real seconds from its making to its end to one part of a frame profile (nothing without a profile).
class ProfileSpan {
public:
    ProfileSpan(FrameProfile* profile, double FrameProfile::*part) : m_profile(profile), m_part(part) {
        if (m_profile) m_start = std::chrono::steady_clock::now();
    }
    ~ProfileSpan() {
        if (m_profile)
            m_profile->*m_part += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    // A copy would add the same stretch of time twice when both objects end.
    ProfileSpan(const ProfileSpan&) = delete;
    ProfileSpan& operator=(const ProfileSpan&) = delete;

private:
    FrameProfile* m_profile;
    double FrameProfile::*m_part;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace

// The world keeps a bare pointer, so the profile must outlive its use or be replaced with null
// first. Tick reads the slot once at its start, so a change made during a frame counts from the
// next one.
void SetFrameProfile(World& world, FrameProfile* profile) {
    world.Static<FrameProfile*>(&kFrameProfile) = profile;
}

void Engine::Tick(double frameSeconds) {
    World& w = *m_world;
    World::Scope scope(w);
    FrameProfile* profile = w.Static<FrameProfile*>(&kFrameProfile);
    // Lives until Tick returns, so the total also covers input, the queue, module BeginFrame and
    // the destroy queue, which no other span measures; the parts therefore add up to less than the
    // total.
    ProfileSpan whole(profile, &FrameProfile::total);
    if (profile) ++profile->frames;
    TimeState& t = w.time();
    ++t.frameCount;
    double unscaled = frameSeconds < 0 ? 0 : frameSeconds;
    // The cap applies before the scale, and only to scaled time. With a maximum of 0.25 and a time
    // scale of 0.5, a frame of 1 second adds 0.125 to time but 1 to unscaledTime.
    double scaled = std::min(unscaled, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
    t.unscaledDeltaTime = static_cast<float>(unscaled);
    t.frameDeltaTime = static_cast<float>(scaled);
    t.unscaledTime += unscaled;
    t.realtimeSinceStartup += unscaled;
    t.time += scaled;

    // Must follow the clock update, because input is stamped with the new unscaledTime. Focus
    // callbacks can run from here, before any module has begun the frame.
    SampleInput();
    w.mainThreadQueue()->Drain(w);
    for (auto& m : m_modules)
        m->BeginFrame(*this);

    MomentRunner& moments = WorldInternals::moments(w);
    RoutineScheduler& routines = WorldInternals::routines(w);

    // Starts of components made before this frame run before its first fixed step.
    moments.RunPendingStarts();
    // Carries the unused remainder between frames. With a step of 0.25, a frame of 0.625 runs two
    // steps and leaves 0.125; the next 0.625 makes 0.75 and runs three.
    m_accumulator += scaled;
    int steps = 0;
    // Read once, so a script that changes fixedDeltaTime during a step affects the next frame, not
    // this loop.
    const double step = t.fixedDeltaTime;
    // The small tolerance keeps rounding from delaying a step that is due by a hair; the
    // accumulator may then dip just below zero, which the next frame evens out. The limit of 16
    // bounds the work of one frame.
    while (m_accumulator + 1e-9 >= step && steps < 16) {
        m_accumulator -= step;
        ++steps;
        t.inFixedStep = true;
        t.fixedTime += step;
        ++t.fixedStepCount;
        {
            ProfileSpan span(profile, &FrameProfile::scripts);
            // Repeated in each step, so that components made during the previous step start before
            // their first fixed update.
            moments.RunPendingStarts();
            moments.RunMoment(kMomentFixedUpdate);
        }
        {
            ProfileSpan span(profile, &FrameProfile::physics);
            for (auto& m : m_modules)
                m->FixedStep(*this);
        }
        {
            ProfileSpan span(profile, &FrameProfile::scripts);
            // Routines waiting for a fixed step resume after the modules have stepped, so they see
            // that step's results.
            routines.ResumeFixedStepRoutines();
        }
        t.inFixedStep = false;
    }
    // A leftover of at most one step is kept. With a step of 0.25 and 5 seconds gathered, 16 steps
    // use 4 and the remaining 1 is dropped, so fixedTime stays behind time by that much.
    if (steps == 16 && m_accumulator > step) m_accumulator = 0; // a long stall is not caught up
    t.inFixedStep = false;

    {
        ProfileSpan span(profile, &FrameProfile::scripts);
        // Catches components made in the fixed steps, or by this frame's routines there, before
        // their first update.
        moments.RunPendingStarts();
        moments.RunMoment(kMomentUpdate);
        WorldInternals::messenger(w).RunTimedCalls();
        routines.ResumeFrameRoutines();
        moments.RunMoment(kMomentLateUpdate);
    }
    {
        ProfileSpan span(profile, &FrameProfile::drawing);
        for (auto& m : m_modules)
            m->Render(*this);
    }
    {
        ProfileSpan span(profile, &FrameProfile::scripts);
        moments.RunMoment(kMomentRenderObject);
        moments.RunMoment(kMomentGUI);
        routines.ResumeEndOfFrameRoutines();
    }
    {
        ProfileSpan span(profile, &FrameProfile::drawing);
        for (auto& m : m_modules)
            m->EndFrame(*this);
    }
    // Comes last, so objects queued for destruction during the frame remain available to its
    // scripts, drawing and EndFrame calls.
    WorldInternals::objects(w).FlushDestroyQueue();
}

void Engine::SampleInput() {
    const double now = m_world->time().unscaledTime;
    if (m_inputSource)
        m_inputSource->Sample(*m_input, now);
    else
        m_input->BeginFrame(now);
    // The cast gives null both for another kind of source and for no source at all, so neither
    // needs its own check.
    if (auto* window = dynamic_cast<SdlInput*>(m_inputSource.get())) {
        bool focused = false;
        // Loops because several changes may have gathered since the last frame: losing and
        // regaining focus then reaches scripts as two callbacks, not none.
        while (window->focusChanged(focused))
            SetFocus(focused);
        if (window->quitRequested()) RequestQuit();
    }
}

// Seconds per frame at the target rate: a target of 50 gives 0.02, and zero or a negative target
// falls back to 1/60.
double Engine::steppedFrameSeconds() const noexcept {
    return m_targetFrameRate > 0 ? 1.0 / m_targetFrameRate : 1.0 / 60.0;
}

void Engine::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                                    ": both must be positive");
    m_input->SetScreenSize(width, height);
}

void Engine::SetPersistentDataPath(std::filesystem::path folder) {
    // Setting the same folder again is allowed at any time. Paths are compared as written, so
    // another spelling of the same folder counts as a change.
    if (folder == m_persistentDataPath) return;
    if (m_preferences || m_deviceId)
        throw std::logic_error("the persistent-data folder cannot change once preferences or the device id were "
                               "read from " +
                               m_persistentDataPath.string());
    m_persistentDataPath = std::move(folder);
}

// Opens the store on first use. Open returns a store even when the file cannot be used, one that
// lives in memory only, so the reference is valid and later calls do not try the file again.
PreferenceStore& Engine::preferences() {
    if (!m_preferences) {
        // A store problem means the player's settings are lost or not kept, so it reaches stderr also when the
        // log does not: each distinct line once, so that a save failing again and again is said one time.
        World* world = m_world.get();
        // Shared, so that copies of the callback remember the same set of printed lines.
        auto said = std::make_shared<std::set<std::string>>();
        m_preferences =
            PreferenceStore::Open(m_persistentDataPath / "preferences.db", [world, said](const std::string& line) {
                world->log().Write(LogLevel::Error, line);
                if (!world->log().toStderr && said->insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
            });
    }
    return *m_preferences;
}

// Does not open a store that nobody has used. The result of Save is dropped because write failures
// reach the log through the store's reporter.
void Engine::SavePreferences() {
    if (m_preferences && m_preferences->HasUnsavedChanges()) m_preferences->Save();
}

namespace {

// Accepts exactly 32 lower-case hex digits. A file with Windows line ends fails, since getline
// leaves the carriage return as a 33rd character.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewDeviceId() {
    std::random_device entropy;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t bits = entropy();
        // Takes the lowest four bits first, so 0x1234abcd becomes "dcba4321". Four numbers of
        // eight digits give the 32 that IsDeviceId demands.
        for (int j = 0; j < 8; ++j, bits >>= 4)
            id += kDigits[bits & 0xF];
    }
    return id;
}

/// Writes the id beside its final name and renames it there, so that the file never holds half an id.
bool WriteDeviceId(const std::filesystem::path& file, const std::string& id, std::string& problem) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        problem = ec.message();
        return false;
    }
    std::filesystem::path temporary = file;
    // Same folder as the final file, so the rename stays within one file system.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Pushes buffered text out now, so that a full disk shows in the stream's state before the
        // check; the block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            problem = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // Taken before the clean-up below, which overwrites ec.
        problem = ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

// Uses the cached id, else a valid one from the file, else a new one. Once set, the id stays the
// same for this engine even if it could not be written.
const std::string& Engine::deviceUniqueIdentifier() {
    if (m_deviceId) return *m_deviceId;
    const std::filesystem::path file = m_persistentDataPath / "deviceid";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        std::getline(in, text);
        if (IsDeviceId(text)) return *(m_deviceId = text);
        m_world->log().Write(LogLevel::Warning, "device id: " + file.string() + " holds no device id; made a new one");
    }
    std::string id = NewDeviceId();
    std::string problem;
    if (!WriteDeviceId(file, id, problem))
        m_world->log().Write(LogLevel::Error, "device id: cannot keep the id in " + file.string() + " (" + problem +
                                                  "); it holds for this run only");
    return *(m_deviceId = std::move(id));
}

// Both branches return UTC. Without the system clock, time is m_clockStart plus unscaledTime: it
// moves only when Tick runs, and neither the time scale nor the frame cap slows it.
DateTime Engine::Now() const {
    if (m_systemClock) {
        using namespace std::chrono;
        const auto sinceEpoch =
            duration_cast<duration<int64_t, std::ratio<1, TicksPerSecond>>>(system_clock::now().time_since_epoch());
        return DateTime(DateTime::UnixEpoch.Ticks() + sinceEpoch.count(), DateTimeKind::Utc);
    }
    const double seconds = m_world->time().unscaledTime;
    return DateTime::SpecifyKind(m_clockStart, DateTimeKind::Utc)
        .AddTicks(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

void Engine::SetFocus(bool hasFocus) {
    World::Scope scope(*m_world);
    if (m_hasFocus == hasFocus) return;
    // Set before the callbacks, so they see the new state and a nested call with the same value
    // returns at once.
    m_hasFocus = hasFocus;
    WorldInternals::moments(*m_world).RunFocus(hasFocus);
}

// Unlike SetFocus, keeps no state here and passes repeated values on.
void Engine::SetPaused(bool paused) {
    World::Scope scope(*m_world);
    WorldInternals::moments(*m_world).RunPause(paused);
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    // Set first, so that a quit callback calling Shutdown again does nothing.
    m_shutDown = true;
    World::Scope scope(*m_world);
    WorldInternals::moments(*m_world).RunQuit();
    // Stores what the quit callbacks changed before modules and objects are torn down; the second
    // save below picks up changes made during the teardown and writes nothing if there were none.
    SavePreferences();
    for (auto& m : m_modules)
        m->Shutdown(*this);
    WorldInternals::objects(*m_world).DestroyEverything();
    SavePreferences();
}

std::vector<std::pair<std::string, std::string>> Engine::Summary() const {
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back("frames", std::to_string(m_world->time().frameCount));
    // Each callback appends its own lines, so the order of registration is the order of the
    // summary.
    for (const auto& p : m_summaries)
        p(lines);
    return lines;
}

// This and the static functions below need a current engine and throw std::logic_error when the
// current world has none.
float Random::value() {
    return Engine::Current().random().value();
}
float Random::Range(float min, float max) {
    return Engine::Current().random().Range(min, max);
}
int Random::Range(int min, int max) {
    return Engine::Current().random().Range(min, max);
}
void Random::InitState(int seed) {
    Engine::Current().random().InitState(seed);
}
RandomState Random::state() {
    return Engine::Current().random().state();
}
void Random::setState(const RandomState& state) {
    Engine::Current().random().setState(state);
}

// Even a read opens the store, which fixes the persistent-data folder. The setters and deletes
// change memory only, until a save writes them.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Engine::Current().preferences().GetString(key, defaultValue);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Engine::Current().preferences().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Engine::Current().preferences().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Engine::Current().preferences().SetString(key, value);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Engine::Current().preferences().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Engine::Current().preferences().SetFloat(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Engine::Current().preferences().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Engine::Current().preferences().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Engine::Current().preferences().DeleteAll();
}
// True also when there was nothing to save; false when the write failed, or when changes exist but
// the store is memory-only.
bool PlayerPrefs::Save() {
    return Engine::Current().preferences().Save();
}

bool Input::GetKey(KeyCode key) {
    return state().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return state().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return state().GetKeyUp(key);
}
bool Input::GetMouseButton(int button) {
    return state().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return state().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return state().GetMouseButtonUp(button);
}
Vector3 Input::mousePosition() {
    return state().mousePosition();
}
int Input::touchCount() {
    return state().touchCount();
}
Touch Input::GetTouch(int index) {
    return state().GetTouch(index);
}
const std::vector<Touch>& Input::touches() {
    return state().touches();
}
const std::string& Input::inputString() {
    return state().inputString();
}
bool Input::anyKey() {
    return state().anyKey();
}
bool Input::anyKeyDown() {
    return state().anyKeyDown();
}
bool Input::touchSupported() {
    return state().touchSupported();
}
bool Input::multiTouchEnabled() {
    return state().multiTouchEnabled;
}
void Input::setMultiTouchEnabled(bool enabled) {
    state().multiTouchEnabled = enabled;
}
// The one path from the static Input functions to the current engine's state, which SampleInput
// refreshes once per Tick; queries within a frame thus read the same sample.
InputState& Input::state() {
    return Engine::Current().input();
}

// Runs in the Engine constructor, before physics is installed, so a new component family must be
// added here to be known from the start.
void RegisterPlatformTypes(TypeRegistry& reg) {
    reg.type<Transform>("Transform");
    RegisterCameraType(reg);
    RegisterAudioTypes(reg);
    RegisterPhysicsTypes(reg);
    RegisterPhysics3DTypes(reg);
    RegisterEffectsTypes(reg);
    RegisterRenderTypes(reg);
    RegisterStandInTypes(reg);
}

} // namespace platform
