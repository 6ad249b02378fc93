// Trails and particles: the strip's points and their ages, emission by rate and burst, cycles, lifetimes, runs that
// repeat, and what they draw.

#include "platform/camera.h"
#include "platform/effects.h"
#include "platform/testing/test_world.h"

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
                 "material": {"material": {"shader": "Particles/Alpha Blended"}}}}]}]})");
    auto* go = w.world().Find("Ball");
    auto* trail = go->GetComponent<TrailRenderer>();
    ASSERT_NE(trail->sharedMaterial(), nullptr);
    EXPECT_EQ(trail->sharedMaterial()->shader()->name(), "Particles/Alpha Blended");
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

// --- drawing ---------------------------------------------------------------------------------------------------------
//
// A 64 x 64 screen with an orthographic camera of size 5 at z = -10: one world unit is 6.4 pixels and the world origin
// is pixel (32, 32), counting from the top left.

struct EffectsStage : Effects {
    EffectsStage() {
        engine().SetScreenSize(64, 64);
        InstallRenderer(engine());
        GameObject* cam = Create("Camera");
        cam->transform().setPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
    }
    /// A 2 x 2 green quad at the origin.
    MeshRenderer* MakeQuad() {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        GameObject* go = Create("Quad");
        go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->setSharedMaterial(Plain(Color(0, 1, 0, 1)));
        return renderer;
    }
    static std::shared_ptr<Material> Plain(Color color) {
        auto material = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
        material->setColor(color);
        return material;
    }
    Color32 Pixel(Vector3 world) {
        return engine().module<RenderModule>()->ReadPixels().at(static_cast<int>(std::floor(32 + world.x * 6.4f)),
                                                                static_cast<int>(std::floor(32 - world.y * 6.4f)));
    }
    Color32 Pixel(int x, int y) { return engine().module<RenderModule>()->ReadPixels().at(x, y); }
};

bool IsBlack(Color32 c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

TEST(TrailRenderer, DrawsItsStripAlongItsPathWithWidthAndColourByAge) {
    EffectsStage w;
    MeshRenderer* quad = w.MakeQuad();
    GameObject* go = w.Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.2f; // ten frames
    trail->startWidth = 2;
    trail->endWidth = 0;
    trail->startColor = Color(1, 0, 0, 1);
    trail->endColor = Color(0, 0, 1, 1);
    trail->setSharedMaterial(EffectsStage::Plain(Color::white()));
    trail->sortingOrder = 1;
    // One unit a frame from x = -4 to 4: the point at x is (4 - x) frames old.
    for (int x = -4; x <= 4; ++x) {
        go->transform().setPosition({static_cast<float>(x), 0, 0});
        w.RunFrames(1);
    }
    // Along the path: coloured, red at the head, blue towards the tail; beyond its ends and off it: nothing.
    for (int px = 8; px <= 56; ++px)
        EXPECT_FALSE(IsBlack(w.Pixel(px, 32))) << "pixel " << px;
    for (Vector3 off : {Vector3(-4.7f, 0, 0), Vector3(4.7f, 0, 0), Vector3(2, 2, 0), Vector3(-2, -2, 0)})
        EXPECT_TRUE(IsBlack(w.Pixel(off))) << off.x << ", " << off.y;
    const Color32 head = w.Pixel({3.5f, 0, 0}), tail = w.Pixel({-3.5f, 0, 0});
    EXPECT_GT(head.r, 200);
    EXPECT_GT(tail.b, tail.r);
    // Width 1.8 one frame behind the head, 0.6 seven frames behind.
    EXPECT_FALSE(IsBlack(w.Pixel({3, 0.7f, 0})));
    EXPECT_TRUE(IsBlack(w.Pixel({-3, 0.7f, 0})));

    // Over the quad by sortingOrder, under it when lower.
    EXPECT_EQ(w.Pixel({0, 0, 0}).g, 0);
    trail->sortingOrder = -1;
    w.RunFrames(1);
    EXPECT_EQ(w.Pixel({0, 0, 0}), Color32(0, 255, 0, 255));
    EXPECT_EQ(quad->sortingOrder, 0);
}

TEST(TrailRenderer, DrawsFromTheFrameItGetsAMaterialUntilItLosesIt) {
    EffectsStage w;
    GameObject* go = w.Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->startWidth = 2;
    trail->endWidth = 2;
    auto moveAndDraw = [&](int frames) {
        for (int k = 0; k < frames; ++k) {
            go->transform().setPosition({go->transform().position().x + 0.5f, 0, 0});
            w.RunFrames(1);
        }
        return w.engine().module<RenderModule>()->stats().drawn;
    };
    go->transform().setPosition({-3, 0, 0});
    trail->setSharedMaterial(nullptr);
    EXPECT_EQ(moveAndDraw(4), 0);
    trail->setSharedMaterial(EffectsStage::Plain(Color::white()));
    EXPECT_EQ(moveAndDraw(1), 1);
    EXPECT_FALSE(IsBlack(w.Pixel(go->transform().position() - Vector3(0.5f, 0, 0))));
    trail->setSharedMaterial(nullptr);
    EXPECT_EQ(moveAndDraw(1), 0);
    EXPECT_TRUE(IsBlack(w.Pixel(go->transform().position() - Vector3(0.5f, 0, 0))));
}

TEST(ParticleSystem, DrawsEachParticleAsASquareOfItsColour) {
    EffectsStage w;
    MeshRenderer* quad = w.MakeQuad();
    quad->transform().setLocalScale({4, 4, 1}); // 8 x 8: under every particle
    GameObject* go = w.Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->burstCount = 4;
    ps->startSpeed = 2;
    ps->startLifetime = 10;
    ps->startSize = 1;
    ps->startColor = Color(1, 1, 0, 1);
    ps->setSharedMaterial(EffectsStage::Plain(Color::white()));
    ps->sortingOrder = 1;
    w.RunFrames(26); // half a second of flight: a unit out from the origin
    ASSERT_EQ(ps->particleCount(), 4);
    for (const Particle& p : ps->particles())
        EXPECT_EQ(w.Pixel(p.position), Color32(255, 255, 0, 255)) << p.position.x << ", " << p.position.y;
    EXPECT_EQ(w.Pixel({0, 0, 0}), Color32(0, 255, 0, 255)); // between them: the quad
    EXPECT_TRUE(IsBlack(w.Pixel(2, 2)));

    ps->sortingOrder = -1;
    w.RunFrames(1);
    for (const Particle& p : ps->particles())
        EXPECT_EQ(w.Pixel(p.position), Color32(0, 255, 0, 255));

    // Without a material nothing is drawn.
    ps->sortingOrder = 1;
    ps->setSharedMaterial(nullptr);
    w.RunFrames(1);
    for (const Particle& p : ps->particles())
        EXPECT_EQ(w.Pixel(p.position), Color32(0, 255, 0, 255));
}

} // namespace
