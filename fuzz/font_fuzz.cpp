// The bitmap-font description reader over arbitrary bytes: every font the library text declares is read. A refused
// text must throw what the reader says it throws (std::runtime_error, std::invalid_argument, std::out_of_range);
// anything else that escapes, and every fault the sanitizers see, is a finding.

#include "presentation/text/font_library.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

/// More fonts than any library holds; a text declaring thousands still reads only these.
constexpr int kMaxFonts = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int fonts = 0;
    try {
        marlint::UI::CBaseFontLibraryData probe;
        probe.LoadXmlDataFile(text);
        fonts = probe.FontCount();
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (int id = 0; id < fonts && id < kMaxFonts; ++id) {
        marlint::UI::CBaseFontLibraryData library;
        try {
            library.LoadFontDataFromXml(text, id, true);
        } catch (const std::runtime_error&) {
            continue;
        } catch (const std::invalid_argument&) {
            continue;
        } catch (const std::out_of_range&) {
            continue;
        }
        for (const auto& letter : library.m_LetterData)
            (void)library.FindLetter(letter->m_Code);
    }
    return 0;
}
