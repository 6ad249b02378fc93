/*
 * Keeps the life of each world and edits its scene graph: creating objects, moving them between
 * parents and scenes, switching them on and off, searching and tearing down. A world enters the
 * serial tables when constructed and becomes the current one of its thread; destruction empties
 * its slots and picks a surviving world as current. Storage, callbacks, messages and routines are
 * delegated to helper objects, so the methods here mostly keep order: lists and links change
 * first, activation callbacks follow. Changes to roots and parents also mark the moment runner
 * dirty.
 */
#include "platform/scene/scene_internal.h"
#include "platform/thread/thread_internal.h"

#include <algorithm>

namespace platform {

namespace {
// Liveness table of worlds by serial, so that a Ref can tell its world is gone. Main thread only.
std::vector<World*> g_worlds{nullptr};
// Entry 0 is a null placeholder, so real serials start at 1 and 0 can mean "no world".
inline std::vector<World*>& Worlds() { return g_worlds; }
// Each thread has its own current world; making one current here leaves other threads unaffected.
thread_local World* g_current = nullptr;
// The slot tables that handles read, by world serial; the one of a world that is gone stays empty.
std::vector<detail::HandleTable> g_tables{1};

// The pointer is only compared, not followed, so it may point to a destroyed world. The serial
// tells apart a new world allocated at an old address: the old serial's slot holds null.
bool IsAlive(const World* world, uint32_t serial) {
    auto& worlds = Worlds();
    return world && serial < worlds.size() && worlds[serial] == world;
}
} // namespace

// Appends in depth-first order, parent before children, dead and inactive objects included. It
// walks the live child lists, so the hierarchy must not change meanwhile; callers collect first
// and act afterwards.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

namespace detail {
// Raw view of the buffer of g_tables, null until the first world is constructed.
const HandleTable* g_handleTables = nullptr;
uint32_t g_handleTableCount = 0;
} // namespace detail

// Stores a pointer and a size, not a copy of the entries, so it has to run again whenever
// m_entries reallocates or changes length.
void ObjectTable::Publish() const noexcept {
    g_tables[m_serial] = {m_entries.data(), static_cast<uint32_t>(m_entries.size())};
}

// The slot is blanked rather than erased, because erasing would shift the index of every later
// world.
void ObjectTable::Unpublish() const noexcept { g_tables[m_serial] = {}; }

// The serial is the table size before this world is added: 1 for the first world, 2 for the
// second. The initialisers also read g_current before the body overwrites it, which is how the
// previous world is remembered.
World::World()
    : m_serial(static_cast<uint32_t>(Worlds().size())), m_previousCurrent(g_current),
      m_previousSerial(g_current ? g_current->m_serial : 0), m_objects(std::make_unique<ObjectTable>(*this, m_serial)),
      m_messenger(std::make_unique<Messenger>(*this)), m_routines(std::make_unique<RoutineScheduler>(*this)),
      m_moments(std::make_unique<MomentRunner>(*this)), m_mainThreadQueue(std::make_shared<MainThreadQueue>()) {
    // Both tables grow together so that m_serial indexes either one, and the slot must exist
    // before Publish writes to it.
    Worlds().push_back(this);
    g_tables.emplace_back();
    // Growing the vector may have moved its buffer, so the raw pointer is taken afresh for each
    // new world.
    detail::g_handleTables = g_tables.data();
    detail::g_handleTableCount = static_cast<uint32_t>(g_tables.size());
    m_objects->Publish();
    g_current = this;
    // activeScene() dereferences m_activeScene without a check, so a scene has to exist before
    // anything else uses the world.
    Scene& main = CreateScene("Main");
    m_activeScene = &main;
}

World::~World() {
    World* outer = g_current;
    uint32_t outerSerial = outer ? outer->m_serial : 0;
    // Code that asks for the current world during teardown gets the one being destroyed.
    g_current = this;
    // Work posted from now on is dropped; workers still running post into a closed queue.
    m_mainThreadQueue->Close();
    m_objects->setDestroyingEverything(true);
    // Free without running handlers: the world is going away.
    m_routines->FreeAll();
    m_objects->FreeAll();
    m_objects->Unpublish();
    // Cleared only after the objects are freed; from here on IsAlive fails for this serial.
    Worlds()[m_serial] = nullptr;
    // The current world goes back to what it was, unless that was this one; never to a world that is gone.
    if (outer != this && IsAlive(outer, outerSerial)) g_current = outer;
    else if (IsAlive(m_previousCurrent, m_previousSerial)) g_current = m_previousCurrent;
    else g_current = nullptr;
}

void World::setDataPath(std::filesystem::path path) {
    m_dataPath = std::move(path);
    m_assets.setRoot(m_dataPath / "resources");
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no world is current");
    return *g_current;
}
World* World::TryCurrent() noexcept { return g_current; }

// The serial is kept beside the pointer because the previous world may be destroyed while the
// scope is open. Nested scopes must end in reverse order.
World::Scope::Scope(World& world) : m_previous(g_current), m_previousSerial(g_current ? g_current->m_serial : 0) {
    g_current = &world;
}
World::Scope::~Scope() { g_current = IsAlive(m_previous, m_previousSerial) ? m_previous : nullptr; }

Object* World::Resolve(const ObjectHandle& handle) const noexcept { return m_objects->Resolve(handle); }

void World::MarkHierarchyChanged() noexcept { m_moments->MarkDirty(); }

// --- objects --------------------------------------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Scene* scene) {
    auto* go = static_cast<GameObject*>(m_objects->Register(std::unique_ptr<Object>(new GameObject())));
    go->name = std::move(name);
    auto transform = std::unique_ptr<Component>(new Transform());
    // The transform is attached before any other component, which makes it the front entry that
    // the next line reads.
    m_objects->AttachComponent(*go, std::move(transform), m_types.Get<Transform>());
    go->m_transform = static_cast<Transform*>(go->m_components.front());
    addRoot(*go, scene ? *scene : activeScene());
    // A new object has no parent, so its own flag decides, except in the template scene, where it
    // stays inactive.
    go->m_activeInHierarchy = !go->m_scene->m_templates && go->m_activeSelf;
    return go;
}

Component* World::AddComponent(GameObject& object, const TypeInfo& type) {
    // Tested before attaching, so a throw leaves the object unchanged.
    if (!type.canCreate()) throw std::invalid_argument("the type " + type.name() + " cannot be created");
    m_objects->AttachComponent(object, type.CreateComponent(), type);
    Component* c = object.m_components.back();
    if (object.m_activeInHierarchy) {
        m_moments->Awake(*c);
        // Awake may run a handler that destroys or disables the component, so both are tested
        // again before enabling.
        if (!c->m_dead && c->isEnabledSelf()) m_moments->CallEnable(*c);
    }
    return c;
}

void World::addRoot(GameObject& object, Scene& scene, int index) {
    object.m_scene = &scene;
    // With three roots, index 1 inserts after the first, while -1 or 7 appends. Duplicates are not
    // checked, so a listed object must be removed first.
    if (index < 0 || index > static_cast<int>(scene.m_roots.size())) scene.m_roots.push_back(&object);
    else scene.m_roots.insert(scene.m_roots.begin() + index, &object);
    m_moments->MarkDirty();
}

void World::removeRoot(GameObject& object) {
    if (!object.m_scene) return;
    // A root is listed once; the newest ones, at the end, are the ones most often moved or destroyed.
    auto& roots = object.m_scene->m_roots;
    // A reverse iterator's base() is one element further on. For roots A, B, C and a match on B,
    // it.base() is C and std::next(it).base() is B. The object's m_scene is left set, which
    // SetParent relies on.
    if (auto it = std::find(roots.rbegin(), roots.rend(), &object); it != roots.rend()) roots.erase(std::next(it).base());
    m_moments->MarkDirty();
}

void World::ReportFault(const Object* where, std::string_view callback, std::exception_ptr fault) {
    std::string what = "unknown fault";
    // Rethrowing is the way to reach the message inside an exception_ptr. A null pointer or a type
    // not derived from std::exception keeps the default text.
    try {
        if (fault) std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string path;
    if (where) {
        if (auto* go = dynamic_cast<const GameObject*>(where)) path = go->path();
        else if (auto* c = dynamic_cast<const Component*>(where))
            path = c->gameObject().path() + ": " + c->type().name();
    }
    m_log.Write(LogLevel::Error, path + ": " + std::string(callback) + ": " + what, where);
}

void World::SetActive(GameObject& object, bool value) {
    if (object.m_dead || object.m_activeSelf == value) return;
    // The flag is stored even when no callback follows, as when switching on under an inactive
    // parent.
    object.m_activeSelf = value;
    if (object.isTemplate()) return;
    Transform* parent = object.m_transform->parent();
    bool parentActive = !parent || parent->gameObject().m_activeInHierarchy;
    if (value && parentActive) m_moments->ActivateTree(object);
    else if (!value && object.m_activeInHierarchy) m_moments->DeactivateTree(object);
}

void World::SetEnabled(Behaviour& behaviour, bool value) {
    if (behaviour.m_enabled == value) return;
    behaviour.m_enabled = value;
    // Done before the early return, so a changed flag unbinds even on an inactive object.
    Messenger::Unbind(behaviour.gameObject());
    if (behaviour.m_dead || !behaviour.gameObject().m_activeInHierarchy) return;
    if (value) {
        m_moments->Awake(behaviour);
        m_moments->CallEnable(behaviour);
    } else {
        m_moments->CallDisable(behaviour);
    }
}

void World::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& go = child.gameObject();
    if (parent == child.m_parent) return;
    // A cycle would make walks such as CollectTree recurse without end. The test comes before any
    // change, so a throw leaves the hierarchy intact.
    if (parent && (parent == &child || parent->IsChildOf(&child)))
        throw std::invalid_argument("a transform cannot become a child of itself or of its own descendant");
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // The world pose must be read while the old parent is still linked.
    if (worldPositionStays) {
        worldPos = child.position();
        worldRot = child.rotation();
        worldScale = child.lossyScale();
    }
    if (child.m_parent) {
        auto& siblings = child.m_parent->childList();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    } else {
        removeRoot(go);
    }
    child.m_parent = parent;
    if (parent) {
        parent->childList().push_back(&child);
        go.m_scene = parent->gameObject().m_scene;
    } else {
        // A child detached from a template moves to the active scene; otherwise it becomes a root
        // of the scene it was in.
        addRoot(go, go.m_scene && !go.m_scene->m_templates ? *go.m_scene : activeScene());
    }
    m_moments->MarkDirty();
    if (worldPositionStays) {
        Matrix4x4 parentInverse = parent ? parent->localToWorldMatrix().inverse() : Matrix4x4::identity();
        child.m_localPosition = parentInverse.MultiplyPoint3x4(worldPos);
        child.m_localRotation = parent ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1, 1, 1);
        // Divides axis by axis: world scale 6 under parent scale 2 gives local 3. A parent axis of
        // 0 gives 0 instead of a division by zero.
        child.m_localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                     ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // Needed even when the local values were kept, since a new parent alone changes the world
    // pose.
    child.markDirty();
    // Activation follows the new parent.
    if (go.isTemplate()) return;
    bool shouldBeActive = go.m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (shouldBeActive && !go.m_activeInHierarchy) m_moments->ActivateTree(go);
    else if (!shouldBeActive && go.m_activeInHierarchy) m_moments->DeactivateTree(go);
}

void World::Destroy(Object* object, float delaySeconds) { m_objects->Destroy(object, delaySeconds); }

void World::DestroyImmediate(Object* object) {
    if (!object || object->m_dead) return;
    m_objects->DestroyNow(object);
}

// --- scenes ---------------------------------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, std::string path) {
    auto scene = std::make_unique<Scene>();
    scene->m_name = std::move(name);
    scene->m_path = std::move(path);
    scene->m_handle = m_nextSceneHandle++;
    // Scenes are held by pointer, so references to them stay valid when the vector grows.
    m_scenes.push_back(std::move(scene));
    return *m_scenes.back();
}

Scene& World::activeScene() { return *m_activeScene; }
void World::SetActiveScene(Scene& scene) { m_activeScene = &scene; }

Scene& World::dontDestroyOnLoadScene() {
    if (!m_dontDestroyScene) m_dontDestroyScene = &CreateScene("DontDestroyOnLoad");
    return *m_dontDestroyScene;
}

Scene& World::templateScene() {
    if (!m_templateScene) {
        m_templateScene = &CreateScene("Templates");
        m_templateScene->m_templates = true;
    }
    return *m_templateScene;
}

std::vector<Scene*> World::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes)
        if (!s->m_templates && s.get() != m_dontDestroyScene) out.push_back(s.get());
    return out;
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object.transform().root()->gameObject();
    if (root->isTemplate() || root->m_scene == m_dontDestroyScene) return;
    // Has to precede the loop below, because removeRoot finds the list through the old m_scene.
    removeRoot(*root);
    Scene& keep = dontDestroyOnLoadScene();
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* g : tree) g->m_scene = &keep;
    addRoot(*root, keep);
}

void World::UnloadAllScenes() {
    for (auto& scene : m_scenes) {
        if (scene->m_templates || scene.get() == m_dontDestroyScene) continue;
        // Works on a copy, as destroying edits m_roots, and holds Refs because destroying one root
        // may take another with it.
        std::vector<Ref<GameObject>> roots(scene->m_roots.begin(), scene->m_roots.end());
        for (auto& r : roots)
            if (r) m_objects->DestroyNow(r.get());
    }
    // Keep one empty main scene as the active one.
    std::vector<std::unique_ptr<Scene>> kept;
    for (auto& scene : m_scenes)
        if (scene->m_templates || scene.get() == m_dontDestroyScene) kept.push_back(std::move(scene));
    // Frees the unloaded scenes, so references to them end here and the active scene is replaced
    // at once.
    m_scenes = std::move(kept);
    m_activeScene = &CreateScene("Main");
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots)
        if (!r->isDead()) CollectTree(*r, out);
    return out;
}

std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    auto add = [&](const Scene& s) {
        for (GameObject* r : s.m_roots) CollectTree(*r, out);
    };
    for (auto& s : m_scenes)
        if (!s->m_templates && s.get() != m_dontDestroyScene) add(*s);
    if (m_dontDestroyScene) add(*m_dontDestroyScene);
    // Filters object by object, so a dead or inactive child is dropped even when its root stays.
    std::erase_if(out, [&](const GameObject* g) { return g->m_dead || !(includeInactive || g->m_activeInHierarchy); });
    return out;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    // A slash selects a path search from the roots: "/A/B/C" looks for root "A", then "B/C" below
    // it. "/A" matches only a root, while plain "A" matches at any depth.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* go : AllObjects(false)) {
            if (go->transform().parent() || go->name != rootName) continue;
            Transform* t = rest.empty() ? &go->transform() : go->transform().Find(rest);
            // The target can be inactive under an active root; the search then goes on to the next
            // root of that name.
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : AllObjects(false))
        if (go->name == nameOrPath) return go;
    return nullptr;
}

// A repeated name replaces the earlier entry.
void World::AddTemplate(const std::string& name, GameObject& root) { m_templates[name] = &root; }

GameObject* World::FindTemplate(std::string_view name) const {
    auto it = m_templates.find(std::string(name));
    return it == m_templates.end() ? nullptr : it->second;
}

void World::ForEachComponent(const std::function<void(Component&)>& fn, bool includeTemplates) const {
    for (auto& s : m_scenes) {
        if (s->m_templates && !includeTemplates) continue;
        for (GameObject* r : s->m_roots) {
            std::vector<GameObject*> tree;
            CollectTree(*r, tree);
            // The tree is a snapshot, but the component and root lists are iterated live, so fn
            // must not add or remove entries in them.
            for (GameObject* g : tree)
                for (Component* c : g->m_components)
                    if (!c->m_dead) fn(*c);
        }
    }
}

// --- sending, timed calls and routines: the messenger and the routine scheduler -----------------------------------

void World::Send(GameObject& object, MethodId method, const Arg& arg) { object.SendMessage(method, arg); }

bool World::CallMethod(Component& component, MethodId method, const Arg& arg) {
    return m_messenger->CallMethod(component, method, arg);
}

void World::Invoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
    m_messenger->Invoke(owner, method, delay, repeat);
}

void World::CancelInvoke(const Behaviour& owner, std::optional<MethodId> method) {
    m_messenger->CancelCalls(owner.handle(), method);
}

bool World::IsInvoking(const Behaviour& owner, std::optional<MethodId> method) const {
    return m_messenger->IsInvoking(owner.handle(), method);
}

RoutineId World::StartRoutine(Behaviour& owner, Routine routine) {
    return m_routines->Start(owner, std::move(routine));
}
void World::StopRoutine(RoutineId id) { m_routines->Stop(id); }
void World::StopRoutines(const Component& owner) { m_routines->StopAll(owner); }

} // namespace platform
