// Trails and particles: the strip's points and their ages, emission by rate and burst, cycles, lifetimes, and runs
// that repeat.

#include "platform/effects.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestWorld;

namespace {

class Effects : public TestWorld {
public:
    Effects() : TestWorld(RegisterEffectsTypes) { engine().setTargetFrameRate(50); } // frames of 0.02 s
};

TEST(TrailRenderer, LaysPointsAsItsObjectMovesAndDropsThemByAge) {
    Effects w;
    w.LoadScene(R"({"objects": [{"name": "Ball", "components": [{"type": "TrailRenderer",
      "fields": {"time": 0.1, "startWidth": 0.4, "endWidth": 0.1, "startColor": [1, 0, 0, 1],
                 "material": {"shader": "Particles/Alpha Blended"}}}]}]})");
    auto* go = w.world().Find("Ball");
    auto* trail = go->GetComponent<TrailRenderer>();
    EXPECT_EQ(trail->material["shader"], "Particles/Alpha Blended");
    EXPECT_EQ(trail->endColor, Color(1, 1, 1, 0));
    EXPECT_FLOAT_EQ(trail->WidthAt(0.5f), 0.25f);
    EXPECT_EQ(trail->ColorAt(0), Color(1, 0, 0, 1));

    // Still: one point. Moving one unit a frame: a point a frame, none older than 0.1 s (5 frames).
    w.RunFrames(3);
    EXPECT_EQ(trail->positionCount(), 1);
    for (int i = 1; i <= 20; ++i) {
        go->transform().setPosition({static_cast<float>(i), 0, 0});
        w.RunFrames(1);
    }
    EXPECT_EQ(trail->positionCount(), 6);
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(20, 0, 0)); // the newest last
    EXPECT_EQ(trail->GetPosition(0), Vector3(15, 0, 0));
    EXPECT_THROW(trail->GetPosition(6), std::out_of_range);
    double now = w.world().time().time;
    for (const TrailPoint& p : trail->points())
        EXPECT_LE(now - p.time, 0.1 + 1e-9);

    // Not emitting: the points age out. A negative time shows no trail at all.
    trail->emitting = false;
    go->transform().setPosition({30, 0, 0});
    w.RunFrames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    trail->time = -1;
    w.RunFrames(3);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->time = 5;
    w.RunFrames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(ParticleSystem, EmitsByRateAndBurstAndFinishesItsCycle) {
    Effects w;
    w.LoadScene(R"({"objects": [{"name": "Sparks", "position": [1, 2, 0], "components": [{"type": "ParticleSystem",
      "fields": {"duration": 1, "looping": false, "startLifetime": 0.5, "startSpeed": 2, "startSize": 0.3,
                 "startColor": [0, 1, 0, 1], "rateOverTime": 20, "burstCount": 4}}]}]})");
    auto* ps = w.world().Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()); // plays on awake
    w.RunFrames(1);
    // The burst, and none yet from the rate (0.4 of a particle owed).
    EXPECT_EQ(ps->particleCount(), 4);
    const Particle& first = ps->particles().front();
    EXPECT_EQ(first.position, Vector3(1, 2, 0));
    EXPECT_FLOAT_EQ(first.velocity.magnitude(), 2);
    EXPECT_FLOAT_EQ(first.velocity.z, 0);
    EXPECT_FLOAT_EQ(first.size, 0.3f);
    EXPECT_EQ(first.color, Color(0, 1, 0, 1));
    w.RunFrames(1);
    EXPECT_NEAR((ps->particles().front().position - Vector3(1, 2, 0)).magnitude(), 2 * 0.02f, 1e-5f);

    // At 20 a second with 0.5 s lifetimes about 10 are alive; after the one-second cycle it stops emitting and the
    // last particles die half a second later.
    w.RunSeconds(0.6);
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    w.RunSeconds(0.5);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    w.RunSeconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());

    // Play again starts a new cycle with its burst; Stop ends emission, Clear the particles.
    ps->Play();
    w.RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Stop();
    w.RunFrames(5);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, LoopsItsBurstsAndRestartsWhenEnabled) {
    Effects w;
    w.LoadScene(R"({"objects": [{"name": "Fountain", "components": [{"type": "ParticleSystem",
      "fields": {"duration": 0.1, "startLifetime": 10, "rateOverTime": 0, "burstCount": 3}}]},
      {"name": "Idle", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]})");
    auto* fountain = w.world().Find("Fountain")->GetComponent<ParticleSystem>();
    w.RunFrames(20); // 0.4 s: four cycles of 0.1 s, a burst at the start of each
    EXPECT_EQ(fountain->particleCount(), 12);
    EXPECT_TRUE(fountain->isEmitting());

    auto* idle = w.world().Find("Idle")->GetComponent<ParticleSystem>();
    w.RunFrames(10);
    EXPECT_FALSE(idle->IsAlive());
    EXPECT_EQ(idle->particleCount(), 0);

    // Deactivated and activated again, a system that plays on awake starts afresh.
    fountain->gameObject().SetActive(false);
    fountain->gameObject().SetActive(true);
    EXPECT_EQ(fountain->particleCount(), 0);
    w.RunFrames(1);
    EXPECT_EQ(fountain->particleCount(), 3);
}

TEST(ParticleSystem, RunsRepeatFromTheEngineSeed) {
    auto run = [] {
        Effects w;
        w.LoadScene(R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleSystem",
          "fields": {"rateOverTime": 50}}]}]})");
        w.RunFrames(30);
        std::vector<Vector3> out;
        for (const Particle& p : w.world().Find("Sparks")->GetComponent<ParticleSystem>()->particles())
            out.push_back(p.position);
        return out;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    EXPECT_NE(a[0].x, a[1].x); // directions differ from particle to particle
}

} // namespace
