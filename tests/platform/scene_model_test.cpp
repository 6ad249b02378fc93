// The scene model: lifecycle order, activation, destruction, references and queries.

#include "platform/scene/scene_internal.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Drives a small world through scene loads, code-made objects and frames, and checks which
// lifecycle moments run, in what order, and what searches, references and change counters report
// afterwards. Tracer components write to the vector behind g_trace, which the fixture points at
// its own trace before a test body runs and clears after it. A test acts on the world and then
// calls take(), which returns what was recorded and empties the trace, so an expectation covers
// the moments since the previous take. A world held in a test body is destroyed before TearDown,
// so handlers that run during its teardown still find a living vector.
std::vector<std::string>* g_trace = nullptr;

/// Records every moment it receives as "<object>.<moment>".
class Tracer : public Behaviour {
public:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationQuit() override { note("OnApplicationQuit"); }

private:
    void note(const char* moment) {
        // The prefix is the object's name, so an Update on "Root" records "Root.Update". Without a
        // running fixture the pointer is null and the moment is dropped.
        if (g_trace) g_trace->push_back(name() + "." + moment);
    }
};

// Overrides no moment, so adding one must leave the run lists as they are. It also serves as the
// base type that searches must match through Derived.
class Base : public Behaviour {};
class Derived : public Base {
public:
    int hits = 0;
    void Update() override { ++hits; }
};

/// Destroys its target during its own Update.
class Killer : public Behaviour {
public:
    // Turns false once the target is destroyed, which makes later Updates return early instead of
    // destroying it twice.
    Ref<GameObject> target;
    // True removes the target inside the running Update pass; false leaves it to the end of the
    // frame.
    bool immediate = true;
    void Update() override {
        if (!target) return;
        if (immediate) Object::DestroyImmediate(target.get());
        else Object::Destroy(target.get());
    }
};

// Handles Update alone and writes no trace. The version tests use it as the watched component
// type, with Tracer as the unwatched one.
class Counter : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// The strings are the names the scene texts use: "type" selects the component and "fields" fills
// the registered members, as with Killer's "target", given there as a reference by path.
void RegisterTestTypes(TypeRegistry& reg) {
    reg.type<Tracer>("Tracer");
    reg.type<Base>("Base");
    reg.type<Derived>("Derived").base<Base>();
    reg.type<Killer>("Killer").field("target", &Killer::target).field("immediate", &Killer::immediate);
    reg.type<Counter>("Counter");
}

class SceneModel : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    // std::exchange moves the old contents out and leaves an empty vector in place, so g_trace
    // stays valid and recording goes on.
    std::vector<std::string> take() { return std::exchange(trace, {}); }
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

} // namespace

TEST_F(SceneModel, LifecycleOrderAcrossLoadActivationDestroyAndQuit) {
    auto w = std::make_unique<TestWorld>(RegisterTestTypes);
    w->LoadScene(R"({"objects": [
        {"name": "Root", "components": [{"type": "Tracer"}], "children": [
            {"name": "Child", "components": [{"type": "Tracer"}], "children": [
                {"name": "Leaf", "components": [{"type": "Tracer"}]}]},
            {"name": "Off", "active": false, "components": [{"type": "Tracer"}]}]},
        {"name": "Other", "components": [{"type": "Tracer", "enabled": false}]}]})");
    // Creation: every active object wakes and enables in hierarchy order; the inactive one sleeps; the disabled
    // component wakes but is not enabled.
    EXPECT_EQ(take(), (Trace{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable", "Leaf.Awake",
                             "Leaf.OnEnable", "Other.Awake"}));
    // First frame (1/60 s): starts, no fixed step yet (0.02 s), then the frame moments.
    w->RunFrames(1);
    // Each moment runs over the whole hierarchy before the next moment begins: all starts, then
    // all updates, then all late updates. Other is disabled and Off inactive, so neither appears.
    EXPECT_EQ(take(), (Trace{"Root.Start", "Child.Start", "Leaf.Start", "Root.Update", "Child.Update", "Leaf.Update",
                             "Root.LateUpdate", "Child.LateUpdate", "Leaf.LateUpdate"}));
    // Second frame crosses 0.02 s: one fixed step before the frame moments.
    w->RunFrames(1);
    // Two frames make about 0.033 s, which holds one step of 0.02 s and carries about 0.013 s
    // over. Start is absent because it runs once per component.
    EXPECT_EQ(take(), (Trace{"Root.FixedUpdate", "Child.FixedUpdate", "Leaf.FixedUpdate", "Root.Update",
                             "Child.Update", "Leaf.Update", "Root.LateUpdate", "Child.LateUpdate",
                             "Leaf.LateUpdate"}));

    GameObject* child = w->world().Find("Root/Child");
    ASSERT_NE(child, nullptr);
    child->SetActive(false); // the disable handlers run at once, parent first
    EXPECT_EQ(take(), (Trace{"Child.OnDisable", "Leaf.OnDisable"}));
    EXPECT_FALSE(child->activeSelf());
    // Leaf's own flag stays true while its inherited state turns false. That kept flag is why
    // activating Child again also brings Leaf back without touching it.
    EXPECT_FALSE(child->transform().GetChild(0)->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->transform().GetChild(0)->gameObject().activeSelf());
    child->SetActive(true); // enabled again, not woken again, not started again
    EXPECT_EQ(take(), (Trace{"Child.OnEnable", "Leaf.OnEnable"}));

    // Other already woke during the load in spite of being disabled, so enabling it adds OnEnable
    // and no second Awake.
    auto* other = w->world().Find("Other")->GetComponent<Tracer>();
    other->setEnabled(true);
    EXPECT_EQ(take(), Trace{"Other.OnEnable"});
    // Find does not see inactive objects, so Off is taken from the full list. In hierarchy order
    // that is Root, Child, Leaf, Off, Other, which puts Off at index 3; the name check below
    // guards against a changed order.
    GameObject* offObject = w->world().AllObjects(true).at(3);
    ASSERT_EQ(offObject->name, "Off");
    offObject->SetActive(true);
    // Awake was held back at load because the object was inactive, so it runs now, just ahead of
    // OnEnable.
    EXPECT_EQ(take(), (Trace{"Off.Awake", "Off.OnEnable"}));
    w->RunFrames(1); // the newly enabled ones start, in the order they were enabled, before the frame's moments
    Trace frame = take();
    // Stops the test before the indexing below would read past the end of a short trace.
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[0], "Other.Start");
    EXPECT_EQ(frame[1], "Off.Start");

    // A deferred destroy waits for the end of the frame, then disables and destroys the whole tree.
    GameObject* root = w->world().Find("Root");
    // Destroy only marks the tree, so the reference must stay true until the frame has run, and no
    // handler may run at the call itself.
    Ref<GameObject> rootRef(root);
    Object::Destroy(root);
    EXPECT_TRUE(rootRef);
    EXPECT_TRUE(take().empty());
    w->RunFrames(1);
    frame = take();
    // The last eight entries are the four objects' disables followed by their four destroys; the
    // frame's ordinary moments come before them. Every object in the tree is disabled before the
    // first one is destroyed.
    Trace tail(frame.end() - 8, frame.end());
    EXPECT_EQ(tail, (Trace{"Root.OnDisable", "Child.OnDisable", "Leaf.OnDisable", "Off.OnDisable", "Root.OnDestroy",
                           "Child.OnDestroy", "Leaf.OnDestroy", "Off.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    // Testing a dead reference gives false, but reaching through it throws. The failure line below
    // is reached only if the access went through.
    try {
        (void)rootRef->name;
        ADD_FAILURE() << "a dead reference was dereferenced";
    } catch (const MissingReference& fault) {
        EXPECT_STREQ(fault.what(), "The object of type platform::GameObject has been destroyed or was never assigned");
    }

    // Quit: the quit handlers, then every remaining object goes.
    w->engine().Shutdown();
    // Root's whole tree went in the frame before, so Other is the one object left to receive the
    // quit moments.
    EXPECT_EQ(take(), (Trace{"Other.OnApplicationQuit", "Other.OnDisable", "Other.OnDestroy"}));
}

TEST_F(SceneModel, ComponentsAddedByCodeWakeAtOnceAndStartBeforeTheirFirstStep) {
    TestWorld w(RegisterTestTypes);
    GameObject* go = w.Create("Made");
    go->AddComponent<Tracer>();
    EXPECT_EQ(take(), (Trace{"Made.Awake", "Made.OnEnable"}));
    // Two frames are run, but the first is shorter than a fixed step, so Update directly follows
    // Start and the fixed step comes in the second frame.
    w.RunFrames(2);
    Trace t = take();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "Made.Start");
    EXPECT_EQ(t[1], "Made.Update");

    // On an inactive object nothing runs until it is activated.
    GameObject* sleeping = w.Create("Sleeping");
    // The object has no components yet, so deactivating it records nothing and the empty trace
    // below speaks for AddComponent alone.
    sleeping->SetActive(false);
    sleeping->AddComponent<Tracer>();
    EXPECT_TRUE(take().empty());
    sleeping->SetActive(true);
    EXPECT_EQ(take(), (Trace{"Sleeping.Awake", "Sleeping.OnEnable"}));
}

TEST_F(SceneModel, ComponentsComingAndGoingOnLiveObjectsKeepTheRunListsInHierarchyOrder) {
    TestWorld w(RegisterTestTypes);
    GameObject* first = w.Create("First");
    GameObject* second = w.Create("Second");
    // Second gets its tracer a frame before First does, so running in order of addition would put
    // Second first. The expected lists need hierarchy order instead.
    second->AddComponent<Tracer>();
    w.RunFrames(1);
    take();
    // A component with no moment in between changes nothing; one with moments joins in hierarchy order.
    first->AddComponent<Base>();
    Tracer* late = first->AddComponent<Tracer>();
    // The frame's passes, without the handlers of coming and going.
    auto passes = [&] {
        Trace out;
        // The suffix matches FixedUpdate, Update and LateUpdate alike and drops Awake, OnEnable,
        // Start, OnDisable and OnDestroy.
        for (const std::string& e : take())
            if (e.ends_with("Update")) out.push_back(e);
        return out;
    };
    // This is the world's second frame, the one that crosses 0.02 s, so a FixedUpdate pass is part
    // of the expected list.
    w.RunFrames(1);
    EXPECT_EQ(passes(), (Trace{"First.FixedUpdate", "Second.FixedUpdate", "First.Update", "Second.Update",
                               "First.LateUpdate", "Second.LateUpdate"}));
    // One destroyed at once is gone from every list.
    Object::DestroyImmediate(late);
    first->AddComponent<Base>();
    // The third frame adds to the 0.013 s carried over and reaches 0.03 s, so again exactly one
    // fixed step runs.
    w.RunFrames(1);
    EXPECT_EQ(passes(), (Trace{"Second.FixedUpdate", "Second.Update", "Second.LateUpdate"}));
}

TEST_F(SceneModel, AWatchedVersionChangesForItsOwnComponentsAndTheHierarchyOnly) {
    TestWorld w(RegisterTestTypes);
    MomentRunner& moments = WorldInternals::moments(w.world());
    // The unary plus turns the lambda into a plain function pointer, so every call below hands
    // over the same value as the filter.
    auto counters = +[](const Component& c) { return dynamic_cast<const Counter*>(&c) != nullptr; };
    GameObject* go = w.Create("Board");
    // Later checks compare with this reading, so nothing rests on the absolute value a version
    // starts from.
    const uint64_t start = moments.changeVersion(counters);
    go->AddComponent<Tracer>();
    Object::DestroyImmediate(go->GetComponent<Tracer>());
    EXPECT_EQ(moments.changeVersion(counters), start) << "other components leave it";
    Counter* counter = go->AddComponent<Counter>();
    EXPECT_EQ(moments.changeVersion(counters), start + 1);
    Object::DestroyImmediate(counter);
    // Adding and removing count one each, so a component that came and went leaves the version two
    // higher, not back where it was.
    EXPECT_EQ(moments.changeVersion(counters), start + 2);
    w.Create("Another");
    // Checked as greater rather than by an exact step: a new object must move the version, by
    // whatever amount.
    EXPECT_GT(moments.changeVersion(counters), start + 2) << "a new object";
    const uint64_t made = moments.changeVersion(counters);
    go->transform().SetParent(&w.world().Find("Another")->transform());
    EXPECT_GT(moments.changeVersion(counters), made) << "a new parent";
}

// The counterpart of the test above: componentVersion ignores new objects and new parents, which
// changeVersion reports.
TEST_F(SceneModel, AComponentVersionChangesForItsOwnComponentsOnly) {
    TestWorld w(RegisterTestTypes);
    MomentRunner& moments = WorldInternals::moments(w.world());
    auto counters = +[](const Component& c) { return dynamic_cast<const Counter*>(&c) != nullptr; };
    GameObject* go = w.Create("Board");
    const uint64_t start = moments.componentVersion(counters);
    go->AddComponent<Tracer>();
    GameObject* other = w.Create("Another");
    go->transform().SetParent(&other->transform());
    // Board is a child of Another by now, so the destroy takes both objects. Neither holds a
    // Counter, so the version must not move.
    Object::DestroyImmediate(other);
    EXPECT_EQ(moments.componentVersion(counters), start) << "other components, objects and parents leave it";
    // Creating "Counted" leaves the version alone, so the single step checked below comes from its
    // Counter.
    Counter* counter = w.Create("Counted")->AddComponent<Counter>();
    EXPECT_EQ(moments.componentVersion(counters), start + 1);
    Object::DestroyImmediate(counter);
    EXPECT_EQ(moments.componentVersion(counters), start + 2);
}

TEST_F(SceneModel, TheObjectsWhoseWatchedComponentsCameOrWentAreTakenOnceAndAFloodSaysSo) {
    TestWorld w(RegisterTestTypes);
    MomentRunner& moments = WorldInternals::moments(w.world());
    auto counters = +[](const Component& c) { return dynamic_cast<const Counter*>(&c) != nullptr; };
    std::vector<const GameObject*> changed;
    // The first take for a filter returns false because changes before it are unknown. Noting
    // begins here, so it must come before the components whose changes are expected.
    EXPECT_FALSE(moments.TakeChangedObjects(counters, changed)) << "nothing was noted before the first take";
    GameObject* a = w.Create("A");
    GameObject* b = w.Create("B");
    Counter* counter = a->AddComponent<Counter>();
    b->AddComponent<Tracer>();
    Object::DestroyImmediate(counter);
    changed.clear();
    EXPECT_TRUE(moments.TakeChangedObjects(counters, changed));
    // The list holds one entry per change, not per object: A appears twice for one add and one
    // remove. A caller that wants distinct objects has to drop the duplicates itself.
    EXPECT_EQ(changed, (std::vector<const GameObject*>{a, a})) << "added and removed on A; B's tracer is not watched";
    changed.clear();
    EXPECT_TRUE(moments.TakeChangedObjects(counters, changed));
    EXPECT_TRUE(changed.empty()) << "taken once";
    // 600 additions without a take in between exceed what is noted. The result is then false,
    // meaning the list cannot be relied on as complete; the take after that returns true again.
    for (int i = 0; i < 600; ++i) b->AddComponent<Counter>();
    changed.clear();
    EXPECT_FALSE(moments.TakeChangedObjects(counters, changed)) << "more came than are noted";
    changed.clear();
    EXPECT_TRUE(moments.TakeChangedObjects(counters, changed));
}

TEST_F(SceneModel, DestroyedTreesLeaveTheRunListsAndTheHierarchyOrderOfTheRestAsTheyWere) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer"}], "children": [
            {"name": "A1", "components": [{"type": "Tracer"}]}, {"name": "A2", "components": [{"type": "Tracer"}]}]},
        {"name": "B", "components": [{"type": "Tracer"}], "children": [
            {"name": "B1", "components": [{"type": "Tracer"}]}]},
        {"name": "Killer", "components": [{"type": "Killer", "fields": {"target": {"ref": "A/A1"}}}]},
        {"name": "C", "components": [{"type": "Tracer"}]}]})");
    MomentRunner& moments = WorldInternals::moments(w.world());
    auto updates = [&] {
        // The dot in ".Update" keeps FixedUpdate and LateUpdate out. The suffix is seven
        // characters long, so "A1.Update" is cut to "A1".
        Trace out;
        for (const std::string& e : take())
            if (e.ends_with(".Update")) out.push_back(e.substr(0, e.size() - 7));
        return out;
    };
    // Reads the runner's own order, which also shows objects without a Tracer, such as Killer.
    auto order = [&] {
        Trace out;
        for (const GameObject* g : moments.HierarchyOrder()) out.push_back(g->name);
        return out;
    };
    w.RunFrames(1);
    // A1 is still listed because the pass reaches it before Killer, which destroys it later in
    // that same pass.
    EXPECT_EQ(updates(), (Trace{"A", "A1", "A2", "B", "B1", "C"}));
    // One destroyed at once inside the first pass (by the killer, after it was passed), one at the end of the next
    // frame.
    Object::Destroy(w.world().Find("B"));
    w.RunFrames(1);
    // B was marked before this frame but goes at its end, so B and its child B1 update one last
    // time. A1 is already gone, and Killer's empty target makes its Update do nothing.
    EXPECT_EQ(updates(), (Trace{"A", "A2", "B", "B1", "C"}));
    w.RunFrames(1);
    EXPECT_EQ(updates(), (Trace{"A", "A2", "C"}));
    EXPECT_EQ(order(), (Trace{"A", "A2", "Killer", "C"}));
    // A new object after the destroys takes its place in hierarchy order.
    GameObject* late = w.Create("D");
    late->AddComponent<Tracer>();
    // D is created as the last root and then moved, so it must leave its place after C and follow
    // A2 as A's last child.
    late->transform().SetParent(&w.world().Find("A")->transform());
    w.RunFrames(1);
    EXPECT_EQ(updates(), (Trace{"A", "A2", "D", "C"}));
    EXPECT_EQ(order(), (Trace{"A", "A2", "D", "Killer", "C"}));
}

TEST_F(SceneModel, ReparentingUnderAnInactiveParentDisables) {
    TestWorld w(RegisterTestTypes);
    GameObject* parent = w.Create("Parent");
    parent->SetActive(false);
    GameObject* child = w.Create("Kid");
    child->AddComponent<Tracer>();
    take();
    // Kid's own active flag is untouched; it turns inactive through its new parent, and the
    // disable handler runs within this call.
    child->transform().SetParent(&parent->transform());
    EXPECT_EQ(take(), Trace{"Kid.OnDisable"});
    // Kid has left the list of roots, so Parent alone remains in it.
    EXPECT_EQ(w.world().activeScene().rootObjects().size(), 1u);
    parent->SetActive(true);
    // Kid woke when its tracer was added under an active object, so activating the parent enables
    // it without a second Awake.
    EXPECT_EQ(take(), Trace{"Kid.OnEnable"});
}

TEST_F(SceneModel, ImmediateDestroyInsideAPassSkipsTheVictim) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(R"({"objects": [
        {"name": "Killer", "components": [{"type": "Killer", "fields": {"target": {"ref": "Victim"}}}]},
        {"name": "Victim", "components": [{"type": "Counter"}, {"type": "Tracer"}]}]})");
    // A reference to the component, not the object, shows that destroying an object also ends the
    // references to its components.
    Ref<Counter> counter(w.world().Find("Victim")->GetComponent<Counter>());
    take();
    w.RunFrames(1);
    EXPECT_FALSE(counter); // gone within the pass that ran the killer first
    Trace t = take();
    // Victim comes after Killer in the hierarchy, so its Update was still ahead when it was
    // destroyed. The pass must skip it even though it was listed when the frame began.
    EXPECT_EQ(std::count(t.begin(), t.end(), "Victim.Update"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Victim.OnDestroy"), 1);
    // Further frames run with the killer's target gone; its Update returns early and the killer
    // stays as the only object.
    w.RunFrames(2);
    EXPECT_EQ(w.world().AllObjects().size(), 1u);
}

TEST_F(SceneModel, FindsComponentsByTypeAndBaseOnObjectsAndChildren) {
    TestWorld w(RegisterTestTypes);
    w.LoadScene(R"({"objects": [
        {"name": "Top", "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "Derived"}]},
            {"name": "Shown", "components": [{"type": "Counter"}, {"type": "Derived"}]}]}]})");
    GameObject* top = w.world().Find("Top");
    ASSERT_NE(top, nullptr);
    // GetComponent looks at the object itself, and Top has no component of this type; the child
    // searches below go further down.
    EXPECT_EQ(top->GetComponent<Base>(), nullptr);
    Base* found = top->GetComponentInChildren<Base>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name(), "Shown"); // the inactive one is skipped
    EXPECT_EQ(top->GetComponentInChildren<Base>(true)->name(), "Hidden");
    EXPECT_EQ(top->GetComponentsInChildren<Base>(true).size(), 2u);
    EXPECT_EQ(w.world().FindObjectsOfType<Base>().size(), 1u);
    EXPECT_EQ(w.world().FindObjectsOfType<Base>(true).size(), 2u);
    const TypeInfo* base = w.types().Find("Base");
    // The search by registered type matches derived types as well: Shown holds a Derived and no
    // plain Base.
    EXPECT_NE(w.world().Find("Top/Shown")->GetComponent(*base), nullptr);
    EXPECT_EQ(w.world().AllObjects(true).size(), 3u);  // inactive ones listed
    EXPECT_EQ(w.world().AllObjects(false).size(), 2u); // only active ones
    EXPECT_EQ(w.world().Find("Top/Hidden"), nullptr);  // the engine's find sees active objects only
}

TEST_F(SceneModel, SearchesByTypeGiveTheSameAnswerEveryTime) {
    // A second base beside Component: found through it as well.
    struct Listener {
        virtual ~Listener() = default;
    };
    struct Heard : Behaviour, Listener {};
    TestWorld w([](TypeRegistry& reg) {
        RegisterTestTypes(reg);
        reg.type<Heard>("Heard");
    });
    GameObject* a = w.Create("A");
    a->AddComponent<Counter>();
    Derived* derived = a->AddComponent<Derived>();
    GameObject* b = w.Create("B");
    Base* base = b->AddComponent<Base>();
    Heard* heard = b->AddComponent<Heard>();
    // Asked twice over, alternating objects and types, so that answers remembered from one search serve the next.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Base>(), derived);
        EXPECT_EQ(b->GetComponent<Base>(), base);
        EXPECT_EQ(a->GetComponent<Derived>(), derived);
        // B holds a plain Base, which is no Derived. Empty answers are asked for in both rounds
        // too, so a remembered miss must stay a miss and must not spill over to A.
        EXPECT_EQ(b->GetComponent<Derived>(), nullptr);
        EXPECT_EQ(b->GetComponent<Counter>(), nullptr);
        EXPECT_NE(a->GetComponent<Counter>(), nullptr);
        EXPECT_EQ(a->GetComponent<Listener>(), nullptr);
        // The result must point at the Listener part of Heard, whose address can differ from that
        // of the Behaviour part.
        EXPECT_EQ(b->GetComponent<Listener>(), static_cast<Listener*>(heard));
        EXPECT_EQ(b->GetComponents<Behaviour>().size(), 2u);
        // Compared through the transform, so the check holds whichever of A's components is
        // returned first.
        EXPECT_EQ(&a->GetComponent<Component>()->transform(), &a->transform());
    }
}

TEST_F(SceneModel, KeptObjectsSurviveASingleLoadAndRefsDieWithTheirWorld) {
    // Declared outside the block so that it outlives the world and can be asked about an object
    // whose world is gone.
    Ref<GameObject> kept;
    {
        TestWorld w(RegisterTestTypes);
        w.LoadScene(R"({"objects": [{"name": "Keep"}, {"name": "Drop"}]})");
        GameObject* keep = w.world().Find("Keep");
        Object::DontDestroyOnLoad(keep);
        Ref<GameObject> drop(w.world().Find("Drop"));
        w.LoadScene(R"({"objects": [{"name": "Next"}]})");
        EXPECT_FALSE(drop);
        kept = keep;
        EXPECT_TRUE(kept);
        std::vector<std::string> names;
        for (auto* go : w.world().AllObjects()) names.push_back(go->name);
        // The kept object is listed after those of the newly loaded scene, although it was created
        // first.
        EXPECT_EQ(names, (std::vector<std::string>{"Next", "Keep"}));
    }
    EXPECT_FALSE(kept); // the world is gone
    EXPECT_EQ(kept.get(), nullptr);
}

TEST_F(SceneModel, RunListsFollowExecutionSlots) {
    struct Early : Behaviour {
        // Writes to g_trace without a null check, so this type needs the fixture's SetUp to have
        // run.
        void Update() override { g_trace->push_back("Early"); }
    };
    struct Late : Behaviour {
        void Update() override { g_trace->push_back("Late"); }
    };
    TestWorld w([](TypeRegistry& reg) {
        reg.type<Late>("Late");
        // Late is both registered and added first, so the order value of -10 is the one thing that
        // can put Early ahead of it.
        reg.type<Early>("Early").order(-10);
    });
    GameObject* go = w.Create("A");
    go->AddComponent<Late>();
    go->AddComponent<Early>();
    w.RunFrames(1);
    EXPECT_EQ(take(), (Trace{"Early", "Late"}));
}

TEST_F(SceneModel, TransformsComposeAndKeepWorldPlacementWhenReparented) {
    TestWorld w;
    GameObject* parent = w.Create("P");
    GameObject* child = w.Create("C");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    parent->transform().setLocalEulerAngles({0, 0, 90});
    // Set while the child is still a root, so this is its world position: 4 above the parent along
    // y.
    child->transform().setPosition({10, 4, 0});
    uint64_t before = child->transform().changeStamp();
    // The true keeps the world placement, so the local values are recomputed to fit the parent's
    // position, rotation and scale.
    child->transform().SetParent(&parent->transform(), true);
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    Vector3 local = child->transform().localPosition();
    // The world offset from the parent is (0, 4). Undoing the 90 degree turn gives (4, 0), and
    // halving for the scale of 2 gives (2, 0).
    EXPECT_NEAR(local.x, 2, 1e-4); // (0, 4) in the parent's rotated, doubled frame
    EXPECT_NEAR(local.y, 0, 1e-4);
    parent->transform().setLocalPosition({0, 0, 0});
    EXPECT_GT(child->transform().changeStamp(), before); // a parent's move changes the child
    // With the parent at the origin, local (2, 0) is doubled to (4, 0) and turned to (0, 4), so y
    // stays 4 while the child moves along x.
    EXPECT_NEAR(child->transform().position().y, 4, 1e-4);
    EXPECT_EQ(child->path(), "P/C");
    EXPECT_THROW(child->transform().GetChild(0), std::out_of_range);
    // Child is already below parent, so this would close a loop in the hierarchy; it is refused
    // with an exception.
    EXPECT_THROW(parent->transform().SetParent(&child->transform()), std::invalid_argument);
}
