#include "platform/random.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace platform {

// --- RandomGenerator ------------------------------------------------------------

void RandomGenerator::InitState(int32_t seed) {
    constexpr uint32_t kMultiplier = 1812433253u;
    m_x = static_cast<uint32_t>(seed);
    m_y = m_x * kMultiplier + 1u;
    m_z = m_y * kMultiplier + 1u;
    m_w = m_z * kMultiplier + 1u;
}

RandomState RandomGenerator::state() const {
    return {static_cast<int32_t>(m_x), static_cast<int32_t>(m_y), static_cast<int32_t>(m_z), static_cast<int32_t>(m_w)};
}

void RandomGenerator::setState(RandomState state) {
    m_x = static_cast<uint32_t>(state.s0);
    m_y = static_cast<uint32_t>(state.s1);
    m_z = static_cast<uint32_t>(state.s2);
    m_w = static_cast<uint32_t>(state.s3);
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    return m_w;
}

float RandomGenerator::value() {
    constexpr uint32_t kMask = 0x7FFFFFu;
    return static_cast<float>(NextUInt() & kMask) / static_cast<float>(kMask);
}

float RandomGenerator::Range(float min, float max) {
    float t = value();
    float result = min + (max - min) * t;
    // Rounding of (max - min) can land one unit outside the bounds; keep the inclusive promise.
    float lo = std::min(min, max);
    float hi = std::max(min, max);
    if (result < lo) return lo;
    if (result > hi) return hi;
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(NextUInt() % span));
}

// --- SeededRandom ---------------------------------------------------------------

namespace {

constexpr int32_t kModulus = INT_MAX;    // draws lie in [0, 2^31 - 1)
constexpr int32_t kSeedBase = 161803398; // digits of the golden ratio, the textbook's seeding constant
constexpr int kTableSize = 55;
constexpr int kShortLag = 24;

int32_t SubtractMod(int32_t a, int32_t b) {
    int32_t d = a - b; // both in [0, kModulus): no overflow
    return d < 0 ? d + kModulus : d;
}

} // namespace

SeededRandom::SeededRandom(int seed) {
    int32_t s = seed == INT_MIN ? INT_MAX : (seed < 0 ? -seed : seed);
    // Spread the seed over the table in the order 21, 42, 8, ... (21 is prime to 55), each word the
    // difference of the two before it, then mix the table four times with the generator's own rule.
    int32_t previous = SubtractMod(kSeedBase % kModulus, s % kModulus);
    m_table[kTableSize - 1] = previous;
    int32_t next = 1;
    for (int i = 1; i < kTableSize; ++i) {
        int index = (21 * i) % kTableSize - 1;
        m_table[index] = next;
        next = SubtractMod(previous, next);
        previous = m_table[index];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < kTableSize; ++i)
            m_table[i] = SubtractMod(m_table[i], m_table[(i + kTableSize - kShortLag) % kTableSize]);
    }
    m_older = 0;
    m_younger = kTableSize - kShortLag;
}

int32_t SeededRandom::Sample() {
    int32_t value = SubtractMod(m_table[m_older], m_table[m_younger]);
    m_table[m_older] = value;
    m_older = (m_older + 1) % kTableSize;
    m_younger = (m_younger + 1) % kTableSize;
    return value;
}

int SeededRandom::Next() {
    return Sample();
}

double SeededRandom::NextDouble() {
    return Sample() * (1.0 / kModulus);
}

int SeededRandom::Next(int maxExclusive) {
    if (maxExclusive < 0)
        throw std::out_of_range("SeededRandom::Next: maxExclusive " + std::to_string(maxExclusive) + " is negative");
    return static_cast<int>(NextDouble() * maxExclusive);
}

int SeededRandom::Next(int minInclusive, int maxExclusive) {
    if (minInclusive > maxExclusive)
        throw std::out_of_range("SeededRandom::Next: minInclusive " + std::to_string(minInclusive) +
                                " is greater than maxExclusive " + std::to_string(maxExclusive));
    int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
    if (span <= INT_MAX)
        return static_cast<int>(minInclusive + static_cast<int64_t>(NextDouble() * static_cast<double>(span)));
    // Wider than one draw: combine two into [0, kModulus^2), far above the span, so the skew is below 2^-29.
    uint64_t high = static_cast<uint64_t>(Sample());
    uint64_t low = static_cast<uint64_t>(Sample());
    uint64_t combined = high * static_cast<uint64_t>(kModulus) + low;
    return static_cast<int>(minInclusive + static_cast<int64_t>(combined % static_cast<uint64_t>(span)));
}

} // namespace platform
