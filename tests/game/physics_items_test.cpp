// Physics items: flippers driven by their hinge motor, the rotating obstacle on its curve, the shapes the items build
// or size from their fields, and which of them initialise their trigger child.

#include "foundation/register.h"
#include "game/register.h"
#include "game/table/items/circle_message_object.h"
#include "game/table/items/physics_items.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/vector_shapes.h"
#include "presentation/register.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

// GCC 12 at -O3 reports false overlaps inside std::string for "literal" + std::string (-Wrestrict), the way
// this file builds its scene texts throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using namespace platform;
using pegfall::testing::RegisterEverySubsystem;
using platform::testing::TestWorld;
using State = CPhysicsFlipper::_State;

namespace {

template <class T> T& Get(TestWorld& w, const std::string& path) {
    GameObject* go = w.world().Find(path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) throw std::logic_error("no such component at " + path);
    return *c;
}

/// A flipper object: a bar pinned at its left end to a static pivot, its hinge motor on with the given torque and
/// limits of +-30 degrees.
std::string Flipper(const std::string& name, const std::string& type, float x) {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
      "components": [
        { "type": "Rigidbody2D", "fields": { "gravityScale": 0 } },
        { "type": "BoxCollider2D", "fields": { "size": [2, 0.3], "offset": [1, 0] } },
        { "type": "HingeJoint2D", "fields": { "useMotor": true,
            "motor": { "motorSpeed": 0, "maxMotorTorque": 5000 },
            "useLimits": true, "limits": { "min": -30, "max": 30 } } },
        { "type": "CPhysicsFlipper", "fields": { "m_Type": ")" +
           type + R"(", "m_HingeMotor": { "ref": ")" + name + R"(", "component": "HingeJoint2D" } } } ] })";
}

std::string FlipperScene() {
    return R"({ "settings": { "gravity": [0, 0] }, "objects": [ )" + Flipper("Left", "Flipper_Left", -5) + "," +
           Flipper("Right", "Flipper_Right", 5) + "] }";
}

} // namespace

// --- flippers -------------------------------------------------------------------------------------------------------

// The state machine step by step, with the engine's own calls switched off so that each step is one call.
TEST(PhysicsFlipper, PressReleaseIdleDrivesTheMotorPerSide) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(FlipperScene());
    w.RunFrames(1);
    CPhysicsFlipper& left = Get<CPhysicsFlipper>(w, "Left");
    CPhysicsFlipper& right = Get<CPhysicsFlipper>(w, "Right");
    left.setEnabled(false);
    right.setEnabled(false);
    auto speed = [](CPhysicsFlipper& f) { return f.m_HingeMotor->motor().motorSpeed; };

    left.StartButtonPress();
    right.StartButtonPress();
    left.FixedUpdate();
    right.FixedUpdate();
    EXPECT_EQ(speed(left), -1000);
    EXPECT_EQ(speed(right), 1000);
    EXPECT_EQ(left.m_HingeMotor->motor().maxMotorTorque, 5000);
    left.LateUpdate(); // pressed in this frame: still pressing
    EXPECT_EQ(left.m_State, State::Pressing);

    // A frame without a press lets go, whatever key is held.
    w.PressKey(KeyCode::Space);
    w.RunFrames(1);
    left.LateUpdate();
    EXPECT_EQ(left.m_State, State::Released);
    left.FixedUpdate(); // the step after release only turns the state back to idle
    EXPECT_EQ(left.m_State, State::Idle);
    EXPECT_EQ(speed(left), -1000);
    left.FixedUpdate();
    EXPECT_EQ(speed(left), 1000);

    right.m_State = State::None;
    right.FixedUpdate();
    EXPECT_EQ(speed(right), 1000);
    EXPECT_EQ(right.m_State, State::None);
}

// Through the physics: a flipper pressed on every frame swings up to its limit and falls back on the first frame
// nothing presses it, while the other one is still held.
TEST(PhysicsFlipper, HingeMotorSwingsTheFlippersUpWhileHeld) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(FlipperScene());
    w.RunSeconds(0.3);
    Rigidbody2D& leftBody = Get<Rigidbody2D>(w, "Left");
    Rigidbody2D& rightBody = Get<Rigidbody2D>(w, "Right");
    CPhysicsFlipper& left = Get<CPhysicsFlipper>(w, "Left");
    CPhysicsFlipper& right = Get<CPhysicsFlipper>(w, "Right");
    // Idle: a left flipper rests turned clockwise (down), a right one counter-clockwise.
    EXPECT_LT(leftBody.rotation(), -25);
    EXPECT_GT(rightBody.rotation(), 25);

    const auto hold = [&](bool holdLeft, bool holdRight, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (holdLeft) left.StartButtonPress();
            if (holdRight) right.StartButtonPress();
            w.RunFrames(1);
        }
    };
    hold(true, true, 18);
    EXPECT_GT(leftBody.rotation(), 25);
    EXPECT_LT(rightBody.rotation(), -25);

    hold(false, true, 18);
    EXPECT_EQ(left.m_State, State::Idle);
    EXPECT_EQ(right.m_State, State::Pressing);
    EXPECT_LT(leftBody.rotation(), -25);
    EXPECT_LT(rightBody.rotation(), -25) << "the right flipper stays up";

    hold(false, false, 18);
    EXPECT_GT(rightBody.rotation(), 25);
}

// --- the rotating obstacle ------------------------------------------------------------------------------------------

namespace {
const char* const kRotorScene = R"({ "objects": [ { "name": "Rotor", "components": [
    { "type": "CPhysicsObjectRotation", "fields": { "m_Speed": 2,
      "m_AnimCurve": { "keys": [[0, 0, 90, 90], [1, 90, 90, 90]] } } } ] } ] })";

float RotationZ(TestWorld& w) {
    float z = w.world().Find("Rotor")->transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}
} // namespace

TEST(PhysicsObjectRotation, FollowsItsCurveAndRestartsEachCycle) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(kRotorScene);
    CPhysicsObjectRotation& rotor = Get<CPhysicsObjectRotation>(w, "Rotor");

    w.RunFrames(6); // 0.1 s at two cycles a second: a fifth of the curve
    EXPECT_NEAR(rotor.m_InternalTimer, 0.2f, 1e-5f);
    EXPECT_NEAR(RotationZ(w), 18, 1e-3f);

    // Reaching the end restarts the curve at its start; the excess is dropped, not carried.
    rotor.m_InternalTimer = 0.99f;
    w.RunFrames(1);
    EXPECT_EQ(rotor.m_InternalTimer, 0);
    EXPECT_NEAR(RotationZ(w), 0, 1e-4f);
    w.RunFrames(15); // a whole cycle takes 0.5 s
    EXPECT_NEAR(rotor.m_InternalTimer, 0.5f, 1e-5f);
    EXPECT_NEAR(RotationZ(w), 45, 1e-3f);

    rotor.m_InverseRotation = true;
    w.RunFrames(3);
    EXPECT_NEAR(RotationZ(w), -54, 1e-3f);

    // Enabling again starts over.
    rotor.setEnabled(false);
    rotor.setEnabled(true);
    EXPECT_EQ(rotor.m_InternalTimer, 0);
    EXPECT_EQ(rotor.m_InternalValue, 0);
}

// --- shapes built from the items' fields ----------------------------------------------------------------------------

namespace {

/// A ball dropped from (x, 3) onto whatever the scene holds, with the given objects.
std::string ShapeScene(const std::string& objects) {
    return R"({ "objects": [ )" + objects + R"(,
      { "name": "Ball", "position": [0, 3, 0], "components": [
        { "type": "Rigidbody2D" }, { "type": "CircleCollider2D", "fields": { "radius": 0.25 } } ] } ] })";
}

} // namespace

TEST(PhysicsPolyLine, BuildsItsEdgeColliderFromThePointList) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(ShapeScene(R"({ "name": "Line", "components": [
        { "type": "EdgeCollider2D" },
        { "type": "CPhysicsPolyLine", "fields": { "m_Score": 7,
            "m_Collider2D": { "ref": "Line", "component": "EdgeCollider2D" },
            "m_MessageObjectComp": { "ref": "Line/Sensor", "component": "CCircleMessageObject" },
            "m_Points": [[-4, 1, 9], [-1, 0, 9], [1, 0, 9], [4, 1, 9]] } } ],
      "children": [ { "name": "Sensor", "components": [ { "type": "CCircleMessageObject" } ] } ] })"));
    CPhysicsPolyLine& line = Get<CPhysicsPolyLine>(w, "Line");
    line.Initialise();
    const std::vector<Vector2> expected{{-4, 1}, {-1, 0}, {1, 0}, {4, 1}};
    EXPECT_EQ(Get<EdgeCollider2D>(w, "Line").points(), expected);
    EXPECT_EQ(Get<CCircleMessageObject>(w, "Line/Sensor").m_Score, 7);

    w.RunSeconds(1.5); // the ball lands on the line and stays on it
    Vector2 ball = Get<Rigidbody2D>(w, "Ball").position();
    EXPECT_GT(ball.y, 0.2f);
    EXPECT_LT(ball.y, 0.4f);

    // No points: an edge collider with no points, and the score child still initialised.
    line.m_Points.clear();
    line.m_Score = 3;
    line.Initialise();
    EXPECT_EQ(Get<EdgeCollider2D>(w, "Line").pointCount(), 0);
    EXPECT_EQ(Get<CCircleMessageObject>(w, "Line/Sensor").m_Score, 3);
}

// A solid polygon keeps the scene's own collider: a twelve-sided outline is split into convex pieces the physics can
// take, and balls rest on it.
TEST(PhysicsSolidPolygon, KeepsItsSceneColliderSplitIntoPieces) {
    TestWorld w(RegisterEverySubsystem);
    std::string points;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 6;
        // A star-ish outline: alternate radii make it concave.
        const float r = i % 2 ? 1.0f : 1.5f;
        points += (i ? "," : "") + std::string("[") + std::to_string(r * std::cos(a)) + "," +
                  std::to_string(r * std::sin(a)) + "]";
    }
    w.LoadScene(ShapeScene(R"({ "name": "Block", "components": [
        { "type": "PolygonCollider2D", "fields": { "points": [)" +
                           points + R"(] } },
        { "type": "CPhysicsSolidPolygon", "fields": {
            "m_Collider2D": { "ref": "Block", "component": "PolygonCollider2D" },
            "m_Points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]] } } ] })"));
    Get<CPhysicsSolidPolygon>(w, "Block").Initialise();
    PolygonCollider2D& polygon = Get<PolygonCollider2D>(w, "Block");
    EXPECT_EQ(polygon.points().size(), 12u);
    w.RunSeconds(1.5);
    EXPECT_GT(polygon.shapeCount(), 1);
    const float y = Get<Rigidbody2D>(w, "Ball").position().y;
    EXPECT_GT(y, 1.0f);
    EXPECT_LT(y, 2.0f);
}

TEST(PhysicsCircle, SizesItsColliderAndShapeFromTheDesignerRadius) {
    TestWorld w(RegisterEverySubsystem);
    w.LoadScene(R"({ "objects": [ { "name": "Circle", "components": [
        { "type": "CircleCollider2D" }, { "type": "marlint.CVectorShapes" },
        { "type": "CPhysicsCircle", "fields": { "m_Radius": 0.4,
            "m_Collider2D": { "ref": "Circle", "component": "CircleCollider2D" },
            "m_VectorShapeComp": { "ref": "Circle", "component": "marlint.CVectorShapes" } } } ] } ] })");
    CPhysicsCircle& circle = Get<CPhysicsCircle>(w, "Circle");
    circle.UpdateComponentData();
    EXPECT_FLOAT_EQ(Get<CircleCollider2D>(w, "Circle").radius(), 4);
    EXPECT_EQ(Get<marlint::CVectorShapes>(w, "Circle").m_Size, Vector2(8, 8));
    circle.SetDefaultValues();
    EXPECT_FLOAT_EQ(circle.m_Radius, 0.25f);
    EXPECT_FLOAT_EQ(Get<CircleCollider2D>(w, "Circle").radius(), 2.5f);
    EXPECT_EQ(Get<marlint::CVectorShapes>(w, "Circle").m_Size, Vector2(5, 5));
}

// Items that pass their score to the trigger child only when their collider is set, and those that always do.
TEST(PhysicsItems, InitialiseGivesTheTriggerChildTheScore) {
    struct Case {
        const char* type;
        bool collider;
        bool expectScore;
    };
    const Case cases[] = {
        {"CPhysicsCircle", true, true},         {"CPhysicsCircle", false, false},
        {"CPhysicsPolyLine", false, false},     {"CPhysicsSolidPolygon", true, true},
        {"CPhysicsSolidPolygon", false, false}, {"CPhysicsFlipper", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.collider ? " with collider" : " without collider"));
        TestWorld w(RegisterEverySubsystem);
        const std::string collider =
            c.collider ? R"("m_Collider2D": { "ref": "Item", "component": "CircleCollider2D" },)" : "";
        w.LoadScene(R"({ "objects": [ { "name": "Item", "components": [ { "type": "CircleCollider2D" },
            { "type": ")" +
                    std::string(c.type) + R"(", "fields": { )" + collider + R"( "m_Score": 5,
              "m_MessageObjectComp": { "ref": "Item/Sensor", "component": "CCircleMessageObject" } } } ],
            "children": [ { "name": "Sensor", "components": [ { "type": "CCircleMessageObject" } ] } ] } ] })");
        Get<CBaseItem>(w, "Item").Initialise();
        EXPECT_EQ(Get<CCircleMessageObject>(w, "Item/Sensor").m_Score, c.expectScore ? 5 : 0);
        EXPECT_FALSE(Get<CBaseItem>(w, "Item").HasPointsVariable());
    }
}
