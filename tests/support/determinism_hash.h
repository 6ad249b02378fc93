#pragma once
// The hash the determinism tests compare with their committed constants: 64-bit FNV-1a over the numbers a run ends
// with, so that one changed bit anywhere changes it.

#include <cstdint>
#include <cstring>

namespace pegfall::testing {

class DeterminismHash {
public:
    /// Mixes a whole number in one step (xor, then multiply by the FNV prime).
    void Mix(std::int64_t value) {
        m_hash ^= static_cast<std::uint64_t>(value);
        m_hash *= kPrime;
    }
    /// Mixes the four bytes of a float's bit pattern one at a time, lowest first.
    void MixBits(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
            m_hash = (m_hash ^ ((bits >> (8 * i)) & 0xFF)) * kPrime;
    }
    std::uint64_t value() const noexcept { return m_hash; }

private:
    static constexpr std::uint64_t kOffsetBasis = 1469598103934665603ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t m_hash = kOffsetBasis;
};

} // namespace pegfall::testing
