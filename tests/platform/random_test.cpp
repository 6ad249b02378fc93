/*
 * Checks two generators: RandomGenerator, whose state can be read, set and replayed, and
 * SeededRandom, which is judged by its draws alone. The tests either pin exact outputs from known
 * states or draw many times from a fixed seed and check ranges and coverage, so reruns see the
 * same numbers. State advances with the draws, which is why tests that need one exact draw set the
 * state again before it. The two classes differ on reversed integer bounds: RandomGenerator
 * returns the first bound, while SeededRandom throws.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// --- RandomGenerator ------------------------------------------------------------

TEST(RandomGeneratorTest, IsMarsagliasXorshift128) {
    // The published reference state and its first outputs.
    RandomGenerator g;
    g.setState({123456789, 362436069, 521288629, 88675123});
    EXPECT_EQ(g.NextUInt(), 3701687786u);
    EXPECT_EQ(g.NextUInt(), 458299110u);
    EXPECT_EQ(g.NextUInt(), 2500872618u);
}

TEST(RandomGeneratorTest, SeedsGiveDistinctNonZeroStates) {
    std::vector<int32_t> seeds = {0, 1, -1, 2, 1812433253, INT_MIN, INT_MAX};
    std::vector<RandomState> states;
    for (int32_t seed : seeds) {
        RandomGenerator g(seed);
        RandomState s = g.state();
        // Seed 0 is the case at risk: xorshift maps an all-zero state to itself and would return 0
        // for ever, so the words after s0 must not all be zero.
        EXPECT_NE(s, RandomState{}) << "seed " << seed;
        EXPECT_EQ(s.s0, seed);
        for (const RandomState& earlier : states)
            EXPECT_NE(s, earlier) << "seed " << seed;
        states.push_back(s);
    }
    RandomGenerator a(42);
    RandomGenerator b;
    b.InitState(42);
    EXPECT_EQ(a.state(), b.state());
}

TEST(RandomGeneratorTest, RestoredStateReplaysEveryKindOfDraw) {
    RandomGenerator g(7);
    for (int i = 0; i < 10; ++i)
        g.NextUInt();
    RandomState saved = g.state();
    // Collects 150 values of three kinds as doubles, which hold every int and float exactly, so
    // the comparison at the end needs no tolerance.
    auto draw = [&g] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(g.value());
            out.push_back(g.Range(-3, 9));
            out.push_back(g.Range(-1.5f, 2.5f));
        }
        return out;
    };
    std::vector<double> first = draw();
    g.InitState(99); // disturb
    g.NextUInt();
    g.setState(saved);
    EXPECT_EQ(g.state(), saved);
    EXPECT_EQ(draw(), first);
}

TEST(RandomGeneratorTest, IntRangeExcludesMaxAndCoversTheRest) {
    RandomGenerator g(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = g.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // With five values and 2000 draws, the odds of missing one by chance are about 0.8 to the
    // power 2000, so an absent value means a wrong range.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(g.Range(4, 5), 4);
}

TEST(RandomGeneratorTest, IntRangeReturnsMinWhenEmptyOrReversed) {
    RandomGenerator g(3);
    RandomState before = g.state();
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, -10), 5);
    EXPECT_EQ(g.state(), before) << "an empty range draws nothing";
}

TEST(RandomGeneratorTest, IntRangeSpanningTheWholeTypeDoesNotOverflow) {
    RandomGenerator g(11);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range is 2^32 - 1, more than an int can hold, so max - min must not be
        // computed as an int.
        int v = g.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomGeneratorTest, ValueAndFloatRangeIncludeBothEnds) {
    RandomGenerator g;
    // States whose next draw has all 23 low bits set, and none of them.
    const RandomState top{0, 0, 0, 0x7FFFF0};
    // s0 and s3 are both zero, so the draw is 0; s1 = 1 keeps the state from being all zero.
    const RandomState bottom{0, 1, 0, 0};
    // With s0 = 0 the draw is s3 ^ (s3 >> 19). 0x7FFFF0 >> 19 is 0xF, which fills the four low
    // bits and gives 0x7FFFFF.
    g.setState(top);
    EXPECT_EQ(g.value(), 1.0f);
    g.setState(top);
    EXPECT_EQ(g.Range(1.0f, 2.0f), 2.0f);
    g.setState(top);
    EXPECT_EQ(g.Range(2.0f, 1.0f), 1.0f) << "reversed bounds: min + (max - min) * 1";
    g.setState(bottom);
    EXPECT_EQ(g.value(), 0.0f);
    g.setState(bottom);
    EXPECT_EQ(g.Range(1.0f, 2.0f), 1.0f);

    // Here min + (max - min) rounds past max.
    g.setState(top);
    EXPECT_LE(g.Range(-0.315100014f, 0.46330002f), 0.46330002f);
}

TEST(RandomGeneratorTest, FloatRangeStaysInsideAndSpreads) {
    RandomGenerator g(5);
    float lowest = 10;
    float highest = -10;
    for (int i = 0; i < 5000; ++i) {
        float v = g.Range(-1.0f, 3.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Each end band of 0.01 is 1/400 of the width of 4, so 5000 draws put about 12 values in it.
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 2.99f);
}

// --- SeededRandom ---------------------------------------------------------------

std::vector<int> Draws(SeededRandom r, int count) {
    // r was passed by value: the draws advance a copy, and the result depends on the seed alone.
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(r.Next());
    return out;
}

TEST(SeededRandomTest, EqualSeedsGiveEqualSequences) {
    EXPECT_EQ(Draws(SeededRandom(12345), 200), Draws(SeededRandom(12345), 200));
    EXPECT_NE(Draws(SeededRandom(12345), 20), Draws(SeededRandom(12346), 20));
    EXPECT_NE(Draws(SeededRandom(0), 20), Draws(SeededRandom(1), 20));
}

TEST(SeededRandomTest, NegativeSeedsUseTheirAbsoluteValue) {
    EXPECT_EQ(Draws(SeededRandom(-77), 20), Draws(SeededRandom(77), 20));
    // The absolute value of INT_MIN does not fit in an int, so that seed has to act as INT_MAX.
    EXPECT_EQ(Draws(SeededRandom(INT_MIN), 20), Draws(SeededRandom(INT_MAX), 20));
}

TEST(SeededRandomTest, DrawsStayInTheirRanges) {
    // Seeds on both sides of the seeding constant and at the extremes.
    for (int seed : {0, 1, 161803398, 161803399, INT_MAX}) {
        SeededRandom r(seed);
        for (int i = 0; i < 2000; ++i) {
            int n = r.Next();
            ASSERT_GE(n, 0);
            ASSERT_LT(n, INT_MAX);
            double d = r.NextDouble();
            ASSERT_GE(d, 0.0);
            ASSERT_LT(d, 1.0);
            int m = r.Next(7);
            ASSERT_GE(m, 0);
            ASSERT_LT(m, 7);
            int k = r.Next(-5, 5);
            ASSERT_GE(k, -5);
            ASSERT_LT(k, 5);
            int w = r.Next(INT_MIN, INT_MAX);
            // There is no lower check because no int is below INT_MIN.
            ASSERT_LT(w, INT_MAX);
        }
    }
}

TEST(SeededRandomTest, SmallRangesAreCoveredEvenly) {
    SeededRandom r(2024);
    std::vector<int> counts(10);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        ++counts[static_cast<size_t>(r.Next(10))];
        sum += r.NextDouble();
    }
    for (int c : counts) {
        // Each value is expected 2000 times and must come up more than 1800 and fewer than 2200
        // times. The standard deviation is about 42, so chance alone hardly reaches either limit.
        EXPECT_GT(c, n / 10 * 0.9);
        EXPECT_LT(c, n / 10 * 1.1);
    }
    EXPECT_NEAR(sum / n, 0.5, 0.02);
}

TEST(SeededRandomTest, WideRangeReachesBothSigns) {
    SeededRandom r(9);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        int v = r.Next(INT_MIN, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(SeededRandomTest, EmptyRangesAndBadBounds) {
    SeededRandom r(1);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(3, 3), 3);
    EXPECT_EQ(r.Next(INT_MIN, INT_MIN), INT_MIN);
    EXPECT_THROW(r.Next(-1), std::out_of_range);
    EXPECT_THROW(r.Next(4, 3), std::out_of_range);
}

} // namespace
} // namespace platform
