// The order of stay events: every step they follow Box2D's contact list (newest contact first), while contacts begin,
// end, are destroyed with their objects or die without ever touching, and while the contacts are numbered afresh.

#include "platform/physics/physics_internal.h"
#include "platform/physics2d.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

std::vector<std::string>& Log() {
    static WorldStatic<std::vector<std::string>> log;
    return log.get();
}

/// Logs its object's enters and stays: "Zone enter Ball3", "Zone stay Ball3".
class StayLog : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D& other) override { Log().push_back(name() + " enter " + other.name()); }
    void OnTriggerStay2D(Collider2D& other) override { Log().push_back(name() + " stay " + other.name()); }
    void OnCollisionEnter2D(Collision2D& c) override { Log().push_back(name() + " enter " + c.gameObject()->name); }
    void OnCollisionStay2D(Collision2D& c) override { Log().push_back(name() + " stay " + c.gameObject()->name); }
};

void RegisterTypes(TypeRegistry& reg) {
    RegisterPhysicsTypes(reg);
    reg.type<StayLog>("Test.StayLog");
}

/// Balls falling in a column over a round trigger zone (balls at the sides cross its box but not its circle) onto a
/// tilted shelf that logs its collision stays, pushing each other on the way.
std::string Scene(int balls) {
    std::string objects = R"({"name": "Zone", "components": [
        {"type": "CircleCollider2D", "fields": {"radius": 3, "isTrigger": true}}, {"type": "Test.StayLog"}]},
      {"name": "Shelf", "position": [0, -6, 0], "rotation": [0, 0, 11.5], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [14, 0.5]}}, {"type": "Test.StayLog"}]})";
    for (int i = 0; i < balls; ++i) {
        const float x = -3.6f + 0.45f * static_cast<float>(i % 17);
        const float y = 4.0f + 0.7f * static_cast<float>(i);
        objects += R"(, {"name": "Ball)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
                   std::to_string(y) + R"(, 0], "components": [{"type": "Rigidbody2D"},
            {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

/// The stays of the last step as a walk of Box2D's whole contact list finds them: touching, enabled, with a logging
/// object, an awake body, and not begun in that step.
std::vector<std::string> WalkedStays(b2World& b2, const std::vector<std::string>& step) {
    std::set<std::string> entered;
    for (const std::string& line : step)
        if (line.find(" enter ") != std::string::npos) entered.insert(line);
    std::vector<std::string> out;
    for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        if (!c->GetFixtureA()->GetBody()->IsAwake() && !c->GetFixtureB()->GetBody()->IsAwake()) continue;
        Collider2D* a = detail::ColliderOf(c->GetFixtureA());
        Collider2D* b = detail::ColliderOf(c->GetFixtureB());
        for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!self->GetComponent<StayLog>()) continue;
            if (entered.count(self->name() + " enter " + other->name())) continue;
            out.push_back(self->name() + " stay " + other->name());
        }
    }
    return out;
}

TEST(PhysicsStays, FollowTheContactListWhileContactsComeAndGo) {
    // The default numbering, and one so small that the contacts are numbered afresh many times.
    for (const uint32_t limit : {detail::kMaxStamp, 200u}) {
        SCOPED_TRACE(limit);
        TestWorld w(RegisterTypes);
        InstallPhysics(w.engine());
        w.engine().setTargetFrameRate(50);
        constexpr int kBalls = 60;
        w.LoadScene(Scene(kBalls));
        auto& sim = w.engine().module<PhysicsModule>()->simulation();
        sim.stampLimit = limit;
        size_t stays = 0, withOthers = 0;
        int destroyed = 0;
        std::string lastIn;
        for (int step = 0; step < 220; ++step) {
            Log().clear();
            w.RunFrames(1);
            std::vector<std::string> got;
            for (const std::string& line : Log())
                if (line.find(" stay ") != std::string::npos) got.push_back(line);
            ASSERT_EQ(got, WalkedStays(sim.b2, Log())) << "step " << step;
            stays += got.size();
            if (got.size() > 1) ++withOthers;
            for (const std::string& line : Log())
                if (line.rfind("Zone enter ", 0) == 0) lastIn = line.substr(11);
            // Every ninth step the ball that last entered the zone goes, touching contacts and all.
            if (step % 9 == 4)
                if (GameObject* ball = lastIn.empty() ? nullptr : w.world().Find(lastIn)) {
                    Object::DestroyImmediate(ball);
                    ++destroyed;
                }
        }
        EXPECT_GT(stays, 500u);
        EXPECT_GT(withOthers, 50u);
        EXPECT_GT(destroyed, 5);
    }
}

} // namespace
