/*
 * Converts between calendar fields and a tick count that starts at 0001-01-01, and does the
 * range-checked arithmetic of TimeSpan and DateTime. Constructors turn a date into a zero-based
 * day number with DateToDays, then add the time of day to get ticks. Accessors go the other way
 * through CivilOf and DaysToCivil, which rely on ticks that were kept in range when the value was
 * built. The week functions share the same day numbers and the weekday taken from them.
 */
#include "platform/datetime.h"

#include "platform/text/text_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Days before each month, in a common year and in a leap year.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// These are the 365-day years plus their leap days: 97, 24 and 1. The last century of a 400-year
// cycle has one day more than kDaysPer100Years, which DaysToCivil has to allow for.
constexpr int kDaysPer400Years = 146'097;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer4Years = 1'461;
constexpr int64_t kFileTimeEpochTicks = 584'388 * TicksPerDay; // 1601-01-01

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

} // namespace

namespace detail {

// The checks come first because month indexes the table. Returning nullopt lets ComposeTicks throw
// while the parser just answers false. 2024-02-29 passes since 60 - 31 = 29, and becomes 738885 +
// 31 + 29 - 1 = 738944.
std::optional<int64_t> DateToDays(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const auto& before = DaysBeforeMonth(year);
    if (day < 1 || day > before[month] - before[month - 1]) return std::nullopt;
    return DaysBeforeYear(year) + before[month - 1] + day - 1;
}

// Takes off blocks of 400, 100, 4 and 1 years, largest first; days must not be negative. Day
// 730484 gives blocks of 4, 4 cut to 3, 24, and 4 cut to 3, so the year is 1600 + 300 + 96 + 3 + 1
// = 2000. The remainder 365 is December 31.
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
    // Ends at month 12 at the latest, because n is below the year's length in before[12].
    while (n >= before[c.month])
        ++c.month;
    c.day = n - before[c.month - 1] + 1;
    return c;
}

// Division drops the time of day. It rounds towards zero, so negative ticks would wrongly land on
// day 0.
Civil CivilOf(int64_t ticks) {
    return DaysToCivil(ticks / TicksPerDay);
}

} // namespace detail

namespace {

using detail::Civil;
using detail::CivilOf;
using detail::DateToDays;
using detail::DaysToCivil;

std::out_of_range OutOfRange(const char* what) {
    return std::out_of_range(std::string("DateTime: ") + what);
}

int64_t CheckedTicks(int64_t ticks) {
    if (ticks < 0 || ticks > MaxDateTimeTicks) throw OutOfRange("ticks outside 0001-01-01 .. 9999-12-31");
    return ticks;
}

// Fields are checked one by one and never carried over: a second of 60 is refused, not turned into
// the next minute.
int64_t ComposeTicks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const auto days = DateToDays(year, month, day);
    if (!days) throw OutOfRange("year, month or day out of range");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw OutOfRange("hour, minute or second out of range");
    if (millisecond < 0 || millisecond > 999) throw OutOfRange("millisecond out of range");
    return *days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
           millisecond * TicksPerMillisecond;
}

// Day of the week of a day number (0001-01-01 was a Monday). Works for negative day numbers too.
int WeekdayOfDays(int64_t days) {
    // Sunday is 0. Adding 7 lifts the negative remainder that C++ gives for negative input: day
    // -366 yields -365 % 7 = -1, then 6, a Saturday.
    return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

// ---- Weeks -----------------------------------------------------------------------------------------------------

// Days from 0001-01-01 to January 1 of any year, year 0 included (the proleptic year 0 is a leap year).
int64_t Jan1Days(int year) {
    // The constant fits year 0 alone, which WeekOfYearImpl reaches when a date early in year 1
    // lies before week 1.
    return year >= 1 ? DaysBeforeYear(year) : -366;
}

int YearLength(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 366 : 365;
}

// dayOfYear counts from 0. For 2021-01-01, a Friday, with Monday first and fullDays 4, lead is 3,
// so the date lies before week 1 and is counted in 2020. There lead is 5, week 1 starts at day -2,
// and day 365 gives 367 / 7 + 1 = 53. One step back is enough, since the last day of a year lies
// past the start of its week 1.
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

// The Thursday stays in the supported range, as 0001-01-01 is a Monday and 9999-12-31 a Friday.
// For 2021-01-01 it is 2020-12-31, zero-based day 365, which makes week 53 of 2020.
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

// Parts need not be in clock range and may differ in sign: 1 hour and -30 minutes make 30 minutes.
// The constructors pass ints, so the sum fits int64_t, and the limit is tested before the
// multiplication can overflow.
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
    // INT64_MAX has no exact double and rounds up to 2^63, so that value is taken as the longest
    // span. The cast below could not hold it, whereas -2^63 is exactly INT64_MIN.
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

TimeSpan TimeSpan::operator-() const {
    // The minimum has no positive counterpart in int64_t.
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
    return index < detail::kDayNames.size() ? detail::kDayNames[index] : std::string_view{};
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
    // The bounds are tested in seconds, before the multiplication, so a huge argument cannot
    // overflow it.
    constexpr int64_t kMin = -UnixEpoch.Ticks() / TicksPerSecond;
    constexpr int64_t kMax = (MaxDateTimeTicks - UnixEpoch.Ticks()) / TicksPerSecond;
    if (seconds < kMin || seconds > kMax) throw OutOfRange("Unix time out of range");
    return DateTime(UnixEpoch.Ticks() + seconds * TicksPerSecond, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixSeconds() const {
    const int64_t ticks = m_ticks - UnixEpoch.Ticks();
    const int64_t seconds = ticks / TicksPerSecond;
    // Times before the epoch must round down, not towards zero: half a second before it is
    // -5,000,000 ticks, which divides to 0 and becomes -1.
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

// These accessors repeat the whole calendar conversion on each call; AddMonths needs several
// fields and so calls CivilOf once.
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
    // The cast needs an enum that runs from Sunday as 0 to Saturday as 6. The type is qualified
    // because DayOfWeek alone names this method here.
    return static_cast<platform::DayOfWeek>(WeekdayOfDays(m_ticks / TicksPerDay));
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t sum = 0;
    if (__builtin_add_overflow(m_ticks, ticks, &sum) || sum < 0 || sum > MaxDateTimeTicks)
        throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    return DateTime(Unchecked{}, sum, m_kind);
}

namespace {

// Whole units and the rest are scaled apart, because a double above 2^53 cannot hold every tick
// count. 1.5 days gives 864,000,000,000 + 432,000,000,000 ticks.
int64_t UnitsToTicks(double value, int64_t ticksPerUnit) {
    const double maxUnits = static_cast<double>(MaxDateTimeTicks / ticksPerUnit) + 1;
    // Written as a negated test so that NaN fails it too. The limit also keeps the integer product
    // within int64_t.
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

// Keeps the time of day and the kind. 2024-01-31 plus 1 gives index 2024 * 12 + 0 + 1 = 24289, so
// year 2024, month 2, and the day is cut from 31 to 29. Subtracting the month again yields January
// 29, not 31.
DateTime DateTime::AddMonths(int months) const {
    if (months < -120'000 || months > 120'000) throw OutOfRange("months out of range");
    const Civil c = CivilOf(m_ticks);
    const int index = c.year * 12 + (c.month - 1) + months; // months since the start of year 0
    const int year = index / 12;
    const int month = index % 12 + 1;
    // Must precede DaysInMonth, since a negative index gives a meaningless month. With the day
    // clamped as well, DateToDays has a value to dereference.
    if (index < 0 || year < 1 || year > 9999) throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    const int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(Unchecked{}, *DateToDays(year, month, day) * TicksPerDay + m_ticks % TicksPerDay, m_kind);
}

DateTime DateTime::AddYears(int years) const {
    // The limit times 12 is the limit of AddMonths. February 29 becomes February 28 in a common
    // year.
    if (years < -10'000 || years > 10'000) throw OutOfRange("years out of range");
    return AddMonths(years * 12);
}

DateTime& DateTime::operator-=(TimeSpan span) {
    // Computed in a local, so a throw leaves the date unchanged.
    int64_t difference = 0;
    if (__builtin_sub_overflow(m_ticks, span.Ticks(), &difference) || difference < 0 || difference > MaxDateTimeTicks)
        throw OutOfRange("the result lies outside 0001-01-01 .. 9999-12-31");
    m_ticks = difference;
    return *this;
}

// ---- Weeks -----------------------------------------------------------------------------------------------------

int IsoWeekOfYear(DateTime date) {
    return IsoWeekOf(date).week;
}
int IsoWeekYear(DateTime date) {
    return IsoWeekOf(date).year;
}

// Late December is not moved into the next year: 2024-12-31 with Monday first and a four-day
// minimum is week 53 here, but week 1 for IsoWeekOfYear.
int GetWeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDayOfWeek) {
    const int first = static_cast<int>(firstDayOfWeek);
    if (first < 0 || first > 6) throw std::out_of_range("GetWeekOfYear: not a day of the week");
    const int fullDays = rule == CalendarWeekRule::FirstDay ? 1 : rule == CalendarWeekRule::FirstFullWeek ? 7 : 4;
    return WeekOfYearImpl(date.Year(), date.DayOfYear() - 1, first, fullDays);
}

} // namespace platform
