#include "platform/datetime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days before each month, in a common year and in a leap year.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr int kDaysPer400Years = 146'097;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer4Years = 1'461;
constexpr int64_t kFileTimeEpochTicks = 584'388 * TicksPerDay; // 1601-01-01
constexpr int kTwoDigitYearMax = 2029;

bool Leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

const std::array<int, 13>& DaysBeforeMonth(int year) {
    return Leap(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
}

// Days from 0001-01-01 to January 1 of the year (year >= 1).
int64_t DaysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

std::optional<int64_t> DateToDays(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const auto& before = DaysBeforeMonth(year);
    if (day < 1 || day > before[month] - before[month - 1]) return std::nullopt;
    return DaysBeforeYear(year) + before[month - 1] + day - 1;
}

struct Civil {
    int year;
    int month;
    int day;
    int dayOfYear; // 0-based
};

Civil DaysToCivil(int64_t days) {
    int n = static_cast<int>(days);
    const int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    if (y100 == 4) // the last day of a 400-year cycle
        y100 = 3;
    n -= y100 * kDaysPer100Years;
    const int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / 365;
    if (y1 == 4) // the last day of a leap year
        y1 = 3;
    n -= y1 * 365;
    Civil c{};
    c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    c.dayOfYear = n;
    const auto& before = DaysBeforeMonth(c.year);
    c.month = 1;
    while (n >= before[c.month])
        ++c.month;
    c.day = n - before[c.month - 1] + 1;
    return c;
}

Civil CivilOf(int64_t ticks) {
    return DaysToCivil(ticks / TicksPerDay);
}

std::out_of_range OutOfRange(const char* what) {
    return std::out_of_range(std::string("DateTime: ") + what);
}

int64_t CheckedTicks(int64_t ticks) {
    if (ticks < 0 || ticks > MaxDateTimeTicks) throw OutOfRange("ticks outside 0001-01-01 .. 9999-12-31");
    return ticks;
}

int64_t ComposeTicks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const auto days = DateToDays(year, month, day);
    if (!days) throw OutOfRange("year, month or day out of range");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw OutOfRange("hour, minute or second out of range");
    if (millisecond < 0 || millisecond > 999) throw OutOfRange("millisecond out of range");
    return *days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
           millisecond * TicksPerMillisecond;
}

int ToFourDigitYear(int year) {
    const int century = kTwoDigitYearMax / 100 - (year > kTwoDigitYearMax % 100 ? 1 : 0);
    return century * 100 + year;
}

// Day of the week of a day number (0001-01-01 was a Monday). Works for negative day numbers too.
int WeekdayOfDays(int64_t days) {
    return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

// ---- Formatting ------------------------------------------------------------------------------------------------

void AppendDigits(std::string& out, int64_t value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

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

// The pattern a format stands for: "" is the general date, one letter a standard format, anything else custom.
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

// Reads a quoted literal starting at the quote at pos; returns the index after the closing quote.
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

void FormatCustom(const DateTime& value, std::string_view pattern, std::string& out) {
    const Civil c = CivilOf(value.Ticks());
    const int64_t fraction = value.Ticks() % TicksPerSecond;
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            i = ReadQuoted(pattern, i, out);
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
            const int n = 1;
            FormatCustom(value, pattern.substr(i, n), out);
            i += n;
            continue;
        }
        if (!IsPatternLetter(ch)) {
            out += ch; // ':' and '/' are the invariant separators themselves
            ++i;
            continue;
        }
        const int count = RepeatCount(pattern, i);
        i += count;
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
            AppendDigits(out, count <= 2 ? c.year % 100 : c.year, count);
            break;
        case 'h': {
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
        case 'F': {
            if (count > 7) throw std::invalid_argument("DateTime: more than seven fraction letters in format");
            int64_t digits = fraction;
            for (int k = count; k < 7; ++k)
                digits /= 10;
            if (ch == 'f') {
                AppendDigits(out, digits, count);
                break;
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
            break;
        }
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
}

// ---- Parsing ---------------------------------------------------------------------------------------------------

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Scanner {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    // Between minDigits and maxDigits decimal digits (greedy up to maxDigits).
    bool Digits(int minDigits, int maxDigits, int& value, int* taken = nullptr) {
        int n = 0;
        int v = 0;
        while (n < maxDigits && IsDigit(Peek())) {
            v = v * 10 + (text[pos++] - '0');
            ++n;
        }
        if (taken) *taken = n;
        if (n < minDigits) return false;
        value = v;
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
        if (text.size() - pos < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (Lower(text[pos + k]) != Lower(word[k])) return false;
        pos += word.size();
        return true;
    }
    // Index of the longest name that the text continues with, or -1.
    template <size_t N> int TakeName(const std::array<std::string_view, N>& names) {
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
        if (!Digits(1, 2, hours) || hours > 14) return false;
        if (Take(':')) {
            if (!Digits(2, 2, minutes)) return false;
        } else if (IsDigit(Peek()) && !Digits(2, 2, minutes)) {
            return false;
        }
        if (minutes > 59) return false;
        kind = DateTimeKind::Local;
        offsetTicks = (sign == '-' ? -1 : 1) * (hours * TicksPerHour + minutes * TicksPerMinute);
        return true;
    }
};

struct Parts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offset = 0;
};

bool Assemble(const Parts& p, DateTime& result) {
    const auto days = DateToDays(p.year, p.month, p.day);
    if (!days || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return false;
    int64_t ticks = *days * TicksPerDay + p.hour * TicksPerHour + p.minute * TicksPerMinute +
                    p.second * TicksPerSecond + p.fraction;
    ticks -= p.offset;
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
    if (yearDigits <= 2) p.year = ToFourDigitYear(p.year);
    if (s.AtEnd()) return true;
    if (!s.SkipBlanks() || !ParseClock(s, p)) return false;
    const size_t beforeBlank = s.pos;
    s.SkipBlanks();
    if (s.TakeWord("AM") || s.TakeWord("PM")) {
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
    bool Set(int v) {
        if (set && value != v) return false;
        value = v;
        set = true;
        return true;
    }
};

bool ParseExactCustom(std::string_view text, std::string_view pattern, DateTime& result) {
    Scanner s{text};
    Field year, month, day, hour12, hour24, minute, second, weekday, meridiem;
    int64_t fraction = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offset = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            std::string literal;
            i = ReadQuoted(pattern, i, literal);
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
                i += 1 + RepeatCount(pattern, i + 1);
                continue;
            }
            ++i;
            continue;
        }
        const int count = RepeatCount(pattern, i);
        i += count;
        int v = 0;
        // One letter takes one or two digits; more letters take exactly that many.
        const auto number = [&](int letters) {
            return letters == 1 ? s.Digits(1, 2, v) : s.Digits(letters, letters, v);
        };
        switch (ch) {
        case 'd':
            if (count <= 2) {
                if (!number(count) || !day.Set(v)) return false;
            } else {
                const int k = count == 3 ? s.TakeName(kDayAbbreviations) : s.TakeName(kDayNames);
                if (k < 0 || !weekday.Set(k)) return false;
            }
            break;
        case 'M':
            if (count <= 2) {
                if (!number(count) || !month.Set(v)) return false;
            } else {
                const int k = count == 3 ? s.TakeName(kMonthAbbreviations) : s.TakeName(kMonthNames);
                if (k < 0 || !month.Set(k + 1)) return false;
            }
            break;
        case 'y':
            if (!number(count)) return false;
            if (count <= 2) v = ToFourDigitYear(v);
            if (!year.Set(v)) return false;
            break;
        case 'h':
            if (!number(count > 2 ? 2 : count) || v > 12 || !hour12.Set(v)) return false;
            break;
        case 'H':
            if (!number(count > 2 ? 2 : count) || !hour24.Set(v)) return false;
            break;
        case 'm':
            if (!number(count > 2 ? 2 : count) || !minute.Set(v)) return false;
            break;
        case 's':
            if (!number(count > 2 ? 2 : count) || !second.Set(v)) return false;
            break;
        case 'f':
        case 'F': {
            if (count > 7) throw std::invalid_argument("DateTime: more than seven fraction letters in format");
            int taken = 0;
            int digits = 0;
            if (!s.Digits(ch == 'f' ? count : 0, count, digits, &taken)) return false;
            int64_t ticks = digits;
            for (int k = taken; k < 7; ++k)
                ticks *= 10;
            fraction = ticks;
            break;
        }
        case 't': {
            int pm = -1;
            if (count == 1) {
                if (s.TakeWord("A"))
                    pm = 0;
                else if (s.TakeWord("P"))
                    pm = 1;
            } else if (s.TakeWord("AM")) {
                pm = 0;
            } else if (s.TakeWord("PM")) {
                pm = 1;
            }
            if (pm < 0 || !meridiem.Set(pm)) return false;
            break;
        }
        case 'g':
            if (!s.TakeWord("A.D.") && !s.TakeWord("AD")) return false;
            break;
        case 'K':
            if (!s.AtEnd() && (s.Peek() == 'Z' || s.Peek() == '+' || s.Peek() == '-') && !s.Offset(kind, offset))
                return false;
            break;
        case 'z':
            if (!s.Offset(kind, offset) || kind == DateTimeKind::Utc) return false;
            break;
        default:
            break;
        }
    }
    if (!s.AtEnd()) return false;

    Parts p;
    p.year = year.set ? year.value : 1;
    p.month = month.set ? month.value : 1;
    p.day = day.set ? day.value : 1;
    int hour = hour24.set ? hour24.value : 0;
    if (hour12.set) {
        const int h = hour12.value % 12;
        const int from12 = meridiem.set && meridiem.value == 1 ? h + 12 : h;
        // Without a designator "hh" reads the hour as written (12 stays noon).
        const int h12 = meridiem.set ? from12 : hour12.value;
        if (!hour24.set)
            hour = h12;
        else if (hour != h12)
            return false;
    } else if (meridiem.set) {
        if (meridiem.value == 1 && hour < 12)
            hour += 12;
        else if (meridiem.value == 0 && hour >= 12)
            return false;
    }
    p.hour = hour;
    p.minute = minute.set ? minute.value : 0;
    p.second = second.set ? second.value : 0;
    p.fraction = fraction;
    p.kind = kind;
    p.offset = offset;
    DateTime parsed;
    if (!Assemble(p, parsed)) return false;
    if (weekday.set && static_cast<int>(parsed.DayOfWeek()) != weekday.value) return false;
    result = parsed;
    return true;
}

// ---- Weeks -----------------------------------------------------------------------------------------------------

// Days from 0001-01-01 to January 1 of any year, year 0 included (the proleptic year 0 is a leap year).
int64_t Jan1Days(int year) {
    return year >= 1 ? DaysBeforeYear(year) : -366;
}

int YearLength(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 366 : 365;
}

int WeekOfYearImpl(int year, int dayOfYear, int firstDay, int fullDays) {
    const int jan1 = WeekdayOfDays(Jan1Days(year));
    // Days from January 1 to the first day that starts a week; they form a partial week, which is week 1 when it
    // holds at least fullDays days.
    const int lead = (firstDay - jan1 + 7) % 7;
    const int week1Start = lead >= fullDays ? lead - 7 : lead;
    const int d = dayOfYear - week1Start;
    if (d >= 0) return d / 7 + 1;
    // Before week 1: the last week of the previous year.
    return WeekOfYearImpl(year - 1, YearLength(year - 1) - 1, firstDay, fullDays);
}

struct IsoWeek {
    int year;
    int week;
};

IsoWeek IsoWeekOf(DateTime date) {
    const int64_t days = date.Ticks() / TicksPerDay;
    const int isoWeekday = (WeekdayOfDays(days) + 6) % 7 + 1; // Monday 1 .. Sunday 7
    // The Thursday of the same week decides both the year and the number.
    const Civil thursday = DaysToCivil(days + 4 - isoWeekday);
    return {thursday.year, thursday.dayOfYear / 7 + 1};
}

} // namespace

// ---- TimeSpan --------------------------------------------------------------------------------------------------

namespace {

int64_t SpanTicks(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    constexpr int64_t kMaxMilliseconds = INT64_MAX / TicksPerMillisecond;
    const int64_t ms = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    if (ms > kMaxMilliseconds || ms < -kMaxMilliseconds) throw std::out_of_range("TimeSpan: too long");
    return ms * TicksPerMillisecond;
}

TimeSpan SpanFromDouble(double value, int64_t ticksPerUnit) {
    if (std::isnan(value)) throw std::invalid_argument("TimeSpan: NaN");
    const double ticks = value * static_cast<double>(ticksPerUnit);
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (ticks == kLimit) return TimeSpan::MaxValue;
    if (ticks > kLimit || ticks < -kLimit) throw std::overflow_error("TimeSpan: too long");
    return TimeSpan(static_cast<int64_t>(ticks));
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : m_ticks(SpanTicks(0, hours, minutes, seconds, 0)) {}
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds)
    : m_ticks(SpanTicks(days, hours, minutes, seconds, 0)) {}
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : m_ticks(SpanTicks(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double days) {
    return SpanFromDouble(days, TicksPerDay);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return SpanFromDouble(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return SpanFromDouble(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return SpanFromDouble(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return SpanFromDouble(milliseconds, TicksPerMillisecond);
}

std::string TimeSpan::ToString() const {
    std::string out;
    const uint64_t magnitude = m_ticks < 0 ? 0 - static_cast<uint64_t>(m_ticks) : static_cast<uint64_t>(m_ticks);
    if (m_ticks < 0) out += '-';
    const uint64_t days = magnitude / TicksPerDay;
    const auto time = static_cast<int64_t>(magnitude % TicksPerDay);
    if (days > 0) {
        out += std::to_string(days);
        out += '.';
    }
    AppendDigits(out, time / TicksPerHour, 2);
    out += ':';
    AppendDigits(out, time / TicksPerMinute % 60, 2);
    out += ':';
    AppendDigits(out, time / TicksPerSecond % 60, 2);
    if (const int64_t fraction = time % TicksPerSecond; fraction != 0) {
        out += '.';
        AppendDigits(out, fraction, 7);
    }
    return out;
}

TimeSpan TimeSpan::operator-() const {
    if (m_ticks == INT64_MIN) throw std::overflow_error("TimeSpan: negating the minimum value");
    return TimeSpan(-m_ticks);
}

TimeSpan& TimeSpan::operator+=(TimeSpan other) {
    if (__builtin_add_overflow(m_ticks, other.m_ticks, &m_ticks)) throw std::overflow_error("TimeSpan: too long");
    return *this;
}

TimeSpan& TimeSpan::operator-=(TimeSpan other) {
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &m_ticks)) throw std::overflow_error("TimeSpan: too long");
    return *this;
}

// ---- DateTime --------------------------------------------------------------------------------------------------

std::string_view DayOfWeekName(DayOfWeek day) {
    const auto index = static_cast<size_t>(day);
    return index < kDayNames.size() ? kDayNames[index] : std::string_view{};
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_ticks(CheckedTicks(ticks)), m_kind(kind) {}
DateTime::DateTime(int year, int month, int day) : m_ticks(ComposeTicks(year, month, day, 0, 0, 0, 0)) {}
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : m_ticks(ComposeTicks(year, month, day, hour, minute, second, 0)), m_kind(kind) {}
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : m_ticks(ComposeTicks(year, month, day, hour, minute, second, millisecond)), m_kind(kind) {}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw OutOfRange("year out of range");
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) throw OutOfRange("year or month out of range");
    const auto& before = DaysBeforeMonth(year);
    return before[month] - before[month - 1];
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    constexpr int64_t kMin = -UnixEpoch.Ticks() / TicksPerSecond;
    constexpr int64_t kMax = (MaxDateTimeTicks - UnixEpoch.Ticks()) / TicksPerSecond;
    if (seconds < kMin || seconds > kMax) throw OutOfRange("Unix time out of range");
    return DateTime(UnixEpoch.Ticks() + seconds * TicksPerSecond, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixSeconds() const {
    const int64_t ticks = m_ticks - UnixEpoch.Ticks();
    const int64_t seconds = ticks / TicksPerSecond;
    return ticks % TicksPerSecond < 0 ? seconds - 1 : seconds;
}

DateTime DateTime::FromFileTimeUtc(int64_t fileTime) {
    if (fileTime < 0 || fileTime > MaxDateTimeTicks - kFileTimeEpochTicks) throw OutOfRange("file time out of range");
    return DateTime(fileTime + kFileTimeEpochTicks, DateTimeKind::Utc);
}

int64_t DateTime::ToFileTimeUtc() const {
    if (m_ticks < kFileTimeEpochTicks) throw OutOfRange("dates before 1601 have no file time");
    return m_ticks - kFileTimeEpochTicks;
}

int DateTime::Year() const {
    return CivilOf(m_ticks).year;
}
int DateTime::Month() const {
    return CivilOf(m_ticks).month;
}
int DateTime::Day() const {
    return CivilOf(m_ticks).day;
}
int DateTime::DayOfYear() const {
    return CivilOf(m_ticks).dayOfYear + 1;
}
platform::DayOfWeek DateTime::DayOfWeek() const {
    return static_cast<platform::DayOfWeek>(WeekdayOfDays(m_ticks / TicksPerDay));
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t sum = 0;
    if (__builtin_add_overflow(m_ticks, ticks, &sum) || sum < 0 || sum > MaxDateTimeTicks)
        throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    return DateTime(Unchecked{}, sum, m_kind);
}

namespace {

int64_t UnitsToTicks(double value, int64_t ticksPerUnit) {
    const double maxUnits = static_cast<double>(MaxDateTimeTicks / ticksPerUnit) + 1;
    if (!(std::fabs(value) <= maxUnits)) throw OutOfRange("the added value is out of range");
    const double whole = std::trunc(value);
    return static_cast<int64_t>(whole) * ticksPerUnit +
           static_cast<int64_t>((value - whole) * static_cast<double>(ticksPerUnit));
}

} // namespace

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddTicks(UnitsToTicks(milliseconds, TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double seconds) const {
    return AddTicks(UnitsToTicks(seconds, TicksPerSecond));
}
DateTime DateTime::AddMinutes(double minutes) const {
    return AddTicks(UnitsToTicks(minutes, TicksPerMinute));
}
DateTime DateTime::AddHours(double hours) const {
    return AddTicks(UnitsToTicks(hours, TicksPerHour));
}
DateTime DateTime::AddDays(double days) const {
    return AddTicks(UnitsToTicks(days, TicksPerDay));
}

DateTime DateTime::AddMonths(int months) const {
    if (months < -120'000 || months > 120'000) throw OutOfRange("months out of range");
    const Civil c = CivilOf(m_ticks);
    const int index = c.year * 12 + (c.month - 1) + months; // months since the start of year 0
    const int year = index / 12;
    const int month = index % 12 + 1;
    if (index < 0 || year < 1 || year > 9999) throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    const int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(Unchecked{}, *DateToDays(year, month, day) * TicksPerDay + m_ticks % TicksPerDay, m_kind);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10'000 || years > 10'000) throw OutOfRange("years out of range");
    return AddMonths(years * 12);
}

DateTime& DateTime::operator-=(TimeSpan span) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(m_ticks, span.Ticks(), &difference) || difference < 0 || difference > MaxDateTimeTicks)
        throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    m_ticks = difference;
    return *this;
}

std::string DateTime::ToString() const {
    return ToString("G");
}

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    FormatCustom(*this, ResolveFormat(format), out);
    return out;
}

bool DateTime::TryParse(std::string_view text, DateTime& result) {
    text = Trim(text);
    Parts p;
    Scanner s{text};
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
        return ParseExactCustom(text, ResolveFormat(format), result);
    } catch (const std::invalid_argument&) {
        return false; // a malformed format matches nothing
    }
}

bool ParseIso8601Instant(std::string_view text, DateTime& result) {
    Parts p;
    Scanner s{text};
    return ParseIsoForm(s, p, false) && Assemble(p, result);
}

int IsoWeekOfYear(DateTime date) {
    return IsoWeekOf(date).week;
}
int IsoWeekYear(DateTime date) {
    return IsoWeekOf(date).year;
}

int GetWeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDayOfWeek) {
    const int first = static_cast<int>(firstDayOfWeek);
    if (first < 0 || first > 6) throw std::out_of_range("GetWeekOfYear: not a day of the week");
    const int fullDays = rule == CalendarWeekRule::FirstDay ? 1 : rule == CalendarWeekRule::FirstFullWeek ? 7 : 4;
    return WeekOfYearImpl(date.Year(), date.DayOfYear() - 1, first, fullDays);
}

} // namespace platform
