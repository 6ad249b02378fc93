#pragma once
// Dates and times in one fixed culture (the invariant culture: English month and day names, short date MM/dd/yyyy,
// general date "MM/dd/yyyy HH:mm:ss", weeks starting on Sunday). Nothing here reads the C locale, a time zone or a
// clock: "now" comes from the world's clock, and a kind (Utc, Local) is carried along without any zone being applied.
//
// Both types count ticks of 100 ns. A DateTime counts them from 0001-01-01T00:00:00 in the proleptic Gregorian
// calendar, up to 9999-12-31T23:59:59.9999999.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int64_t TicksPerMillisecond = 10'000;
inline constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
inline constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr int64_t TicksPerDay = 24 * TicksPerHour;

/// A signed length of time in ticks of 100 ns. Arithmetic that leaves the int64 range throws std::overflow_error.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}
    /// The components may be of any sign and size; a total beyond the range throws std::out_of_range.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds);

    /// Exact to the tick (the fraction of a tick is dropped). NaN throws std::invalid_argument, a value out of range
    /// std::overflow_error.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    static const TimeSpan Zero;
    static const TimeSpan MinValue;
    static const TimeSpan MaxValue;

    constexpr int64_t Ticks() const { return m_ticks; }
    /// Whole components, each carrying the sign of the span (Hours is -23..23, Milliseconds -999..999).
    constexpr int Days() const { return static_cast<int>(m_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
    /// The whole span in fractional units.
    constexpr double TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(m_ticks) / TicksPerMillisecond; }

    /// "[-][d.]hh:mm:ss[.fffffff]": days only when there are any, the seven fraction digits only when not zero.
    std::string ToString() const;

    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other);
    TimeSpan& operator-=(TimeSpan other);
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a += b; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a -= b; }
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    int64_t m_ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};

enum class DayOfWeek { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

/// The English name of a day ("Sunday"), as the invariant culture writes it.
std::string_view DayOfWeekName(DayOfWeek day);

/// Carried with a date and written by the "o" and "K" formats; no time-zone conversion is ever applied.
enum class DateTimeKind { Unspecified, Utc, Local };

/// A point on the calendar. Comparisons look at the ticks only, not at the kind. Constructors and arithmetic that
/// leave 0001-01-01 .. 9999-12-31 throw std::out_of_range.
class DateTime {
public:
    constexpr DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static const DateTime MinValue;
    static const DateTime MaxValue;
    /// 1970-01-01T00:00:00, kind Utc.
    static const DateTime UnixEpoch;

    static bool IsLeapYear(int year);            ///< Throws std::out_of_range outside 1..9999.
    static int DaysInMonth(int year, int month); ///< Throws std::out_of_range for a bad year or month.
    /// -1, 0 or 1.
    static int Compare(DateTime a, DateTime b) { return a.m_ticks < b.m_ticks ? -1 : a.m_ticks > b.m_ticks ? 1 : 0; }
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.m_ticks, kind); }

    /// The current world's clock: the start instant plus game time (kind Local); see platform::Clock.
    static DateTime Now();
    static DateTime UtcNow();
    /// Midnight of Now().
    static DateTime Today();

    /// Whole seconds since 1970-01-01T00:00:00; the result has kind Utc. ToUnixSeconds rounds towards the past.
    static DateTime FromUnixSeconds(int64_t seconds);
    int64_t ToUnixSeconds() const;
    /// A file time: ticks since 1601-01-01T00:00:00. Dates before 1601 throw std::out_of_range.
    static DateTime FromFileTimeUtc(int64_t fileTime);
    int64_t ToFileTimeUtc() const;

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    constexpr int Hour() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    constexpr int Minute() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    constexpr int Second() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    constexpr int Millisecond() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
    /// Midnight of the same day, same kind.
    DateTime Date() const { return DateTime(m_ticks - m_ticks % TicksPerDay, m_kind); }
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TicksPerDay); }
    platform::DayOfWeek DayOfWeek() const;
    /// 1..366.
    int DayOfYear() const;

    DateTime AddTicks(int64_t ticks) const;
    /// The fractional part is kept to the tick (a fraction of a tick is dropped).
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    /// Moves the calendar month and clamps the day to the length of the target month (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    /// The general date, "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    /// A standard format (one letter: d D f F g G m M o O r R s t T u U y Y) or a custom pattern. An unknown
    /// one-letter format, an unclosed quote, a trailing '\' or more than seven fraction letters throw
    /// std::invalid_argument.
    std::string ToString(std::string_view format) const;

    /// Accepts, with surrounding blanks: M/d/yyyy (or a two-digit year, 2029 being the latest) with an optional
    /// time " H:mm[:ss[.fffffff]]" and an optional " AM"/" PM"; ISO 8601 "yyyy-MM-dd" with an optional
    /// "THH:mm[:ss[.fffffff]]" (or a blank for the T) and an optional "Z" (kind Utc) or "+hh:mm"/"-hh:mm" (moved to
    /// UTC, kind Local, since the local zone here is UTC). A time alone is refused: there is no "today" here.
    static bool TryParse(std::string_view text, DateTime& result);
    /// As TryParse; a text that does not parse throws std::invalid_argument naming it.
    static DateTime Parse(std::string_view text);
    /// The text must match the format (standard or custom, as for ToString) exactly. Parts the format lacks default
    /// to 0001-01-01 00:00:00; names match without case; a day name must agree with the date. A malformed format
    /// gives false.
    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result);

    DateTime& operator+=(TimeSpan span) { return *this = AddTicks(span.Ticks()); }
    DateTime& operator-=(TimeSpan span);
    friend DateTime operator+(DateTime a, TimeSpan b) { return a += b; }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a -= b; }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.m_ticks - b.m_ticks); }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.m_ticks == b.m_ticks; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.m_ticks <=> b.m_ticks; }

private:
    struct Unchecked {};
    constexpr DateTime(Unchecked, int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind) {}

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

inline constexpr int64_t MaxDateTimeTicks = 3'652'059 * TicksPerDay - 1;
inline constexpr DateTime DateTime::MinValue{Unchecked{}, 0, DateTimeKind::Unspecified};
inline constexpr DateTime DateTime::MaxValue{Unchecked{}, MaxDateTimeTicks, DateTimeKind::Unspecified};
inline constexpr DateTime DateTime::UnixEpoch{Unchecked{}, 719'162 * TicksPerDay, DateTimeKind::Utc};

/// Reads the instant given to the program's --now flag: ISO 8601 "yyyy-MM-ddTHH:mm:ss" (seconds, fraction and a
/// "Z" or offset are optional; a date alone means midnight). Other forms are refused.
bool ParseIso8601Instant(std::string_view text, DateTime& result);

/// ISO 8601 week number, 1..53: weeks start on Monday and week 1 holds the year's first Thursday, so the last days
/// of December may be week 1 of the next year and the first days of January week 52 or 53 of the previous one.
int IsoWeekOfYear(DateTime date);
/// The year that the ISO week of the date belongs to.
int IsoWeekYear(DateTime date);

/// How the first week of a year is chosen: the week holding January 1, the first week lying wholly in the year,
/// or the first week with at least four days in the year.
enum class CalendarWeekRule { FirstDay, FirstFullWeek, FirstFourDayWeek };

/// The invariant culture's week: it starts on Sunday, and week 1 is the week holding January 1.
inline constexpr DayOfWeek InvariantFirstDayOfWeek = DayOfWeek::Sunday;
inline constexpr CalendarWeekRule InvariantCalendarWeekRule = CalendarWeekRule::FirstDay;

/// The Gregorian calendar's week of the year, 1..54. Days before week 1 belong to the last week of the previous
/// year; days at the end of December are never counted into the next year's week 1 (so this is not the ISO number
/// even with FirstFourDayWeek and Monday: 2024-12-30 gives 53, not 1).
int GetWeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDayOfWeek);

} // namespace platform
