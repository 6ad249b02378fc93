/*
 * Writes DateTime and TimeSpan values as text. For a date, ResolveFormat first turns an empty or
 * one-letter format into a full pattern, then FormatCustom walks that pattern from left to right,
 * copying literals and handing runs of equal letters to AppendField. The output string is appended
 * to throughout, and AppendFraction may also take back a dot written just before it. TimeSpan has
 * one fixed layout and uses no pattern. ResolveFormat, RepeatCount and ReadQuoted also serve the
 * exact parser, so both directions read these parts of a pattern alike.
 */
#include "platform/datetime.h"

#include "platform/text/text_internal.h"

#include <stdexcept>
#include <string>

namespace platform {

namespace {

// minDigits is a minimum and never cuts: 7 with 2 gives "07", while 2024 with 3 stays "2024". A
// minus sign is not counted in the width.
void AppendDigits(std::string& out, int64_t value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// An empty result means an unknown letter. "GMT" and "Z" in the patterns for 'r' and 'u' are
// quoted text, written whatever the kind, and 'U' does not convert the time.
std::string_view StandardPattern(char letter) {
    switch (letter) {
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
    case 'U':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'G':
        return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M':
        return "MMMM dd";
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y':
        return "yyyy MMMM";
    default:
        return {};
    }
}

void AppendOffset(std::string& out, DateTimeKind kind, int count) {
    // No zone is applied: a local date is at offset zero. "K" writes nothing for an unspecified kind.
    if (count < 0) {
        if (kind == DateTimeKind::Utc)
            out += 'Z';
        else if (kind == DateTimeKind::Local)
            out += "+00:00";
        return;
    }
    out += count == 1 ? "+0" : count == 2 ? "+00" : "+00:00";
}

} // namespace

namespace detail {

// One character is taken as a standard format, so a custom letter on its own needs a '%' before
// it. The result may be a view of the caller's text, which has to outlive its use.
std::string_view ResolveFormat(std::string_view format) {
    if (format.empty()) return StandardPattern('G');
    if (format.size() == 1) {
        const std::string_view pattern = StandardPattern(format[0]);
        if (pattern.empty())
            throw std::invalid_argument("DateTime: unknown standard format \"" + std::string(format) + "\"");
        return pattern;
    }
    return format;
}

int RepeatCount(std::string_view pattern, size_t pos) {
    size_t end = pos;
    while (end < pattern.size() && pattern[end] == pattern[pos])
        ++end;
    return static_cast<int>(end - pos);
}

// pos is at the opening quote, and the result is the index just past the closing one. Only the
// same quote character closes, and a backslash takes the next character as it is. Text is appended
// to literal, which lets FormatCustom pass its output directly.
size_t ReadQuoted(std::string_view pattern, size_t pos, std::string& literal) {
    const char quote = pattern[pos];
    size_t i = pos + 1;
    while (i < pattern.size() && pattern[i] != quote) {
        if (pattern[i] == '\\') {
            if (++i >= pattern.size()) break;
        }
        literal += pattern[i++];
    }
    if (i >= pattern.size())
        throw std::invalid_argument("DateTime: unclosed quote in format \"" + std::string(pattern) + "\"");
    return i + 1;
}

} // namespace detail

namespace {

using detail::Civil;
using detail::CivilOf;
using detail::kDayAbbreviations;
using detail::kDayNames;
using detail::kMonthAbbreviations;
using detail::kMonthNames;

// Fraction letters: "f" writes count digits of the second's fraction, "F" the same without trailing zeros.
void AppendFraction(std::string& out, int64_t fraction, char letter, int count) {
    if (count > 7) throw std::invalid_argument("DateTime: more than seven fraction letters in format");
    // Drops digits without rounding. With count 3, a fraction of 1,200,000 ticks becomes 120: "f"
    // letters write "120", and "F" letters strip the zero and write "12". 50,000 ticks becomes 5,
    // and width 3 restores the leading zeros as "005".
    int64_t digits = fraction;
    for (int k = count; k < 7; ++k)
        digits /= 10;
    if (letter == 'f') {
        AppendDigits(out, digits, count);
        return;
    }
    int width = count;
    while (width > 0 && digits % 10 == 0) {
        digits /= 10;
        --width;
    }
    if (width > 0)
        AppendDigits(out, digits, width);
    else if (!out.empty() && out.back() == '.')
        out.pop_back(); // "ss.FFF" on a whole second writes no dot
}

// Writes the run of count pattern letters ch.
void AppendField(const DateTime& value, const Civil& c, char ch, int count, std::string& out) {
    // For days and months, one or two letters write a number, three the short name and more the
    // full name. Longer runs of clock letters are treated as two.
    switch (ch) {
    case 'd':
        if (count <= 2)
            AppendDigits(out, c.day, count);
        else
            out += (count == 3 ? kDayAbbreviations : kDayNames)[static_cast<int>(value.DayOfWeek())];
        break;
    case 'M':
        if (count <= 2)
            AppendDigits(out, c.month, count);
        else
            out += (count == 3 ? kMonthAbbreviations : kMonthNames)[c.month - 1];
        break;
    case 'y':
        // One or two letters keep the last two digits: 2005 gives "5" for "y" and "05" for "yy".
        AppendDigits(out, count <= 2 ? c.year % 100 : c.year, count);
        break;
    case 'h': {
        // Hours 0 and 12 both have remainder 0 and are written as 12.
        const int h12 = value.Hour() % 12;
        AppendDigits(out, h12 == 0 ? 12 : h12, count > 2 ? 2 : count);
        break;
    }
    case 'H':
        AppendDigits(out, value.Hour(), count > 2 ? 2 : count);
        break;
    case 'm':
        AppendDigits(out, value.Minute(), count > 2 ? 2 : count);
        break;
    case 's':
        AppendDigits(out, value.Second(), count > 2 ? 2 : count);
        break;
    case 'f':
    case 'F':
        AppendFraction(out, value.Ticks() % TicksPerSecond, ch, count);
        break;
    case 't': {
        const std::string_view designator = value.Hour() < 12 ? "AM" : "PM";
        out += count == 1 ? designator.substr(0, 1) : designator;
        break;
    }
    case 'g':
        out += "A.D.";
        break;
    case 'K':
        AppendOffset(out, value.Kind(), -1);
        break;
    case 'z':
        AppendOffset(out, value.Kind(), count > 3 ? 3 : count);
        break;
    default:
        break;
    }
}

void FormatCustom(const DateTime& value, std::string_view pattern, std::string& out) {
    const Civil c = CivilOf(value.Ticks());
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            i = detail::ReadQuoted(pattern, i, out);
            continue;
        }
        if (ch == '\\') {
            if (i + 1 >= pattern.size()) throw std::invalid_argument("DateTime: format ends with '\\'");
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (ch == '%') {
            // "%d" is the custom letter d on its own.
            if (i + 1 >= pattern.size() || pattern[i + 1] == '%')
                throw std::invalid_argument("DateTime: bad '%' in format \"" + std::string(pattern) + "\"");
            ++i;
            // Exactly one letter is formatted, even if the same letter follows. It is not another
            // '%', so the recursion goes one level deep.
            const int n = 1;
            FormatCustom(value, pattern.substr(i, n), out);
            i += n;
            continue;
        }
        if (!detail::IsPatternLetter(ch)) {
            out += ch; // ':' and '/' are the invariant separators themselves
            ++i;
            continue;
        }
        const int count = detail::RepeatCount(pattern, i);
        i += count;
        AppendField(value, c, ch, count, out);
    }
}

} // namespace

std::string TimeSpan::ToString() const {
    std::string out;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit
    // int64_t.
    const uint64_t magnitude = m_ticks < 0 ? 0 - static_cast<uint64_t>(m_ticks) : static_cast<uint64_t>(m_ticks);
    if (m_ticks < 0) out += '-';
    const uint64_t days = magnitude / TicksPerDay;
    const auto time = static_cast<int64_t>(magnitude % TicksPerDay);
    // Days appear only when there are some, so minus 36.5 hours is written "-1.12:30:00".
    if (days > 0) {
        out += std::to_string(days);
        out += '.';
    }
    AppendDigits(out, time / TicksPerHour, 2);
    out += ':';
    AppendDigits(out, time / TicksPerMinute % 60, 2);
    out += ':';
    AppendDigits(out, time / TicksPerSecond % 60, 2);
    // A fraction has all seven digits, so half a second ends in ".5000000"; a whole second has
    // none.
    if (const int64_t fraction = time % TicksPerSecond; fraction != 0) {
        out += '.';
        AppendDigits(out, fraction, 7);
    }
    return out;
}

std::string DateTime::ToString() const {
    return ToString("G");
}

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    FormatCustom(*this, detail::ResolveFormat(format), out);
    return out;
}

} // namespace platform
