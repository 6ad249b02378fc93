// Destroying every object at shutdown: handler order, and a large scene closing at all.

#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Shuts the engine down and checks what the OnDestroy handlers met on the way. A handler has no
// result to return, so it reports through two globals, which outlive each test: g_destroyed must
// be zeroed before a count, and g_trace is set only while a test wants names recorded.
std::vector<std::string>* g_trace = nullptr;
int g_destroyed = 0;

/// Counts its OnDestroy and, under a trace, records which roots it can still find by name.
class Farewell : public Behaviour {
public:
    void OnDestroy() override {
        ++g_destroyed;
        // Without a trace the handler ends here, which spares the large scene three name lookups
        // per handler.
        if (!g_trace) return;
        std::string seen = gameObject().name + ":";
        for (const char* other : {"A", "B", "C"})
            if (world().Find(other)) seen += other;
        g_trace->push_back(seen);
    }
};

void RegisterShutdownTypes(TypeRegistry& reg) {
    reg.type<Farewell>("Farewell");
}

} // namespace

TEST(Shutdown, RootsGoInSceneOrderAndHandlersSeeOnlyTheRootsStillAlive) {
    std::vector<std::string> trace;
    g_trace = &trace;
    g_destroyed = 0;
    {
        TestWorld w(RegisterShutdownTypes);
        for (const char* name : {"A", "B", "C"})
            w.Create(name)->AddComponent<Farewell>();
        w.RunFrames(1);
        w.engine().Shutdown();
        EXPECT_TRUE(w.world().activeScene().rootObjects().empty());
    }
    // Cleared only after the world is gone, since the pointer would otherwise dangle once the
    // local vector dies.
    g_trace = nullptr;
    EXPECT_EQ(trace, (std::vector<std::string>{"A:ABC", "B:BC", "C:C"}));
}

TEST(Shutdown, ASceneOfManyRootsCloses) {
    constexpr int kRoots = 240000;
    g_destroyed = 0;
    TestWorld w(RegisterShutdownTypes);
    for (int i = 0; i < kRoots; ++i) {
        GameObject* root = w.Create("Root");
        // Even indices get a handler: 120000 of 240000, the kRoots / 2 expected below.
        if (i % 2 == 0) root->AddComponent<Farewell>();
        if (i % 3 == 0) w.Create("Child")->transform().SetParent(&root->transform());
    }
    w.engine().Shutdown();
    EXPECT_EQ(g_destroyed, kRoots / 2);
    EXPECT_TRUE(w.world().activeScene().rootObjects().empty());
}
