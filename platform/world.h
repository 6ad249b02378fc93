#pragma once
// A world: every object, scene and type of one running game, with its clock, log and the statics of the system.
// Tests make a fresh world each; nothing of one world leaks into another.

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/time.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class World;
class Engine;
class ObjectTable;
class Messenger;
class RoutineScheduler;
class MomentRunner;
class MainThreadQueue;
enum class LoadSceneMode;
/// A loaded scene: its roots in order.
class Scene {
public:
    const std::string& name() const noexcept { return m_name; }
    const std::string& path() const noexcept { return m_path; }
    int handle() const noexcept { return m_handle; }
    bool isLoaded() const noexcept { return m_loaded; }
    const std::vector<GameObject*>& rootObjects() const noexcept { return m_roots; }
    /// Every object of the scene in hierarchy order, inactive ones included.
    std::vector<GameObject*> AllObjects() const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;
    friend class ObjectTable;
    friend class MomentRunner;
    friend std::vector<std::string> DumpHierarchy(const World&);
    friend Scene& LoadSceneJson(World&, const Json&, const std::string&, LoadSceneMode);
    std::string m_name;
    std::string m_path;
    int m_handle = 0;
    bool m_loaded = true;
    bool m_templates = false;
    std::vector<GameObject*> m_roots;
};

/// A slot of the current world holding one value per world: the C++ form of a static field.
///
///   static inline platform::WorldStatic<platform::Ref<CGame>> Instance;
///   Instance = this;  if (Instance) Instance->Foo();
template <class V> class WorldStatic {
public:
    WorldStatic() = default;
    WorldStatic(const WorldStatic&) = delete;
    WorldStatic& operator=(const WorldStatic&) = delete;

    V& get() const;
    operator V&() const { return get(); }
    template <class U> WorldStatic& operator=(U&& value) {
        get() = std::forward<U>(value);
        return *this;
    }
    auto operator->() const {
        if constexpr (std::is_pointer_v<V> || IsRef<V>::value) return get().operator->();
        else return &get();
    }
    explicit operator bool() const { return static_cast<bool>(get()); }

private:
    mutable World* m_world = nullptr;
    mutable uint32_t m_serial = 0;
    mutable V* m_value = nullptr;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that static accessors use: the most recently made one still alive, or the one a Scope selects.
    static World& Current();
    static World* TryCurrent() noexcept;
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();

    private:
        World* m_previous;
        uint32_t m_previousSerial;
    };

    uint32_t serial() const noexcept { return m_serial; }
    /// The engine running this world, if any.
    Engine* engine() const noexcept { return m_engine; }
    void setEngine(Engine* engine) noexcept { m_engine = engine; }
    TypeRegistry& types() noexcept { return m_types; }
    TimeState& time() noexcept { return m_time; }
    DebugLog& log() noexcept { return m_log; }
    /// Folder of the shipped data (scenes, templates, resources).
    const std::filesystem::path& dataPath() const noexcept { return m_dataPath; }
    void setDataPath(std::filesystem::path path);
    Assets& assets() noexcept { return m_assets; }
    /// Whether runs of this world repeat exactly (headless runs and tests; off for a window run): the frame waits for
    /// the answers that worker threads announced, and periodic thread timers tick on game time.
    bool deterministic() const noexcept { return m_deterministic; }
    void setDeterministic(bool value) noexcept { m_deterministic = value; }
    /// The queue of work handed to this world's main thread (platform/thread.h), drained at the start of each frame.
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const noexcept { return m_mainThreadQueue; }
    /// Settings a scene file gives (its "settings" record).
    struct Settings {
        /// Gravity of the 2D physics, world units per second squared.
        Vector2 gravity{0, -9.81f};
        int velocityIterations = 8;
        int positionIterations = 3;
    } settings;

    // --- objects --------------------------------------------------------------------------------------------------
    /// A new root object, active, in `scene` (the active scene when null).
    GameObject* CreateGameObject(std::string name, Scene* scene = nullptr);
    Component* AddComponent(GameObject& object, const TypeInfo& type);
    template <class T> T* AddComponent(GameObject& object);
    void Destroy(Object* object, float delaySeconds = 0);
    void DestroyImmediate(Object* object);
    void SetActive(GameObject& object, bool value);
    void SetEnabled(Behaviour& behaviour, bool value);
    void SetParent(Transform& child, Transform* parent, bool worldPositionStays);
    Object* Resolve(const ObjectHandle& handle) const noexcept;

    // --- scenes ---------------------------------------------------------------------------------------------------
    Scene& CreateScene(std::string name, std::string path = {});
    Scene& activeScene();
    void SetActiveScene(Scene& scene);
    Scene& dontDestroyOnLoadScene();
    /// The inert scene that holds loaded object templates.
    Scene& templateScene();
    std::vector<Scene*> scenes() const;
    void DontDestroyOnLoad(GameObject& root);
    /// Destroys every object of every scene but the kept-across-loads and template ones, now.
    void UnloadAllScenes();
    /// Every object of every loaded scene in hierarchy order (scenes in load order, kept objects last).
    std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
    /// The first object with this name (active ones only, as the engine's find does); "A/B" paths from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // --- templates and copies -------------------------------------------------------------------------------------
    /// Registers a loaded template root under its name (data/templates/<name>.json).
    void AddTemplate(const std::string& name, GameObject& root);
    GameObject* FindTemplate(std::string_view name) const;

    // --- sending --------------------------------------------------------------------------------------------------
    void Send(GameObject& object, MethodId method, const Arg& arg);
    /// Calls a method by name on one component only (timed calls); false when it has no such method.
    bool CallMethod(Component& component, MethodId method, const Arg& arg);

    // --- timed calls and routines ---------------------------------------------------------------------------------
    void Invoke(Behaviour& owner, std::string_view method, float delay, float repeat);
    void CancelInvoke(const Behaviour& owner, std::optional<MethodId> method);
    bool IsInvoking(const Behaviour& owner, std::optional<MethodId> method) const;
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);

    // --- statics --------------------------------------------------------------------------------------------------
    template <class V> V& Static(const void* key);

    /// Reports a fault that escaped an engine callback: one error line with the object path and the callback.
    void ReportFault(const Object* where, std::string_view callback, std::exception_ptr fault);

    /// Calls `fn` for every live component (templates included when asked), in hierarchy order.
    void ForEachComponent(const std::function<void(Component&)>& fn, bool includeTemplates = false) const;

    /// Bumped whenever any transform changes; systems compare it to skip work on still frames.
    uint64_t NextTransformStamp() noexcept { return ++m_transformStamp; }
    void MarkHierarchyChanged() noexcept;

private:
    friend class WorldInternals;
    friend class ObjectTable;
    friend class MomentRunner;
    friend class SceneBuilder;
    friend std::vector<std::string> DumpHierarchy(const World&);
    friend Scene& LoadSceneJson(World&, const Json&, const std::string&, LoadSceneMode);
    friend GameObject* Instantiate(GameObject&, Transform*, bool);
    friend GameObject* Instantiate(GameObject&, const Vector3&, const Quaternion&, Transform*);
    struct StaticSlotBase {
        virtual ~StaticSlotBase() = default;
    };
    template <class V> struct StaticSlot : StaticSlotBase {
        V value{};
    };

    void removeRoot(GameObject& object);
    void addRoot(GameObject& object, Scene& scene, int index = -1);

    uint32_t m_serial;
    World* m_previousCurrent;
    uint32_t m_previousSerial;
    Engine* m_engine = nullptr;
    TypeRegistry m_types;
    std::filesystem::path m_dataPath = "data";
    Assets m_assets{"data/resources"};
    TimeState m_time;
    DebugLog m_log;

    // The parts of the world (platform/scene/scene_internal.h).
    std::unique_ptr<ObjectTable> m_objects;
    std::unique_ptr<Messenger> m_messenger;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::unique_ptr<MomentRunner> m_moments;

    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_dontDestroyScene = nullptr;
    Scene* m_templateScene = nullptr;
    int m_nextSceneHandle = 1;
    std::unordered_map<std::string, GameObject*> m_templates;

    std::unordered_map<const void*, std::unique_ptr<StaticSlotBase>> m_statics;
    uint64_t m_transformStamp = 0;
    bool m_deterministic = false;
    std::shared_ptr<MainThreadQueue> m_mainThreadQueue;
};

// ---------------------------------------------------------------------------------------------------------------

template <class V> V& World::Static(const void* key) {
    auto& slot = m_statics[key];
    if (!slot) slot = std::make_unique<StaticSlot<V>>();
    return static_cast<StaticSlot<V>*>(slot.get())->value;
}

template <class V> V& WorldStatic<V>::get() const {
    World& w = World::Current();
    if (m_world != &w || m_serial != w.serial()) {
        m_value = &w.Static<V>(this);
        m_world = &w;
        m_serial = w.serial();
    }
    return *m_value;
}

template <class T> T* World::AddComponent(GameObject& object) {
    return static_cast<T*>(AddComponent(object, m_types.Get<T>()));
}

template <class T> T* GameObject::AddComponent() { return world().AddComponent<T>(*this); }

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
    for (GameObject* go : AllObjects(true)) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (Component* c : go->components()) {
            if (c->isDead()) continue;
            if (!includeInactive && !c->isEnabledSelf()) continue;
            if (T* t = dynamic_cast<T*>(c)) return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* go : AllObjects(true)) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (Component* c : go->components()) {
            if (c->isDead()) continue;
            if (!includeInactive && !c->isEnabledSelf()) continue;
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
    }
    return out;
}

} // namespace platform
