/*
 * Pins down the math types by worked values: scalar helpers, vectors, quaternions, matrices,
 * colours, rectangles, bounds and their text form. Many tests are small tables walked by a loop,
 * with the input streamed into the failure message to tell which row broke. Rotations are compared
 * by angle and computed points by distance, through two helpers, because rounding makes exact
 * results unreliable. Where vectors meet in EXPECT_EQ, their own == decides, which has a small
 * tolerance that is itself tested here. The tests share no state and can run in any order.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

namespace platform {
namespace {

// Rotations compare by the angle between them, so q and -q (the same rotation) match.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDeg = 0.01f) {
    // The angle is in degrees. A NaN angle fails the comparison below and so counts as a
    // difference.
    float angle = Quaternion::Angle(a, b);
    if (angle <= toleranceDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    // Measures the straight distance between the points, not each component. A NaN in either
    // vector makes the test fail.
    if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    // Each vector's << writes two decimals, which would hide a difference near the tolerance, so
    // the raw components of the actual value are printed too.
    return ::testing::AssertionFailure() << "got " << actual << " (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected " << expected;
}

// Gives what << writes for a value, so that the text form can be compared.
template <class T> std::string Text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// --- Mathf -------------------------------------------------------------------------------------------------------

TEST(MathfTest, RoundGoesToEvenOnHalves) {
    struct Case {
        float in;
        float out;
    };
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. The odder values catch
    // rounding done by adding 0.5 and flooring: 0.49999997 + 0.5 is already 1 in float, and
    // 8388609, above 2 to the 23rd where floats have no fraction, would become 8388610.
    const Case cases[] = {{0.5f, 0.0f},
                          {1.5f, 2.0f},
                          {2.5f, 2.0f},
                          {3.5f, 4.0f},
                          {-0.5f, 0.0f},
                          {-1.5f, -2.0f},
                          {-2.5f, -2.0f},
                          {2.4999998f, 2.0f},
                          {2.6f, 3.0f},
                          {-2.6f, -3.0f},
                          {0.49999997f, 0.0f},
                          {-0.49999997f, 0.0f},
                          {8388609.0f, 8388609.0f},
                          {1e9f, 1e9f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // NaN equals nothing, itself included, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(Mathf::Round(std::nanf(""))));
    EXPECT_EQ(Mathf::Round(Mathf::Infinity), Mathf::Infinity);
}

TEST(MathfTest, IntConversionsFloorCeilAndSaturate) {
    // Floor goes towards minus infinity, where a plain cast cuts towards zero and would give 0 for
    // -0.5.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    // Converting a float outside the int range is undefined in C++, so the helpers must stop at
    // the ends of the range and turn NaN into 0.
    EXPECT_EQ(Mathf::RoundToInt(1e10f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e10f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(MathfTest, RepeatAndPingPongWrapBothWays) {
    // The result lies in [0, length): -1 becomes -1 + 3 = 2, where fmod would keep the sign, and
    // the length itself wraps to 0.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.0f, 1.0f), 0.0f);

    struct Case {
        float t;
        float out;
    };
    // With length 2 the value rises for 2 and falls for 2, a period of 4. So 3 gives 4 - 3 = 1, -1
    // acts like 3, and 6.5 acts like 2.5 and gives 1.5.
    const Case pingPong[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f},  {3.0f, 1.0f},
                             {4.0f, 0.0f}, {5.0f, 1.0f}, {-1.0f, 1.0f}, {6.5f, 1.5f}};
    for (const Case& c : pingPong)
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, 2.0f), c.out) << c.t;
}

TEST(MathfTest, InverseLerpClampsAndHandlesEqualEnds) {
    // Equal ends leave a range of zero to divide by; the answer is 0 whatever the value.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 5.0f), 0.0f);
    // The ends may be reversed: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the larger value: a difference of 1 passes at 1e7, while 2 fails at
    // 1e6. Near zero it shrinks to a few of the smallest floats, so 1e-44 passes and 1e-43 does
    // not.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {0.0f, Mathf::Epsilon, true},
        {0.0f, 1e-44f, true},       {0.0f, 1e-43f, false},   {1e6f, 1e6f + 2.0f, false},
        {1e7f, 1e7f + 1.0f, true},  {-1.0f, 1.0f, false},    {0.0f, -0.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        // Swapping the two values must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

TEST(MathfTest, AngleHelpersTakeTheShortWay) {
    // The difference is brought to the half turn on either side: 10 - 350 = -340 becomes 20. A
    // half turn comes out as +180, also when a whole turn is added, as with 540.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    // The result is not wrapped back: 350 plus half of 20 is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step of 50 covers the whole 20 degrees, so the target comes back as it was given, 10 and
    // not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 4.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 40.0f), -10.0f);
}

TEST(MathfTest, SmoothDampArrivesWithoutOvershoot) {
    // The velocity is passed by reference and carries the motion from one step to the next, so a
    // caller must keep it beside the value and reset both together.
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // The speed limit holds.
    value = 0.0f;
    velocity = 0.0f;
    // This form takes the top speed, 5, before the time step. Sixty steps of 1/60 make one second,
    // so the value cannot get past 5 although the target is 100.
    for (int i = 0; i < 60; ++i)
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 1.0f / 60.0f);
    EXPECT_LE(value, 5.0f + 1e-3f);

    // A zero step on the target must not make the velocity NaN.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, velocity, 0.3f, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmallRules) {
    // Zero counts as positive; there is no third answer.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    // This is the smallest positive float, a subnormal. In a mode that flushes subnormals to zero
    // the next check would fail.
    EXPECT_EQ(Mathf::Epsilon, 1.401298E-45f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(90.0f * Mathf::Deg2Rad, Mathf::PI / 2.0f);

    // Indexed by the value itself: 1, 2, 4 and 8 are powers, 0 is not.
    const bool powers[] = {false, true, true, false, true, false, false, false, true};
    for (int v = 0; v <= 8; ++v)
        EXPECT_EQ(Mathf::IsPowerOfTwo(v), powers[v]) << v;
    EXPECT_FALSE(Mathf::IsPowerOfTwo(-4));
    // The smallest answer is 1, and a power of two stays as it is. 1 << 30 is the largest power an
    // int can hold, so it must not be doubled.
    EXPECT_EQ(Mathf::NextPowerOfTwo(0), 1);
    EXPECT_EQ(Mathf::NextPowerOfTwo(5), 8);
    EXPECT_EQ(Mathf::NextPowerOfTwo(8), 8);
    EXPECT_EQ(Mathf::NextPowerOfTwo(1 << 30), 1 << 30);
    // 5 is 1 away from 4 and 3 away from 8. The 3 lies halfway between 2 and 4, and a tie goes up.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(5), 4);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(3), 4);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(7), 8);
}

// --- vectors -------------------------------------------------------------------------------------------------------

TEST(VectorTest, EqualityIsWithinOneHundredThousandth) {
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000009f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.00002f, 2, 3));
    EXPECT_EQ(Vector2(0, 0), Vector2(0.000009f, 0));
    // Each component is off by 0.00001, but the distance is about 0.000014: equality goes by the
    // length of the difference, not by component.
    EXPECT_NE(Vector2(0, 0), Vector2(0.00001f, 0.00001f));
}

TEST(VectorTest, AnglesAndDirections) {
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f);
    // The signed angle is positive from right to up, and swapping the vectors flips it; Angle
    // ignores the direction of the turn.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2(1, 0), Vector2(-3, 0)), 180.0f);
    // A zero vector has no direction, and the angle is then 0 instead of NaN.
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
    EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up()), Vector2(1, 1));
    // The normal need not have length 1: the part along (0, 5, 0) is (0, 2, 0), which leaves (1,
    // 0, 3). Projecting onto a zero vector gives zero.
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3::zero()), Vector3::zero());

    // Too short to have a direction: normalising gives zero, not a huge or NaN vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    // A step longer than the way left ends on the target, not beyond it.
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(1, 0), 3), Vector2(1, 0));
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2(2, 2), 1.5f), Vector2(2, 2));
}

TEST(VectorTest, SlerpTurnsAndLerpsLength) {
    // Direction and length are blended apart: halfway between right and forward at 45 degrees,
    // with the mean of lengths 1 and 3. A straight Lerp would give (0.5, 0, 1.5).
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward() * 3.0f, 0.5f),
                     Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 2.0f));
    // Opposite directions still turn (through some perpendicular), keeping the length.
    Vector3 half = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    // The plane of a half turn is not determined, so the test asks for a right angle and no
    // particular direction.
    EXPECT_NEAR(Vector3::Dot(half, Vector3::right()), 0.0f, 1e-5f);
}

TEST(VectorTest, ConversionsAndIndexing) {
    // A missing component is filled with 0, also the w of a Vector4 made from a Vector3; going
    // down to a Vector2 drops z.
    Vector3 v = Vector2(1, 2);
    EXPECT_EQ(v, Vector3(1, 2, 0));
    EXPECT_EQ(static_cast<Vector2>(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
    Vector3 w(1, 2, 3);
    // Indexing gives a reference that can be written through. An index outside the vector throws
    // instead of reaching past the components.
    w[2] = 7;
    EXPECT_EQ(w.z, 7.0f);
    EXPECT_THROW(w[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
}

// --- quaternions ---------------------------------------------------------------------------------------------------

TEST(QuaternionTest, EulerTurnsAboutZThenXThenY) {
    const Vector3 angles[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {30, 45, 60}, {-70, 200, 15}, {90, 10, 20}};
    for (const Vector3& e : angles) {
        // In a product the right-hand rotation acts first, so this one turns about z, then x, then
        // y.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e;
    }

    struct Case {
        Vector3 euler, in, out;
    };
    // The last three rows each combine two axes and so fix the order. In the fourth, z takes right
    // to up, which the y turn leaves alone; with y first, right would go to back and stay there.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // a quarter turn about y: forward to right
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // about z: right to up
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // about x: forward to down
        {{0, 90, 90}, Vector3::right(), Vector3::up()},      // z first: y first would give back
        {{90, 0, 90}, Vector3::right(), Vector3::forward()}, // z before x: x first would give up
        {{90, 90, 0}, Vector3::up(), Vector3::right()},      // x before y: y first would give forward
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out)) << c.euler;
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // Angles already in the canonical form come back as they went in.
    const Vector3 canonical[] = {{0, 0, 0},      {30, 45, 60}, {350, 10, 270}, {10, 180, 0},   {45, 359, 1},
                                 {280, 90, 179}, {0, 0, 180},  {89, 0, 0},     {271, 300, 20}, {15, 270.5f, 5}};
    for (const Vector3& e : canonical) {
        // Compares the angles themselves, not the rotation, so a 0 that came back as 359.999 would
        // fail.
        EXPECT_TRUE(Near(Quaternion::Euler(e).eulerAngles(), e, 2e-3f)) << e;
    }

    // Other forms, including gimbal lock, come back as angles in [0, 360) for the same rotation.
    const Vector3 other[] = {{100, 20, 30}, {-10, -20, -30}, {180, 0, 0},   {90, 30, 0},      {90, 30, 40},
                             {-90, 50, 10}, {270, 0, 45},    {720, 360, 0}, {0, -0.0001f, 0}, {200, 400, -600}};
    // With x at 90 the y and z turns share one axis and only their combination can be recovered.
    // The rotation is therefore compared, and the angles are checked for range alone. The range
    // excludes 360, so the slightly negative y must not wrap up to 360 itself.
    for (const Vector3& e : other) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q)) << e << " -> " << back;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << e;
            EXPECT_LT(back[i], 360.0f) << e;
        }
    }
    // Checked as text because -0 equals 0 under ==, while its printed form would show the minus
    // sign.
    EXPECT_EQ(Text(Quaternion::identity().eulerAngles()), "(0.00, 0.00, 0.00)"); // no negative zeros
}

TEST(QuaternionTest, RotationHelpers) {
    // The axis need not have length 1, and a zero axis gives no rotation.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity()));

    Quaternion q = Quaternion::Euler(20, 130, -40);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
    // Turning by a product is the same as turning by the right factor and then by the left one.
    EXPECT_TRUE(Near((q * Quaternion::Euler(0, 0, 30)) * Vector3::right(),
                     q * (Quaternion::Euler(0, 0, 30) * Vector3::right())));

    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 70)), 70.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    // q and -q are the same rotation but not equal under ==, whose dot test keeps the sign.
    Quaternion minusQ(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(Quaternion::Angle(q, minusQ), 0.0f);
    EXPECT_FALSE(q == minusQ);

    // Slerp and friends take the shorter way even when the signs disagree.
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    Quaternion minusB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // b and its negative are the same rotation, but the negative's dot product with a is below
    // zero. Blending it without a sign flip would go the long way, 270 degrees, and end at -135
    // instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, minusB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // The parameter is clamped to 1, so 3 stops at b. RotateTowards likewise does not pass its
    // target.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, minusB, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 300), b));
}

TEST(QuaternionTest, LookAndFromTo) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    // Forward and up are not at right angles here: forward is kept exactly, and up just settles
    // the roll.
    Quaternion look = Quaternion::LookRotation(Vector3(1, 1, 0), Vector3::up());
    EXPECT_TRUE(Near(look * Vector3::forward(), Vector3(1, 1, 0).normalized()));
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right(), Vector3::up()), 0.0f, 1e-5f); // no roll
    // Up given along forward, and a zero forward, still give a rotation.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
    // Camera-like: up other than world up.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(), Vector3::right()));

    struct Case {
        Vector3 from, to;
    };
    // The last three pairs are opposite, so their cross product is zero and gives no axis to turn
    // about; some perpendicular one has to serve. Lengths do not matter, which is why both ends
    // are normalised in the check.
    const Case cases[] = {{Vector3::up(), Vector3::right()},
                          {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
                          {Vector3::forward(), Vector3::back()},
                          {Vector3::right(), Vector3::left() * 4.0f},
                          {Vector3(1, 1, 1), Vector3(-2, -2, -2)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized()))
            << c.from << " to " << c.to;
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::up(), Vector3::up()), Quaternion::identity()));
}

// --- matrices ------------------------------------------------------------------------------------------------------

TEST(MatrixTest, TRSAppliesScaleThenRotationThenTranslation) {
    const Vector3 position(3, -2, 5);
    const Quaternion rotation = Quaternion::Euler(10, 70, -25);
    // Uneven, with one negative part, so that applying scale and rotation in the wrong order gives
    // a different point.
    const Vector3 scale(2, 0.5f, -3);
    const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    const Vector3 p(1, 2, 3);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p)));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
    // Vectors are scaled and turned but not moved.
    EXPECT_TRUE(Near(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p)));
    EXPECT_TRUE(m == Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale));
    EXPECT_EQ(m(0, 3), 3.0f); // row, column: the translation is the last column
    // The array is stored column by column, so row 0 of column 3 is element 0 + 3 * 4 = 12.
    EXPECT_EQ(m.m[12], 3.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(3, -2, 5, 1));
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
}

TEST(MatrixTest, InverseAndDecompositionRoundTrip) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                          {{3, -2, 5}, {10, 70, -25}, {2, 0.5f, 3}},
                          {{-1, 4, 0}, {0, 0, 135}, {-1, 1, 1}}, // a flipped sprite
                          {{7, 7, 7}, {89, 200, 5}, {0.1f, 10, 1}}};
    for (const Case& c : cases) {
        const Quaternion rotation = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, rotation, c.scale);
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(m * inv == Matrix4x4::identity()) << c.euler;
        EXPECT_TRUE(inv * m == Matrix4x4::identity()) << c.euler;
        const Vector3 p(0.3f, -4, 2);
        EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p)) << c.euler;

        // Position, scale and rotation are read back out of the matrix. The flip in x must return
        // as -1 in x, not as a mirror in some other axis with a different rotation.
        EXPECT_TRUE(Near(m.GetPosition(), c.position));
        EXPECT_TRUE(Near(m.lossyScale(), c.scale)) << c.euler;
        EXPECT_TRUE(SameRotation(m.rotation(), rotation)) << c.euler;
        // A rotation has determinant 1, so the product of the scales remains: 2 * 0.5 * 3 = 3 in
        // the second case.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
    // A mirror in y is reported as a mirror in x with a half turn about z: the same matrix.
    const Matrix4x4 mirrored = Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0, 0, 30), Vector3(1, -2, 1));
    EXPECT_TRUE(Matrix4x4::TRS(Vector3::zero(), mirrored.rotation(), mirrored.lossyScale()) == mirrored);

    // A general (projective) matrix inverts too; a singular one gives zero.
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000) * Matrix4x4::Translate({1, 2, 3});
    EXPECT_TRUE(projection * projection.inverse() == Matrix4x4::identity());
    EXPECT_TRUE(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse() == Matrix4x4::zero());
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3}), b = projection;
    EXPECT_TRUE((a * b).transpose() == b.transpose() * a.transpose());
}

TEST(MatrixTest, PointsMoveAndDivideVectorsDoNot) {
    const Matrix4x4 move = Matrix4x4::Translate(Vector3(10, 0, 0));
    EXPECT_EQ(move.MultiplyPoint(Vector3(1, 2, 3)), Vector3(11, 2, 3));
    EXPECT_EQ(move.MultiplyVector(Vector3(1, 2, 3)), Vector3(1, 2, 3));

    Matrix4x4 projective = Matrix4x4::identity();
    projective(3, 2) = 1.0f; // w = z + 1
    // With z = 1, w is 2 and the point is halved. The 3x4 form ignores the last row and does not
    // divide, while the product with a Vector4 keeps w = 2 for the caller.
    EXPECT_EQ(projective.MultiplyPoint(Vector3(2, 4, 1)), Vector3(1, 2, 0.5f));
    EXPECT_EQ(projective.MultiplyPoint3x4(Vector3(2, 4, 1)), Vector3(2, 4, 1));
    EXPECT_EQ(projective * Vector4(2, 4, 1, 1), Vector4(2, 4, 1, 2));

    // Products compose right to left: the translation below acts after the scale.
    const Matrix4x4 both = move * Matrix4x4::Scale(Vector3(2, 2, 2));
    // 1 * 2 + 10 = 12; the other order would give (1 + 10) * 2 = 22.
    EXPECT_EQ(both.MultiplyPoint(Vector3(1, 0, 0)), Vector3(12, 0, 0));
}

TEST(MatrixTest, OrthoMapsTheBoxToTheClipCube) {
    const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -2, 3, 0.3f, 1000);
    // The view looks along negative z: the near plane at z = -0.3 maps to -1 and the far one at z
    // = -1000 to 1. The middle of the box, y = 0.5 and z = -500.15, maps to the origin.
    EXPECT_TRUE(Near(ortho.MultiplyPoint(Vector3(-4, -2, -0.3f)), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(ortho.MultiplyPoint(Vector3(4, 3, -1000)), Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(ortho.MultiplyPoint(Vector3(0, 0.5f, -500.15f)), Vector3(0, 0, 0)));
}

TEST(MatrixTest, PerspectiveMapsTheFrustumToTheClipCube) {
    // 90 degrees vertical: at distance d the half height is d; aspect 2 doubles the half width.
    const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 100);
    EXPECT_TRUE(Near(perspective.MultiplyPoint(Vector3(2, 1, -1)), Vector3(1, 1, -1)));
    EXPECT_TRUE(Near(perspective.MultiplyPoint(Vector3(-200, -100, -100)), Vector3(-1, -1, 1)));
    // Depth is not linear: with near 1 and far 100, a point 10 away gives (101 - 200 / 10) / 99 =
    // 0.818.
    EXPECT_TRUE(Near(perspective.MultiplyPoint(Vector3(0, 0, -10)), Vector3(0, 0, 0.8181818f)));
    const Vector4 clip = perspective * Vector4(0, 0, -10, 1);
    EXPECT_FLOAT_EQ(clip.w, 10.0f); // w is the distance in front of the camera
    const Matrix4x4 sixty = Matrix4x4::Perspective(60, 1, 0.3f, 1000);
    // The angle is the full vertical one, so the upper edge at distance 5 is at tan(30) * 5.
    EXPECT_NEAR(sixty.MultiplyPoint(Vector3(0, std::tan(30 * Mathf::Deg2Rad) * 5, -5)).y, 1.0f, 1e-5f);
}

// --- colours, rectangles, bounds -----------------------------------------------------------------------------------

TEST(ColorTest, BytesRoundAndClamp) {
    // Channels are scaled by 255, rounded and clamped: 127.5 gives 128, 1.5 gives 255 and -0.2
    // gives 0.
    EXPECT_EQ(Color32(Color(0.5f, 1.5f, -0.2f, 1)), Color32(128, 255, 0, 255));
    // 0.0019 * 255 is 0.48 and rounds to 0; 0.002 * 255 is 0.51 and rounds to 1. NaN becomes 0.
    EXPECT_EQ(Color32(Color(0.2f, 0.0019f, 0.002f, std::nanf(""))), Color32(51, 0, 1, 0));
    EXPECT_EQ(Color(Color32(255, 0, 51, 128)), Color(1, 0, 0.2f, 128 / 255.0f));
    // Each of the 256 byte values must survive the way to float and back unchanged.
    for (int v = 0; v < 256; ++v) {
        const uint8_t byte = static_cast<uint8_t>(v);
        EXPECT_EQ(Color32(Color(Color32(byte, byte, byte, byte))), Color32(byte, byte, byte, byte));
    }
    // A default colour is fully transparent, whereas one made from three channels is opaque.
    EXPECT_EQ(Color(), Color::clear());
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::red() * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.0f);
}

TEST(RectTest, ContainsIncludesMinAndExcludesMax) {
    const Rect r(0, 0, 2, 1);
    struct Case {
        Vector2 point;
        bool inside;
    };
    // The lower edges belong to the rectangle and the upper ones do not, so a point on the border
    // of two adjacent rectangles lies in one of them.
    const Case cases[] = {{{0, 0}, true},  {{1.999f, 0.999f}, true}, {{2, 0}, false},
                          {{0, 1}, false}, {{-0.0001f, 0}, false},   {{1, 0.5f}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point;
    // With a negative width the right edge lies left of the left one, so the rectangle holds no
    // point, not even one between its edges.
    EXPECT_FALSE(Rect(0, 0, -2, 1).Contains(Vector2(-1, 0.5f)));

    EXPECT_TRUE(r.Overlaps(Rect(1, 0.5f, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(2, 0, 1, 1))); // touching edges only
    // Takes the two corners: from (1, 2) to (4, 6) the size is 3 by 4.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect(1, 2, 3, 4).center(), Vector2(2.5f, 4));
    EXPECT_EQ(Rect(1, 2, 3, 4).yMax(), 6.0f);
}

TEST(BoundsTest, GrowsAndTests) {
    // Built from the centre and the full size; the extents are half of that, so this box runs from
    // 0 to 2 on each axis.
    Bounds b(Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(b.extents, Vector3(1, 1, 1));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_TRUE(b.Contains(Vector3(2, 2, 2))); // the surface is inside
    EXPECT_FALSE(b.Contains(Vector3(2.01f, 1, 1)));
    b.Encapsulate(Vector3(-2, 1, 1));
    EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 2, 2));
    // This box reaches from 4.5 to 5.5 in y, so the upper corner rises to 5.5 while x and z keep
    // their maximum.
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.max(), Vector3(2, 5.5f, 2));
    // This box starts at x = 2, right at the surface of b. Bounds that touch do intersect, unlike
    // rectangles; moved by 0.1 they no longer do.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(3, 0, 0), Vector3(2, 2, 2)))); // touching counts
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(3.1f, 0, 0), Vector3(2, 2, 2))));
}

TEST(FormatTest, TwoDecimalsWithADot) {
    EXPECT_EQ(Text(Vector2(1, 2)), "(1.00, 2.00)");
    // The float nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(Text(Vector3(1.005f, -2.5f, 1000)), "(1.00, -2.50, 1000.00)");
    EXPECT_EQ(Text(Vector4(0, 0, 0, 1)), "(0.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(Text(Quaternion::identity()), "(0.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(Text(Color::red()), "RGBA(1.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(Text(Rect(0, 0.5f, 1, 2)), "(x:0.00, y:0.50, width:1.00, height:2.00)");
}

} // namespace
} // namespace platform
