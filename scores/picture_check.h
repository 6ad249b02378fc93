#pragma once
// The check a downloaded profile picture passes before it is decoded: its size, a PNG or JPEG signature, and image
// dimensions read from the file's own header.

#include <cstddef>
#include <string>
#include <string_view>

namespace ProfilePictures {

/// Bytes; a longer picture is refused.
inline constexpr std::size_t kMaxPictureBytes = 1 << 20;
/// Pixels; a wider or taller picture is refused.
inline constexpr int kMaxPictureSide = 1024;

/// What the header of a picture says.
struct PictureHeader {
    enum class Kind { None, Png, Jpeg };
    Kind kind = Kind::None;
    /// Pixels.
    int width = 0;
    int height = 0;
};

/// Reads the header of PNG or JPEG bytes without decoding the pixels; Kind::None when the bytes carry neither
/// signature or their header is cut short or malformed.
PictureHeader ReadPictureHeader(std::string_view bytes);

/// "" when the bytes may be decoded: at most kMaxPictureBytes, a PNG or JPEG header, and both sides 1 to
/// kMaxPictureSide pixels. Else why not: "too large", "no image", "image too big".
std::string CheckPicture(std::string_view bytes);

} // namespace ProfilePictures
