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
    m_listsDirty = false;
}

const std::vector<GameObject*>& MomentRunner::HierarchyOrder() {
    if (!m_orderDirty) return m_order;
    m_order.clear();
    for (auto& s : m_world.m_scenes)
        if (!s->m_templates && s.get() != m_world.m_dontDestroyScene)
            for (GameObject* r : s->m_roots) CollectTree(*r, m_order);
    if (m_world.m_dontDestroyScene)
        for (GameObject* r : m_world.m_dontDestroyScene->m_roots) CollectTree(*r, m_order);
    std::erase_if(m_order, [](const GameObject* g) { return g->m_dead; });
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
    if (!m_orderDirty) std::erase_if(m_order, [](const GameObject* g) { return g->m_dead; });
    // A list made elsewhere while the dead were still in the hierarchy order may hold them: their memory goes now, so
    // such lists are made again.
    StructureChanged();
}

void MomentRunner::ComponentChanged(const Component& component) noexcept {
    // A transform comes with a new object, which the scene builder links into the hierarchy by itself.
    if (dynamic_cast<const Transform*>(&component)) {
        MarkDirty();
        return;
    }
    if (component.type().moments()) m_listsDirty = true;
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

void MomentRunner::RunMoment(Moment moment) {
    if (m_listsDirty) RebuildLists();
    const auto& list = m_lists[MomentIndex(moment)];
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // isActiveAndEnabled, read in place.
        if (c->m_dead || !c->m_started || !c->m_gameObject->m_activeInHierarchy || !c->isEnabledSelf()) continue;
        try {
            CallMoment(*c, moment);
        } catch (...) {
            m_world.ReportFault(c, MomentName(moment), std::current_exception());
        }
    }
}

template <class Fn> void MomentRunner::RunApplicationMoment(Moment moment, std::string_view callback, Fn&& call) {
    if (m_listsDirty) RebuildLists();
    auto list = m_lists[MomentIndex(moment)];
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
