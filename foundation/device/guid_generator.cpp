/*
 * Draws 16 random bytes, stamps the version and variant bits into them and writes them as
 * hexadecimal text; Generate keeps one such text in the component.
 */
#include "foundation/device/guid_generator.h"

#include <array>
#include <cstdint>
#include <random>

std::string CGuidGenerator::NewGuid() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // One 32-bit draw fills four bytes, lowest first: 0x11223344 gives 44 33 22 11.
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // Must precede the formatting below; only the high digit changes, so 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // 32 digits plus 4 hyphens.
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

void CGuidGenerator::Generate() {
    // Replaces any earlier GUID.
    m_GUID = NewGuid();
}

void RegisterGuidGeneratorTypes(platform::TypeRegistry& reg) {
    reg.type<CGuidGenerator>("CGuidGenerator")
        .field("m_GUID", &CGuidGenerator::m_GUID)
        .method<&CGuidGenerator::Generate>("Generate");
}
