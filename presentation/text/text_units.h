#pragma once
// Texts of the labels and font libraries are UTF-8; a letter of a font is one UTF-16 code unit, and a label lays out
// and draws one quad per code unit. These helpers turn the one into the other.

#include <string>
#include <string_view>

namespace marlint::UI::TextUnits {

/// The UTF-16 code units of UTF-8 text. A character beyond the Basic Multilingual Plane becomes a surrogate pair; a
/// byte that starts no valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

/// UTF-8 text of UTF-16 code units. A surrogate pair becomes its character; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view units);

/// The UTF-8 text of one code unit (U+FFFD for a lone surrogate).
std::string ToUtf8(char16_t unit);

/// The first code unit of UTF-8 text; -1 for an empty text.
int FirstUnit(std::string_view text);

} // namespace marlint::UI::TextUnits
