#pragma once
// Random numbers: the engine's uniform generator (one per world, state can be saved and restored) and
// seeded generator objects for code that builds its own.

#include <array>
#include <cstdint>

namespace platform {

/// The four words of the engine generator. Saving a state and setting it back replays the same draws.
struct RandomState {
    int32_t s0 = 0;
    int32_t s1 = 0;
    int32_t s2 = 0;
    int32_t s3 = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

/// The engine's uniform generator: Marsaglia's xorshift128 over four 32-bit words.
///
/// Deterministic: after setState(s) the generator returns exactly the draws it returned the last time its
/// state was s, whatever happened in between. A default-constructed generator is seeded with 0.
class RandomGenerator {
public:
    RandomGenerator() { InitState(0); }
    explicit RandomGenerator(int32_t seed) { InitState(seed); }

    /// Seeds the generator: s0 = seed, then each word is the previous one times 1812433253 plus 1 (mod 2^32).
    /// Every seed gives a distinct state, and never the all-zero state xorshift cannot leave.
    void InitState(int32_t seed);

    RandomState state() const;
    void setState(RandomState state);

    /// The next raw 32-bit draw.
    uint32_t NextUInt();
    /// A float in [0, 1], both ends included (23 bits of the draw).
    float value();
    /// min + (max - min) * value(): both ends included, either order of the bounds. The result is kept
    /// within the bounds where float rounding would step one unit past the upper one.
    float Range(float min, float max);
    /// An integer in [min, max), max excluded; min when max <= min.
    int Range(int min, int max);

private:
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    uint32_t m_z = 0;
    uint32_t m_w = 0;
};

/// A seeded generator object: Knuth's subtractive generator, X[n] = (X[n-55] - X[n-24]) mod (2^31 - 1),
/// over a 55-word table filled from the seed. Equal seeds give equal sequences.
class SeededRandom {
public:
    /// Negative seeds use their absolute value; INT_MIN is taken as INT_MAX.
    explicit SeededRandom(int seed);

    /// An integer in [0, INT_MAX).
    int Next();
    /// An integer in [0, maxExclusive); 0 when maxExclusive is 0. Throws std::out_of_range when negative.
    int Next(int maxExclusive);
    /// An integer in [minInclusive, maxExclusive); minInclusive when both are equal. Throws std::out_of_range
    /// when minInclusive > maxExclusive. Spans wider than INT_MAX are drawn from two table words.
    int Next(int minInclusive, int maxExclusive);
    /// A double in [0, 1).
    double NextDouble();

private:
    int32_t Sample();

    std::array<int32_t, 55> m_table{};
    int m_older = 0;   // index of X[n-55]
    int m_younger = 0; // index of X[n-24]
};

} // namespace platform
