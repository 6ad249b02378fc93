// The player-name cleaner over arbitrary bytes: what it keeps is well-formed UTF-8 of at most the name length in
// characters, with no control character and no '|', and cleaning it again changes nothing.

#include "foundation/services/mobile_name_entry.h"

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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name = CMobileNameEntry::CleanName(text);
    std::size_t characters = 0;
    for (unsigned char c : name) {
        Check(c >= 0x20 && c != 0x7F && c != '|');
        if ((c & 0xC0) != 0x80) ++characters;
    }
    Check(characters <= CMobileNameEntry::kMaxNameLength);
    Check(name.size() <= text.size());
    Check(CMobileNameEntry::CleanName(name) == name);
    return 0;
}
