#pragma once
// The text room: what the date files share (the calendar's day arithmetic, the culture's names and the language of
// date patterns). Only the platform and its tests include it.

#include "platform/datetime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// ---- The invariant culture's names -----------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
inline constexpr std::array<std::string_view, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                                 "May",       "June",     "July",     "August",
                                                                 "September", "October",  "November", "December"};
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---- Calendar arithmetic (datetime.cpp) ------------------------------------------------------------------------

/// A day of the calendar.
struct Civil {
    int year;
    int month;
    int day;
    int dayOfYear; ///< 0-based
};

/// Days from 0001-01-01 to the date, or nothing when the year, month or day is out of range.
std::optional<int64_t> DateToDays(int year, int month, int day);
/// The date of a day number (days since 0001-01-01, 0 .. the last day of 9999).
Civil DaysToCivil(int64_t days);
/// The date of a DateTime's ticks.
Civil CivilOf(int64_t ticks);

// ---- Date patterns (datetime_format.cpp) -----------------------------------------------------------------------

/// The pattern a format stands for: "" is the general date, one letter a standard format, anything else custom.
/// Throws std::invalid_argument for an unknown one-letter format.
std::string_view ResolveFormat(std::string_view format);
/// How many times the character at pos repeats from there.
int RepeatCount(std::string_view pattern, size_t pos);
/// Appends the quoted literal that starts at the quote at pos and returns the index after the closing quote. Throws
/// std::invalid_argument for an unclosed quote.
size_t ReadQuoted(std::string_view pattern, size_t pos, std::string& literal);

/// The letters that stand for a part of a date in a custom pattern; any other character is written as it is.
constexpr bool IsPatternLetter(char c) {
    switch (c) {
    case 'd':
    case 'M':
    case 'y':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'f':
    case 'F':
    case 't':
    case 'g':
    case 'K':
    case 'z':
        return true;
    default:
        return false;
    }
}

} // namespace platform::detail
