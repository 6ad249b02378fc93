// 2D physics: bodies and colliders from scene files, contacts and triggers with their handlers, activation, scale,
// hinges, polygons, queries, the 3D body, and a golden run that repeats bit for bit.

#include "platform/physics2d.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include "tests/support/determinism_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// Every handler call of every recorder, in call order: "Object: what Other".
std::vector<std::string>& Events() {
    // Tests that build several boards in a row, as in ABodyDestroyedInsideItsOwnHandler, expect
    // each board to start with an empty log, so the log is held through WorldStatic and not as a
    // plain static vector.
    static WorldStatic<std::vector<std::string>> events;
    return events.get();
}

// Picks out one object's lines and cuts the name off: "Pin: collision enter Ball" asked for as
// "Pin" gives "collision enter Ball". The ": " in the prefix keeps "Ball" from also matching
// "Ball2". Objects that share a name come back mixed together. The result is a copy, so it must be
// fetched again after more frames.
std::vector<std::string> EventsOf(const std::string& object) {
    std::vector<std::string> out;
    for (const auto& e : Events())
        if (e.rfind(object + ": ", 0) == 0) out.push_back(e.substr(object.size() + 2));
    return out;
}

// Turns the six physics callbacks into text lines in the shared log. Because one log serves the
// whole board, the order of the lines is also the order in which handlers ran across objects.
class Recorder : public Behaviour {
public:
    void OnCollisionEnter2D(Collision2D& c) override {
        Add("collision enter", c);
        // Copied because the contact details are read by the tests long after this handler has
        // returned.
        first = c;
    }
    void OnCollisionStay2D(Collision2D& c) override { Add("collision stay", c); }
    void OnCollisionExit2D(Collision2D& c) override { Add("collision exit", c); }
    void OnTriggerEnter2D(Collider2D& other) override { Add("trigger enter", other.name()); }
    void OnTriggerStay2D(Collider2D& other) override { Add("trigger stay", other.name()); }
    void OnTriggerExit2D(Collider2D& other) override { Add("trigger exit", other.name()); }

    // Each collision enter overwrites this, so it holds the latest one. The bounce test can read
    // it as the first because it checks that exactly one enter has been logged, and then runs just
    // one more frame.
    Collision2D first;

private:
    // The other object may be empty, and "?" then stands in for its name. Passing a string on
    // selects the overload below, which does the logging.
    void Add(const char* what, Collision2D& c) { Add(what, c.gameObject() ? c.gameObject()->name : "?"); }
    void Add(const char* what, const std::string& other) { Events().push_back(name() + ": " + what + " " + other); }
};

/// Destroys its own object on its first contact.
class SelfDestroyer : public Behaviour {
public:
    // Set by the test before the first step. True removes the object while the handler is still
    // running, false leaves it alive until the end of the frame, which decides whether a recorder
    // later on the same object still hears the contact.
    bool immediate = true;
    // Nothing touches a member after the destroy call, since with the immediate kind this
    // component goes together with its object.
    void OnCollisionEnter2D(Collision2D&) override {
        if (immediate)
            Object::DestroyImmediate(&gameObject());
        else
            Object::Destroy(&gameObject());
    }
};

/// Stops and puts to sleep whatever stays inside it, as a hole does with a slow ball.
class Catcher : public Behaviour {
public:
    // Counts the stays in which a body was stopped, so a value of 1 shows that no further stay
    // arrived once the body slept.
    int caught = 0;
    void OnTriggerStay2D(Collider2D& other) override {
        Rigidbody2D* rb = other.attachedRigidbody();
        // A collider with no body behind it has nothing to stop and is not counted.
        if (!rb) return;
        rb->setVelocity({0, 0});
        rb->setAngularVelocity(0);
        // Sleep comes after both velocity writes, so the body is put to rest as the last thing
        // done to it.
        rb->Sleep();
        ++caught;
    }
};

/// On its first collision, gives the other object a recorder.
class Infector : public Behaviour {
public:
    // Runs at each collision enter, but the check for an existing recorder makes repeats do
    // nothing. A second recorder on the same object would log each event twice. The recorder is
    // added while the contact is still being reported, which is the case the test is after.
    void OnCollisionEnter2D(Collision2D& c) override {
        if (GameObject* other = c.gameObject().get(); other && !other->GetComponent<Recorder>())
            other->AddComponent<Recorder>();
    }
};

/// On its first collision, gives the object named `target` a recorder.
class Spreader : public Behaviour {
public:
    // Filled in by the test after the scene has loaded and before the first step, and looked up by
    // name at the moment of contact.
    std::string target;
    void OnCollisionEnter2D(Collision2D&) override {
        // A name that finds no object is passed over silently, so the test checks for itself that
        // the recorder arrived.
        GameObject* go = world().Find(target);
        if (go && !go->GetComponent<Recorder>()) go->AddComponent<Recorder>();
    }
};

// The strings are the ones the scene texts below give as "type", so a name changed here has to
// change there as well.
void RegisterTestTypes(TypeRegistry& reg) {
    RegisterPhysicsTypes(reg);
    reg.type<Recorder>("Test.Recorder");
    reg.type<Infector>("Test.Infector");
    reg.type<SelfDestroyer>("Test.SelfDestroyer");
    reg.type<Catcher>("Test.Catcher");
    reg.type<Spreader>("Test.Spreader");
}

/// A world stepping one fixed step per frame.
class Board : public TestWorld {
public:
    Board() : TestWorld(RegisterTestTypes) {
        // The base class has built the engine and registered the types by now. Physics goes in
        // here, before a test can load a scene that holds bodies.
        InstallPhysics(engine());
        engine().setTargetFrameRate(50); // frames of 0.02 s: one fixed step each
    }
    // Accepts a path through children such as "Flipper/Tip". Null comes back both for a missing
    // object and for an object without a T, and many tests use the result unchecked, so a mistyped
    // path ends in a crash and not in a failed check.
    template <class T> T* Get(const std::string& path) {
        GameObject* go = world().Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    PhysicsModule::Stats Stats() { return engine().module<PhysicsModule>()->stats(); }
};

/// A ball: dynamic circle of radius r with a recorder.
std::string Ball(const std::string& name, float x, float y, float r, float bounciness = 0,
                 const std::string& extra = "") {
    // The extra text is pasted between the collider and the recorder, so it must be complete
    // components, each followed by a comma. Its place matters: an extra component sits ahead of
    // the recorder on the object, which the self-destroying ball relies on. std::to_string writes
    // six decimals, so 0.25 becomes 0.250000 and anything finer is lost.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "fields": {"radius": )" +
           std::to_string(r) + R"(, "sharedMaterial": {"friction": 0.4, "bounciness": )" + std::to_string(bounciness) +
           R"(}}}, )" + extra + R"({"type": "Test.Recorder"}]})";
}

// Takes the height of the floor's top, not of its centre. The box is 1 high, so y = 0 puts the
// centre at -0.5, and a ball of radius 0.25 comes to rest at 0.25. Having no Rigidbody2D, the
// floor is static.
std::string Floor(float y = 0) {
    return R"({"name": "Floor", "position": [0, )" + std::to_string(y - 0.5f) +
           R"(, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [40, 1]}}]})";
}

// Flipper sets nearly every field to something unusual to show that the values are read, while
// Plain gives none to show the defaults.
TEST(PhysicsScene, BodiesCollidersAndHingesLoadFromSceneFiles) {
    Board w;
    w.LoadScene(R"({"objects": [
      {"name": "Flipper", "position": [1, 2, 0], "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic", "mass": 2.5, "gravityScale": 0.5,
          "linearDrag": 0.1, "angularDrag": 0.2, "freezeRotation": true, "collisionDetection": "Continuous",
          "sleepMode": "NeverSleep"}},
        {"type": "CapsuleCollider2D", "fields": {"size": [2, 0.5], "direction": "Horizontal", "offset": [0.5, 0],
          "isTrigger": true, "sharedMaterial": {"friction": 0.1, "bounciness": 0.7}}},
        {"type": "HingeJoint2D", "fields": {"anchor": [-0.5, 0], "connectedAnchor": [0.5, 2], "useMotor": true,
          "motor": {"motorSpeed": -1000, "maxMotorTorque": 500}, "useLimits": true,
          "limits": {"min": -30, "max": 20}}}],
       "children": [{"name": "Tip", "position": [1, 0, 0],
                     "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.2}}]}]},
      {"name": "Rail", "components": [{"type": "EdgeCollider2D", "fields": {"points": [[0, 0], [1, 0], [2, 1]]}}]},
      {"name": "Lonely", "components": [{"type": "EdgeCollider2D", "fields": {"points": [[0, 0]]}}]},
      {"name": "Plain", "position": [10, 0, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}
    ]})");
    // One step is enough for Plain to pick up falling speed. Flipper is kinematic and stays where
    // the scene put it, so its bounds can be worked out from the file.
    w.RunFrames(1);

    auto* rb = w.Get<Rigidbody2D>("Flipper");
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.2f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(rb->sleepMode(), RigidbodySleepMode2D::NeverSleep);
    EXPECT_TRUE(rb->isInWorld());

    auto* capsule = w.Get<CapsuleCollider2D>("Flipper");
    EXPECT_EQ(capsule->direction(), CapsuleDirection2D::Horizontal);
    EXPECT_EQ(capsule->offset(), Vector2(0.5f, 0));
    EXPECT_TRUE(capsule->isTrigger());
    ASSERT_TRUE(capsule->sharedMaterial());
    EXPECT_FLOAT_EQ(capsule->sharedMaterial()->bounciness, 0.7f);
    EXPECT_EQ(capsule->shapeCount(), 3); // two circles and a box
    EXPECT_EQ(capsule->attachedRigidbody(), rb);
    // Flipper stands at x = 1 and the capsule is offset by 0.5, so its centre is at 1.5. A length
    // of 2 lying flat then reaches from 0.5 to 2.5, and the height is the 0.5 of its size.
    Bounds b = capsule->bounds();
    EXPECT_NEAR(b.min().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.max().x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.size().y, 0.5f, 1e-5f);

    auto* hinge = w.Get<HingeJoint2D>("Flipper");
    // With no connected body the hinge is pinned to the world, and connectedAnchor is a world
    // point. The body's own anchor lands at (1 - 0.5, 2) = (0.5, 2), the same point, so the joint
    // starts without any pull.
    EXPECT_FALSE(hinge->connectedBody());
    EXPECT_EQ(hinge->anchor(), Vector2(-0.5f, 0));
    EXPECT_EQ(hinge->connectedAnchor(), Vector2(0.5f, 2));
    EXPECT_FLOAT_EQ(hinge->motor().motorSpeed, -1000);
    EXPECT_FLOAT_EQ(hinge->motor().maxMotorTorque, 500);
    EXPECT_FLOAT_EQ(hinge->limits().min, -30);
    EXPECT_TRUE(hinge->useMotor() && hinge->useLimits());
    EXPECT_TRUE(hinge->isInWorld());

    // A collider on a child belongs to the parent's body.
    EXPECT_EQ(w.Get<CircleCollider2D>("Flipper/Tip")->attachedRigidbody(), rb);
    // The two are the capsule on Flipper itself and the circle on its child Tip.
    EXPECT_EQ(rb->attachedColliderCount(), 2);
    // Three points make two edges, one between each pair of neighbours.
    EXPECT_EQ(w.Get<EdgeCollider2D>("Rail")->shapeCount(), 2);
    EXPECT_EQ(w.Get<EdgeCollider2D>("Lonely")->shapeCount(), 0); // one point builds nothing
    EXPECT_EQ(w.Get<EdgeCollider2D>("Rail")->attachedRigidbody(), nullptr);

    auto* plain = w.Get<Rigidbody2D>("Plain");
    EXPECT_EQ(plain->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(plain->mass(), 1);
    EXPECT_FLOAT_EQ(plain->gravityScale(), 1);
    EXPECT_FLOAT_EQ(plain->drag(), 0);
    EXPECT_FLOAT_EQ(plain->angularDrag(), 0.05f);
    EXPECT_FALSE(plain->freezeRotation());
    EXPECT_EQ(plain->collisionDetectionMode(), CollisionDetectionMode2D::Discrete);
    EXPECT_EQ(plain->sleepMode(), RigidbodySleepMode2D::StartAwake);
    EXPECT_EQ(w.Get<BoxCollider2D>("Plain")->size(), Vector2(1, 1));
    EXPECT_LT(plain->velocity().y, 0); // falling under the default gravity
}

TEST(PhysicsContacts, BallBouncesOffAStaticPin) {
    Board w;
    w.LoadScene(R"({"objects": [)" + Ball("Ball", 0, 3, 0.25f, 0.9f) + R"(,
      {"name": "Pin", "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.5}},
                                     {"type": "Test.Recorder"}]}]})");
    auto* ball = w.Get<Rigidbody2D>("Ball");
    float before = 0;
    for (int i = 0; i < 100 && EventsOf("Pin").empty(); ++i) {
        // Read ahead of the step, so when the loop ends this is the falling speed going into the
        // hit and not a speed the contact has already changed.
        before = ball->velocity().y;
        w.RunFrames(1);
    }
    // Also catches the loop running out after 100 frames, since the list would then be empty.
    // Having exactly one line makes the stored collision the one from this hit.
    ASSERT_EQ(EventsOf("Pin"), std::vector<std::string>{"collision enter Ball"});
    EXPECT_LT(before, -5.0f);
    w.RunFrames(1);
    // The material gives back about 0.9 of the speed; asking for 0.6 leaves room for gravity and
    // for the pin's own default material. A hit at -6 has to come back faster than 3.6.
    EXPECT_GT(ball->velocity().y, 0.6f * -before); // reversed, most of the speed kept

    // What each side was told: the other side, the point on the pin's top, normals towards the receiver.
    const Collision2D& pinSide = w.Get<Recorder>("Pin")->first;
    // The naming follows the receiver: rigidbody() is the body that hit the pin, while
    // otherRigidbody() and otherCollider() are the pin's own. The pin has a collider but no body,
    // hence the empty otherRigidbody().
    EXPECT_EQ(pinSide.rigidbody().get(), ball);
    EXPECT_FALSE(pinSide.otherRigidbody());
    EXPECT_EQ(pinSide.otherCollider().get(), w.Get<CircleCollider2D>("Pin"));
    ASSERT_GE(pinSide.contactCount(), 1);
    EXPECT_NEAR(pinSide.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_NEAR(pinSide.GetContact(0).normal.y, -1.0f, 1e-3f);
    // Each side is told the other's velocity relative to itself. The pin sees the ball coming
    // down, and the ball, further below, sees the pin coming up, so the signs differ.
    EXPECT_LT(pinSide.relativeVelocity().y, -5.0f);
    // Valid indices run from 0 to contactCount() - 1; the count itself is the first one refused.
    EXPECT_THROW(pinSide.GetContact(pinSide.contactCount()), std::out_of_range);
    const Collision2D& ballSide = w.Get<Recorder>("Ball")->first;
    EXPECT_EQ(ballSide.gameObject()->name, "Pin");
    EXPECT_NEAR(ballSide.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_GT(ballSide.relativeVelocity().y, 5.0f);

    w.RunFrames(5);
    EXPECT_EQ(EventsOf("Pin").back(), "collision exit Ball");
}

TEST(PhysicsContacts, OnlyAContinuousBodyIsSweptThroughAThinWall) {
    // A ball of radius 0.1 flying at 90 units a second (1.8 a step) at a wall of no thickness: a continuous one is
    // stopped by it; a discrete one meets the wall only where it overlaps it after a step, and flies on.
    struct Case {
        const char* mode;
        bool stopped;
    };
    for (const Case& c : {Case{"Continuous", true}, Case{"Discrete", false}}) {
        SCOPED_TRACE(c.mode);
        Board w;
        // Without gravity the shot stays at y = 0 and meets the middle of the wall, so its x alone
        // tells whether it was stopped.
        w.world().settings.gravity = Vector2(0, 0);
        w.LoadScene(std::string(R"({"objects": [{"name": "Shot", "components": [{"type": "Rigidbody2D", "fields":
          {"collisionDetection": ")") +
                    c.mode + R"("}}, {"type": "CircleCollider2D", "fields": {"radius": 0.1}}]},
          {"name": "Wall", "components": [{"type": "EdgeCollider2D", "fields": {"points": [[3, -20], [3, 20]]}}]}]})");
        w.Get<Rigidbody2D>("Shot")->setVelocity({90, 0});
        w.RunFrames(10);
        // The discrete centre goes 0, 1.8, 3.6: no position lies within 0.1 of the wall at 3, so
        // it never overlaps and ends near 18. The continuous one has to be held on the near side.
        EXPECT_EQ(w.Get<Rigidbody2D>("Shot")->position().x < 3, c.stopped);
    }
}

TEST(PhysicsTriggers, EnterThenStaysThenExitOnBothSides) {
    Board w;
    w.LoadScene(R"({"objects": [)" + Ball("Ball", 0, 1, 0.1f) + R"(,
      {"name": "Gate", "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 0.5], "isTrigger": true}},
                                      {"type": "Test.Recorder"}]}]})");
    w.RunFrames(60);
    for (const std::string side : {"Gate", "Ball"}) {
        std::string other = side == "Gate" ? "Ball" : "Gate";
        auto events = EventsOf(side);
        // Three lines are the least that hold an enter, a stay and an exit, so the loop below has
        // at least one stay to check.
        ASSERT_GE(events.size(), 3u) << side;
        EXPECT_EQ(events.front(), "trigger enter " + other);
        EXPECT_EQ(events.back(), "trigger exit " + other);
        // Written as i + 1 < size() and not i < size() - 1, because the unsigned subtraction would
        // wrap round on an empty list.
        for (size_t i = 1; i + 1 < events.size(); ++i)
            EXPECT_EQ(events[i], "trigger stay " + other);
    }
    // The ball is never pushed by a trigger.
    EXPECT_LT(w.Get<Rigidbody2D>("Ball")->position().y, -1.0f);
}

TEST(PhysicsTriggers, ASleepingBodyStopsStaying) {
    Board w;
    w.LoadScene(R"({"objects": [)" + Ball("Ball", 0, 1, 0.1f) + R"(,
      {"name": "Hole", "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.5, "isTrigger": true}},
                                      {"type": "Test.Catcher"}, {"type": "Test.Recorder"}]}]})");
    w.RunFrames(100);
    // Caught on its first stay and put to sleep inside: counted once, and no more stays while it sleeps.
    EXPECT_EQ(w.Get<Catcher>("Hole")->caught, 1);
    // The enter and the first stay come in different steps. The catcher sits before the recorder
    // on the hole, yet the stay in which the ball was put to sleep is still delivered to the
    // recorder.
    EXPECT_EQ(EventsOf("Hole"), (std::vector<std::string>{"trigger enter Ball", "trigger stay Ball"}));
    auto* ball = w.Get<Rigidbody2D>("Ball");
    EXPECT_TRUE(ball->IsSleeping());
    // The hole's radius plus the ball's is 0.5 + 0.1 = 0.6, so above this height the ball still
    // overlaps the zone. The stays therefore ended because of sleep and not because the ball left.
    EXPECT_GT(ball->position().y, -0.6f);
    EXPECT_EQ(w.Stats().awakeBodies, 0);
}

TEST(PhysicsTriggers, AStayHandlerAddedOrRemovedOnALiveObjectIsHeardOrDropped) {
    Board w;
    // A ball kept awake, resting on the floor inside a zone that has no handler yet.
    w.LoadScene(R"({"objects": [)" + Floor() + "," +
                Ball("Ball", 0, 0.1f, 0.1f) + R"(,
      {"name": "Zone", "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2], "isTrigger": true}}]}]})");
    // A ball at rest would otherwise fall asleep, and a sleeping body gives no stays, which would
    // spoil the counts below.
    w.Get<Rigidbody2D>("Ball")->setSleepMode(RigidbodySleepMode2D::NeverSleep);
    w.RunFrames(5);
    EXPECT_TRUE(EventsOf("Zone").empty());
    GameObject* zone = w.world().Find("Zone");
    zone->AddComponent<Recorder>();
    w.RunFrames(3);
    // One stay for each of the three frames and no enter: the overlap began before the recorder
    // existed, and it is not announced again. The floor overlaps the zone too, but Box2D makes no
    // contact between two static bodies.
    EXPECT_EQ(EventsOf("Zone"), (std::vector<std::string>(3, "trigger stay Ball")));
    Object::DestroyImmediate(zone->GetComponent<Recorder>());
    // Cleared after the recorder is gone, so what follows counts just the next three frames. The
    // ball keeps its own recorder and must still hear the zone in each of them.
    Events().clear();
    w.RunFrames(3);
    EXPECT_TRUE(EventsOf("Zone").empty());
    const auto ball = EventsOf("Ball");
    EXPECT_EQ(std::count(ball.begin(), ball.end(), "trigger stay Zone"), 3) << "the ball's own handler";
}

TEST(PhysicsContacts, HandlersAddedToObjectsAlreadyInTheWorldHearTheirContacts) {
    // A ball and a floor, neither with a handler when they enter the world.
    const std::string plainBall = R"({"name": "Ball", "position": [0, 0.6, 0], "components": [{"type": "Rigidbody2D"},
        {"type": "CircleCollider2D", "fields": {"radius": 0.1}}]})";
    {
        SCOPED_TRACE("added between steps, before the first touch");
        Board w;
        w.LoadScene(R"({"objects": [)" + Floor() + "," + plainBall + "]}");
        // After two steps the ball is still in the air: it starts at 0.6 and touches the floor at
        // 0.1. The floor's recorder is thus in place before there is any contact.
        w.RunFrames(2);
        w.world().Find("Floor")->AddComponent<Recorder>();
        w.RunFrames(40);
        const auto floor = EventsOf("Floor");
        ASSERT_FALSE(floor.empty());
        EXPECT_EQ(floor.front(), "collision enter Ball");
    }
    {
        SCOPED_TRACE("added by the other side's handler of the same contact");
        Board w;
        w.LoadScene(R"({"objects": [)" + Floor() + "," + plainBall + "]}");
        // The ball receives its recorder while the floor is being told of the landing. The ball's
        // own side of that landing must still reach it, so its log has to open with the enter.
        w.world().Find("Floor")->AddComponent<Infector>();
        w.RunFrames(40);
        const auto ball = EventsOf("Ball");
        ASSERT_FALSE(ball.empty());
        EXPECT_EQ(ball.front(), "collision enter Floor");
    }
    {
        SCOPED_TRACE("added by the handler of another contact of the same step");
        // Two balls land together, one with a handler that gives the other a recorder; the other's landing is heard
        // when its contact comes after the first's (which of the two comes first follows the order they were made).
        const std::string first = R"({"name": "First", "position": [-1, 0.6, 0], "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "fields": {"radius": 0.1}}, {"type": "Test.Spreader"}]})";
        const std::string late = R"({"name": "Late", "position": [1, 0.6, 0], "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "fields": {"radius": 0.1}}]})";
        int heard = 0;
        for (const bool firstMadeFirst : {true, false}) {
            Board w;
            w.LoadScene(R"({"objects": [)" + Floor() + "," +
                        (firstMadeFirst ? first + "," + late : late + "," + first) + "]}");
            w.Get<Spreader>("First")->target = "Late";
            w.RunFrames(40);
            // Shows that First did land and run its handler. Without this check, an empty log for
            // Late could not be told from a spreader that never fired.
            ASSERT_TRUE(w.Get<Recorder>("Late"));
            const auto events = EventsOf("Late");
            if (!events.empty() && events.front() == "collision enter Floor") ++heard;
        }
        // Exactly one of the two orders must be heard. Two would mean that an enter already dealt
        // with was repeated for the new recorder, and none would mean that a recorder added during
        // the step was missed.
        EXPECT_EQ(heard, 1);
    }
    {
        SCOPED_TRACE("a stay handler on a trigger both already touch");
        Board w;
        w.LoadScene(R"({"objects": [)" + Floor() + "," + plainBall + R"(,
          {"name": "Zone", "components": [
              {"type": "BoxCollider2D", "fields": {"size": [2, 2], "isTrigger": true}}]}]})");
        w.Get<Rigidbody2D>("Ball")->setSleepMode(RigidbodySleepMode2D::NeverSleep);
        w.RunFrames(40);
        w.world().Find("Zone")->AddComponent<Recorder>();
        w.RunFrames(3);
        EXPECT_EQ(EventsOf("Zone"), (std::vector<std::string>(3, "trigger stay Ball")));
    }
}

TEST(PhysicsContacts, ABodyDestroyedInsideItsOwnHandler) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        Board w;
        w.LoadScene(R"({"objects": [)" +
                    Ball("Ball", 0, 2, 0.25f, 0, R"({"type": "Test.SelfDestroyer", "fields": {}}, )") + "," + Floor() +
                    "]}");
        // Set before any frame runs, so the one contact that matters already sees the chosen way
        // of destroying.
        w.Get<SelfDestroyer>("Ball")->immediate = immediate;
        Ref<GameObject> ball(w.world().Find("Ball"));
        w.RunFrames(60);
        EXPECT_FALSE(ball);
        // The floor is still in the scene, so this figure does not include colliders that have no
        // Rigidbody2D.
        EXPECT_EQ(w.Stats().bodies, 0);
        // The recorder after the destroyer on the same object runs only while its object still lives.
        auto events = EventsOf("Ball");
        // Destroyed at once, the ball is dead before its recorder's turn. Destroyed later, it
        // lives to the end of the frame, so the recorder hears the enter, but no stay or exit
        // after it.
        EXPECT_EQ(events, immediate ? std::vector<std::string>{} : std::vector<std::string>{"collision enter Floor"});
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(w.log().captured.empty()) << w.log().captured.front().text;
    }
}

TEST(PhysicsActivation, AnInactiveBodyLeavesTheWorldAndComesBackWithItsVelocity) {
    Board w;
    w.LoadScene(R"({"settings": {"gravity": [0, 0]}, "objects": [)" + Ball("Ball", 0, 0, 0.1f) + R"(,
      {"name": "Field", "components": [{"type": "BoxCollider2D", "fields": {"size": [20, 20], "isTrigger": true}},
                                       {"type": "Test.Recorder"}]}]})");
    auto* rb = w.Get<Rigidbody2D>("Ball");
    rb->setVelocity({1, 0});
    w.RunFrames(5);
    ASSERT_EQ(EventsOf("Field").front(), "trigger enter Ball");
    Vector2 parked = rb->position();
    // The number of lines so far serves as an index: the exit must land at this place and the new
    // enter right after it.
    size_t heard = EventsOf("Field").size();

    rb->gameObject().SetActive(false);
    w.RunFrames(10);
    EXPECT_FALSE(rb->isInWorld());
    EXPECT_EQ(w.Stats().bodies, 0);
    EXPECT_EQ(rb->position(), parked);
    EXPECT_EQ(EventsOf("Field").at(heard), "trigger exit Ball"); // the trigger hears it leave
    EXPECT_EQ(EventsOf("Field").size(), heard + 1);
    // The query covers layer 0 at the very spot where the ball was parked. Getting the field back
    // shows that the ball's own collider is out of the world along with its body.
    EXPECT_EQ(Physics2D::OverlapCircle(parked, 0.05f, 1 << 0), w.Get<BoxCollider2D>("Field"));

    rb->gameObject().SetActive(true);
    w.RunFrames(10);
    EXPECT_TRUE(rb->isInWorld());
    EXPECT_EQ(rb->velocity(), Vector2(1, 0));
    // Ten steps of 0.02 s at 1 unit a second make 0.2, counted from the parked place, so the time
    // spent inactive adds no movement.
    EXPECT_NEAR(rb->position().x, parked.x + 0.2f, 1e-4f);
    EXPECT_EQ(EventsOf("Field").at(heard + 1), "trigger enter Ball");
}

TEST(PhysicsScale, AScaledParentRebuildsItsChildsShapes) {
    Board w;
    w.LoadScene(R"({"objects": [)" + Floor() + R"(,
      {"name": "Holder", "position": [0, 3, 0], "scale": [2, 2, 1], "children": [)" +
                Ball("Ball", 0, 0, 0.5f) + "]}]}");
    auto* ball = w.Get<Rigidbody2D>("Holder/Ball");
    w.RunFrames(120);
    EXPECT_NEAR(ball->position().y, 1.0f, 0.02f); // the circle of radius 0.5 is 1 at the holder's scale
    EXPECT_NEAR(w.Get<CircleCollider2D>("Holder/Ball")->bounds().extents.x, 1.0f, 1e-4f);

    // Only the parent is written to. The ball's shape has to follow from the change above it: 0.5
    // x 3 gives a radius of 1.5, the height at which it then rests on the floor.
    w.world().Find("Holder")->transform().setLocalScale({3, 3, 1});
    w.RunFrames(120);
    EXPECT_NEAR(ball->position().y, 1.5f, 0.02f);
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.02f);

    // A radius set by code rebuilds too.
    w.Get<CircleCollider2D>("Holder/Ball")->setRadius(0.25f);
    w.RunFrames(120);
    // The new radius is still multiplied by the holder's scale: 0.25 x 3 = 0.75.
    EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
}

TEST(PhysicsScale, ABoardScaledAfterItsBodiesExistScalesThemAll) {
    // A board scaled to a half: a static shelf below it, a body made from an inactive template under it.
    Board w;
    w.LoadScene(R"({"objects": [
      {"name": "Template", "active": false, "components": [{"type": "Rigidbody2D"},
        {"type": "CircleCollider2D", "fields": {"radius": 0.5}}]},
      {"name": "Kit", "scale": [0.5, 0.5, 1], "children": [
        {"name": "Pivot", "children": [
          {"name": "Shelf", "position": [0, 2, 0],
           "components": [{"type": "BoxCollider2D", "fields": {"size": [4, 1]}}]},
          {"name": "Balls"}]}]}]})");
    Transform& kit = w.world().Find("Kit")->transform();
    GameObject* source = nullptr;
    for (GameObject* go : w.world().AllObjects())
        if (go->name == "Template") source = go;
    ASSERT_TRUE(source);
    // The copy is inactive like its template, so its scale is set while it has yet to enter the
    // world. It is moved only after being activated, which places a body that already exists.
    GameObject& ball = *Instantiate(*source, &w.world().Find("Kit/Pivot/Balls")->transform());
    // With a local scale of 1 the kit's scale alone decides the size: at 0.5 the radius of 0.5
    // becomes 0.25.
    ball.transform().setLocalScale({1, 1, 1});
    ball.SetActive(true);
    ball.transform().setPosition({0, 3, 0});
    auto* body = ball.GetComponent<Rigidbody2D>();
    const auto* shelf = w.Get<BoxCollider2D>("Kit/Pivot/Shelf");

    struct Case {
        float scale;
        float radius;   // the ball's world radius
        float restingY; // the shelf's top (its centre 2 x scale, plus half of 1 x scale) plus the radius
    };
    // All cases run on the same board, one after another, so shapes are rebuilt both larger and
    // smaller. At 0.8 the shelf's centre is at 1.6 and its top at 2.0, and the ball's radius of
    // 0.4 brings it to 2.4.
    for (const Case& c : {Case{0.5f, 0.25f, 1.5f}, Case{1, 0.5f, 3}, Case{0.8f, 0.4f, 2.4f}}) {
        SCOPED_TRACE(c.scale);
        kit.setLocalScale({c.scale, c.scale, 1});
        w.RunSeconds(2.0);
        EXPECT_NEAR(ball.GetComponent<CircleCollider2D>()->bounds().extents.x, c.radius, 1e-4f);
        EXPECT_NEAR(shelf->bounds().extents.y, 0.5f * c.scale, 1e-4f);
        EXPECT_NEAR(body->position().y, c.restingY, 0.02f);
        EXPECT_NEAR(ball.transform().position().y, c.restingY, 0.02f);
    }
}

TEST(PhysicsScale, AMovingBoardCarriesItsStaticCollidersWithoutNewContacts) {
    Board w;
    w.LoadScene(R"({"objects": [{"name": "Table", "children": [)" + Floor() + "]}, " + Ball("Ball", 0, 1, 0.25f) +
                "]}");
    auto* ball = w.Get<Rigidbody2D>("Ball");
    w.RunSeconds(2.0);
    // The ball has to be asleep first, or the last part would not show that moving the floor wakes
    // it.
    ASSERT_TRUE(ball->IsSleeping());
    ASSERT_EQ(EventsOf("Ball").front(), "collision enter Floor");
    size_t heard = EventsOf("Ball").size();

    // Scrolling the table a little at a time: the floor moves under the ball, the contact goes on.
    Transform& table = w.world().Find("Table")->transform();
    for (int i = 0; i < 10; ++i) {
        table.setPosition({0, 0.01f * (i + 1), 0});
        w.RunFrames(1);
    }
    // Ten moves of 0.01 bring the floor's top to 0.1, and the radius of 0.25 puts the ball at
    // 0.35.
    EXPECT_NEAR(ball->position().y, 0.35f, 0.02f);
    auto events = EventsOf("Ball");
    // Looks only at lines logged since the scrolling began. An exit or a second enter among them
    // would mean the contact was broken and made again; having no new lines at all is accepted.
    for (size_t i = heard; i < events.size(); ++i)
        EXPECT_EQ(events[i], "collision stay Floor");

    // Moved away from under the sleeping ball: it wakes and falls onto the floor's new place.
    table.setPosition({0, -3, 0});
    w.RunSeconds(2.0);
    EXPECT_NEAR(ball->position().y, -2.75f, 0.02f);
}

TEST(PhysicsJoints, AHingeMotorTurnsAtItsSpeedInDegreesPerSecond) {
    Board w;
    w.LoadScene(R"({"settings": {"gravity": [0, 0]}, "objects": [
      {"name": "Free", "position": [2, 1, 0], "components": [{"type": "Rigidbody2D"},
        {"type": "BoxCollider2D", "fields": {"size": [2, 0.2], "offset": [1, 0]}},
        {"type": "HingeJoint2D", "fields": {"connectedAnchor": [2, 1], "useMotor": true,
                                            "motor": {"motorSpeed": 90, "maxMotorTorque": 10000}}}]},
      {"name": "Limited", "position": [-2, 1, 0], "components": [{"type": "Rigidbody2D"},
        {"type": "BoxCollider2D", "fields": {"size": [2, 0.2], "offset": [1, 0]}},
        {"type": "HingeJoint2D", "fields": {"connectedAnchor": [-2, 1], "useMotor": true, "useLimits": true,
           "motor": {"motorSpeed": -90, "maxMotorTorque": 10000}, "limits": {"min": -45, "max": 0}}}]}]})");
    w.RunSeconds(1.0);
    auto* free = w.Get<Rigidbody2D>("Free");
    auto* hinge = w.Get<HingeJoint2D>("Free");
    // A positive speed turns the own body clockwise: 90 degrees in the second.
    EXPECT_NEAR(free->angularVelocity(), -90.0f, 0.5f);
    // The joint's speed carries the motor's sign, opposite to the body's own angular velocity. The
    // same flip shows in the angles of the limited hinge below.
    EXPECT_NEAR(hinge->jointSpeed(), 90.0f, 0.5f);
    EXPECT_NEAR(free->rotation(), -90.0f, 3.0f);
    // Euler angles are read here in the range 0 to 360, so -90 appears as 270.
    EXPECT_NEAR(free->transform().eulerAngles().z, 270.0f, 3.0f);
    EXPECT_NEAR(free->position().x, 2.0f, 1e-3f); // pinned at its anchor
    // The joint angle is held within the limits.
    EXPECT_NEAR(w.Get<HingeJoint2D>("Limited")->jointAngle(), -45.0f, 1.0f);
    // A motor of -90 degrees a second reaches the limit of -45 after about half a second and is
    // held there for the rest. The body itself then stands at +45.
    EXPECT_NEAR(w.Get<Rigidbody2D>("Limited")->rotation(), 45.0f, 1.0f);

    // Writing the motor back reverses it.
    hinge->setMotor({-180, 10000});
    w.RunSeconds(0.2);
    EXPECT_NEAR(free->angularVelocity(), 180.0f, 0.5f);
}

TEST(PhysicsPolygons, ALargeOrConcavePolygonSplitsAndCollides) {
    Board w;
    // A cup of 11 points whose floor dips between two walls, and a 16-sided disc with a flat top.
    std::string disc;
    // Corners sit at 11.25 degrees and every 22.5 after it. Numbers 3 and 4 fall at 78.75 and
    // 101.25 degrees, equally high, so the edge between them is the flat top.
    for (int i = 0; i < 16; ++i) {
        float a = (11.25f + 22.5f * i) * Mathf::Deg2Rad;
        disc += (i ? ", [" : "[") + std::to_string(std::cos(a)) + ", " + std::to_string(std::sin(a)) + "]";
    }
    w.LoadScene(R"({"objects": [
      {"name": "Cup", "components": [{"type": "PolygonCollider2D", "fields": {"points": [[-2, 0], [0, -0.5], [2, 0],
        [2, 3], [1.5, 3], [1.5, 1], [0.5, 0.6], [-0.5, 0.6], [-1.5, 1], [-1.5, 3], [-2, 3]]}}]},
      {"name": "Disc", "position": [6, 0, 0], "components": [{"type": "PolygonCollider2D",
        "fields": {"points": [)" +
                disc + R"(]}}]},
      {"name": "Bowtie", "position": [-6, 0, 0], "components": [{"type": "PolygonCollider2D",
        "fields": {"points": [[0, 0], [2, 2], [2, 0], [0, 2]]}}]},)" +
                Ball("InCup", 0.1f, 2.5f, 0.25f) + "," + Ball("OnDisc", 6, 2.5f, 0.25f) + "]}");
    w.RunSeconds(3.0);
    EXPECT_GE(w.Get<PolygonCollider2D>("Cup")->shapeCount(), 2);
    EXPECT_GE(w.Get<PolygonCollider2D>("Disc")->shapeCount(), 3); // 16 points in pieces of at most 8
    Vector2 inCup = w.Get<Rigidbody2D>("InCup")->position();
    // The middle of the cup's floor is 0.6 high, so the ball should rest near 0.85. A single
    // convex hull would fill the cup up to its rim at 3.
    EXPECT_LT(inCup.y, 1.3f); // inside the cup, not on a hull over it
    EXPECT_GT(inCup.y, 0.6f);
    EXPECT_LT(std::abs(inCup.x), 1.5f);
    // The flat top is at sin 78.75 = cos 11.25, about 0.981, so the ball's centre rests near
    // 1.231.
    EXPECT_NEAR(w.Get<Rigidbody2D>("OnDisc")->position().y, std::cos(11.25f * Mathf::Deg2Rad) + 0.25f, 0.03f);
    // Points that cross themselves: one error, what can be split is built, the world goes on.
    EXPECT_EQ(w.log().Count("do not form a simple polygon"), 1);
}

TEST(PhysicsBodies, ForcesMovesQueriesAndGravity) {
    Board w;
    w.LoadScene(R"({"settings": {"gravity": [0, 0]}, "objects": [
      {"name": "Heavy", "components": [{"type": "Rigidbody2D", "fields": {"mass": 2}},
                                       {"type": "CircleCollider2D", "fields": {"radius": 0.5}}]},
      {"name": "Slider", "position": [0, 5, 0], "layer": 8,
       "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                      {"type": "BoxCollider2D"}]}]})");
    auto* heavy = w.Get<Rigidbody2D>("Heavy");
    auto* slider = w.Get<Rigidbody2D>("Slider");
    heavy->AddForce({2, 0}, ForceMode2D::Impulse); // 2 N s on 2 kg
    w.RunFrames(1);
    EXPECT_NEAR(heavy->velocity().x, 1.0f, 1e-5f);
    heavy->AddForce({10, 0}); // 10 N on 2 kg for one step of 0.02 s
    w.RunFrames(1);
    EXPECT_NEAR(heavy->velocity().x, 1.1f, 1e-5f);

    // The call only sets a target for the next step. Once that step has carried the slider there,
    // its velocity must read zero again, or a kinematic body would go on drifting.
    slider->MovePosition({1.5f, 5});
    EXPECT_EQ(slider->position(), Vector2(0, 5)); // not before the step
    w.RunFrames(1);
    EXPECT_NEAR(slider->position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(slider->transform().position().x, 1.5f, 1e-4f);
    EXPECT_EQ(slider->velocity(), Vector2(0, 0));

    // The slider's unit box has its top at 5.5. The query centre is 0.1 above that and the radius
    // is 0.2, so they overlap. The next query differs only in leaving out layer 8, the slider's
    // own.
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 5.6f}, 0.2f), w.Get<BoxCollider2D>("Slider"));
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 5.6f}, 0.2f, ~(1 << 8)), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(heavy->position()), w.Get<CircleCollider2D>("Heavy"));
    EXPECT_TRUE(w.Get<CircleCollider2D>("Heavy")->OverlapPoint(heavy->position()));
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.75f, 2.5f}, 10).size(), 2u);

    Physics2D::setGravity({0, -20});
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -20));
    w.RunFrames(10);
    // Ten steps of 0.02 s under -20 add 0.2 x -20 = -4, starting from no vertical speed.
    EXPECT_NEAR(heavy->velocity().y, -4.0f, 1e-4f);
    EXPECT_EQ(slider->velocity().y, 0.0f); // kinematic: no gravity
}

TEST(PhysicsRigidbody3D, MoveRotationAppliesAtTheNextFixedStep) {
    Board w;
    w.engine().setTargetFrameRate(120); // frames without a fixed step
    auto* go = w.Create("Turner");
    auto* rb = go->AddComponent<Rigidbody>();
    Quaternion target = Quaternion::Euler(0, 0, 30);
    rb->MoveRotation(target);
    EXPECT_EQ(rb->rotation(), Quaternion::identity());
    w.RunFrames(1);
    EXPECT_EQ(go->transform().rotation(), Quaternion::identity());
    // Frames now last about 0.0083 s. One is short of the 0.02 s fixed step, while three make
    // 0.025 s, so the first step falls within these two frames.
    w.RunFrames(2);
    EXPECT_EQ(go->transform().rotation(), target);
}

// --- the golden run --------------------------------------------------------------------------------------------------

std::string BoardScene(int balls) {
    std::string objects = Floor(-12);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            // Odd rows are shifted by half the spacing, so a ball falling between two pins meets
            // one in the next row.
            float x = -4.5f + col + (row % 2 ? 0.5f : 0.0f);
            float y = -row * 1.0f;
            objects += R"(, {"name": "Pin", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
                       R"(, 0], "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.1}}]})";
        }
    for (int i = 0; i < balls; ++i) {
        // Sixteen balls a row, spread from -4 to 4, stand about 0.53 apart, more than their 0.4
        // width, so none overlap at the start. The integer division i / 16 gives the row, and each
        // row is moved by 0.01 so that balls are not stacked exactly above each other.
        float x = -4.0f + 8.0f * static_cast<float>(i % 16) / 15.0f + 0.01f * static_cast<float>(i / 16);
        float y = 2.0f + 0.6f * static_cast<float>(i / 16);
        // Every ball has the same name, so EventsOf could not tell them apart. The golden run
        // compares transforms and does not need to.
        objects += ", " + Ball("Ball", x, y, 0.2f, 0.5f);
    }
    return R"({"objects": [)" + objects + "]}";
}

/// Every object's world position and rotation, bit for bit.
uint64_t HashTransforms(World& world) {
    pegfall::testing::DeterminismHash hash;
    for (GameObject* go : world.AllObjects()) {
        Vector3 p = go->transform().position();
        Quaternion q = go->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            hash.MixBits(f);
    }
    return hash.value();
}

TEST(PhysicsDeterminism, TwoRunsGiveBitIdenticalTransformsAfterAThousandSteps) {
    uint64_t hashes[2] = {0, 0};
    uint64_t start = 0;
    for (uint64_t& hash : hashes) {
        Board w;
        w.LoadScene(BoardScene(64));
        // Taken before any step, so the comparison at the end can tell a real run from one in
        // which nothing moved.
        start = HashTransforms(w.world());
        w.RunFrames(1000);
        hash = HashTransforms(w.world());
        // Confirms that a thousand frames really were a thousand fixed steps. With another ratio
        // the recorded hash would stand for a run of a different length.
        EXPECT_EQ(w.world().time().fixedStepCount, 1000u);
    }
    // Both runs happen in one process on boards built from scratch, so a difference here means
    // that state leaked from one run to the next or that something in the run is not repeatable.
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], start);
    // Recorded from this board; a change to the physics, its step or the board changes it on purpose.
    EXPECT_EQ(hashes[0], 6328763370567785586ull) << "the recorded run changed: " << hashes[0];
}

} // namespace
