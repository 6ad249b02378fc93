#include "scores/picture_check.h"

#include <cstdint>

namespace ProfilePictures {

namespace {

std::uint32_t Big32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint32_t Big16(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) << 8) |
           static_cast<std::uint8_t>(bytes[at + 1]);
}

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

int ClampSide(std::uint32_t side) {
    // Sides beyond an int's range read as the largest int: still refused as too big.
    return side > 0x7fffffffu ? 0x7fffffff : static_cast<int>(side);
}

/// The signature, then the IHDR chunk first: its length 13, its name, width and height.
PictureHeader ReadPng(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature) return {};
    if (Big32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return {};
    return {PictureHeader::Kind::Png, ClampSide(Big32(bytes, 16)), ClampSide(Big32(bytes, 20))};
}

/// Start of frame markers: C0..CF without C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding).
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// The segments after the start-of-image marker up to the first start of frame, which holds height and width.
PictureHeader ReadJpeg(std::string_view bytes) {
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8 || Byte(bytes, 2) != 0xFF) return {};
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return {};
        while (at < bytes.size() && Byte(bytes, at) == 0xFF)
            ++at; // fill bytes
        if (at >= bytes.size()) return {};
        const std::uint8_t marker = Byte(bytes, at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA) return {};                    // image data before any frame header
        if (at + 2 > bytes.size()) return {};
        const std::uint32_t length = Big16(bytes, at);
        if (length < 2 || at + length > bytes.size()) return {};
        if (IsStartOfFrame(marker)) {
            if (length < 7) return {};
            return {PictureHeader::Kind::Jpeg, static_cast<int>(Big16(bytes, at + 5)),
                    static_cast<int>(Big16(bytes, at + 3))};
        }
        at += length;
    }
    return {};
}

} // namespace

PictureHeader ReadPictureHeader(std::string_view bytes) {
    if (PictureHeader png = ReadPng(bytes); png.kind != PictureHeader::Kind::None) return png;
    return ReadJpeg(bytes);
}

std::string CheckPicture(std::string_view bytes) {
    if (bytes.size() > kMaxPictureBytes) return "too large";
    const PictureHeader header = ReadPictureHeader(bytes);
    if (header.kind == PictureHeader::Kind::None) return "no image";
    if (header.width < 1 || header.height < 1) return "no image";
    if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) return "image too big";
    return {};
}

} // namespace ProfilePictures
