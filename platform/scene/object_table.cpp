/*
 * Keeps the world's objects in a table of slots and takes them through destruction in stages.
 * Register gives each object a handle of table serial, slot and generation; Destroy queues that
 * handle, and FlushDestroyQueue later resolves it and runs DestroyNow. Handlers run first, then
 * the objects are marked dead and buried: the slot is freed under a new generation while the
 * memory waits in the graveyard. ReleaseDead frees that memory later, so that code still on the
 * stack can read dead objects.
 */
#include "platform/scene/scene_internal.h"

#include <algorithm>

namespace platform {

ObjectTable::ObjectTable(World& world, uint32_t worldSerial) : m_world(world), m_serial(worldSerial) {}

ObjectTable::~ObjectTable() { FreeAll(); }

// Takes ownership and prefers the slot freed last. Slots are reused, while instance ids keep
// counting up.
Object* ObjectTable::Register(std::unique_ptr<Object> object) {
    uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
        Publish();
    }
    Entry& e = m_entries[slot];
    Object* o = object.release();
    o->m_world = &m_world;
    o->m_handle = ObjectHandle{m_serial, slot, e.generation};
    o->m_instanceId = m_nextInstanceId++;
    e.object = o;
    return o;
}

void ObjectTable::AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = static_cast<Component*>(Register(std::move(component)));
    c->m_gameObject = &object;
    c->m_type = &type;
    object.m_components.push_back(c);
    Messenger::Unbind(object);
    m_world.m_moments->ComponentChanged(*c);
}

// A delayed request does not set m_destroyQueued, so the object can still be destroyed sooner; its
// handle then no longer resolves when the delay runs out.
void ObjectTable::Destroy(Object* object, float delaySeconds) {
    if (!object || object->m_dead) return;
    if (delaySeconds > 0) {
        m_delayedDestroys.emplace_back(m_world.time().time + delaySeconds, object->handle());
        return;
    }
    if (object->m_destroyQueued) return;
    object->m_destroyQueued = true;
    m_destroyQueue.push_back(object->handle());
}

void ObjectTable::ReleaseDead() {
    if (m_graveyard.empty()) return;
    // The runner must drop its dead entries while their memory can still be read, before the
    // graveyard is cleared.
    m_world.m_moments->DropDead();
    m_graveyard.clear();
}

// Raising the generation makes old handles differ from those of the slot's next object: a handle
// with generation 3 stays behind when the slot moves on to 4.
void ObjectTable::Bury(Object& object) {
    Entry& e = m_entries[object.m_handle.slot];
    m_graveyard.emplace_back(e.object);
    e.object = nullptr;
    ++e.generation;
    m_freeSlots.push_back(object.m_handle.slot);
}

void ObjectTable::DestroyNow(Object* object) {
    Pass pass(*this);
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyTreeNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(*c);
}

// Disables the components of the whole tree before the first OnDestroy runs. Both handlers are
// skipped for templates and while m_destroyingEverything is set, and OnDestroy goes only to
// components that have awoken. Component lists are walked by index because a handler may change
// them.
void ObjectTable::DestroyTreeNow(GameObject& root) {
    GameObject* go = &root;
    MomentRunner& moments = *m_world.m_moments;
    std::vector<GameObject*> tree;
    CollectTree(*go, tree);
    for (GameObject* g : tree) {
        for (Component* c : g->m_components) {
            m_world.StopRoutines(*c);
            m_world.m_messenger->CancelCalls(c->handle(), std::nullopt);
        }
    }
    if (!go->isTemplate() && !m_destroyingEverything) {
        for (GameObject* g : tree)
            for (size_t i = 0; i < g->m_components.size(); ++i)
                if (!g->m_components[i]->m_dead) moments.CallDisable(*g->m_components[i]);
        for (GameObject* g : tree)
            for (size_t i = 0; i < g->m_components.size(); ++i) {
                Component* c = g->m_components[i];
                if (!c->m_dead && c->m_awoken) Guarded(m_world, c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    }
    if (go->m_dead) return; // a handler destroyed it meanwhile
    // Unlink the root, then release the whole tree.
    if (Transform* parent = go->m_transform->m_parent) {
        auto& siblings = parent->childList();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go->m_transform), siblings.end());
    } else if (!m_keepDeadRoots) {
        m_world.removeRoot(*go);
    }
    auto& templates = m_world.m_templates;
    for (auto it = templates.begin(); it != templates.end();)
        it = (it->second == go) ? templates.erase(it) : std::next(it);
    // The whole tree is marked dead before the first slot is given up.
    for (GameObject* g : tree) {
        for (Component* c : g->m_components) c->m_dead = true;
        g->m_dead = true;
    }
    for (GameObject* g : tree) {
        for (Component* c : g->m_components) Bury(*c);
        Bury(*g);
    }
    moments.TreesDestroyed();
}

void ObjectTable::DestroyComponentNow(Component& component) {
    Component* c = &component;
    if (dynamic_cast<Transform*>(c)) {
        m_world.log().Write(LogLevel::Error, "Destroying the transform of " + c->gameObject().path() +
                                                 " is not allowed; destroy its object instead");
        return;
    }
    m_world.StopRoutines(*c);
    m_world.m_messenger->CancelCalls(c->handle(), std::nullopt);
    if (!c->gameObject().isTemplate() && !m_destroyingEverything) {
        m_world.m_moments->CallDisable(*c);
        if (c->m_awoken && !c->m_dead) Guarded(m_world, c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // A handler above may have destroyed this component through a nested call, which has then
    // already buried it; going on would free its slot twice.
    if (c->m_dead) return;
    c->m_dead = true;
    auto& comps = c->gameObject().m_components;
    comps.erase(std::remove(comps.begin(), comps.end(), c), comps.end());
    Messenger::Unbind(c->gameObject());
    m_world.m_moments->ComponentChanged(*c);
    Bury(*c);
}

void ObjectTable::FlushDestroyQueue() {
    // Delayed destroys that are due join the queue first.
    for (size_t i = 0; i < m_delayedDestroys.size();) {
        // The small slack lets a destroy due at 2.5 go ahead when rounding leaves the clock a hair
        // below it.
        if (m_delayedDestroys[i].first <= m_world.time().time + 1e-9) {
            if (Object* o = Resolve(m_delayedDestroys[i].second)) Destroy(o, 0);
            m_delayedDestroys.erase(m_delayedDestroys.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Handlers may destroy more objects; go on until the queue is empty.
    while (!m_destroyQueue.empty()) {
        // The batch is moved out so that handlers can append to an empty queue. If a parent and
        // its child are both queued, destroying the parent buries the child, whose handle then
        // resolves to null.
        auto queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (const auto& h : queue)
            if (Object* o = Resolve(h)) DestroyNow(o);
    }
    if (!m_inPass) ReleaseDead();
}

void ObjectTable::DestroyEverything() {
    // Holds references instead of raw pointers, because a handler of one root may destroy another;
    // the check before DestroyNow skips such roots.
    std::vector<Ref<GameObject>> roots;
    for (auto& scene : m_world.m_scenes)
        for (GameObject* r : scene->m_roots) roots.emplace_back(r);
    {
        // The roots destroyed here stay listed, dead (and their memory held), until every one has gone; then they
        // leave their scenes in one sweep. Taking each out of the front of its scene's list in turn would make
        // closing a scene quadratic in its roots.
        Pass pass(*this);
        struct KeepDeadRoots {
            bool& flag;
            explicit KeepDeadRoots(bool& f) : flag(f) { flag = true; }
            ~KeepDeadRoots() { flag = false; }
        } keep{m_keepDeadRoots};
        for (auto& r : roots)
            if (r) DestroyNow(r.get());
        for (auto& scene : m_world.m_scenes)
            std::erase_if(scene->m_roots, [](const GameObject* g) { return g->m_dead; });
        m_world.m_moments->MarkDirty();
    }
    m_world.m_templates.clear();
    ReleaseDead();
}

// Runs no OnDisable or OnDestroy; whatever is left is deleted in slot order.
void ObjectTable::FreeAll() {
    // A slot is emptied before its object goes, so that the object's destructor finds it gone.
    for (auto& e : m_entries) {
        Object* o = e.object;
        e.object = nullptr;
        delete o;
    }
    m_graveyard.clear();
}

} // namespace platform
