// The profile picture check over arbitrary bytes. A picture it lets through has a PNG or JPEG header with both sides
// within the limit, and the check agrees with the header it reads.

#include "scores/picture_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ProfilePictures;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PictureHeader header = ReadPictureHeader(bytes);
    const std::string refused = CheckPicture(bytes);
    if (refused.empty()) {
        Check(header.kind != PictureHeader::Kind::None);
        Check(header.width >= 1 && header.width <= kMaxPictureSide);
        Check(header.height >= 1 && header.height <= kMaxPictureSide);
        Check(size <= kMaxPictureBytes);
    } else {
        Check(refused == "too large" || refused == "no image" || refused == "image too big");
    }
    return 0;
}
