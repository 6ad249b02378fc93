#include "platform/scene/scene_internal.h"

#include <algorithm>
#include <functional>

namespace platform {

namespace {
int MomentIndex(Moment m) {
    int i = 0;
    for (uint32_t v = m; v > 1; v >>= 1) ++i;
    return i;
}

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
} // namespace

// --- creation, enable and disable ---------------------------------------------------------------------------------

void MomentRunner::Awake(Component& c) {
    if (c.m_awoken) return;
    c.m_awoken = true;
    Guarded(m_world, &c, "Awake", [&] { c.Awake(); });
}

void MomentRunner::CallEnable(Component& c) {
    if (c.m_enableCalled) return;
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    c.m_enableCalled = true;
    Guarded(m_world, &c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.m_started && !c.m_pendingStart && !c.m_dead) {
        c.m_pendingStart = true;
        m_pendingStarts.push_back(c.handle());
    }
}

void MomentRunner::CallDisable(Component& c) {
    if (!c.m_enableCalled) return;
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    c.m_enableCalled = false;
    Guarded(m_world, &c, "OnDisable", [&] { c.OnDisable(); });
}

void MomentRunner::ActivateTree(GameObject& root) {
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    // First every object that becomes active is marked, then the handlers run in hierarchy order.
    std::vector<GameObject*> woken;
    std::function<void(GameObject&)> mark = [&](GameObject& go) {
        if (!go.m_activeSelf || go.m_activeInHierarchy) return;
        go.m_activeInHierarchy = true;
        woken.push_back(&go);
        for (Transform* child : go.m_transform->children()) mark(child->gameObject());
    };
    mark(root);
    for (GameObject* go : woken) {
        Ref<GameObject> alive(go);
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            if (!alive || !go->m_activeInHierarchy) break;
            Component* c = go->m_components[i];
            if (c->m_dead) continue;
            Awake(*c);
            if (!c->m_dead && go->m_activeInHierarchy && c->isEnabledSelf()) CallEnable(*c);
        }
    }
}

void MomentRunner::DeactivateTree(GameObject& root) {
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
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
            m_world.StopRoutines(*c);
            if (!go->m_activeInHierarchy) CallDisable(*c);
        }
    }
}

// --- the passes ---------------------------------------------------------------------------------------------------

void MomentRunner::RebuildLists() {
    for (auto& list : m_lists) list.clear();
    // The components with a moment in hierarchy order.
    m_ordered.clear();
    m_orders.clear();
    for (GameObject* g : HierarchyOrder())
        for (Component* c : g->m_components)
            if (!c->m_dead && c->m_type->moments()) {
                m_ordered.push_back(c);
                const int order = c->m_type->order();
                if (std::find(m_orders.begin(), m_orders.end(), order) == m_orders.end()) m_orders.push_back(order);
            }
    // Then by their types' order, hierarchy order kept within one order: one pass per order met (they are few).
    std::sort(m_orders.begin(), m_orders.end());
    for (int order : m_orders)
        for (Component* c : m_ordered) {
            if (m_orders.size() > 1 && c->m_type->order() != order) continue;
            uint32_t m = c->m_type->moments();
            for (int i = 0; i < 10; ++i)
                if (m & (1u << i)) m_lists[i].push_back(c);
        }
    m_ordered.clear();
    m_addedComponents.clear();
    m_listsDirty = false;
}

void MomentRunner::ListAdded() {
    HierarchyOrder();
    // Working the order out again (a copied tree whose place could not be told) works the lists out again too.
    if (m_listsDirty) {
        RebuildLists();
        return;
    }
    if (m_placesStale) Renumber(0);
    // Each list is in the order of the types, then of the hierarchy, then of the components on one object: a
    // component goes after every entry that is not later than it, which on its own object are those before it.
    for (Component* c : m_addedComponents) {
        GameObject& g = *c->m_gameObject;
        if (c->m_dead || !InOrder(g)) continue;
        const int order = c->m_type->order();
        const uint32_t place = g.m_orderIndex;
        const auto later = [order, place](const Component* entry) {
            const int o = entry->m_type->order();
            return o > order || (o == order && entry->m_gameObject->m_orderIndex > place);
        };
        const uint32_t m = c->m_type->moments();
        bool first = true;
        for (int i = 0; i < 10; ++i) {
            if (!(m & (1u << i))) continue;
            auto& list = m_lists[i];
            auto at = std::partition_point(list.begin(), list.end(), [&](const Component* e) { return !later(e); });
            if (first) {
                // Noted twice (added to an object of a copied tree): already listed, among its object's entries.
                bool listed = false;
                for (auto back = at; back != list.begin();) {
                    const Component* e = *--back;
                    if (e->m_gameObject != &g || e->m_type->order() != order) break;
                    if (e == c) listed = true;
                }
                if (listed) break;
                first = false;
            }
            list.insert(at, c);
        }
    }
    m_addedComponents.clear();
}

void MomentRunner::Renumber(size_t from) noexcept {
    for (size_t i = from; i < m_order.size(); ++i) m_order[i]->m_orderIndex = static_cast<uint32_t>(i);
    if (from == 0) m_placesStale = false;
}

GameObject* MomentRunner::LastOrderedIn(GameObject& object) const noexcept {
    // An object outside the order is in a tree copied later, and so is all of its tree.
    if (!InOrder(object)) return nullptr;
    const auto& children = object.m_transform->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* last = LastOrderedIn((*it)->gameObject())) return last;
    return &object;
}

GameObject* MomentRunner::OrderedBefore(GameObject& root) const noexcept {
    GameObject* node = &root;
    for (;;) {
        Transform* parent = node->m_transform->parent();
        if (!parent) {
            const auto& roots = node->m_scene->m_roots;
            auto it = std::find(roots.rbegin(), roots.rend(), node);
            if (it == roots.rend()) return nullptr;
            for (++it; it < roots.rend(); ++it)
                if (GameObject* last = LastOrderedIn(**it)) return last;
            // The first root of its scene follows the scenes before it.
            return nullptr;
        }
        const auto& siblings = parent->children();
        auto it = std::find(siblings.rbegin(), siblings.rend(), node->m_transform);
        if (it == siblings.rend()) return nullptr;
        for (++it; it < siblings.rend(); ++it)
            if (GameObject* last = LastOrderedIn((*it)->gameObject())) return last;
        GameObject& up = parent->gameObject();
        if (InOrder(up)) return &up;
        node = &up;
    }
}

void MomentRunner::OrderAddedTrees() {
    if (m_placesStale) Renumber(0);
    for (size_t t = 0; t < m_addedTrees.size(); ++t) {
        GameObject& root = *m_addedTrees[t];
        // Dead, outside the scenes' order, or taken in with a tree it was copied under.
        if (root.m_dead || root.isTemplate() || InOrder(root)) continue;
        GameObject* before = OrderedBefore(root);
        if (!before) {
            // The order and the lists are worked out again as they are read: the versions changed with the copy.
            m_orderDirty = true;
            m_listsDirty = true;
            m_addedComponents.clear();
            return;
        }
        m_treeScratch.clear();
        CollectTree(root, m_treeScratch);
        const size_t at = before->m_orderIndex + 1;
        m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(at), m_treeScratch.begin(), m_treeScratch.end());
        Renumber(at);
        if (m_listsDirty) continue;
        for (GameObject* g : m_treeScratch)
            for (Component* c : g->m_components)
                if (!c->m_dead && c->m_type->moments()) m_addedComponents.push_back(c);
    }
    m_addedTrees.clear();
}

void MomentRunner::TreeCopied(GameObject& root) {
    m_copying = false;
    // An order worked out again takes the tree in with the rest.
    if (!m_orderDirty) m_addedTrees.push_back(&root);
}

const std::vector<GameObject*>& MomentRunner::HierarchyOrder() {
    if (!m_orderDirty) {
        if (!m_addedTrees.empty()) OrderAddedTrees();
        if (!m_orderDirty) return m_order;
    }
    m_order.clear();
    for (auto& s : m_world.m_scenes)
        if (!s->m_templates && s.get() != m_world.m_dontDestroyScene)
            for (GameObject* r : s->m_roots) CollectTree(*r, m_order);
    if (m_world.m_dontDestroyScene)
        for (GameObject* r : m_world.m_dontDestroyScene->m_roots) CollectTree(*r, m_order);
    std::erase_if(m_order, [](const GameObject* g) { return g->m_dead; });
    Renumber(0);
    m_addedTrees.clear();
    m_orderDirty = false;
    return m_order;
}

void MomentRunner::DropDead() {
    if (!m_deadListed) return;
    m_deadListed = false;
    // Lists waiting to be worked out again may hold what has gone before: they are not read.
    if (!m_listsDirty)
        for (auto& list : m_lists)
            std::erase_if(list, [](const Component* c) { return c->m_dead; });
    if (!m_orderDirty && std::erase_if(m_order, [](const GameObject* g) { return g->m_dead; })) m_placesStale = true;
    std::erase_if(m_addedTrees, [](const GameObject* g) { return g->m_dead; });
    std::erase_if(m_addedComponents, [](const Component* c) { return c->m_dead; });
    // A list made elsewhere while the dead were still in the hierarchy order may hold them: their memory goes now, so
    // such lists are made again.
    StructureChanged();
}

void MomentRunner::ComponentChanged(Component& component) {
    // A transform comes with a new object, which the scene builder links into the hierarchy by itself.
    if (dynamic_cast<const Transform*>(&component)) {
        MarkDirty();
        return;
    }
    if (component.type().moments()) {
        // One that went has the lists worked out again; one that came on a copied tree comes with its tree.
        if (component.m_dead) {
            m_listsDirty = true;
            m_addedComponents.clear();
        } else if (!m_listsDirty && !m_copying) {
            m_addedComponents.push_back(&component);
        }
    }
    ++m_structureVersion;
    for (Watcher& w : m_watchers) {
        if (!w.test(component)) continue;
        ++w.version;
        if (!w.noting) continue;
        // The room was made when noting began, so this never allocates.
        if (w.changed.size() < kMostNoted) w.changed.push_back(&component.gameObject());
        else w.overflowed = true;
    }
}

MomentRunner::Watcher& MomentRunner::WatcherOf(bool (*test)(const Component&), bool structural) {
    for (Watcher& w : m_watchers)
        if (w.test == test && w.structural == structural) return w;
    Watcher& w = m_watchers.emplace_back();
    w.test = test;
    w.structural = structural;
    return w;
}

uint64_t MomentRunner::watchedVersion(bool (*test)(const Component&), bool structural) {
    return WatcherOf(test, structural).version;
}

bool MomentRunner::TakeChangedObjects(bool (*test)(const Component&), std::vector<const GameObject*>& out) {
    Watcher& w = WatcherOf(test, true);
    if (!w.noting) {
        w.changed.reserve(kMostNoted);
        w.noting = true;
        w.overflowed = true; // what came before was not noted
    }
    out.insert(out.end(), w.changed.begin(), w.changed.end());
    w.changed.clear();
    const bool complete = !w.overflowed;
    w.overflowed = false;
    return complete;
}

uint64_t MomentRunner::changeVersion(bool (*test)(const Component&)) { return watchedVersion(test, true); }

uint64_t MomentRunner::componentVersion(bool (*test)(const Component&)) { return watchedVersion(test, false); }

void MomentRunner::RunPendingStarts() {
    while (!m_pendingStarts.empty()) {
        auto pending = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (const auto& h : pending) {
            auto* c = static_cast<Component*>(m_world.Resolve(h));
            if (!c) continue;
            c->m_pendingStart = false;
            if (c->m_started || !c->isActiveAndEnabled()) continue;
            c->m_started = true;
            Guarded(m_world, c, "Start", [&] { c->Start(); });
        }
    }
}

const std::vector<Component*>& MomentRunner::RunList(Moment moment) {
    if (m_listsDirty) RebuildLists();
    else if (!m_addedTrees.empty() || !m_addedComponents.empty()) ListAdded();
    return m_lists[MomentIndex(moment)];
}

template <Moment M> void MomentRunner::RunListOf(const std::vector<Component*>& list) {
    // The list is read again at each step: a handler may add to it (and so move it).
    for (size_t i = 0; i < list.size(); ++i) {
        // The component a few entries on is fetched while this one runs.
        if (i + kLookAhead < list.size()) __builtin_prefetch(list[i + kLookAhead]);
        Component* c = list[i];
        // isActiveAndEnabled, read in place.
        if (c->m_dead || !c->m_started || !c->m_gameObject->m_activeInHierarchy || !c->isEnabledSelf()) continue;
        try {
            CallMoment(*c, M);
        } catch (...) {
            m_world.ReportFault(c, MomentName(M), std::current_exception());
        }
    }
}

template <Moment... Ms> void MomentRunner::RunListFor(Moment moment, const std::vector<Component*>& list) {
    static_cast<void>(((moment == Ms && (RunListOf<Ms>(list), true)) || ...));
}

void MomentRunner::RunMoment(Moment moment) {
    const auto& list = RunList(moment);
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    RunListFor<kMomentFixedUpdate, kMomentUpdate, kMomentLateUpdate, kMomentPreRender, kMomentPostRender,
               kMomentRenderObject, kMomentGUI>(moment, list);
}

template <class Fn> void MomentRunner::RunApplicationMoment(Moment moment, std::string_view callback, Fn&& call) {
    auto list = RunList(moment);
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    for (Component* c : list)
        if (!c->m_dead && c->isActiveAndEnabled()) Guarded(m_world, c, callback, [&] { call(*c); });
}

void MomentRunner::RunFocus(bool hasFocus) {
    RunApplicationMoment(kMomentFocus, "OnApplicationFocus", [&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void MomentRunner::RunPause(bool paused) {
    RunApplicationMoment(kMomentPause, "OnApplicationPause", [&](Component& c) { c.OnApplicationPause(paused); });
}

void MomentRunner::RunQuit() {
    RunApplicationMoment(kMomentQuit, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

} // namespace platform
