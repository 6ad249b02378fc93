// Asynchronous scene loads: the file is read on the frame after the request and the scene built on the frame after
// that, through the same builder as LoadSceneJson.

#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/scene/scene_internal.h"

#include <string>

namespace platform {

float SceneLoad::progress() const noexcept {
    switch (m_stage) {
    case Stage::Read:
        return 0;
    case Stage::Build:
        return 0.5f;
    case Stage::Done:
        return 1;
    }
    return 1;
}

// Takes the list by value and moves it in, so `m_errors` ends up with at least one entry: an empty
// list gets a message built from the file's path. Reaching Done here is what makes a failed load
// report a progress of 1, the same as a finished one.
void SceneLoad::Fail(World& world, std::vector<std::string> errors) {
    m_errors = std::move(errors);
    if (m_errors.empty()) m_errors.push_back(m_file.string() + ": the scene did not load");
    for (const std::string& e : m_errors)
        world.log().Write(LogLevel::Error, "LoadSceneAsync: " + e);
    m_json = Json();
    m_stage = Stage::Done;
}

bool SceneLoad::Step(World& world) {
    World::Scope current(world);
    switch (m_stage) {
    case Stage::Read:
        // A refused name is reported here, on the first step, so the caller still gets a load
        // object and `m_file` is never read.
        if (!m_refusal.empty()) {
            Fail(world, {m_refusal});
            return true;
        }
        try {
            m_json = ReadJsonFile(m_file);
            m_stage = Stage::Build;
        } catch (const SceneLoadError& e) {
            Fail(world, e.errors());
        }
        // After a good read the stage is Build, so the job stays for another frame.
        return isDone();
    case Stage::Build:
        try {
            LoadSceneJson(world, m_json, m_file.string(), m_mode);
            m_json = Json();
            m_stage = Stage::Done;
        } catch (const SceneLoadError& e) {
            Fail(world, e.errors());
        }
        return true;
    case Stage::Done:
        return true;
    }
    return true;
}

std::shared_ptr<SceneLoad> LoadSceneAsync(World& world, std::string_view sceneName, LoadSceneMode mode) {
    std::string name(sceneName);
    if (!name.ends_with(".json")) name += ".json";
    // The given name is tested for emptiness because "" has already become ".json" in `name`.
    const bool safe = !sceneName.empty() && IsSafeRelativePath(name);
    std::string refusal;
    if (!safe)
        refusal =
            std::string("data/scenes/") + std::string(sceneName) + ": a scene name is a path inside the scenes folder";
    auto load = std::make_shared<SceneLoad>(world.dataPath() / "scenes" / name, mode, std::move(refusal));
    World* target = &world;
    // The job's copy of `load` keeps it alive until the job is dropped, even if the caller lets go
    // of its own.
    WorldInternals::routines(world).AddFrameJob([load, target] { return load->Step(*target); });
    return load;
}

} // namespace platform
