/*
 * Checks keyframe curves: evaluation between keys, behaviour outside the first and last key, key
 * insertion and the names of wrap modes. Evaluation is driven by one table whose rows pair a curve
 * and a time with a value worked out by hand. Each curve is a list of keys ordered by time plus
 * one wrap mode for times before it and one for times after it. A time outside the keys is first
 * brought into range by the wrap mode, and the segment it lands in is then interpolated from its
 * end values and tangents.
 */
#include "platform/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

// As a tangent, an infinite value of either sign marks a stepped segment instead of a slope.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Holds its own copy of the curve, so rows can be built from temporaries.
struct CurveCase {
    std::string name;
    AnimationCurve curve;
    float t;
    float expected;
};

// Takes the curve by value, so the caller's curve keeps its modes and can be the base of several
// variants.
AnimationCurve WithWrap(AnimationCurve c, WrapMode pre, WrapMode post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

TEST(AnimationCurveTest, EvaluatesTable) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // Flat tangents: a smoothstep between the keys.
    const AnimationCurve flat({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}});
    // Steep leaving tangent: overshoots early in the segment.
    const AnimationCurve steep({Keyframe{0, 0, 0, 4}, Keyframe{1, 1, 0, 0}});
    // Tangents scale with the segment's length: slope 1 over 4 seconds is a straight line.
    const AnimationCurve longLine({Keyframe{0, 0, 0, 1}, Keyframe{4, 4, 1, 0}});
    // An infinite leaving tangent holds the left value through the whole segment: 1 at time 0.999,
    // then 5 at the key itself. The next segment has flat tangents, so its midpoint is halfway
    // between 5 and 3.
    const AnimationCurve steppedOut({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}, Keyframe{2, 3, 0, 0}});
    // Here the arriving tangent of the right key is infinite, and this alone must also hold the
    // segment.
    const AnimationCurve steppedIn({Keyframe{0, 1, 0, 0}, Keyframe{1, 5, -kInf, 0}});
    const AnimationCurve loop = WithWrap(line, WrapMode::Loop, WrapMode::Loop);
    // The span is 2 seconds, so time 2.5 runs back to 1.5 and gives 3, where looping goes to 0.5
    // and gives 1.
    const AnimationCurve ping = WithWrap(line, WrapMode::PingPong, WrapMode::PingPong);
    // The first key is at 1, so wrapping must be relative to it. Looping moves 0.5 forward by the
    // span of 2 to 2.5, and ping-pong reflects 3.5 about 3 to 2.5. Both give 1.5.
    const AnimationCurve offset = WithWrap(AnimationCurve::Linear(1, 0, 3, 2), WrapMode::Loop, WrapMode::PingPong);

    // With flat tangents a quarter of the way gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. The steep
    // curve adds its tangent 4 times 0.140625, which makes 0.71875. An empty curve gives 0, and a
    // single key gives its value at any time.
    const CurveCase cases[] = {
        {"empty", AnimationCurve(), 0.5f, 0},
        {"one key before", AnimationCurve({Keyframe{2, 7}}), -100, 7},
        {"one key after", AnimationCurve({Keyframe{2, 7}}), 100, 7},
        {"linear start", line, 0, 0},
        {"linear middle", line, 0.5f, 1},
        {"linear end", line, 2, 4},
        {"flat quarter", flat, 0.25f, 0.15625f},
        {"flat half", flat, 0.5f, 0.5f},
        {"steep quarter", steep, 0.25f, 0.71875f},
        {"long line", longLine, 1, 1},
        {"stepped out holds", steppedOut, 0.999f, 1},
        {"stepped out at right key", steppedOut, 1, 5},
        {"next segment is smooth", steppedOut, 1.5f, 4},
        {"stepped in holds", steppedIn, 0.5f, 1},
        {"stepped in at right key", steppedIn, 1, 5},
        {"clamp before", line, -1, 0},
        {"clamp after", line, 3, 4},
        {"default clamps", WithWrap(line, WrapMode::Default, WrapMode::Default), 9, 4},
        {"clamp forever", WithWrap(line, WrapMode::ClampForever, WrapMode::ClampForever), -9, 0},
        {"loop after", loop, 2.5f, 1},
        {"loop far after", loop, 6.5f, 1},
        {"loop before", loop, -0.5f, 3},
        {"pingpong after", ping, 2.5f, 3},
        {"pingpong back at start", ping, 4, 0},
        {"pingpong second pass", ping, 4.5f, 1},
        {"pingpong before", ping, -0.5f, 1},
        {"loop from a later first key", offset, 0.5f, 1.5f},
        {"pingpong from a later first key", offset, 3.5f, 1.5f},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.3f, 3},
        {"ease in out middle", AnimationCurve::EaseInOut(0, 0, 2, 10), 1, 5},
        {"ease in out quarter", AnimationCurve::EaseInOut(0, 0, 2, 10), 0.5f, 1.5625f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, NanTimeGivesNan) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    // Comparisons with NaN are false, so range checks alone would let it through to the segment
    // search. The result has to be NaN and not the value of some key.
    EXPECT_TRUE(std::isnan(line.Evaluate(std::nanf(""))));
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey({1, 10}), 0);
    EXPECT_EQ(c.AddKey({3, 30}), 1);
    // The return value is the index where the key landed: 2 goes between 1 and 3.
    EXPECT_EQ(c.AddKey({2, 20}), 1);
    EXPECT_EQ(c.AddKey({0, 0}), 0);
    EXPECT_EQ(c.AddKey({2, 99}), -1) << "a key at that time exists";
    ASSERT_EQ(c.length(), 4);
    // The refused key had the value 99, so this shows that the earlier key was kept and not
    // overwritten.
    EXPECT_EQ(c.keys[2], (Keyframe{2, 20}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.keys[static_cast<size_t>(i)].time, static_cast<float>(i));
}

TEST(AnimationCurveTest, LargestKeyTime) {
    // Without keys the answer is 0, not an error.
    EXPECT_EQ(AnimationCurve().LargestKeyTime(), 0);
    EXPECT_EQ(AnimationCurve::Linear(0.5f, 0, 2.5f, 1).LargestKeyTime(), 2.5f);
    EXPECT_EQ(AnimationCurve::Linear(3, 0, -1, 1).LargestKeyTime(), 3) << "ends given in reverse";
}

TEST(AnimationCurveTest, FactoriesWithEqualTimesMakeOneKey) {
    AnimationCurve c = AnimationCurve::Linear(1, 2, 1, 5);
    // Two keys at one time would leave a segment of length zero to divide by. The first value, 2,
    // is the one kept.
    ASSERT_EQ(c.length(), 1);
    EXPECT_EQ(c.Evaluate(0), 2);
}

TEST(WrapModeTest, NamesReadAndWrite) {
    struct NameCase {
        const char* name;
        WrapMode mode;
    };
    const NameCase cases[] = {{"Once", WrapMode::Once},
                              {"Loop", WrapMode::Loop},
                              {"PingPong", WrapMode::PingPong},
                              {"Default", WrapMode::Default},
                              {"ClampForever", WrapMode::ClampForever},
                              {"Clamp", WrapMode::Clamp}};
    for (const NameCase& c : cases) {
        WrapMode mode = WrapMode::Loop;
        ASSERT_TRUE(WrapModeFromName(c.name, mode)) << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
        WrapMode back = WrapMode::Loop;
        // Compares modes and not strings, because two names share one value and the name written
        // back need not be the one read.
        EXPECT_TRUE(WrapModeFromName(WrapModeName(mode), back));
        EXPECT_EQ(back, mode);
    }
    EXPECT_EQ(WrapMode::Once, WrapMode::Clamp);
    WrapMode mode = WrapMode::PingPong;
    EXPECT_FALSE(WrapModeFromName("loop", mode)) << "names are exact";
    EXPECT_FALSE(WrapModeFromName("", mode));
    // A failed lookup leaves the output as it was.
    EXPECT_EQ(mode, WrapMode::PingPong);
}

} // namespace
} // namespace platform
