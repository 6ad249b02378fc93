/*
 * Keeps the objects, components and scenes of a world and runs their handlers, timed calls and
 * coroutines. Each object sits in a numbered slot and is reached through a handle whose generation
 * goes stale when the object is destroyed, so queues and lists can hold handles across handler
 * calls. Activation runs Awake and OnEnable and queues Start; RunPendingStarts must then run
 * before RunMoment will call the component. Destruction runs the closing handlers, unlinks the
 * object and parks its memory in a graveyard, which is emptied when no handler pass is open.
 * Changes to the hierarchy mark the run lists dirty, and the next moment rebuilds them.
 */
#include "platform/world.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {
// Liveness table of worlds by serial, so that a Ref can tell its world is gone. Main thread only.
std::vector<World*> g_worlds{nullptr};
// Index 0 holds null, so serial 0 can mean "no world". Entries of dead worlds are set to null but
// not removed, so a serial is never given out twice.
inline std::vector<World*>& Worlds() { return g_worlds; }
// Each thread has its own current world; a new thread starts with none.
thread_local World* g_current = nullptr;

// Turns a moment's single bit into its index in m_runLists: 1 gives 0, 8 gives 3.
int MomentIndex(Moment m) {
    int i = 0;
    for (uint32_t v = m; v > 1; v >>= 1) ++i;
    return i;
}

// Focus, pause and quit fall through to the default because they have runners of their own,
// RunFocus, RunPause and RunQuit.
void CallMoment(Component& c, Moment m) {
    switch (m) {
    case kMomentFixedUpdate: c.FixedUpdate(); break;
    case kMomentUpdate: c.Update(); break;
    case kMomentLateUpdate: c.LateUpdate(); break;
    case kMomentPreRender: c.OnPreRender(); break;
    case kMomentPostRender: c.OnPostRender(); break;
    case kMomentRenderObject: c.OnRenderObject(); break;
    case kMomentGUI: c.OnGUI(); break;
    default: break;
    }
}

const char* MomentName(Moment m) {
    switch (m) {
    case kMomentFixedUpdate: return "FixedUpdate";
    case kMomentUpdate: return "Update";
    case kMomentLateUpdate: return "LateUpdate";
    case kMomentPreRender: return "OnPreRender";
    case kMomentPostRender: return "OnPostRender";
    case kMomentRenderObject: return "OnRenderObject";
    case kMomentGUI: return "OnGUI";
    case kMomentFocus: return "OnApplicationFocus";
    case kMomentPause: return "OnApplicationPause";
    case kMomentQuit: return "OnApplicationQuit";
    default: return "moment";
    }
}

// A parent comes before its children and siblings keep their order. Run lists, searches and
// destruction all take their hierarchy order from here.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}
} // namespace

// Gives null for an empty handle and for a world that is gone, so a handle may outlive its world.
Object* ResolveHandle(const ObjectHandle& handle) noexcept {
    auto& worlds = Worlds();
    if (handle.world == 0 || handle.world >= worlds.size()) return nullptr;
    World* w = worlds[handle.world];
    return w ? w->Resolve(handle) : nullptr;
}

namespace {
// Compares the pointer without following it, since the world may be freed. The serial matters too:
// a new world can get the address of an old one, but not its serial.
bool IsAlive(const World* world, uint32_t serial) {
    auto& worlds = Worlds();
    return world && serial < worlds.size() && worlds[serial] == world;
}
} // namespace

// The serial is the table's size before this world is added, so it equals the index the world then
// gets. The former current world is remembered with its serial, to be checked for life when this
// one ends.
World::World()
    : m_serial(static_cast<uint32_t>(Worlds().size())), m_previousCurrent(g_current),
      m_previousSerial(g_current ? g_current->m_serial : 0) {
    Worlds().push_back(this);
    g_current = this;
    // The active scene is never null from here on, and activeScene relies on that.
    Scene& main = CreateScene("Main");
    m_activeScene = &main;
}

World::~World() {
    World* outer = g_current;
    uint32_t outerSerial = outer ? outer->m_serial : 0;
    // Code that runs while the objects are freed finds this world as the current one.
    g_current = this;
    m_destroyingEverything = true;
    // Free without running handlers: the world is going away.
    for (auto& task : m_routines)
        if (task.handle) task.handle.destroy();
    // Coroutine frames go before the objects, so the destructors of their local variables still
    // find the objects in place.
    m_routines.clear();
    for (auto& e : m_entries) e.object.reset();
    m_graveyard.clear();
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

World::Scope::Scope(World& world) : m_previous(g_current), m_previousSerial(g_current ? g_current->m_serial : 0) {
    g_current = &world;
}
// Scopes may outlast the world they replaced; in that case no world is current afterwards.
World::Scope::~Scope() { g_current = IsAlive(m_previous, m_previousSerial) ? m_previous : nullptr; }

Object* World::Resolve(const ObjectHandle& handle) const noexcept {
    if (handle.world != m_serial || handle.slot == 0 || handle.slot >= m_entries.size()) return nullptr;
    const Entry& e = m_entries[handle.slot];
    // A handle to slot 5, generation 2 fails once that slot's object is destroyed, because the
    // entry then has generation 3, even when a new object already sits there.
    if (e.generation != handle.generation || !e.object) return nullptr;
    Object* o = e.object.get();
    // An object counts as gone from the moment it is marked dead, though its memory may stay a
    // while longer.
    return o->m_dead ? nullptr : o;
}

// Takes ownership and reuses the slot freed last, if there is one. The entry keeps its generation
// across owners, which is what makes old handles fail; instance ids only count up and are not
// reused.
Object* World::register_(std::unique_ptr<Object> object) {
    uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[slot];
    Object* o = object.get();
    o->m_world = this;
    o->m_handle = ObjectHandle{m_serial, slot, e.generation};
    o->m_instanceId = m_nextInstanceId++;
    e.object = std::move(object);
    return o;
}

// --- objects --------------------------------------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Scene* scene) {
    auto* go = static_cast<GameObject*>(register_(std::unique_ptr<Object>(new GameObject())));
    go->name = std::move(name);
    auto transform = std::unique_ptr<Component>(new Transform());
    // The transform has to be the first component, since the next step takes it from the front of
    // the list. Attaching it directly also means no Awake or OnEnable runs for it.
    attachComponent(*go, std::move(transform), m_types.Get<Transform>());
    go->m_transform = static_cast<Transform*>(go->m_components.front());
    addRoot(*go, scene ? *scene : activeScene());
    // The flag can be set directly, without activateTree, because the object has no component yet
    // whose handlers would have to run. Objects in the template scene stay inactive.
    go->m_activeInHierarchy = !go->m_scene->m_templates && go->m_activeSelf;
    return go;
}

// Links the component to its object and type but runs no handler; waking it is left to the caller.
void World::attachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = static_cast<Component*>(register_(std::move(component)));
    c->m_gameObject = &object;
    c->m_type = &type;
    object.m_components.push_back(c);
    m_runListsDirty = true;
}

Component* World::AddComponent(GameObject& object, const TypeInfo& type) {
    if (!type.canCreate()) throw std::invalid_argument("the type " + type.name() + " cannot be created");
    attachComponent(object, type.CreateComponent(), type);
    Component* c = object.m_components.back();
    // On an inactive object the component is only attached; its Awake and OnEnable wait until
    // activateTree reaches it.
    if (object.m_activeInHierarchy) {
        guarded(c, "Awake", [&] {
            // Set before the call, so that an activation started from inside Awake doesn't run it
            // a second time.
            c->m_awoken = true;
            c->Awake();
        });
        // Read after Awake, which may have switched the component off.
        if (!c->m_dead && c->isEnabledSelf()) callEnable(*c);
    }
    return c;
}

void World::addRoot(GameObject& object, Scene& scene, int index) {
    object.m_scene = &scene;
    // A negative index or one past the end appends; an index equal to the count inserts at the
    // end, which is the same place.
    if (index < 0 || index > static_cast<int>(scene.m_roots.size())) scene.m_roots.push_back(&object);
    else scene.m_roots.insert(scene.m_roots.begin() + index, &object);
    m_runListsDirty = true;
}

// The object's m_scene keeps its old value; a caller that moves the object elsewhere has to set
// it.
void World::removeRoot(GameObject& object) {
    if (!object.m_scene) return;
    auto& roots = object.m_scene->m_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    m_runListsDirty = true;
}

// Turns an exception into a log entry such as "Root/Child: Type: Update: message". The exception
// is thrown again here because that is how its type and text can be reached; a null fault or one
// not derived from std::exception is logged as "unknown fault".
void World::ReportFault(const Object* where, std::string_view callback, std::exception_ptr fault) {
    std::string what = "unknown fault";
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

/// Holds memory of objects destroyed at once inside handlers until the outermost handler returns.
struct World::PassGuard {
    explicit PassGuard(World& w) : world(w) { ++world.m_passDepth; }
    ~PassGuard() {
        // Guards nest when a handler triggers further handlers. Only at depth 0 is no guarded
        // caller left that may still hold a pointer to a dead object.
        if (--world.m_passDepth == 0) world.releaseDead();
    }
    World& world;
};

void World::callEnable(Component& c) {
    // OnEnable and OnDisable strictly alternate for a component: this flag turns a repeated enable
    // into nothing, and callDisable likewise ignores a component that was not enabled.
    if (c.m_enableCalled) return;
    PassGuard pass(*this);
    c.m_enableCalled = true;
    guarded(&c, "OnEnable", [&] { c.OnEnable(); });
    // Start runs once in a component's life. The pending flag keeps a component that is switched
    // off and on again before the next RunPendingStarts from being queued twice.
    if (!c.m_started && !c.m_pendingStart && !c.m_dead) {
        c.m_pendingStart = true;
        m_pendingStarts.push_back(c.handle());
    }
}

void World::callDisable(Component& c) {
    if (!c.m_enableCalled) return;
    PassGuard pass(*this);
    c.m_enableCalled = false;
    guarded(&c, "OnDisable", [&] { c.OnDisable(); });
}

void World::activateTree(GameObject& root) {
    PassGuard pass(*this);
    // First every object that becomes active is marked, then the handlers run in hierarchy order.
    std::vector<GameObject*> woken;
    std::function<void(GameObject&)> mark = [&](GameObject& go) {
        // Stops at an object that is switched off itself, so its whole subtree stays inactive, and
        // at one that is already active.
        if (!go.m_activeSelf || go.m_activeInHierarchy) return;
        go.m_activeInHierarchy = true;
        woken.push_back(&go);
        for (Transform* child : go.m_transform->children()) mark(child->gameObject());
    };
    mark(root);
    for (GameObject* go : woken) {
        // A handler may destroy the object. The Ref then turns null, while the open pass keeps the
        // memory readable.
        Ref<GameObject> alive(go);
        // Goes by index and reads the size anew each time, because Awake or OnEnable may add
        // components and make the list reallocate.
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            if (!alive || !go->m_activeInHierarchy) break;
            Component* c = go->m_components[i];
            if (c->m_dead) continue;
            if (!c->m_awoken) {
                c->m_awoken = true;
                guarded(c, "Awake", [&] { c->Awake(); });
            }
            // Awake may have destroyed the component, disabled it or deactivated its object, so
            // all three are checked again before OnEnable.
            if (!c->m_dead && go->m_activeInHierarchy && c->isEnabledSelf()) callEnable(*c);
        }
    }
}

// Works like activateTree in reverse: the whole subtree is marked inactive first, so the first
// OnDisable already sees every object of it as inactive.
void World::deactivateTree(GameObject& root) {
    PassGuard pass(*this);
    std::vector<GameObject*> slept;
    std::function<void(GameObject&)> mark = [&](GameObject& go) {
        if (!go.m_activeInHierarchy) return;
        go.m_activeInHierarchy = false;
        slept.push_back(&go);
        for (Transform* child : go.m_transform->children()) mark(child->gameObject());
    };
    mark(root);
    for (GameObject* go : slept) {
        Ref<GameObject> alive(go);
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            if (!alive) break;
            Component* c = go->m_components[i];
            if (c->m_dead) continue;
            // Deactivating an object ends its coroutines for good; activating it again doesn't
            // resume them. Disabling a single component through SetEnabled leaves them running.
            StopRoutines(*c);
            // An earlier handler may have activated the object again, and then OnDisable is not
            // due.
            if (!go->m_activeInHierarchy) callDisable(*c);
        }
    }
}

void World::SetActive(GameObject& object, bool value) {
    if (object.m_dead || object.m_activeSelf == value) return;
    // The object's own flag changes even below an inactive parent, where nothing else happens yet;
    // activateTree reads it when the parent becomes active. It must also be set before
    // activateTree runs, which skips objects whose flag is off.
    object.m_activeSelf = value;
    if (object.isTemplate()) return;
    Transform* parent = object.m_transform->parent();
    bool parentActive = !parent || parent->gameObject().m_activeInHierarchy;
    if (value && parentActive) activateTree(object);
    else if (!value && object.m_activeInHierarchy) deactivateTree(object);
}

void World::SetEnabled(Behaviour& behaviour, bool value) {
    if (behaviour.m_enabled == value) return;
    behaviour.m_enabled = value;
    // On an inactive object only the flag is stored; the next activation acts on it.
    if (behaviour.m_dead || !behaviour.gameObject().m_activeInHierarchy) return;
    if (value) {
        // A component that was disabled when its object became active has normally been awoken
        // there already; Awake runs here just for one that has not.
        if (!behaviour.m_awoken) {
            behaviour.m_awoken = true;
            guarded(&behaviour, "Awake", [&] { behaviour.Awake(); });
        }
        callEnable(behaviour);
    } else {
        callDisable(behaviour);
    }
}

void World::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& go = child.gameObject();
    if (parent == child.m_parent) return;
    // Checked before anything changes, so a refused move leaves the hierarchy as it was. A cycle
    // would make the recursive walks endless.
    if (parent && (parent == &child || parent->IsChildOf(&child)))
        throw std::invalid_argument("a transform cannot become a child of itself or of its own descendant");
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // The world pose depends on the old parent chain, so it must be read before the child is
    // unlinked.
    if (worldPositionStays) {
        worldPos = child.position();
        worldRot = child.rotation();
        worldScale = child.lossyScale();
    }
    if (child.m_parent) {
        auto& siblings = child.m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    } else {
        removeRoot(go);
    }
    child.m_parent = parent;
    if (parent) {
        parent->m_children.push_back(&child);
        go.m_scene = parent->gameObject().m_scene;
    } else {
        // An object that leaves its parent stays in its scene as a root; one that comes from the
        // template scene goes to the active scene.
        addRoot(go, go.m_scene && !go.m_scene->m_templates ? *go.m_scene : activeScene());
    }
    m_runListsDirty = true;
    if (worldPositionStays) {
        // The local values are solved so that the world pose stays put: below an unrotated,
        // unscaled parent at x = 10, a child at world x = 12 gets the local x = 2.
        Matrix4x4 parentInverse = parent ? parent->localToWorldMatrix().inverse() : Matrix4x4::identity();
        child.m_localPosition = parentInverse.MultiplyPoint3x4(worldPos);
        child.m_localRotation = parent ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1, 1, 1);
        // World scale 2 below a parent of scale 4 gives 0.5. An axis on which the parent's scale
        // is 0 gets 0, as no local value could restore it and dividing would give infinity or NaN.
        child.m_localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                     ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // The local values were written directly, so cached matrices have to be marked stale before
    // the handlers below may read a pose.
    child.markDirty();
    // Activation follows the new parent.
    if (go.isTemplate()) return;
    bool shouldBeActive = go.m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    // The move changes the active state only when the new parent's state differs, so moving
    // between two active parents runs no handlers.
    if (shouldBeActive && !go.m_activeInHierarchy) activateTree(go);
    else if (!shouldBeActive && go.m_activeInHierarchy) deactivateTree(go);
}

// The object stays alive and can be found until FlushDestroyQueue runs. Null and dead objects are
// ignored.
void World::Destroy(Object* object, float delaySeconds) {
    if (!object || object->m_dead) return;
    if (delaySeconds > 0) {
        // The handle is stored, not the pointer, so an object destroyed before its time is up
        // simply no longer resolves.
        m_delayedDestroys.emplace_back(m_time.time + delaySeconds, object->handle());
        return;
    }
    // Several calls in one frame queue the object once.
    if (object->m_destroyQueued) return;
    object->m_destroyQueued = true;
    m_destroyQueue.push_back(object->handle());
}

// The handlers run and the object is dead before this returns; the memory is kept when a handler
// pass is still open.
void World::DestroyImmediate(Object* object) {
    if (!object || object->m_dead) return;
    destroyNow(object);
}

// Destroys an object with its whole subtree, or a single component. Coroutines and timed calls end
// first, then the handlers run while everything is still linked, then the parts are unlinked,
// marked dead and moved to the graveyard.
void World::destroyNow(Object* object) {
    PassGuard pass(*this);
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The tree is listed once, before any handler runs, and the same list serves every later
        // step.
        std::vector<GameObject*> tree;
        CollectTree(*go, tree);
        for (GameObject* g : tree) {
            for (Component* c : g->m_components) {
                StopRoutines(*c);
                cancelCalls(c->handle(), std::nullopt);
            }
        }
        // Templates never became active, so they have nothing to close.
        if (!go->isTemplate() && !m_destroyingEverything) {
            for (GameObject* g : tree)
                for (size_t i = 0; i < g->m_components.size(); ++i)
                    if (!g->m_components[i]->m_dead) callDisable(*g->m_components[i]);
            // A loop of its own, so every OnDisable in the tree has run before the first
            // OnDestroy.
            for (GameObject* g : tree)
                for (size_t i = 0; i < g->m_components.size(); ++i) {
                    Component* c = g->m_components[i];
                    // A component whose Awake never ran gets no OnDestroy either.
                    if (!c->m_dead && c->m_awoken) guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
                }
        }
        if (go->m_dead) return; // a handler destroyed it meanwhile
        // Unlink the root, then release the whole tree.
        if (Transform* parent = go->m_transform->m_parent) {
            auto& siblings = parent->m_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), go->m_transform), siblings.end());
        } else {
            removeRoot(*go);
        }
        // Names registered for this object are dropped, so FindTemplate can't return a dead
        // template. One object may have several names.
        for (auto it = m_templates.begin(); it != m_templates.end();)
            it = (it->second == go) ? m_templates.erase(it) : std::next(it);
        // The whole tree is marked before any slot is given up, so no part of it resolves while
        // another part is being released.
        for (GameObject* g : tree) {
            for (Component* c : g->m_components) c->m_dead = true;
            g->m_dead = true;
        }
        for (GameObject* g : tree) {
            for (Component* c : g->m_components) {
                Entry& e = m_entries[c->m_handle.slot];
                // Ownership moves to the graveyard, so pointers held by running handlers stay
                // readable until the outermost pass ends. The slot itself can be reused at once,
                // as the raised generation already rejects the old handles.
                m_graveyard.push_back(std::move(e.object));
                ++e.generation;
                m_freeSlots.push_back(c->m_handle.slot);
            }
            Entry& e = m_entries[g->m_handle.slot];
            m_graveyard.push_back(std::move(e.object));
            ++e.generation;
            m_freeSlots.push_back(g->m_handle.slot);
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        // Every object relies on having its transform for as long as it lives, so the request is
        // logged and nothing changes.
        if (dynamic_cast<Transform*>(c)) {
            m_log.Write(LogLevel::Error, "Destroying the transform of " + c->gameObject().path() +
                                             " is not allowed; destroy its object instead");
            return;
        }
        StopRoutines(*c);
        cancelCalls(c->handle(), std::nullopt);
        if (!c->gameObject().isTemplate() && !m_destroyingEverything) {
            callDisable(*c);
            if (c->m_awoken && !c->m_dead) guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
        if (c->m_dead) return;
        c->m_dead = true;
        auto& comps = c->gameObject().m_components;
        // The owner lives on here, so the component has to leave its list; when a whole object
        // goes, the list goes with it.
        comps.erase(std::remove(comps.begin(), comps.end(), c), comps.end());
        Entry& e = m_entries[c->m_handle.slot];
        m_graveyard.push_back(std::move(e.object));
        ++e.generation;
        m_freeSlots.push_back(c->m_handle.slot);
    }
    m_runListsDirty = true;
}

void World::releaseDead() { m_graveyard.clear(); }

void World::FlushDestroyQueue() {
    // Delayed destroys that are due join the queue first.
    for (size_t i = 0; i < m_delayedDestroys.size();) {
        // The small margin absorbs rounding, so a delay that ends exactly on this frame's time
        // isn't put off to the next.
        if (m_delayedDestroys[i].first <= m_time.time + 1e-9) {
            // Called without a delay, so the object joins the queue below and is destroyed in this
            // same flush.
            if (Object* o = Resolve(m_delayedDestroys[i].second)) Destroy(o);
            m_delayedDestroys.erase(m_delayedDestroys.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Handlers may destroy more objects; go on until the queue is empty.
    while (!m_destroyQueue.empty()) {
        // The batch is taken out first because handlers add to m_destroyQueue while it runs; what
        // they add forms the next round.
        auto queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        // A handle may no longer resolve, for instance when its parent came earlier in the batch
        // and took it along.
        for (const auto& h : queue)
            if (Object* o = Resolve(h)) destroyNow(o);
    }
    if (m_passDepth == 0) releaseDead();
}

// Goes through every scene, the kept and the template one included. Unlike the destructor it runs
// OnDisable and OnDestroy for objects that are not templates.
void World::DestroyEverything() {
    std::vector<GameObject*> roots;
    for (auto& scene : m_scenes)
        for (GameObject* r : scene->m_roots) roots.push_back(r);
    // Handlers of one root may destroy another, so the list is held as Refs, which turn null.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) destroyNow(r.get());
    m_templates.clear();
    releaseDead();
}

// --- scenes ---------------------------------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, std::string path) {
    auto scene = std::make_unique<Scene>();
    scene->m_name = std::move(name);
    scene->m_path = std::move(path);
    scene->m_handle = m_nextSceneHandle++;
    m_scenes.push_back(std::move(scene));
    // Scenes are held by pointer, so this reference stays valid when more scenes are added; it
    // ends when the scene is unloaded.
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
        // The flag keeps objects created in this scene inactive and leaves the scene out of run
        // lists, searches and unloading.
        m_templateScene->m_templates = true;
    }
    return *m_templateScene;
}

// The kept and the template scene are internal and don't appear.
std::vector<Scene*> World::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes)
        if (!s->m_templates && s.get() != m_dontDestroyScene) out.push_back(s.get());
    return out;
}

void World::DontDestroyOnLoad(GameObject& object) {
    // A child can't be kept without its parents, so the whole tree under its root moves, whichever
    // object was passed.
    GameObject* root = &object.transform().root()->gameObject();
    if (root->isTemplate() || root->m_scene == m_dontDestroyScene) return;
    removeRoot(*root);
    Scene& keep = dontDestroyOnLoadScene();
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    // addRoot sets the scene of the root alone, so the descendants are set here.
    for (GameObject* g : tree) g->m_scene = &keep;
    addRoot(*root, keep);
}

void World::UnloadAllScenes() {
    for (auto& scene : m_scenes) {
        if (scene->m_templates || scene.get() == m_dontDestroyScene) continue;
        // Copied as Refs because destroyNow edits the scene's root list and handlers may destroy
        // further roots.
        std::vector<Ref<GameObject>> roots(scene->m_roots.begin(), scene->m_roots.end());
        for (auto& r : roots)
            if (r) destroyNow(r.get());
    }
    // Keep one empty main scene as the active one.
    std::vector<std::unique_ptr<Scene>> kept;
    for (auto& scene : m_scenes)
        if (scene->m_templates || scene.get() == m_dontDestroyScene) kept.push_back(std::move(scene));
    m_scenes = std::move(kept);
    // References to the unloaded scenes have ended, and the active scene may have been one of
    // them, so it is replaced right away.
    m_activeScene = &CreateScene("Main");
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots) CollectTree(*r, out);
    return out;
}

// Ordinary scenes come first and the kept scene last, each in hierarchy order; template objects
// are left out even when inactive ones are asked for.
std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    auto add = [&](const Scene& s) {
        for (GameObject* r : s.m_roots) {
            std::vector<GameObject*> tree;
            CollectTree(*r, tree);
            for (GameObject* g : tree)
                if (!g->m_dead && (includeInactive || g->m_activeInHierarchy)) out.push_back(g);
        }
    };
    for (auto& s : m_scenes)
        if (!s->m_templates && s.get() != m_dontDestroyScene) add(*s);
    if (m_dontDestroyScene) add(*m_dontDestroyScene);
    return out;
}

// With a slash the text is a path from a root: "A/B/C" looks for a root named "A" and below it
// "B/C". Without one, the first object of that name at any depth is taken. Inactive objects are
// not found, and each call lists all active objects anew.
GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* go : AllObjects(false)) {
            if (go->transform().parent() || go->name != rootName) continue;
            Transform* t = rest.empty() ? &go->transform() : go->transform().Find(rest);
            // When the path fails or ends at an inactive object, the search goes on with the next
            // root of the same name.
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : AllObjects(false))
        if (go->name == nameOrPath) return go;
    return nullptr;
}

// A name that is already taken is pointed at the new root.
void World::AddTemplate(const std::string& name, GameObject& root) { m_templates[name] = &root; }

GameObject* World::FindTemplate(std::string_view name) const {
    auto it = m_templates.find(std::string(name));
    return it == m_templates.end() ? nullptr : it->second;
}

// --- sending --------------------------------------------------------------------------------------------------------

namespace {
// An argument goes to the overload of exactly its kind, then to one that takes anything, then to
// one without parameter, which drops it. Numbers are not converted: an int sent to a method that
// has just a float overload gives null, and the callers turn that into a fault.
const MethodInfo* ChooseOverload(const std::vector<const MethodInfo*>& overloads, const Arg& arg) {
    const MethodInfo* none = nullptr;
    const MethodInfo* any = nullptr;
    for (const MethodInfo* m : overloads) {
        if (m->param == ParamKind::None) none = m;
        else if (m->param == ParamKind::Any) any = m;
    }
    Arg::Kind k = arg.kind();
    if (k != Arg::Kind::None) {
        for (const MethodInfo* m : overloads) {
            bool match = (k == Arg::Kind::Text && m->param == ParamKind::Text) ||
                         (k == Arg::Kind::Object && m->param == ParamKind::Object) ||
                         (k == Arg::Kind::Int && m->param == ParamKind::Int) ||
                         (k == Arg::Kind::Float && m->param == ParamKind::Float) ||
                         (k == Arg::Kind::Bool && m->param == ParamKind::Bool) ||
                         (k == Arg::Kind::Vector && m->param == ParamKind::Vector);
            if (match) return m;
        }
        if (any) return any;
        return none;
    }
    if (none) return none;
    if (any) return any;
    // Nothing arrives as an empty text or an empty reference.
    for (const MethodInfo* m : overloads)
        if (m->param == ParamKind::Text || m->param == ParamKind::Object) return m;
    return nullptr;
}
} // namespace

// These words end the fault text "does not take ...".
const char* Arg::KindName(Kind kind) {
    switch (kind) {
    case Kind::None: return "nothing";
    case Kind::Text: return "a text";
    case Kind::Object: return "an object";
    case Kind::Int: return "an int";
    case Kind::Float: return "a float";
    case Kind::Bool: return "a bool";
    case Kind::Vector: return "a vector";
    }
    return "?";
}

// False means that the type has no such method; a method that exists but has no fitting overload
// throws instead.
bool World::CallMethod(Component& component, MethodId method, const Arg& arg) {
    const auto* overloads = component.type().FindMethods(method);
    if (!overloads) return false;
    PassGuard pass(*this);
    const MethodInfo* m = ChooseOverload(*overloads, arg);
    if (!m)
        throw SendMessageFault(component.type().name() + "." + m_types.MethodName(method) + " does not take " +
                               Arg::KindName(arg.kind()));
    m->invoke(&component, arg);
    return true;
}

void World::Send(GameObject& object, MethodId method, const Arg& arg) {
    if (object.m_dead) throw MissingReference("SendMessage to a destroyed object");
    // The receivers are fixed when the send starts; a called method may add or remove components, so each is
    // looked up again by handle before its call.
    ObjectHandle inlineBuffer[16];
    std::vector<ObjectHandle> heap;
    ObjectHandle* receivers = inlineBuffer;
    size_t count = 0;
    for (Component* c : object.m_components) {
        // Components without the method are passed over here, so the lookup in the second loop
        // can't come back null.
        if (c->m_dead || !c->m_type->FindMethods(method)) continue;
        // Up to 16 receivers need no allocation. At the 17th the first 16 are copied to the heap
        // list, and everything after goes there.
        if (count == 16 && heap.empty()) heap.assign(inlineBuffer, inlineBuffer + 16);
        if (!heap.empty()) heap.push_back(c->handle());
        else inlineBuffer[count] = c->handle();
        ++count;
    }
    if (!heap.empty()) receivers = heap.data();
    if (count == 0) return;
    PassGuard pass(*this);
    for (size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(Resolve(receivers[i]));
        if (!c) continue;
        const MethodInfo* m = ChooseOverload(*c->m_type->FindMethods(method), arg);
        // The exception ends the send: receivers already called stay called, and the later ones
        // are not reached.
        if (!m)
            throw SendMessageFault(c->type().name() + "." + m_types.MethodName(method) + " does not take " +
                                   Arg::KindName(arg.kind()));
        m->invoke(c, arg);
    }
}

// --- timed calls ----------------------------------------------------------------------------------------------------

void World::Invoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
    // A negative delay counts as 0. A negative repeat is stored as -1 and means one call; a repeat
    // of 0 is raised to 1e-5 s, so that each call still moves its due time forward. The sequence
    // number settles the order of calls due at the same time.
    TimedCall call{owner.handle(), m_types.Intern(method), m_time.time + std::max(0.0f, delay),
                   repeat < 0 ? -1.0 : std::max(1e-5, static_cast<double>(repeat)), m_timedSequence++};
    m_timedCalls.push_back(call);
}

void World::CancelInvoke(const Behaviour& owner, std::optional<MethodId> method) {
    cancelCalls(owner.handle(), method);
}

// Without a method every timed call of the owner goes, which is how destruction clears them.
void World::cancelCalls(const ObjectHandle& owner, std::optional<MethodId> method) {
    auto& calls = m_timedCalls;
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&](const TimedCall& c) { return c.owner == owner && (!method || c.method == *method); }),
                calls.end());
}

bool World::IsInvoking(const Behaviour& owner, std::optional<MethodId> method) const {
    for (const auto& c : m_timedCalls)
        if (c.owner == owner.handle() && (!method || c.method == *method)) return true;
    return false;
}

void World::RunTimedCalls() {
    PassGuard pass(*this);
    // Calls due this frame, in due order; a repeating call fires as often as its period fits.
    for (int guard = 0; guard < 1000; ++guard) {
        // Looks for the earliest due call anew each round, because the call made in the last round
        // may have added or cancelled some. The index equal to the size means none found.
        size_t best = m_timedCalls.size();
        for (size_t i = 0; i < m_timedCalls.size(); ++i) {
            const auto& c = m_timedCalls[i];
            if (c.due > m_time.time + 1e-9) continue;
            if (best == m_timedCalls.size() || c.due < m_timedCalls[best].due ||
                (c.due == m_timedCalls[best].due && c.sequence < m_timedCalls[best].sequence))
                best = i;
        }
        if (best == m_timedCalls.size()) return;
        // A copy, because the method called below may change the list.
        TimedCall call = m_timedCalls[best];
        if (call.repeat >= 0) {
            // The next time counts from the planned one, not from now, so the period doesn't
            // drift. With a period of 0.1 s, first due at 0.1, a frame at 0.35 s fires three
            // times, for 0.1, 0.2 and 0.3. Rescheduling before the call also lets the method
            // cancel itself.
            m_timedCalls[best].due += call.repeat;
            m_timedCalls[best].sequence = m_timedSequence++;
        } else {
            m_timedCalls.erase(m_timedCalls.begin() + static_cast<long>(best));
        }
        auto* owner = static_cast<Component*>(Resolve(call.owner));
        if (!owner) {
            cancelCalls(call.owner, std::nullopt);
            continue;
        }
        bool found = false;
        guarded(owner, "Invoke", [&] { found = CallMethod(*owner, call.method, Arg()); });
        if (!found)
            m_log.Write(LogLevel::Error, "Trying to Invoke method: " + owner->type().name() + "." +
                                             m_types.MethodName(call.method) + " couldn't be called.",
                        owner);
    }
}

// --- routines -------------------------------------------------------------------------------------------------------

std::suspend_always detail::RoutinePromise::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    // The end time is fixed when the routine suspends. It counts in game time; the real-time
    // variant below counts in realtimeSinceStartup.
    until = World::Current().time().time + w.seconds;
    return {};
}
std::suspend_always detail::RoutinePromise::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealSeconds;
    until = World::Current().time().realtimeSinceStartup + w.seconds;
    return {};
}

// Returns 0 when nothing was started: for an empty routine, or for an owner that is dead or on an
// inactive object.
RoutineId World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.m_dead) {
        m_log.Write(LogLevel::Error,
                    "Coroutine couldn't be started because the game object '" + owner.name() + "' is inactive!",
                    &owner);
        return 0;
    }
    RoutineTask task;
    task.id = m_nextRoutineId++;
    task.owner = owner.handle();
    // From here on the world owns the coroutine frame and has to destroy it.
    task.handle = routine.release();
    m_routines.push_back(task);
    RoutineId id = task.id;
    // The routine runs at once, inside this call, up to its first wait. It may even have finished
    // by the time its id is returned.
    resumeRoutine(m_routines.size() - 1);
    return id;
}

// Runs one routine to its next wait and then acts on how it stopped: with a fault, finished,
// stopped from within, or waiting for a child.
void World::resumeRoutine(size_t index) {
    PassGuard pass(*this);
    RoutineTask& task = m_routines[index];
    if (task.stopped || !task.handle) return;
    RoutineId id = task.id;
    // The handle and the id are copied because the reference into m_routines may dangle once the
    // routine has started others.
    Routine::Handle h = task.handle;
    auto& promise = h.promise();
    // Cleared so that a suspension which sets no wait is treated as waiting for the next frame.
    promise.wait = detail::WaitKind::None;
    // Routines nest when one starts another; the outer one counts as running again afterwards.
    RoutineId outer = m_runningRoutine;
    m_runningRoutine = id;
    h.resume();
    m_runningRoutine = outer;
    // The task list may have grown while the routine ran; find the task again.
    auto it = std::find_if(m_routines.begin(), m_routines.end(), [&](const RoutineTask& t) { return t.id == id; });
    if (it == m_routines.end()) return;
    RoutineTask& self = *it;
    self.suspendFrame = m_time.frameCount;
    self.suspendStep = m_time.fixedStepCount;
    if (promise.fault) {
        Object* owner = Resolve(self.owner);
        ReportFault(owner, "routine", promise.fault);
        promise.fault = nullptr;
        finishRoutine(self);
        return;
    }
    if (promise.done || self.stopped) {
        finishRoutine(self);
        return;
    }
    if (promise.wait == detail::WaitKind::Child) {
        RoutineTask child;
        child.id = m_nextRoutineId++;
        child.owner = self.owner;
        child.handle = promise.child;
        child.parent = id;
        promise.child = {};
        // Set before push_back, which may move the list and end this reference. The frame and step
        // loops pass over a waiting parent.
        self.waitingChild = true;
        m_routines.push_back(child);
        // The child starts within the same resume, so waiting for a child costs no frame by
        // itself.
        resumeRoutine(m_routines.size() - 1);
    }
}

void World::finishRoutine(RoutineTask& task) {
    // Copied first, since resuming the parent below may move the list and with it this task.
    RoutineId parent = task.parent;
    bool wasStopped = task.stopped;
    // A coroutine frame can't be destroyed while it is running; the frame then stays until
    // compactRoutines.
    if (task.handle && task.id != m_runningRoutine) {
        task.handle.destroy();
        task.handle = {};
    }
    task.stopped = true;
    // The parent goes on in the same moment its child ends, after a fault too. A child that was
    // stopped doesn't wake it.
    if (parent && !wasStopped) {
        for (size_t i = 0; i < m_routines.size(); ++i)
            if (m_routines[i].id == parent && !m_routines[i].stopped) {
                m_routines[i].waitingChild = false;
                resumeRoutine(i);
                break;
            }
    }
}

void World::StopRoutine(RoutineId id) {
    for (auto& t : m_routines)
        if (t.id == id && !t.stopped) {
            // The entry stays in the list, marked as stopped, so the indices used by the resume
            // loops remain right; compactRoutines removes it later.
            t.stopped = true;
            if (t.handle && t.id != m_runningRoutine) {
                t.handle.destroy();
                t.handle = {};
            }
        }
}

void World::StopRoutines(const Component& owner) {
    for (auto& t : m_routines)
        if (t.owner == owner.handle() && !t.stopped) {
            t.stopped = true;
            if (t.handle && t.id != m_runningRoutine) {
                t.handle.destroy();
                t.handle = {};
            }
        }
}

void World::compactRoutines() {
    // With a routine still running, an outer loop may be using indices, and that routine's frame
    // must not be destroyed.
    if (m_runningRoutine) return;
    for (auto& t : m_routines)
        if (t.stopped && t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                    [](const RoutineTask& t) { return t.stopped; }),
                     m_routines.end());
}

void World::ResumeFrameRoutines() {
    using detail::WaitKind;
    // The count is taken before the loop, so routines started during it are not resumed a second
    // time in this pass.
    size_t count = m_routines.size();
    for (size_t i = 0; i < count && i < m_routines.size(); ++i) {
        RoutineTask& t = m_routines[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        if (t.suspendFrame >= m_time.frameCount) continue; // suspended this frame: next frame at the earliest
        auto& p = t.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame: ready = true; break;
        case WaitKind::Seconds: ready = m_time.time + 1e-9 >= p.until; break;
        case WaitKind::RealSeconds: ready = m_time.realtimeSinceStartup + 1e-9 >= p.until; break;
        case WaitKind::Until:
        case WaitKind::While: {
            bool value = false;
            try {
                value = p.condition && p.condition();
            } catch (...) {
                // A condition that throws ends just its own routine; the others go on.
                ReportFault(Resolve(t.owner), "routine", std::current_exception());
                finishRoutine(t);
                continue;
            }
            // An empty condition counts as false: "until" then keeps waiting, while "while" goes
            // on at once.
            ready = (p.wait == WaitKind::Until) ? value : !value;
            break;
        }
        // Waits for a fixed step or the end of the frame are not ready here; their own resume
        // methods pick them up.
        default: break;
        }
        if (ready) resumeRoutine(i);
    }
    compactRoutines();
}

void World::ResumeFixedStepRoutines() {
    size_t count = m_routines.size();
    for (size_t i = 0; i < count && i < m_routines.size(); ++i) {
        RoutineTask& t = m_routines[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        if (t.handle.promise().wait != detail::WaitKind::FixedStep) continue;
        // A routine that began to wait during this step goes on at the next one at the earliest.
        if (t.suspendStep >= m_time.fixedStepCount) continue;
        resumeRoutine(i);
    }
    compactRoutines();
}

void World::ResumeEndOfFrameRoutines() {
    size_t count = m_routines.size();
    for (size_t i = 0; i < count && i < m_routines.size(); ++i) {
        RoutineTask& t = m_routines[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        // There is no check of the suspend frame here: a routine that began to wait earlier in
        // this frame resumes at the end of the same frame. The loop visits each routine once, so
        // one that waits again stays for the next pass.
        if (t.handle.promise().wait != detail::WaitKind::EndOfFrame) continue;
        resumeRoutine(i);
    }
    compactRoutines();
}

// --- the moments ----------------------------------------------------------------------------------------------------

void World::rebuildRunLists() {
    for (auto& list : m_runLists) list.clear();
    std::vector<Component*> ordered;
    auto addScene = [&](const Scene& s) {
        for (GameObject* r : s.m_roots) {
            std::vector<GameObject*> tree;
            CollectTree(*r, tree);
            // Inactive components are listed too, so switching objects on or off needs no rebuild;
            // the runners check the state at each call.
            for (GameObject* g : tree)
                for (Component* c : g->m_components)
                    if (!c->m_dead && c->m_type->moments()) ordered.push_back(c);
        }
    };
    for (auto& s : m_scenes)
        if (!s->m_templates && s.get() != m_dontDestroyScene) addScene(*s);
    if (m_dontDestroyScene) addScene(*m_dontDestroyScene);
    // The sort is stable, so components of equal order keep the hierarchy order, with the kept
    // scene last.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Component* a, const Component* b) { return a->m_type->order() < b->m_type->order(); });
    for (Component* c : ordered) {
        // Bit i of the type's moments puts the component into list i, so a component with several
        // handlers is in several lists.
        uint32_t m = c->m_type->moments();
        for (int i = 0; i < 10; ++i)
            if (m & (1u << i)) m_runLists[i].push_back(c);
    }
    m_runListsDirty = false;
}

void World::RunPendingStarts() {
    // A Start may create or enable components; their Starts run in a later round of the same call.
    while (!m_pendingStarts.empty()) {
        auto pending = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (const auto& h : pending) {
            auto* c = static_cast<Component*>(Resolve(h));
            if (!c) continue;
            // Cleared before the checks, so a component that is disabled right now can be queued
            // again when it is next enabled.
            c->m_pendingStart = false;
            if (c->m_started || !c->isActiveAndEnabled()) continue;
            c->m_started = true;
            guarded(c, "Start", [&] { c->Start(); });
        }
    }
}

// Components added while this runs are not called, as the list is rebuilt at the start of a
// moment.
void World::RunMoment(Moment moment) {
    if (m_runListsDirty) rebuildRunLists();
    const auto& list = m_runLists[MomentIndex(moment)];
    // Keeps objects destroyed by a handler in memory, so the m_dead check below can still read the
    // components left in the list.
    ++m_passDepth;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // The m_started check makes sure that Start comes before the first Update, also for
        // components enabled after RunPendingStarts.
        if (c->m_dead || !c->m_started || !c->isActiveAndEnabled()) continue;
        try {
            CallMoment(*c, moment);
        } catch (...) {
            // A fault is logged and the remaining components still get their call.
            ReportFault(c, MomentName(moment), std::current_exception());
        }
    }
    if (--m_passDepth == 0) releaseDead();
}

void World::RunFocus(bool hasFocus) {
    if (m_runListsDirty) rebuildRunLists();
    // Works on a copy, so a rebuild set off by a handler can't change the list under the loop.
    // Unlike RunMoment, this also calls components whose Start has not run yet.
    auto list = m_runLists[MomentIndex(kMomentFocus)];
    ++m_passDepth;
    for (Component* c : list)
        if (!c->m_dead && c->isActiveAndEnabled())
            guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    if (--m_passDepth == 0) releaseDead();
}

void World::RunPause(bool paused) {
    if (m_runListsDirty) rebuildRunLists();
    auto list = m_runLists[MomentIndex(kMomentPause)];
    ++m_passDepth;
    for (Component* c : list)
        if (!c->m_dead && c->isActiveAndEnabled())
            guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    if (--m_passDepth == 0) releaseDead();
}

void World::RunQuit() {
    if (m_runListsDirty) rebuildRunLists();
    auto list = m_runLists[MomentIndex(kMomentQuit)];
    ++m_passDepth;
    for (Component* c : list)
        if (!c->m_dead && c->isActiveAndEnabled()) guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    if (--m_passDepth == 0) releaseDead();
}

// Visits inactive components too, and the kept scene; templates are visited only on request. Each
// root's tree is listed before fn sees its components.
void World::ForEachComponent(const std::function<void(Component&)>& fn, bool includeTemplates) const {
    for (auto& s : m_scenes) {
        if (s->m_templates && !includeTemplates) continue;
        for (GameObject* r : s->m_roots) {
            std::vector<GameObject*> tree;
            CollectTree(*r, tree);
            for (GameObject* g : tree)
                for (Component* c : g->m_components)
                    if (!c->m_dead) fn(*c);
        }
    }
}

} // namespace platform
