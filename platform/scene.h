#pragma once
// Scene files and object templates (data/scenes/*.json, data/templates/*.json), copies of objects, and the
// hierarchy dump.

#include "platform/world.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// A scene or template that did not load; every error names the file, the object path, the component and the field.
class SceneLoadError : public std::runtime_error {
public:
    explicit SceneLoadError(std::vector<std::string> errors);
    const std::vector<std::string>& errors() const noexcept { return m_errors; }

private:
    std::vector<std::string> m_errors;
};

enum class LoadSceneMode { Single, Additive };

/// Loads a scene file. Single mode first unloads every scene but the kept-across-loads objects. A scene with errors
/// is refused whole (nothing of it stays and nothing is unloaded) and SceneLoadError is thrown.
Scene& LoadSceneFile(World& world, const std::filesystem::path& file, LoadSceneMode mode = LoadSceneMode::Single);
/// Loads scene JSON; `label` names it in errors.
Scene& LoadSceneJson(World& world, const Json& scene, const std::string& label,
                     LoadSceneMode mode = LoadSceneMode::Single);
/// A scene load spread over frames (LoadSceneAsync). The frame after the call reads and parses the file, the frame
/// after that builds the scene and activates it; a scene with errors is refused whole, as LoadSceneFile refuses it,
/// and its errors go to the debug log at error level.
class SceneLoad {
public:
    /// The file being loaded.
    const std::filesystem::path& file() const noexcept { return m_file; }
    LoadSceneMode mode() const noexcept { return m_mode; }
    /// The load has ended, loaded or refused.
    bool isDone() const noexcept { return m_stage == Stage::Done; }
    /// 0 before the file is read, 0.5 once it is parsed, 1 when the load has ended.
    float progress() const noexcept;
    /// Ended with the scene loaded and active.
    bool succeeded() const noexcept { return isDone() && m_errors.empty(); }
    /// Why the scene was refused (each names the file); empty while loading and after a load that succeeded.
    const std::vector<std::string>& errors() const noexcept { return m_errors; }

    /// Does the work of the current stage; true once the load has ended. The world's frame loop calls it once per
    /// frame.
    bool Step(World& world);

    /// A load of `file`; with a `refusal` text the load ends, refused for that reason, at its first step.
    SceneLoad(std::filesystem::path file, LoadSceneMode mode, std::string refusal = {})
        : m_file(std::move(file)), m_mode(mode), m_refusal(std::move(refusal)) {}

private:
    enum class Stage { Read, Build, Done };
    void Fail(World& world, std::vector<std::string> errors);

    std::filesystem::path m_file;
    LoadSceneMode m_mode;
    std::string m_refusal;
    Stage m_stage = Stage::Read;
    Json m_json;
    std::vector<std::string> m_errors;
};

/// Starts loading data/scenes/<sceneName>.json (".json" may be given) of the world's data folder over the next
/// frames; the returned load reports when it is done. A name that is empty, absolute or leaves the scenes folder
/// ("..") is refused on the first following frame like a scene with errors.
std::shared_ptr<SceneLoad> LoadSceneAsync(World& world, std::string_view sceneName,
                                          LoadSceneMode mode = LoadSceneMode::Additive);
/// Parses a JSON file; a syntax error throws SceneLoadError naming the file, line and column.
Json ReadJsonFile(const std::filesystem::path& file);
Json ParseJsonText(const std::string& text, const std::string& label);

/// The object template of that name (data/templates/<name>.json), loaded once per world; inert.
GameObject& LoadTemplate(World& world, std::string_view name);

/// Copies a scene object (or template) with its children and components; references inside the copy point into the
/// copy. When the copy is active in the hierarchy, its creation and enable handlers run before this returns.
/// With a parent and not `instantiateInWorldSpace`, the original's local placement is kept under the parent.
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies a component's object and returns the copy's matching component.
template <class T> T* Instantiate(T& original, Transform* parent = nullptr) {
    auto& go = original.gameObject();
    int index = 0;
    for (Component* c : go.components()) {
        if (c == &original) break;
        ++index;
    }
    GameObject* copy = Instantiate(go, parent);
    return dynamic_cast<T*>(copy->components().at(static_cast<size_t>(index)));
}

/// Reads a scene back in the scene-file format (references by path, assets by resource path).
Json SaveSceneJson(World& world, const Scene& scene);
/// Reads one object tree back in the scene-file format.
Json SaveObjectJson(World& world, const GameObject& object);

/// One line per scene object in hierarchy order: two spaces per depth, the name, " (inactive)" when its own active
/// flag is off, then " : " and its components' type names separated by ", ".
std::vector<std::string> DumpHierarchy(const World& world);

} // namespace platform
