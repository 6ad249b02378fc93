// The moment runner's hierarchy order and per-moment lists as copies, components, destroys and moves come and go, and
// the handles that name the objects.

#include "platform/scene.h"
#include "platform/scene/scene_internal.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

class Early : public Behaviour {
public:
    void FixedUpdate() override {}
    void Update() override {}
};
class Plain : public Behaviour {
public:
    void Update() override {}
    void LateUpdate() override {}
};
class Late : public Behaviour {
public:
    void FixedUpdate() override {}
    void OnApplicationQuit() override {}
};
class Inert : public Behaviour {};

std::mt19937* g_random = nullptr;
GameObject* g_original = nullptr;

/// Copies the original under its own object now and then from inside the update pass.
class Spawner : public Behaviour {
public:
    void Update() override {
        if (g_random && g_original && (*g_random)() % 3 == 0) Instantiate(*g_original, &transform());
    }
};

/// Notes, as it goes, whether its reference still named an object.
class Holder : public Behaviour {
public:
    Ref<GameObject> other;
    bool* seen = nullptr;
    ~Holder() override {
        if (seen) *seen = other.get() != nullptr;
    }
};

void RegisterListTypes(TypeRegistry& reg) {
    reg.type<Early>("Early").order(-5);
    reg.type<Plain>("Plain");
    reg.type<Late>("Late").order(7);
    reg.type<Inert>("Inert");
    reg.type<Spawner>("Spawner").order(3);
    reg.type<Holder>("Holder");
}

/// The order and the lists of the passes, as names ("object:type"), the dead left out.
std::vector<std::string> Snapshot(MomentRunner& moments) {
    std::vector<std::string> out;
    for (const GameObject* g : moments.HierarchyOrder())
        if (!g->isDead()) out.push_back(g->name);
    for (Moment m : {kMomentFixedUpdate, kMomentUpdate, kMomentLateUpdate, kMomentQuit}) {
        out.push_back("--");
        for (const Component* c : moments.RunList(m))
            if (!c->isDead()) out.push_back(c->gameObject().name + ":" + c->type().name());
    }
    return out;
}

} // namespace

TEST(MomentLists, KeptUpToDateTheyMatchTheListsWorkedOutAfresh) {
    TestWorld w(RegisterListTypes);
    World& world = w.world();
    MomentRunner& moments = WorldInternals::moments(world);
    std::mt19937 random(2024);
    g_random = &random;
    int named = 0;
    // The objects of the latest copy: components are often added to them before the lists are read again.
    std::vector<Ref<GameObject>> latest;
    auto rename = [&](GameObject& root) {
        std::vector<GameObject*> tree;
        CollectTree(root, tree);
        latest.assign(tree.begin(), tree.end());
        for (GameObject* g : tree) {
            std::string name(1, 'o');
            name += std::to_string(++named);
            g->name = std::move(name);
        }
    };
    auto pick = [&](const std::vector<GameObject*>& from) { return from[random() % from.size()]; };
    auto addSome = [&](GameObject& g) {
        switch (random() % 4) {
        case 0: g.AddComponent<Early>(); break;
        case 1: g.AddComponent<Plain>(); break;
        case 2: g.AddComponent<Late>(); break;
        default: g.AddComponent<Inert>(); break;
        }
    };

    // A template with a child, and a few scene objects in two scenes.
    GameObject* original = world.CreateGameObject("T", &world.templateScene());
    original->AddComponent<Plain>();
    original->AddComponent<Early>();
    GameObject* child = world.CreateGameObject("T1", &world.templateScene());
    child->transform().SetParent(&original->transform());
    child->AddComponent<Late>();
    child->AddComponent<Plain>();
    g_original = original;
    for (int i = 0; i < 4; ++i) addSome(*w.Create(std::string("s") + std::to_string(i)));
    Scene& second = world.CreateScene("Second");
    addSome(*world.CreateGameObject("other", &second));
    w.RunFrames(1);

    for (int step = 0; step < 600; ++step) {
        std::vector<GameObject*> live = world.AllObjects(true);
        const unsigned op = live.size() > 150 ? 6 : random() % 11;
        switch (op) {
        case 0:
        case 1: {
            // At the root of the active scene, or under a parent, the copy inactive now and then.
            Transform* parent = op == 1 ? &pick(live)->transform() : nullptr;
            GameObject* copy = Instantiate(*original, parent);
            rename(*copy);
            if (random() % 4 == 0) copy->SetActive(false);
            break;
        }
        case 2: {
            // A copy of a scene object, possibly inactive, under another or at the root.
            GameObject* from = pick(live);
            const bool wasActive = from->activeSelf();
            if (random() % 3 == 0) from->SetActive(false);
            GameObject* copy = Instantiate(*from, random() % 2 ? &pick(live)->transform() : nullptr);
            from->SetActive(wasActive);
            rename(*copy);
            break;
        }
        case 3: addSome(*pick(live)); break;
        case 4:
            if (GameObject* g = latest.empty() ? nullptr : latest[random() % latest.size()].get()) {
                addSome(*g);
                addSome(*g);
            }
            break;
        case 5:
            if (random() % 8 == 0) pick(live)->AddComponent<Spawner>();
            break;
        case 6: {
            GameObject* victim = pick(live);
            const auto& components = victim->components();
            if (components.size() > 1 && random() % 2)
                Object::DestroyImmediate(components[1 + random() % (components.size() - 1)]);
            else if (random() % 2)
                Object::DestroyImmediate(victim);
            else
                Object::Destroy(victim);
            break;
        }
        case 7: {
            GameObject* moved = pick(live);
            GameObject* to = pick(live);
            if (to != moved && !to->transform().IsChildOf(&moved->transform()))
                moved->transform().SetParent(random() % 4 ? &to->transform() : nullptr);
            break;
        }
        case 8: {
            Transform& t = pick(live)->transform();
            t.SetSiblingIndex(static_cast<int>(random() % 3));
            break;
        }
        default: w.RunFrames(1); break;
        }
        if (random() % 3 != 0) continue;
        const std::vector<std::string> kept = Snapshot(moments);
        moments.MarkDirty();
        ASSERT_EQ(kept, Snapshot(moments)) << "after step " << step;
    }
    g_random = nullptr;
    g_original = nullptr;
}

TEST(MomentLists, ACopyRunsInItsPlaceFromTheNextPassAndAHandlerThatMovesItIsFollowed) {
    // The copy joins after its parent's other children and before what follows the parent; a copy made during a
    // pass is not in that pass.
    TestWorld w(RegisterListTypes);
    World& world = w.world();
    MomentRunner& moments = WorldInternals::moments(world);
    GameObject* first = w.Create("First");
    first->AddComponent<Plain>();
    w.Create("Child")->transform().SetParent(&first->transform());
    w.Create("After")->AddComponent<Plain>();
    GameObject* original = world.CreateGameObject("T", &world.templateScene());
    original->AddComponent<Plain>();
    w.RunFrames(1);
    auto updates = [&] {
        std::vector<std::string> out;
        for (const Component* c : moments.RunList(kMomentUpdate)) out.push_back(c->gameObject().name);
        return out;
    };
    Instantiate(*original, &first->transform())->name = "Copy";
    EXPECT_EQ(updates(), (std::vector<std::string>{"First", "Copy", "After"}));
    // Moved before its parent's child: the order follows.
    GameObject* copy = Instantiate(*original, &first->transform());
    copy->name = "Moved";
    copy->transform().SetSiblingIndex(0);
    EXPECT_EQ(updates(), (std::vector<std::string>{"First", "Moved", "Copy", "After"}));
}

TEST(Handles, ResolveOnlyWhileTheirObjectAndWorldLive) {
    bool seen = true;
    Ref<GameObject> kept;
    {
        TestWorld w(RegisterListTypes);
        GameObject* gone = w.Create("Gone");
        const Ref<GameObject> goneRef(gone);
        const ObjectHandle goneHandle = gone->handle();
        Object::DestroyImmediate(gone);
        EXPECT_EQ(goneRef.get(), nullptr);
        // The slot is used again by a later object; the old handle still names nothing.
        GameObject* next = w.Create("Next");
        EXPECT_EQ(next->handle().slot, goneHandle.slot);
        EXPECT_EQ(goneRef.get(), nullptr);
        EXPECT_EQ(ResolveHandle(next->handle()), next);
        // Handles of other slots, of no world and the empty handle.
        EXPECT_EQ(ResolveHandle(ObjectHandle{next->handle().world, 1u << 30, 1}), nullptr);
        EXPECT_EQ(ResolveHandle(ObjectHandle{next->handle().world + 1000, next->handle().slot, 1}), nullptr);
        EXPECT_EQ(ResolveHandle(ObjectHandle{}), nullptr);
        // Deferred: live until the end of the frame.
        Ref<GameObject> later(w.Create("Later"));
        Object::Destroy(later.get());
        EXPECT_TRUE(later);
        w.RunFrames(1);
        EXPECT_FALSE(later);
        // As the world goes, an object freed after another finds that one gone.
        GameObject* early = w.Create("Early");
        Holder* holder = w.Create("Holder")->AddComponent<Holder>();
        holder->other = early;
        holder->seen = &seen;
        kept = next;
        // A second world's handles do not resolve in the first, and its going leaves the first's.
        {
            TestWorld other(RegisterListTypes);
            GameObject* there = other.Create("There");
            EXPECT_EQ(ResolveHandle(there->handle()), there);
            EXPECT_NE(there->handle().world, next->handle().world);
        }
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(seen);
    EXPECT_FALSE(kept);
}
