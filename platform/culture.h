#pragma once
// Numbers and letter case in the game's one fixed culture: dot decimals, comma grouping, "-" for negatives,
// "NaN", "Infinity" and "-Infinity". Nothing here reads or changes the C locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// --- Writing numbers ------------------------------------------------------------

/// A float's default text: the shortest digits that read back to the same float, laid out as "1", "0.5",
/// "-2.25", "16777216"; scientific with an upper-case E, a sign and at least two exponent digits ("1E+20",
/// "1E-05") when the value is 1e9 or more or below 1e-4. Negative zero is "-0".
std::string FormatFloat(float value);
/// A double's default text, as FormatFloat with the scientific form from 1e17 on.
std::string FormatDouble(double value);

/// Formats a number by a format text:
///  - "" and "G", "R" (any letter case): the default text (FormatFloat / FormatDouble / plain decimal);
///  - "N<n>": n decimals (2 when n is left out) with ',' between thousands: "N2" of 1234.5 is "1,234.50";
///  - "F<n>": n decimals (2 when left out), no grouping;
///  - "D<n>": integers only, at least n digits, zero padded ("D3" of -7 is "-007");
///  - patterns of '0' (a digit always shown), '#' (a digit shown when significant), one '.' and ','
///    between integer digits for grouping: "0", "0.0", "0.00", "0.", "00", "0000000", "#,##0", "0.0#".
/// n is 0 to 99. Midpoints round away from zero. "N" and "F" round the exact binary value, and keep the
/// sign of a negative value that rounds to zero ("-0.00"); patterns first take the value to 15 significant
/// digits (7 for a float), as the runtime the game was written for does, and print no sign for a zero result.
/// NaN and infinities print as in FormatFloat whatever the format. Any other format, "D" for a float or a
/// double, and pattern characters beyond those listed throw std::invalid_argument.
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatNumber(std::int64_t value, std::string_view format);
inline std::string FormatNumber(int value, std::string_view format) {
    return FormatNumber(static_cast<std::int64_t>(value), format);
}

// --- Reading numbers ------------------------------------------------------------

/// Reads a floating-point number: surrounding white space, an optional '+' or '-', digits with ','
/// allowed between digits of the integer part ("1,234.5"), an optional '.' and fraction, an optional
/// exponent ("2.5e-3"); or "Infinity", "NaN" in any letter case, with an optional sign. The result is the
/// nearest float; values too small for a float give zero. False (and `out` unchanged) for any other text
/// and for values too large for a float.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);
/// Reads a decimal integer: surrounding white space and an optional '+' or '-' only. False (and `out`
/// unchanged) for other texts and for values outside the type.
bool TryParseInt(std::string_view text, int& out);
bool TryParseInt64(std::string_view text, std::int64_t& out);

/// The throwing forms: std::invalid_argument naming the text when it is not a number, std::out_of_range
/// when it is one that does not fit.
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);
int ParseInt(std::string_view text);
std::int64_t ParseInt64(std::string_view text);

// --- Letter case ----------------------------------------------------------------
// ASCII letters fold; every other byte, UTF-8 sequences included, passes through unchanged.

std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// True when `needle` occurs in `haystack` ignoring case; an empty needle is always found.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle);

} // namespace platform
