#pragma once
// The scene room: the parts a World is made of (its object table, its messenger, its routine scheduler and its
// moment runner) and the loop's entry points into them. Only the platform and its tests include it.

#include "platform/world.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct MethodInfo;

/// Appends `root` and every descendant in hierarchy order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out);

/// Runs `fn`; a fault escaping it is reported as one from `callback` on `where`, and goes no further.
template <class Fn> void Guarded(World& world, const Object* where, std::string_view callback, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        world.ReportFault(where, callback, std::current_exception());
    }
}

/// Every object of one world, each in a slot with a generation, so that handles of destroyed objects fail to
/// resolve; destruction, queued to the end of the frame or at once, and the memory of objects destroyed inside a
/// pass, held until the outermost pass returns.
class ObjectTable {
public:
    ObjectTable(World& world, uint32_t worldSerial);
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    ~ObjectTable();

    Object* Resolve(const ObjectHandle& handle) const noexcept {
        if (handle.world != m_serial || handle.slot == 0 || handle.slot >= m_entries.size()) return nullptr;
        const Entry& e = m_entries[handle.slot];
        if (e.generation != handle.generation || !e.object) return nullptr;
        Object* o = e.object;
        return o->m_dead ? nullptr : o;
    }
    /// Makes the slots readable by handles of this world (ResolveHandle), or unreadable once the world goes.
    void Publish() const noexcept;
    void Unpublish() const noexcept;
    /// Takes ownership and gives the object its handle and instance id.
    Object* Register(std::unique_ptr<Object> object);
    /// Creates `component` on `object` (last in its list) under `type`.
    void AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type);

    /// Queues a destroy at the end of the frame, or after `delaySeconds` of game time.
    void Destroy(Object* object, float delaySeconds);
    /// Destroys now: routines and timed calls stop, disable and destroy handlers run, then the memory is released
    /// (at the end of the outermost pass).
    void DestroyNow(Object* object);
    /// The end of a frame: due delayed destroys and every queued one, including those that handlers queue.
    void FlushDestroyQueue();
    /// Destroys every object of every scene (disable and destroy handlers run), as at shutdown.
    void DestroyEverything();
    /// Frees every object without running handlers: the world is going away.
    void FreeAll();

    /// While one lives, the memory of objects destroyed at once stays; the outermost one releases it. A pass inside
    /// another changes nothing (no count is kept: entering and leaving are plain stores, which a run of short calls,
    /// such as sends, does not wait on).
    class Pass {
    public:
        explicit Pass(ObjectTable& table) noexcept : m_outermost(table.m_inPass ? nullptr : &table) {
            if (m_outermost) m_outermost->m_inPass = true;
        }
        ~Pass() {
            if (m_outermost) {
                m_outermost->m_inPass = false;
                if (!m_outermost->m_graveyard.empty()) [[unlikely]] m_outermost->ReleaseDead();
            }
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        /// The table when this is the outermost pass, else nullptr.
        ObjectTable* m_outermost;
    };

    /// Whether a pass is running (a call made now needs no pass of its own).
    bool inPass() const noexcept { return m_inPass; }
    bool destroyingEverything() const noexcept { return m_destroyingEverything; }
    void setDestroyingEverything(bool value) noexcept { m_destroyingEverything = value; }

private:
    /// A slot owns its object (deleted when it is buried or freed); handles read the slots in place.
    using Entry = detail::HandleSlot;

    /// Frees the memory of the objects destroyed, once the moment runner has let go of them.
    void ReleaseDead();
    /// Moves the object's memory to the graveyard and frees its slot for a later generation.
    void Bury(Object& object);
    void DestroyTreeNow(GameObject& root);
    void DestroyComponentNow(Component& component);

    World& m_world;
    uint32_t m_serial;
    std::vector<Entry> m_entries{1};
    std::vector<uint32_t> m_freeSlots;
    int m_nextInstanceId = 1;
    /// A pass is running.
    bool m_inPass = false;
    std::vector<std::unique_ptr<Object>> m_graveyard;
    std::vector<ObjectHandle> m_destroyQueue;
    std::vector<std::pair<double, ObjectHandle>> m_delayedDestroys;
    bool m_destroyingEverything = false;
    /// While everything is destroyed, destroyed roots stay in their scene's list until the end.
    bool m_keepDeadRoots = false;
};

/// The receivers of one method sent to one object: each component that registered it, with the call made for each
/// kind of argument (the chosen overload, or one that raises the fault of an argument that fits none). Valid while
/// `key` equals the object's component stamp plus the registries' generation (both only grow, so their sum changes
/// whenever either does). A send copies the receivers it calls before the first call, so an entry may be bound anew
/// (or moved) while a send that read it is still running.
struct SendEntry {
    static constexpr size_t kArgKinds = 7;
    /// No name: `nameSize` of an entry not yet sent by name.
    static constexpr uint32_t kNoName = ~0u;
    /// A method's typed caller and the method it is called with.
    struct Call {
        void (*call)(const MethodInfo& self, Component* receiver, const Arg& arg) = nullptr;
        const MethodInfo* method = nullptr;
    };
    struct Receiver {
        Component* component = nullptr;
        Call byKind[kArgKinds] = {};
    };
    /// The key (below) when there is exactly one receiver, else 0: one compare finds a current entry that needs no
    /// loop. The fields a send reads come first, beside the first receiver.
    uint64_t singleKey = 0;
    /// The table of the object's world, whose pass keeps the memory of receivers destroyed during a call.
    ObjectTable* objects = nullptr;
    MethodId method = 0;
    /// Where the text of the name last sent by name lay, and its length; a send from the same place is found by
    /// comparing the text with the interned one.
    uint32_t nameSize = kNoName;
    const char* nameData = nullptr;
    /// The interned name.
    const char* text = nullptr;
    Receiver first;
    /// The stamp plus the generation it was bound at; 0 (never current) while it is being bound.
    uint64_t key = 0;
    /// How many receivers: the first is kept in `first` (most methods have one), the others in `more`.
    uint32_t count = 0;
    std::vector<Receiver> more;
};

/// Calls by name: sends to every receiver of an object, calls on one component, and the timed calls (Invoke).
class Messenger {
public:
    explicit Messenger(World& world) : m_world(world) {}
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    /// Marks the object's bound sends stale (a component was added, removed, enabled or disabled).
    static void Unbind(GameObject& object) noexcept { ++object.m_componentStamp; }
    bool CallMethod(Component& component, MethodId method, const Arg& arg);
    /// Binds the object's receivers of `method` into `entry` (one of its entries), or into a new entry when
    /// `entry` is nullptr.
    static SendEntry& Bind(GameObject& object, MethodId method, SendEntry* entry);
    /// GameObject::SendMessage: the object's current entry of the method, then its receivers. `kind` is the kind
    /// of `arg`. Defined and used in the messenger's own source only.
    [[gnu::always_inline]] static inline void Send(GameObject& object, MethodId method, const Arg& arg, size_t kind);
    [[gnu::always_inline]] static inline void Send(GameObject& object, std::string_view method, const Arg& arg,
                                                   size_t kind);
    /// The object's current entry of a method sent by name, bound when it was not; nullptr when no type has it.
    [[gnu::noinline]] static SendEntry* EntryByName(GameObject& object, std::string_view method);
    /// The key of the object's entries that are current.
    static inline uint64_t KeyOf(const GameObject& object) noexcept;

    void Invoke(Behaviour& owner, std::string_view method, float delay, float repeat);
    void CancelCalls(const ObjectHandle& owner, std::optional<MethodId> method);
    bool IsInvoking(const ObjectHandle& owner, std::optional<MethodId> method) const;
    /// The calls due by now, in due order; a repeating call fires as often as its period fits.
    void RunTimedCalls();

private:
    struct TimedCall {
        ObjectHandle owner;
        MethodId method;
        double due;
        double repeat; // < 0: once
        uint64_t sequence;
    };

    World& m_world;
    std::vector<TimedCall> m_timedCalls;
    uint64_t m_timedSequence = 0;
};

/// Routines: started, resumed at their waits (frame, fixed step, end of frame, seconds, conditions, nested
/// routines), stopped with their owner.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : m_world(world) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Behaviour& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);

    void ResumeFrameRoutines();
    void ResumeFixedStepRoutines();
    /// Work of the platform's own that runs once per frame, before the frame's routines, from the frame after it was
    /// added; `step` returns true when it has ended and is then dropped (asynchronous scene loads).
    void AddFrameJob(std::function<bool()> step);
    void ResumeEndOfFrameRoutines();
    /// Frees every routine frame without resuming it: the world is going away.
    void FreeAll();

private:
    struct Task {
        RoutineId id;
        ObjectHandle owner;
        Routine::Handle handle;
        RoutineId parent = 0;     // the routine waiting for this one
        int suspendFrame = 0;     // the frame it last suspended in
        uint64_t suspendStep = 0; // the fixed step it last suspended in
        bool stopped = false;
        bool waitingChild = false;
    };

    void Resume(size_t index);
    void Finish(Task& task);
    void StopTask(Task& task);
    void Compact();

    struct FrameJob {
        std::function<bool()> step;
        int addedFrame = 0;
    };
    void RunFrameJobs();

    World& m_world;
    std::vector<Task> m_tasks;
    std::vector<FrameJob> m_frameJobs;
    RoutineId m_nextId = 1;
    RoutineId m_running = 0;
};

/// The engine's moments: creation and enable handlers as objects become active, the pending starts, and the
/// per-step and per-frame passes over the components that override each moment, in scene order.
class MomentRunner {
public:
    explicit MomentRunner(World& world) : m_world(world) {}
    MomentRunner(const MomentRunner&) = delete;
    MomentRunner& operator=(const MomentRunner&) = delete;

    /// Awake, then OnEnable, of every component of `root`'s tree that becomes active, in hierarchy order.
    void ActivateTree(GameObject& root);
    /// OnDisable of every component of `root`'s tree that leaves the active hierarchy; their routines stop.
    void DeactivateTree(GameObject& root);
    /// Awake once, on a component of an active object.
    void Awake(Component& component);
    void CallEnable(Component& component);
    void CallDisable(Component& component);

    void RunPendingStarts();
    void RunMoment(Moment moment);
    /// The components a pass of `moment` goes over, in their order, as the next pass finds them.
    const std::vector<Component*>& RunList(Moment moment);
    void RunFocus(bool hasFocus);
    void RunPause(bool paused);
    void RunQuit();

    /// An object or parent link came or went, or the hierarchy was reordered: the per-moment lists are rebuilt before
    /// the next pass, and every version below changes. While a copy is linked in (BeginTreeCopy), only the versions
    /// change.
    void MarkDirty() noexcept {
        StructureChanged();
        if (m_copying) return;
        m_listsDirty = true;
        m_orderDirty = true;
        m_addedTrees.clear();
        m_addedComponents.clear();
    }
    /// A copy of a tree is being made and linked in as the last root of its scene or the last child of its parent:
    /// the objects, links and components it makes change the versions, and TreeCopied takes the tree into the lists.
    void BeginTreeCopy() noexcept { m_copying = true; }
    /// The copy rooted at `root` stands where it goes: it enters the hierarchy order and the per-moment lists before
    /// they are next read, at the places that working them out again would give it, without working them out again.
    void TreeCopied(GameObject& root);
    /// The copy was not finished: the lists and the hierarchy order are worked out again.
    void AbandonTreeCopy() noexcept {
        m_copying = false;
        MarkDirty();
    }
    /// Trees of objects were destroyed: their objects and components are marked dead, their memory is held until
    /// DropDead. Every version changes as with MarkDirty, but the lists and the hierarchy order are not worked out
    /// again: the others keep their order, so the dead entries only leave them.
    void TreesDestroyed() noexcept {
        StructureChanged();
        m_deadListed = true;
    }
    /// Takes the dead out of the lists and the hierarchy order, and changes every structural version; the object table
    /// calls it before it frees them.
    void DropDead();
    /// A component came or went on an object that stays: one with a moment that came enters the per-moment lists
    /// before they are next read (last of its object's), one that went has them worked out again; a watched version
    /// changes only when its test takes the component. A transform is a new object: as MarkDirty.
    void ComponentChanged(Component& component);
    /// Changes whenever a component, object or parent link is added or removed, or the hierarchy is reordered (not on
    /// activation or enabling): lists of components in hierarchy order kept elsewhere are rebuilt when it changes.
    uint64_t structureVersion() const noexcept { return m_structureVersion; }
    /// Changes whenever an object or parent link is added or removed, the hierarchy is reordered, or a component that
    /// `test` takes comes or goes: a list of such components kept elsewhere is rebuilt only when it changes (an
    /// audio source coming and going leaves a list of renderers as it is). `test` is the key: the first call with it
    /// starts the count at 1.
    uint64_t changeVersion(bool (*test)(const Component&));
    /// The objects on which a component that `test` takes came or went since the last call (changeVersion's watcher;
    /// an object may be listed more than once), appended to `out`; false when more came or went than are noted, so
    /// that any object may have changed.
    bool TakeChangedObjects(bool (*test)(const Component&), std::vector<const GameObject*>& out);
    /// Changes only when a component that `test` takes comes or goes (objects and parent links coming and going, and
    /// the hierarchy's order, leave it): what is kept per component elsewhere is worked out again only when it
    /// changes. `test` is the key, apart from changeVersion's: the first call with it starts the count at 1.
    uint64_t componentVersion(bool (*test)(const Component&));
    /// Every live object of the scenes in hierarchy order, scene by scene and the kept scene last (templates left
    /// out), active or not: worked out again only after the hierarchy changed.
    const std::vector<GameObject*>& HierarchyOrder();
    /// The hierarchy's structure changed: its version and every structural watcher's change.
    void StructureChanged() noexcept {
        ++m_structureVersion;
        for (Watcher& w : m_watchers)
            if (w.structural) ++w.version;
    }

private:
    void RebuildLists();
    /// Puts the components noted as added into the lists (the trees copied first into the hierarchy order).
    void ListAdded();
    /// Puts the trees copied into the hierarchy order; their components are noted for the lists.
    void OrderAddedTrees();
    /// Gives each object of the hierarchy order from `from` on its place in it.
    void Renumber(size_t from) noexcept;
    /// Whether `object` is in the hierarchy order (the places are current).
    bool InOrder(const GameObject& object) const noexcept {
        return object.m_orderIndex < m_order.size() && m_order[object.m_orderIndex] == &object;
    }
    /// The last object of `object`'s tree in pre-order that is in the hierarchy order, or nullptr.
    GameObject* LastOrderedIn(GameObject& object) const noexcept;
    /// The object that `root` follows in the hierarchy order, or nullptr when it cannot be told cheaply.
    GameObject* OrderedBefore(GameObject& root) const noexcept;
    template <class Fn> void RunApplicationMoment(Moment moment, std::string_view callback, Fn&& call);
    /// One pass of moment `M` over `list`.
    template <Moment M> void RunListOf(const std::vector<Component*>& list);
    /// The pass of whichever of `Ms` `moment` is, over `list`.
    template <Moment... Ms> void RunListFor(Moment moment, const std::vector<Component*>& list);
    /// How far ahead of the running component a pass fetches the next ones.
    static constexpr size_t kLookAhead = 4;

    struct Watcher {
        bool (*test)(const Component&) = nullptr;
        uint64_t version = 1;
        /// Changes with the hierarchy too (changeVersion), or only with the components `test` takes.
        bool structural = true;
        /// The objects of the components `test` took since they were last taken (once someone takes them), and
        /// whether more came than are kept.
        bool noting = false;
        bool overflowed = false;
        std::vector<const GameObject*> changed;
    };
    /// How many changed objects a watcher keeps between takes.
    static constexpr size_t kMostNoted = 512;
    uint64_t watchedVersion(bool (*test)(const Component&), bool structural);
    Watcher& WatcherOf(bool (*test)(const Component&), bool structural);

    World& m_world;
    bool m_listsDirty = true;
    uint64_t m_structureVersion = 1;
    std::vector<Watcher> m_watchers;
    std::vector<Component*> m_lists[10];
    bool m_orderDirty = true;
    /// Trees were destroyed since the last DropDead.
    bool m_deadListed = false;
    std::vector<GameObject*> m_order;
    /// Some places held by the objects of the hierarchy order are out of date (objects left it).
    bool m_placesStale = false;
    /// A copy is being linked in (BeginTreeCopy).
    bool m_copying = false;
    /// Roots of trees copied since the hierarchy order was last read (kept while it is current).
    std::vector<GameObject*> m_addedTrees;
    /// Components added since the lists were last read (kept while they are current); one may be noted twice.
    std::vector<Component*> m_addedComponents;
    // Working lists of RebuildLists and OrderAddedTrees, kept to spare allocations.
    std::vector<GameObject*> m_treeScratch;
    std::vector<Component*> m_ordered;
    std::vector<int> m_orders;
    std::vector<ObjectHandle> m_pendingStarts;
};

/// The platform's way into a world's parts (the engine's loop, the scene loader, tests).
class WorldInternals {
public:
    static ObjectTable& objects(World& world) noexcept { return *world.m_objects; }
    static Messenger& messenger(World& world) noexcept { return *world.m_messenger; }
    static RoutineScheduler& routines(World& world) noexcept { return *world.m_routines; }
    static MomentRunner& moments(World& world) noexcept { return *world.m_moments; }
    static void AddRoot(World& world, GameObject& object, Scene& scene, int index = -1) {
        world.addRoot(object, scene, index);
    }
    static void RemoveRoot(World& world, GameObject& object) { world.removeRoot(object); }
    /// The name a template root was registered under (its folder included), or its own name.
    static std::string TemplateName(const World& world, const GameObject& root) {
        for (const auto& [name, object] : world.m_templates)
            if (object == &root) return name;
        return root.name;
    }
};

} // namespace platform
