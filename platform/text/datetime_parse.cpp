/*
 * Reads dates from text, either in two built-in forms or by a caller's pattern. A Scanner moves
 * through the text; the fixed forms fill a Parts directly, while an exact parse collects
 * ExactFields and settles the hour before filling one. Both paths end in Assemble, which checks
 * the ranges, subtracts the offset and builds the date. Text that does not match gives false, and
 * the result is written only on success. Malformed patterns throw inside the exact parser, and
 * TryParseExact turns that into false.
 */
#include "platform/datetime.h"

#include "platform/text/text_internal.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

using detail::DateToDays;
using detail::IsPatternLetter;
using detail::kDayAbbreviations;
using detail::kDayNames;
using detail::kMonthAbbreviations;
using detail::kMonthNames;
using detail::ReadQuoted;
using detail::RepeatCount;

constexpr int kTwoDigitYearMax = 2029;

// Expects 0 to 99 and picks the century so that the year is at most kTwoDigitYearMax: 29 becomes
// 2029 and 30 becomes 1930.
int ToFourDigitYear(int year) {
    const int century = kTwoDigitYearMax / 100 - (year > kTwoDigitYearMax % 100 ? 1 : 0);
    return century * 100 + year;
}

// Handles ASCII only, so the outcome does not depend on the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Holds a view, so the text must outlive it. Take and TakeWord leave pos alone when they fail, but
// Digits and Offset may already have moved it; after such a failure the parse has to be given up.
struct Scanner {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c) {
        // At the end nothing matches, not even a NUL in the pattern (Peek's stand-in for the end).
        if (AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    // Between minDigits and maxDigits decimal digits (greedy up to maxDigits).
    bool Digits(int minDigits, int maxDigits, int& value, int* taken = nullptr) {
        // With minDigits 0, finding no digit succeeds with value 0, which the "F" letters need.
        // taken is set even on failure and counts leading zeros, so callers can tell "05" from
        // "5".
        int n = 0;
        int64_t v = 0;
        bool tooLarge = false;
        while (n < maxDigits && IsDigit(Peek())) {
            v = v * 10 + (text[pos++] - '0');
            // A field past any date's range (a format can ask for dozens of digits) is no date; stop before overflow.
            if (v > std::numeric_limits<int>::max() / 10) {
                tooLarge = true;
                v = 0;
            }
            ++n;
        }
        if (taken) *taken = n;
        if (n < minDigits || tooLarge) return false;
        value = static_cast<int>(v);
        return true;
    }
    bool SkipBlanks() {
        const size_t start = pos;
        while (!AtEnd() && IsBlank(text[pos]))
            ++pos;
        return pos > start;
    }
    // Matches a word without case.
    bool TakeWord(std::string_view word) {
        // Testing pos first keeps the unsigned subtraction from wrapping.
        if (pos > text.size() || text.size() - pos < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (Lower(text[pos + k]) != Lower(word[k])) return false;
        pos += word.size();
        return true;
    }
    // Index of the longest name that the text continues with, or -1.
    template <size_t N> int TakeName(const std::array<std::string_view, N>& names) {
        // Each name is tried from the same position, so a name that begins another cannot win over
        // the longer one, whatever the order of the table.
        int best = -1;
        for (size_t k = 0; k < N; ++k) {
            const size_t save = pos;
            if (TakeWord(names[k]) && (best < 0 || names[k].size() > names[best].size())) best = static_cast<int>(k);
            pos = save;
        }
        if (best >= 0) pos += names[best].size();
        return best;
    }
    // One or more fraction digits, kept to seven (further digits are dropped).
    bool Fraction(int64_t& ticks) {
        if (!IsDigit(Peek())) return false;
        ticks = 0;
        int n = 0;
        while (IsDigit(Peek())) {
            if (n < 7) {
                ticks = ticks * 10 + (text[pos] - '0');
                ++n;
            }
            ++pos;
        }
        // Pads to ticks: ".5" is read as 5 and becomes 5,000,000.
        for (; n < 7; ++n)
            ticks *= 10;
        return true;
    }
    // "Z", or "+hh:mm" / "-hh:mm" (also "+hh" and "+hhmm"); offsetTicks is to be subtracted to reach UTC.
    bool Offset(DateTimeKind& kind, int64_t& offsetTicks) {
        if (Take('Z') || Take('z')) {
            kind = DateTimeKind::Utc;
            offsetTicks = 0;
            return true;
        }
        const char sign = Peek();
        if (sign != '+' && sign != '-') return false;
        ++pos;
        int hours = 0;
        int minutes = 0;
        // Minutes may be left out: "+02" and "+0200" both give two hours. "+530" fails, because
        // the hour takes two digits and 53 is above 14.
        if (!Digits(1, 2, hours) || hours > 14) return false;
        if (Take(':')) {
            if (!Digits(2, 2, minutes)) return false;
        } else if (IsDigit(Peek()) && !Digits(2, 2, minutes)) {
            return false;
        }
        if (minutes > 59) return false;
        // Once the offset is subtracted the time is UTC, and it is marked Local because this code
        // treats local time as offset zero. 14:00+02:00 is stored as 12:00.
        kind = DateTimeKind::Local;
        offsetTicks = (sign == '-' ? -1 : 1) * (hours * TicksPerHour + minutes * TicksPerMinute);
        return true;
    }
};

// The defaults stand for midnight on 0001-01-01, so a form may stop after the date.
struct Parts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offset = 0;
};

// The single place where clock values are held to their ranges; the readers let a minute of 75
// through. fraction needs no test, as it comes from at most seven digits.
bool Assemble(const Parts& p, DateTime& result) {
    const auto days = DateToDays(p.year, p.month, p.day);
    if (!days || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return false;
    int64_t ticks = *days * TicksPerDay + p.hour * TicksPerHour + p.minute * TicksPerMinute +
                    p.second * TicksPerSecond + p.fraction;
    ticks -= p.offset;
    // Tested after the offset, which can push a valid date over either end: midnight on 0001-01-01
    // at +02:00 would be negative.
    if (ticks < 0 || ticks > MaxDateTimeTicks) return false;
    result = DateTime(ticks, p.kind);
    return true;
}

// HH:mm[:ss[.fffffff]]
bool ParseClock(Scanner& s, Parts& p) {
    if (!s.Digits(1, 2, p.hour) || !s.Take(':') || !s.Digits(2, 2, p.minute)) return false;
    if (s.Take(':')) {
        if (!s.Digits(2, 2, p.second)) return false;
        if (s.Take('.') && !s.Fraction(p.fraction)) return false;
    }
    return true;
}

bool ParseIsoForm(Scanner& s, Parts& p, bool allowBlankSeparator) {
    if (!s.Digits(4, 4, p.year) || !s.Take('-') || !s.Digits(2, 2, p.month) || !s.Take('-') || !s.Digits(2, 2, p.day))
        return false;
    // A date alone is complete, but an offset is accepted only after a time.
    if (s.AtEnd()) return true;
    if (!s.Take('T') && !(allowBlankSeparator && s.Take(' '))) return false;
    if (!ParseClock(s, p)) return false;
    if (!s.AtEnd() && !s.Offset(p.kind, p.offset)) return false;
    return s.AtEnd();
}

// M/d/yyyy [H:mm[:ss[.fffffff]]] [AM|PM]
bool ParseInvariantForm(Scanner& s, Parts& p) {
    int yearDigits = 0;
    if (!s.Digits(1, 2, p.month) || !s.Take('/') || !s.Digits(1, 2, p.day) || !s.Take('/') ||
        !s.Digits(1, 4, p.year, &yearDigits))
        return false;
    // Goes by the digits written, not the value: "24" means 2024, while "0024" is the year 24.
    if (yearDigits <= 2) p.year = ToFourDigitYear(p.year);
    if (s.AtEnd()) return true;
    if (!s.SkipBlanks() || !ParseClock(s, p)) return false;
    // Without a designator the position goes back here, so that the final AtEnd check judges the
    // blanks and whatever follows them.
    const size_t beforeBlank = s.pos;
    s.SkipBlanks();
    if (s.TakeWord("AM") || s.TakeWord("PM")) {
        // A designator has just been taken, so the character two back is its first letter. 12 AM
        // becomes 0, 12 PM stays 12 and 3 PM becomes 15. PM also accepts 13 to 23 unchanged, but
        // AM refuses anything above 12.
        const bool pm = Lower(s.text[s.pos - 2]) == 'p';
        if (pm ? p.hour > 23 : p.hour > 12) return false;
        if (!pm && p.hour == 12)
            p.hour = 0;
        else if (pm && p.hour < 12)
            p.hour += 12;
    } else {
        s.pos = beforeBlank;
    }
    return s.AtEnd();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One field of an exact parse: set once, and a second occurrence must agree.
struct Field {
    int value = 0;
    bool set = false;
    // Lets a pattern repeat a field: "dd" and "d" reading 05 and 5 agree, 05 and 6 do not.
    bool Set(int v) {
        if (set && value != v) return false;
        value = v;
        set = true;
        return true;
    }
};

// What an exact parse has read so far.
struct ExactFields {
    // The two hour forms are kept apart until the whole text is read, because the designator may
    // come before or after them. The fraction, kind and offset are plain values, so a later
    // occurrence replaces an earlier one.
    Field year, month, day, hour12, hour24, minute, second, weekday, meridiem;
    int64_t fraction = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offset = 0;
};

// "t" reads "A" or "P", "tt" "AM" or "PM": 0 for AM, 1 for PM, -1 for neither.
int ReadMeridiem(Scanner& s, int count) {
    if (count == 1) {
        if (s.TakeWord("A")) return 0;
        if (s.TakeWord("P")) return 1;
        return -1;
    }
    if (s.TakeWord("AM")) return 0;
    if (s.TakeWord("PM")) return 1;
    return -1;
}

// Reads the run of count pattern letters ch; false when the text does not match.
bool ReadField(Scanner& s, char ch, int count, ExactFields& f) {
    int v = 0;
    // One letter takes one or two digits; more letters take exactly that many.
    const auto number = [&](int letters) { return letters == 1 ? s.Digits(1, 2, v) : s.Digits(letters, letters, v); };
    switch (ch) {
    case 'd': {
        if (count <= 2) return number(count) && f.day.Set(v);
        const int k = count == 3 ? s.TakeName(kDayAbbreviations) : s.TakeName(kDayNames);
        return k >= 0 && f.weekday.Set(k);
    }
    case 'M': {
        if (count <= 2) return number(count) && f.month.Set(v);
        const int k = count == 3 ? s.TakeName(kMonthAbbreviations) : s.TakeName(kMonthNames);
        return k >= 0 && f.month.Set(k + 1);
    }
    case 'y':
        if (!number(count)) return false;
        // Applies by letter count, so "yy" picks a century while "yyyy" takes the year as written.
        if (count <= 2) v = ToFourDigitYear(v);
        return f.year.Set(v);
    case 'h':
        // Zero is let through and, like 12, counts as hour 0 of its half-day once a designator is
        // known.
        return number(count > 2 ? 2 : count) && v <= 12 && f.hour12.Set(v);
    case 'H':
        return number(count > 2 ? 2 : count) && f.hour24.Set(v);
    case 'm':
        return number(count > 2 ? 2 : count) && f.minute.Set(v);
    case 's':
        return number(count > 2 ? 2 : count) && f.second.Set(v);
    case 'f':
    case 'F': {
        if (count > 7) throw std::invalid_argument("DateTime: more than seven fraction letters in format");
        int taken = 0;
        int digits = 0;
        // "f" letters need exactly count digits, "F" letters accept fewer or none. Scaling goes by
        // the digits taken: "050" gives 50 with three taken, so 500,000 ticks.
        if (!s.Digits(ch == 'f' ? count : 0, count, digits, &taken)) return false;
        int64_t ticks = digits;
        for (int k = taken; k < 7; ++k)
            ticks *= 10;
        f.fraction = ticks;
        return true;
    }
    case 't': {
        const int pm = ReadMeridiem(s, count);
        return pm >= 0 && f.meridiem.Set(pm);
    }
    case 'g':
        return s.TakeWord("A.D.") || s.TakeWord("AD");
    case 'K':
        // Text without an offset is accepted and leaves the kind unspecified, but a sign or 'Z'
        // must start a valid one.
        return s.AtEnd() || (s.Peek() != 'Z' && s.Peek() != '+' && s.Peek() != '-') || s.Offset(f.kind, f.offset);
    case 'z':
        // Offset also accepts "Z", which the numeric letter must not, so the kind it sets is
        // tested. The number of letters does not restrict the form read.
        return s.Offset(f.kind, f.offset) && f.kind != DateTimeKind::Utc;
    default:
        return true;
    }
}

// Reads the pattern's literals and letters in turn from the text; false at the first part that does not match.
bool MatchPattern(Scanner& s, std::string_view pattern, ExactFields& f) {
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            std::string literal;
            i = ReadQuoted(pattern, i, literal);
            // Literals are matched with case, unlike names and designators. A quoted 'Z' is only
            // text and does not set the kind.
            for (char c : literal)
                if (!s.Take(c)) return false;
            continue;
        }
        if (ch == '\\') {
            if (i + 1 >= pattern.size()) throw std::invalid_argument("DateTime: format ends with '\\'");
            if (!s.Take(pattern[i + 1])) return false;
            i += 2;
            continue;
        }
        if (ch == '%') {
            ++i;
            continue; // "%d": the next letter is read as a pattern letter anyway
        }
        if (!IsPatternLetter(ch)) {
            if (!s.Take(ch)) {
                // ".FFF" is optional as a whole: a whole second is written without the dot.
                if (ch != '.' || i + 1 >= pattern.size() || pattern[i + 1] != 'F') return false;
                // Skips the dot and the whole run of F letters: for "ss.FFF" and the text "07", i
                // moves on by 1 + 3.
                i += 1 + RepeatCount(pattern, i + 1);
                continue;
            }
            ++i;
            continue;
        }
        const int count = RepeatCount(pattern, i);
        i += count;
        if (!ReadField(s, ch, count, f)) return false;
    }
    return true;
}

// The hour of the day that the hour fields and the designator give together, or false when they disagree.
bool ResolveHour(const ExactFields& f, int& hour) {
    // "hh" 03 with PM gives 15. With "HH" instead, 03 PM gives 15 and 15 PM stays 15, but 15 AM is
    // refused. A PM with no hour field at all gives 12.
    hour = f.hour24.set ? f.hour24.value : 0;
    if (f.hour12.set) {
        const int h = f.hour12.value % 12;
        const int from12 = f.meridiem.set && f.meridiem.value == 1 ? h + 12 : h;
        // Without a designator "hh" reads the hour as written (12 stays noon).
        const int h12 = f.meridiem.set ? from12 : f.hour12.value;
        if (!f.hour24.set)
            hour = h12;
        else if (hour != h12)
            return false;
    } else if (f.meridiem.set) {
        if (f.meridiem.value == 1 && hour < 12)
            hour += 12;
        else if (f.meridiem.value == 0 && hour >= 12)
            return false;
    }
    return true;
}

bool ParseExactCustom(std::string_view text, std::string_view pattern, DateTime& result) {
    Scanner s{text};
    ExactFields f;
    // The text must be used up as well; blanks are not trimmed for an exact parse.
    if (!MatchPattern(s, pattern, f) || !s.AtEnd()) return false;

    Parts p;
    p.year = f.year.set ? f.year.value : 1;
    p.month = f.month.set ? f.month.value : 1;
    p.day = f.day.set ? f.day.value : 1;
    if (!ResolveHour(f, p.hour)) return false;
    p.minute = f.minute.set ? f.minute.value : 0;
    p.second = f.second.set ? f.second.value : 0;
    p.fraction = f.fraction;
    p.kind = f.kind;
    p.offset = f.offset;
    DateTime parsed;
    if (!Assemble(p, parsed)) return false;
    // A weekday name never supplies a date; it can only cause a mismatch.
    if (f.weekday.set && static_cast<int>(parsed.DayOfWeek()) != f.weekday.value) return false;
    result = parsed;
    return true;
}

} // namespace

bool DateTime::TryParse(std::string_view text, DateTime& result) {
    text = Trim(text);
    Parts p;
    Scanner s{text};
    // Four digits and a dash decide the form. Only that form is then tried, with no second attempt
    // if it fails.
    const bool iso = text.size() >= 5 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) && IsDigit(text[3]) &&
                     text[4] == '-';
    if (!(iso ? ParseIsoForm(s, p, true) : ParseInvariantForm(s, p))) return false;
    return Assemble(p, result);
}

DateTime DateTime::Parse(std::string_view text) {
    DateTime result;
    if (!TryParse(text, result))
        throw std::invalid_argument("The text \"" + std::string(text) + "\" is not a valid date and time");
    return result;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result) {
    try {
        return ParseExactCustom(text, detail::ResolveFormat(format), result);
    } catch (const std::invalid_argument&) {
        return false; // a malformed format matches nothing
    }
}

// Stricter than TryParse: no surrounding blanks, and only 'T' between date and time. The time and
// the offset may still be missing, and without an offset the kind stays unspecified.
bool ParseIso8601Instant(std::string_view text, DateTime& result) {
    Parts p;
    Scanner s{text};
    return ParseIsoForm(s, p, false) && Assemble(p, result);
}

} // namespace platform
