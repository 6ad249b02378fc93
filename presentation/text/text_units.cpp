/*
 * Converts between UTF-8 and UTF-16 code units, putting U+FFFD in place of malformed input instead
 * of failing. FromUtf8 decodes one sequence at a time to a code point, which AppendUnits writes as
 * one or two units; ToUtf8 goes the other way, joining surrogate pairs before AppendUtf8 encodes
 * them. FirstUnit runs FromUtf8 on the leading bytes alone. No state is kept between calls.
 */
#include "presentation/text/text_units.h"

#include <algorithm>
#include <cstdint>

namespace marlint::UI::TextUnits {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate. For example 0x1F600 less 0x10000 is
// 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
void AppendUnits(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

// Each further byte carries six bits: 0xE9 ("é") becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsSurrogate(char32_t code) {
    return code >= 0xD800 && code <= 0xDFFF;
}

} // namespace

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound, since no sequence gives more units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int length = 0;
        char32_t code = 0;
        // The least code point that needs this many bytes; it rejects overlong forms such as C0
        // 80, which would decode to 0.
        char32_t smallest = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        }
        // The length stays 0 for a stray continuation byte or a lead of 0xF8 and above. The bounds
        // test must precede the loop, which reads ahead without checking.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid && (code < smallest || code > 0x10FFFF || IsSurrogate(code))) valid = false;
        if (!valid) {
            out += static_cast<char16_t>(kReplacement);
            // Only one byte is skipped, so a good character after a broken lead survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUnits(out, code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses AppendUnits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // increment below steps over the second half.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, IsSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}

std::string ToUtf8(char16_t unit) {
    return ToUtf8(std::u16string_view(&unit, 1));
}

// A character beyond 0xFFFF yields its high surrogate, and a malformed start yields 0xFFFD. The
// int result keeps -1 apart from every real unit.
int FirstUnit(std::string_view text) {
    if (text.empty()) return -1;
    // Only the first character is decoded.
    std::size_t length = 1;
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    const std::u16string units = FromUtf8(text.substr(0, std::min(length, text.size())));
    return units.empty() ? -1 : static_cast<int>(units.front());
}

} // namespace marlint::UI::TextUnits
