/*
 * Checks time spans and calendar dates counted in ticks of 100 nanoseconds: arithmetic,
 * components, formatting, parsing and week numbers. Most tests are tables of independent rows, and
 * two walk long runs of days and compare the results with a second way of counting. Dates compare
 * by ticks alone, so a wrong kind passes an equality check and has to be asserted separately. The
 * tests also fix which exception each failure throws, and that a failed try-parse leaves its
 * output unchanged.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using platform::CalendarWeekRule;
using platform::DateTime;
using platform::DateTimeKind;
using platform::DayOfWeek;
using platform::TimeSpan;

namespace {

// Sunday 2026-01-04 15:07:09.1234567.
DateTime Sample(DateTimeKind kind = DateTimeKind::Unspecified) {
    // Built in steps because the component constructor goes no finer than milliseconds. The
    // 1,234,567 ticks add 0.1234567 seconds, and the final constructor wraps the same ticks with
    // the requested kind.
    return DateTime(DateTime(2026, 1, 4, 15, 7, 9).AddTicks(1'234'567).Ticks(), kind);
}

} // namespace

// ---- TimeSpan ------------------------------------------------------------------------------------------------

TEST(TimeSpan, ComponentsCarryTheSignAndNormalise) {
    // With five arguments the order is days, hours, minutes, seconds, milliseconds. With three it
    // starts at hours, and a single argument is a number of ticks.
    const TimeSpan t(1, 2, 3, 4, 5);
    EXPECT_EQ(t.Days(), 1);
    EXPECT_EQ(t.Hours(), 2);
    EXPECT_EQ(t.Minutes(), 3);
    EXPECT_EQ(t.Seconds(), 4);
    EXPECT_EQ(t.Milliseconds(), 5);
    const TimeSpan n(-1, -2, -3, -4, -5);
    // A negative span carries the minus in each component, so the components of n are the negated
    // ones of t and add up to the whole.
    EXPECT_EQ(n, -t);
    EXPECT_EQ(n.Days(), -1);
    EXPECT_EQ(n.Hours(), -2);
    EXPECT_EQ(n.Milliseconds(), -5);
    // Excess is carried upwards: 61 seconds become 1:01, the minutes become 62 or 1 hour 2, and
    // the hours become 26 or 1 day 2.
    EXPECT_EQ(TimeSpan(25, 61, 61), TimeSpan(1, 2, 2, 1));
    // The Total functions express the whole span in one unit with a fraction, where Days() and its
    // siblings return only their own part.
    EXPECT_DOUBLE_EQ(TimeSpan(1, 12, 0, 0).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(1, 12, 0, 0).TotalHours(), 36.0);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 1, 30).TotalMinutes(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 0, 2, 500).TotalSeconds(), 2.5);
    // 15 ticks are 1.5 microseconds.
    EXPECT_DOUBLE_EQ(TimeSpan(15).TotalMilliseconds(), 0.0015);
}

TEST(TimeSpan, ToStringTable) {
    // The day part and the seven-digit fraction appear only when they are not zero, and one minus
    // stands for the whole span. The magnitude of MinValue is one tick more than MaxValue, so it
    // cannot be negated in 64 bits before printing. Its text ends in 808 where the maximum ends in
    // 807.
    const struct {
        TimeSpan span;
        const char* text;
    } cases[] = {
        {TimeSpan::Zero, "00:00:00"},
        {TimeSpan(1), "00:00:00.0000001"},
        {TimeSpan(0, 5, 7), "00:05:07"},
        {TimeSpan(1, 2, 3, 4, 5), "1.02:03:04.0050000"},
        {TimeSpan(-1, -2, -3, -4, -5), "-1.02:03:04.0050000"},
        {TimeSpan(-30 * platform::TicksPerSecond), "-00:00:30"},
        {TimeSpan::MaxValue, "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue, "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.span.ToString(), c.text);
}

TEST(TimeSpan, FromDoubleKeepsTicksAndRejectsNanAndOverflow) {
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00015).Ticks(), 1); // 1.5 ticks: the fraction of a tick is dropped
    EXPECT_EQ(TimeSpan::FromDays(-0.5), TimeSpan(-12, 0, 0));
    EXPECT_EQ(TimeSpan::FromHours(2), TimeSpan(2, 0, 0));
    EXPECT_EQ(TimeSpan::FromMinutes(90), TimeSpan(1, 30, 0));
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::invalid_argument);
    // The failures differ in type: NaN is an invalid argument, a double too large for the tick
    // count is an overflow, and components that overflow in the constructor are out of range.
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::overflow_error);
    EXPECT_THROW(TimeSpan(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), std::out_of_range);
}

TEST(TimeSpan, ArithmeticAndOverflow) {
    EXPECT_EQ(TimeSpan(1, 0, 0) + TimeSpan(0, 30, 0), TimeSpan(1, 30, 0));
    EXPECT_EQ(TimeSpan(1, 0, 0) - TimeSpan(2, 0, 0), TimeSpan(-1, 0, 0));
    EXPECT_LT(TimeSpan(-1), TimeSpan::Zero);
    // Signed overflow is undefined in C++, so the operators have to detect it before or while
    // computing, not from a wrapped result.
    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), std::overflow_error);
    EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), std::overflow_error);
    // The minimum has no positive counterpart in 64 bits.
    EXPECT_THROW(-TimeSpan::MinValue, std::overflow_error);
}

// ---- Calendar --------------------------------------------------------------------------------------------------

TEST(DateTime, LeapYearsAndMonthLengths) {
    // Centuries are leap years only when divisible by 400, so 1900 and 2100 are not while 1600,
    // 2000 and 2400 are. A plain divide-by-four rule would fail on the first two.
    const struct {
        int year;
        bool leap;
    } years[] = {{1600, true}, {1900, false}, {2000, true}, {2020, true}, {2021, false}, {2100, false}, {2400, true}};
    for (const auto& y : years) {
        EXPECT_EQ(DateTime::IsLeapYear(y.year), y.leap) << y.year;
        EXPECT_EQ(DateTime::DaysInMonth(y.year, 2), y.leap ? 29 : 28) << y.year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2021, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2021, 12), 31);
    // Years start at 1, so even a question about year 0 is refused.
    EXPECT_THROW(DateTime::IsLeapYear(0), std::out_of_range);
    EXPECT_THROW(DateTime::DaysInMonth(2021, 13), std::out_of_range);
}

TEST(DateTime, InvalidComponentsThrow) {
    EXPECT_THROW(DateTime(2021, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2021, 0, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2021, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2021, 1, 1, 0, 60, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2021, 1, 1, 0, 0, 60), std::out_of_range);
    EXPECT_THROW(DateTime(2021, 1, 1, 0, 0, 0, 1000), std::out_of_range);
    // The explicit type selects the constructor that takes ticks. Valid ticks run from 0 to
    // MaxValue inclusive.
    EXPECT_THROW(DateTime(int64_t{-1}), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxValue.Ticks() + 1), std::out_of_range);
    // The largest value of each time field on a leap day, to show that the limits above are not
    // one too tight.
    EXPECT_NO_THROW(DateTime(2020, 2, 29, 23, 59, 59, 999));
}

TEST(DateTime, Components) {
    const DateTime d(2024, 2, 29, 23, 59, 58, 999);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 23);
    EXPECT_EQ(d.Minute(), 59);
    EXPECT_EQ(d.Second(), 58);
    EXPECT_EQ(d.Millisecond(), 999);
    // 31 days of January plus 29.
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(d.DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(d.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(d.TimeOfDay(), TimeSpan(0, 23, 59, 58, 999));
    // Day zero of the calendar is a Monday, the anchor that weekday arithmetic counts from.
    EXPECT_EQ(DateTime::MinValue.DayOfWeek(), DayOfWeek::Monday);
    // The maximum is the last tick of the year 9999, not midnight of its last day.
    EXPECT_EQ(DateTime::MaxValue.ToString("o"), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(DateTime::MaxValue.DayOfYear(), 365);
    EXPECT_EQ(platform::DayOfWeekName(DayOfWeek::Wednesday), "Wednesday");
}

// Walks every day of the calendar and checks that the day number and the date agree with simple counting.
TEST(DateTime, EveryDayFollowsTheCalendar) {
    // These counters are stepped by hand and do not come from the date under test. Only the month
    // lengths are taken from DaysInMonth.
    int year = 1, month = 1, day = 1, weekday = static_cast<int>(DayOfWeek::Monday), dayOfYear = 1;
    // The bound is inclusive because the division gives the number of the last day itself. From 0
    // to 3,652,058 that makes 3,652,059 days.
    for (int64_t n = 0; n <= DateTime::MaxValue.Ticks() / platform::TicksPerDay; ++n) {
        const DateTime d(n * platform::TicksPerDay);
        // All components are tested in one condition, and FAIL leaves the test, so the first wrong
        // day is reported instead of millions of later ones.
        if (d.Year() != year || d.Month() != month || d.Day() != day || static_cast<int>(d.DayOfWeek()) != weekday ||
            d.DayOfYear() != dayOfYear) {
            FAIL() << "day " << n << " reads " << d.ToString("yyyy-MM-dd") << ", expected " << year << "-" << month
                   << "-" << day;
        }
        // Checks the opposite direction: building the date from its components must give the same
        // ticks.
        ASSERT_EQ(DateTime(year, month, day), d);
        weekday = (weekday + 1) % 7;
        ++dayOfYear;
        // The day is advanced before the comparison, so it rolls over only once it passes the
        // month's length.
        if (++day > DateTime::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                dayOfYear = 1;
                ++year;
            }
        }
    }
    // Stepping past the last day, 9999-12-31, leaves the counter at 10000, which proves that the
    // loop reached the end of the range.
    EXPECT_EQ(year, 10000);
}

TEST(DateTime, AddMonthsClampsTheDay) {
    // The day is clamped to the length of the target month and does not spill into the next one:
    // 31 January plus one month is 28 or 29 February. Going back 13 months from January 2021
    // crosses two year ends to December 2019. The row with 25 months also shows that the time of
    // day is kept.
    const struct {
        DateTime from;
        int months;
        DateTime to;
    } cases[] = {
        {DateTime(2021, 1, 31), 1, DateTime(2021, 2, 28)},
        {DateTime(2020, 1, 31), 1, DateTime(2020, 2, 29)},
        {DateTime(2020, 3, 31), -1, DateTime(2020, 2, 29)},
        {DateTime(2021, 5, 31), 1, DateTime(2021, 6, 30)},
        {DateTime(2021, 12, 15), 1, DateTime(2022, 1, 15)},
        {DateTime(2021, 1, 15), -13, DateTime(2019, 12, 15)},
        {DateTime(2021, 1, 31, 10, 20, 30), 25, DateTime(2023, 2, 28, 10, 20, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from.AddMonths(c.months), c.to) << c.from.ToString() << " + " << c.months;
    // Adding years clamps in the same way when 29 February does not exist in the target year.
    EXPECT_EQ(DateTime(2020, 2, 29).AddYears(1), DateTime(2021, 2, 28));
    EXPECT_EQ(DateTime(2020, 2, 29).AddYears(4), DateTime(2024, 2, 29));
    // The result would be January 10000. The range is checked on the resulting month, not on the
    // number of months added.
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue.AddMonths(-1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue.AddYears(-1), std::out_of_range);
}

TEST(DateTime, ArithmeticKeepsKindAndChecksRange) {
    const DateTime start(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc);
    // Noon plus a day and a half is midnight two dates later. The expected value has no UTC kind,
    // which equality ignores.
    EXPECT_EQ(start.AddDays(1.5), DateTime(2026, 1, 3));
    EXPECT_EQ(start.AddHours(-12), DateTime(2026, 1, 1));
    EXPECT_EQ(start.AddMinutes(90), DateTime(2026, 1, 1, 13, 30, 0));
    // A quarter of a second back from noon crosses second, minute and hour at once.
    EXPECT_EQ(start.AddSeconds(-0.25), DateTime(2026, 1, 1, 11, 59, 59, 750));
    // 0.00015 milliseconds are 1.5 ticks, and the half tick is dropped.
    EXPECT_EQ(start.AddMilliseconds(0.00015).Ticks(), start.Ticks() + 1);
    EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ((start + TimeSpan(1, 0, 0)).Hour(), 13);
    // 13 hours back from noon passes midnight and the year boundary.
    EXPECT_EQ((start - TimeSpan(13, 0, 0)), DateTime(2025, 12, 31, 23, 0, 0));
    EXPECT_EQ(DateTime(2026, 1, 2) - DateTime(2026, 1, 1), TimeSpan(1, 0, 0, 0));
    EXPECT_DOUBLE_EQ((DateTime(2026, 1, 2, 18, 0, 0) - DateTime(2026, 1, 1)).TotalDays(), 1.75);
    EXPECT_THROW(DateTime::MaxValue.AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue - TimeSpan(1), std::out_of_range);
    // Negating this span and adding it would overflow before any date check. The caller must still
    // see out_of_range, not the overflow_error of the span.
    EXPECT_THROW(DateTime::MinValue - TimeSpan::MinValue, std::out_of_range);
    // NaN is out of range here, although TimeSpan::FromSeconds reports it as an invalid argument.
    // Keep the two apart when sharing code between them.
    EXPECT_THROW(start.AddDays(std::nan("")), std::out_of_range);
    EXPECT_THROW(start.AddDays(1e300), std::out_of_range);

    // Comparisons look at the instant only.
    EXPECT_EQ(DateTime::SpecifyKind(start, DateTimeKind::Local), start);
    EXPECT_LT(DateTime(2026, 1, 1), start);
    // The exact values 1, 0 and -1 are expected, not merely the sign.
    EXPECT_EQ(DateTime::Compare(start, DateTime(2026, 1, 1)), 1);
    EXPECT_EQ(DateTime::Compare(start, start), 0);
    EXPECT_EQ(DateTime::Compare(DateTime::MinValue, start), -1);
}

TEST(DateTime, UnixAndFileTimes) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
    EXPECT_EQ(DateTime::FromUnixSeconds(0).Kind(), DateTimeKind::Utc);
    // The start of 2026 is 1,767,225,600 and half a day adds 43,200.
    EXPECT_EQ(DateTime::FromUnixSeconds(1'767'268'800), DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(DateTime(2026, 1, 1, 12, 0, 0).ToUnixSeconds(), 1'767'268'800);
    // Half a second before the epoch rounds down to -1. Plain integer division would truncate to 0
    // and put it in the wrong second.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), -1); // towards the past
    // Multiplying this many seconds by ten million overflows 64 bits, so the range has to be
    // checked before the conversion to ticks.
    EXPECT_THROW(DateTime::FromUnixSeconds(INT64_MAX / 2), std::out_of_range);

    // File times count the same 100-nanosecond ticks, but from 1601.
    EXPECT_EQ(DateTime(1601, 1, 1).ToFileTimeUtc(), 0);
    // 155,228 days since 1601 times 864,000,000,000 ticks a day.
    EXPECT_EQ(DateTime(2026, 1, 1).ToFileTimeUtc(), 134'116'992'000'000'000);
    EXPECT_EQ(DateTime::FromFileTimeUtc(134'116'992'000'000'000), DateTime(2026, 1, 1));
    // A date before 1601 would need a negative count, which is refused in both directions.
    EXPECT_THROW(DateTime(1600, 12, 31).ToFileTimeUtc(), std::out_of_range);
    EXPECT_THROW(DateTime::FromFileTimeUtc(-1), std::out_of_range);
}

// ---- Formatting ------------------------------------------------------------------------------------------------

TEST(DateTimeFormat, StandardFormats) {
    // A single letter names a whole layout. Case matters for d, f, g and t, where the capital
    // gives the longer form, but not for m, o and y. An empty format means the same as G.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"d", "01/04/2026"},
        {"D", "Sunday, 04 January 2026"},
        {"f", "Sunday, 04 January 2026 15:07"},
        {"F", "Sunday, 04 January 2026 15:07:09"},
        {"g", "01/04/2026 15:07"},
        {"G", "01/04/2026 15:07:09"},
        {"m", "January 04"},
        {"M", "January 04"},
        {"o", "2026-01-04T15:07:09.1234567"},
        {"O", "2026-01-04T15:07:09.1234567"},
        {"R", "Sun, 04 Jan 2026 15:07:09 GMT"},
        {"s", "2026-01-04T15:07:09"},
        {"t", "15:07"},
        {"T", "15:07:09"},
        {"u", "2026-01-04 15:07:09Z"},
        {"y", "2026 January"},
        {"Y", "2026 January"},
        {"", "01/04/2026 15:07:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sample().ToString(c.format), c.text) << '"' << c.format << '"';
    EXPECT_EQ(Sample().ToString(), "01/04/2026 15:07:09");
    EXPECT_EQ(DateTime(1970, 1, 1).ToString(), "01/01/1970 00:00:00");
    // The o format shows the kind: Z for UTC, an offset for local and nothing when unspecified.
    // Local time is written with a zero offset.
    EXPECT_EQ(Sample(DateTimeKind::Utc).ToString("o"), "2026-01-04T15:07:09.1234567Z");
    EXPECT_EQ(Sample(DateTimeKind::Local).ToString("o"), "2026-01-04T15:07:09.1234567+00:00");
}

TEST(DateTimeFormat, CustomPatterns) {
    const DateTime sample = Sample();
    // The year 5 and the hour 0 exercise zero padding and the twelve-hour clock, and the half
    // second exercises trailing zeros.
    const DateTime early(5, 3, 7, 0, 4, 5, 500); // 0005-03-07 00:04:05.5
    // A percent sign makes a lone letter a pattern instead of a standard layout, so %d is 4 while
    // d is a full date. Lower-case f keeps trailing zeros and capital F drops them, along with the
    // dot before them when no digits remain. Hour 0 prints as 12 AM and hour 12 as 12 PM. Quoted
    // runs are copied, and two that touch simply join, so 'it''s' gives its. K writes nothing for
    // an unspecified kind.
    const struct {
        DateTime value;
        const char* format;
        const char* text;
    } cases[] = {
        {sample, "d/M/yy", "4/1/26"},
        {sample, "dd.MM.yyyy", "04.01.2026"},
        {sample, "ddd dd MMM", "Sun 04 Jan"},
        {sample, "dddd MMMM", "Sunday January"},
        {sample, "%d", "4"},
        {sample, "%M", "1"},
        {sample, "%y", "26"},
        {sample, "yyy", "2026"},
        {sample, "yyyyy", "02026"},
        {sample, "h:mm tt", "3:07 PM"},
        {sample, "hh t", "03 P"},
        {sample, "H:m:s", "15:7:9"},
        {sample, "HH:mm:ss.fff", "15:07:09.123"},
        {sample, "fffffff", "1234567"},
        {sample, "%f", "1"},
        {sample, "FFFFFFF", "1234567"},
        {sample, "'Day' d", "Day 4"},
        {sample, "\"at\" HH", "at 15"},
        {sample, "HH\\h", "15h"},
        {sample, "'it''s'", "its"},
        {sample, "yyyy-MM-ddTHH:mm:ssK", "2026-01-04T15:07:09"},
        {sample, "gg yyyy", "A.D. 2026"},
        {early, "yyyy yy %y", "0005 05 5"},
        {early, "hh:mm tt", "12:04 AM"},
        {early, "ss.FFF", "05.5"},
        {early, "ss.fff", "05.500"},
        {DateTime(2026, 1, 1, 12, 0, 5), "ss.FFF", "05"},
        {DateTime(2026, 1, 1, 12, 0, 5), "h tt", "12 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.ToString(c.format), c.text) << '"' << c.format << '"';
}

TEST(DateTimeFormat, MalformedFormatsThrow) {
    // In order: an unknown letter, an unclosed quote, a backslash with nothing to escape, more
    // fraction digits than the seven a tick provides, and a percent sign with no letter after it.
    for (const char* format : {"Q", "'open", "HH\\", "ffffffff", "%"})
        EXPECT_THROW(Sample().ToString(format), std::invalid_argument) << format;
}

// ---- Parsing ---------------------------------------------------------------------------------------------------

TEST(DateTimeParse, AcceptedForms) {
    // Slash dates are month first, so 1/4 is 4 January. Two-digit years up to 29 belong to the
    // 2000s and 30 begins the 1900s. A Z only sets the kind, while an offset is subtracted to
    // reach UTC and the result is marked local: 15:07:09 at +02:00 becomes 13:07:09. Subtracting
    // -01:00 moves 00:30 to 01:30.
    const struct {
        const char* text;
        DateTime value;
        DateTimeKind kind;
    } cases[] = {
        {"01/04/2026 15:07:09", DateTime(2026, 1, 4, 15, 7, 9), DateTimeKind::Unspecified},
        {"1/4/2026", DateTime(2026, 1, 4), DateTimeKind::Unspecified},
        {"  1/4/2026 3:07  ", DateTime(2026, 1, 4, 3, 7, 0), DateTimeKind::Unspecified},
        {"1/4/2026 3:07 PM", DateTime(2026, 1, 4, 15, 7, 0), DateTimeKind::Unspecified},
        {"1/4/2026 12:00:00 AM", DateTime(2026, 1, 4), DateTimeKind::Unspecified},
        {"1/4/2026 12:30 pm", DateTime(2026, 1, 4, 12, 30, 0), DateTimeKind::Unspecified},
        {"1/4/2026 15:07:09.5", DateTime(2026, 1, 4, 15, 7, 9, 500), DateTimeKind::Unspecified},
        {"1/1/25", DateTime(2025, 1, 1), DateTimeKind::Unspecified},
        {"1/1/29", DateTime(2029, 1, 1), DateTimeKind::Unspecified},
        {"1/1/30", DateTime(1930, 1, 1), DateTimeKind::Unspecified},
        {"2026-01-04", DateTime(2026, 1, 4), DateTimeKind::Unspecified},
        {"2026-01-04T15:07", DateTime(2026, 1, 4, 15, 7, 0), DateTimeKind::Unspecified},
        {"2026-01-04T15:07:09", DateTime(2026, 1, 4, 15, 7, 9), DateTimeKind::Unspecified},
        {"2026-01-04 15:07:09Z", DateTime(2026, 1, 4, 15, 7, 9), DateTimeKind::Utc},
        {"2026-01-04T15:07:09+02:00", DateTime(2026, 1, 4, 13, 7, 9), DateTimeKind::Local},
        {"2026-01-04T00:30:00-01:00", DateTime(2026, 1, 4, 1, 30, 0), DateTimeKind::Local},
    };
    for (const auto& c : cases) {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParse(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed, c.value) << c.text << " gave " << parsed.ToString("o");
        // Needed besides the value check, because equality would accept any kind.
        EXPECT_EQ(parsed.Kind(), c.kind) << c.text;
    }
}

TEST(DateTimeParse, RejectedForms) {
    // The slash form has no day-first fallback, so a month of 13 fails. The dash form needs
    // two-digit months and days, an hour needs minutes, and 13 does not go with AM. In the last
    // row each field is valid, but subtracting the offset would land an hour before the earliest
    // date.
    for (const char* text : {"", "hello", "13/01/2026", "02/30/2020", "2021-02-29", "2026-01-04T24:00:00", "15:07",
                             "1/4/2026 13:00 AM", "2026-1-4", "01/04/2026 15:07:09 extra", "1/4/2026 3",
                             "2026-01-04T15:07:09+25:00", "0001-01-01T00:00:00+01:00"}) {
        // Starts from a recognisable value instead of the default, so that any write during a
        // failed parse shows up.
        DateTime parsed = Sample();
        EXPECT_FALSE(DateTime::TryParse(text, parsed)) << '"' << text << '"';
        EXPECT_EQ(parsed, Sample()) << "a failed parse left its output alone";
    }
    try {
        DateTime::Parse("31/12/2026");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The message must contain the offending text, here a day-first date whose month would be
        // 31.
        EXPECT_NE(std::string(e.what()).find("31/12/2026"), std::string::npos) << e.what();
    }
}

TEST(DateTimeParse, RoundTrips) {
    const DateTime value = Sample(DateTimeKind::Utc);
    // The default text has whole seconds only, so the expected value lacks the fraction that value
    // carries.
    EXPECT_EQ(DateTime::Parse(value.ToString()), DateTime(2026, 1, 4, 15, 7, 9));
    EXPECT_EQ(DateTime::Parse(value.ToString("d")), DateTime(2026, 1, 4));
    // This is the one layout here that keeps each tick. The kind is checked on the next line
    // because equality does not cover it.
    EXPECT_EQ(DateTime::Parse(value.ToString("o")), value);
    EXPECT_EQ(DateTime::Parse(value.ToString("o")).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Parse(value.ToString("s")), DateTime(2026, 1, 4, 15, 7, 9));
    EXPECT_EQ(DateTime::Parse(value.ToString("u")), DateTime(2026, 1, 4, 15, 7, 9));
}

TEST(DateTimeParse, Exact) {
    // Fields missing from the format fall back to the first day of year 1 at midnight, which is
    // why the time-only rows expect DateTime(1, 1, 1, ...). Names match without regard to case. A
    // single d or M takes one or two digits, and the two-digit year 99 means 1999. Capital F
    // fractions are optional together with their dot, so one format reads text with and without
    // them.
    const struct {
        const char* text;
        const char* format;
        DateTime value;
    } good[] = {
        {"04-01-26", "dd-MM-yy", DateTime(2026, 1, 4)},
        {"31-12-99", "dd-MM-yy", DateTime(1999, 12, 31)},
        {"4-1-26", "d-M-yy", DateTime(2026, 1, 4)},
        {"14-11-2025", "d-M-yyyy", DateTime(2025, 11, 14)},
        {"Sunday, 04 January 2026", "D", DateTime(2026, 1, 4)},
        {"sun 04 JAN 2026", "ddd dd MMM yyyy", DateTime(2026, 1, 4)},
        {"03:07 PM", "hh:mm tt", DateTime(1, 1, 1, 15, 7, 0)},
        {"12:00 AM", "hh:mm tt", DateTime(1, 1, 1)},
        {"12:00 PM", "hh:mm tt", DateTime(1, 1, 1, 12, 0, 0)},
        {"3 P", "h t", DateTime(1, 1, 1, 15, 0, 0)},
        {"15h07", "HH'h'mm", DateTime(1, 1, 1, 15, 7, 0)},
        {"2026/01/04", "yyyy/MM/dd", DateTime(2026, 1, 4)},
        {"2026-01-04T15:07:09.1234567", "o", Sample()},
        {"2026-01-04 15:07:09.5", "yyyy-MM-dd HH:mm:ss.FFF", DateTime(2026, 1, 4, 15, 7, 9, 500)},
        {"2026-01-04 15:07:09", "yyyy-MM-dd HH:mm:ss.FFF", DateTime(2026, 1, 4, 15, 7, 9)},
        {"January 2026", "MMMM yyyy", DateTime(2026, 1, 1)},
    };
    for (const auto& c : good) {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParseExact(c.text, c.format, parsed)) << c.text << " / " << c.format;
        EXPECT_EQ(parsed, c.value) << c.text << " / " << c.format << " gave " << parsed.ToString("o");
    }
    DateTime utc;
    ASSERT_TRUE(DateTime::TryParseExact("2026-01-04T15:07:09.1234567Z", "o", utc));
    // The o format reads the trailing Z back into the kind.
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);

    const struct {
        const char* text;
        const char* format;
    } bad[] = {
        {"4-1-26", "dd-MM-yy"},           // two-letter fields need two digits
        {"04-01-2026", "dd-MM-yy"},       // text left over
        {"30-02-26", "dd-MM-yy"},         // no such day
        {"Monday, 04 January 2026", "D"}, // the day name disagrees with the date
        {"04 01 26", "dd-MM-yy"},         // separators must match
        {"13:00 PM", "hh:mm tt"},         // twelve-hour clock
        {"04-01-26", "'unclosed"},        // malformed format
        {"04-04-26", "dd-MM-yy dd"},      // text ends early
        {"04 05", "dd dd"},               // a field given twice must agree
    };
    // A malformed format counts as a plain mismatch here, whereas ToString throws for one.
    for (const auto& c : bad) {
        DateTime parsed;
        EXPECT_FALSE(DateTime::TryParseExact(c.text, c.format, parsed)) << c.text << " / " << c.format;
    }
    // A NUL in the format matches nothing at the end of the text, so no field reads past it.
    DateTime parsed;
    // The length is passed explicitly because a string_view made from the literal alone would stop
    // at the first NUL and test an empty format.
    EXPECT_FALSE(DateTime::TryParseExact("", std::string_view("\0dddd", 5), parsed));
    // The dd uses up the whole text, so the NULs and the month name are matched with nothing left
    // to read.
    EXPECT_FALSE(DateTime::TryParseExact("04", std::string_view("dd\0\0MMM", 7), parsed));
    // A field of more digits than any date has is refused, however many the format asks for.
    EXPECT_FALSE(DateTime::TryParseExact(std::string(27, '2'), std::string(27, 'y'), parsed));
}

TEST(DateTimeParse, Iso8601InstantForTheClockFlag) {
    DateTime value;
    // Stricter than TryParse: the T between date and time is required, blanks are not skipped, and
    // slash dates are refused. A date alone means midnight, but an hour without minutes is an
    // error.
    ASSERT_TRUE(platform::ParseIso8601Instant("2026-01-01T12:00:00", value));
    EXPECT_EQ(value, DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(value.Kind(), DateTimeKind::Unspecified);
    ASSERT_TRUE(platform::ParseIso8601Instant("2026-01-01", value));
    EXPECT_EQ(value, DateTime(2026, 1, 1));
    ASSERT_TRUE(platform::ParseIso8601Instant("2026-01-01T12:00:00.25Z", value));
    EXPECT_EQ(value, DateTime(2026, 1, 1, 12, 0, 0, 250));
    // The same variable held an unspecified kind before, so a successful parse has to set the kind
    // as well as the ticks.
    EXPECT_EQ(value.Kind(), DateTimeKind::Utc);
    for (const char* text :
         {"01/01/2026", "2026-01-01 12:00:00", " 2026-01-01T12:00:00", "2026-13-01T00:00:00", "2026-01-01T12"})
        EXPECT_FALSE(platform::ParseIso8601Instant(text, value)) << text;
}

// ---- Weeks -----------------------------------------------------------------------------------------------------

TEST(DateTimeWeeks, IsoWeekNumbersAcrossYearBoundaries) {
    // An ISO week runs from Monday to Sunday and belongs to the year that holds its Thursday. 31
    // December 2020 is a Thursday, so the three days after it are still week 53 of 2020. 30
    // December 2024 is a Monday whose Thursday is 2 January 2025, so it is already week 1 of 2025.
    const struct {
        DateTime date;
        int week;
        int year;
    } cases[] = {
        {DateTime(2020, 12, 31), 53, 2020}, {DateTime(2021, 1, 1), 53, 2020},  {DateTime(2021, 1, 3), 53, 2020},
        {DateTime(2021, 1, 4), 1, 2021},    {DateTime(2019, 12, 30), 1, 2020}, {DateTime(2024, 12, 30), 1, 2025},
        {DateTime(2025, 12, 29), 1, 2026},  {DateTime(2026, 1, 1), 1, 2026},   {DateTime(2027, 1, 1), 53, 2026},
        {DateTime(2010, 1, 3), 53, 2009},   {DateTime(2018, 1, 1), 1, 2018},   {DateTime(2018, 12, 31), 1, 2019},
        {DateTime(2026, 6, 15), 25, 2026},  {DateTime::MinValue, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsoWeekOfYear(c.date), c.week) << c.date.ToString("yyyy-MM-dd");
        // The week number alone is ambiguous near New Year, so the year it belongs to is checked
        // with it.
        EXPECT_EQ(platform::IsoWeekYear(c.date), c.year) << c.date.ToString("yyyy-MM-dd");
    }
}

TEST(DateTimeWeeks, CalendarRules) {
    // 1 January 2026 is a Thursday, which separates the rules. FirstDay calls its partial week 1,
    // so Sunday the 4th starts week 2. FirstFullWeek and FirstFourDayWeek reject that week, which
    // has only three days in 2026, and number it as the last week of 2025. The year 2000 reaches
    // 54: its first day is a Saturday alone in week 1, and its last is a Sunday that opens one
    // more week.
    const struct {
        DateTime date;
        CalendarWeekRule rule;
        DayOfWeek first;
        int week;
    } cases[] = {
        // Weeks starting on Sunday, the invariant culture's first day.
        {DateTime(2026, 1, 1), CalendarWeekRule::FirstDay, DayOfWeek::Sunday, 1},
        {DateTime(2026, 1, 3), CalendarWeekRule::FirstDay, DayOfWeek::Sunday, 1},
        {DateTime(2026, 1, 4), CalendarWeekRule::FirstDay, DayOfWeek::Sunday, 2},
        {DateTime(2025, 12, 31), CalendarWeekRule::FirstDay, DayOfWeek::Sunday, 53},
        {DateTime(2000, 12, 31), CalendarWeekRule::FirstDay, DayOfWeek::Sunday, 54},
        {DateTime(2026, 1, 1), CalendarWeekRule::FirstFullWeek, DayOfWeek::Sunday, 52},
        {DateTime(2026, 1, 3), CalendarWeekRule::FirstFullWeek, DayOfWeek::Sunday, 52},
        {DateTime(2026, 1, 4), CalendarWeekRule::FirstFullWeek, DayOfWeek::Sunday, 1},
        {DateTime(2026, 1, 1), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Sunday, 53},
        {DateTime(2026, 1, 4), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Sunday, 1},
        // Monday first: December's last days stay in the old year, unlike ISO.
        {DateTime(2024, 12, 30), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday, 53},
        {DateTime(2024, 12, 31), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday, 53},
        {DateTime(2025, 1, 1), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday, 1},
        {DateTime(2021, 1, 3), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday, 53},
        {DateTime(2021, 1, 4), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::GetWeekOfYear(c.date, c.rule, c.first), c.week)
            << c.date.ToString("yyyy-MM-dd") << " rule " << static_cast<int>(c.rule) << " first "
            << static_cast<int>(c.first);
    // The first Sunday of year 1 is the 7th, so the first day falls in the last week of a year the
    // calendar does not have. The test therefore accepts either possible length of that year.
    const int first = platform::GetWeekOfYear(DateTime::MinValue, CalendarWeekRule::FirstFullWeek, DayOfWeek::Sunday);
    EXPECT_GE(first, 52);
    EXPECT_LE(first, 53);
}

// The ISO number is also the calendar's four-day week of the date moved three days later when it falls on Monday
// to Wednesday: both routes must agree on every day of two centuries.
TEST(DateTimeWeeks, IsoNumberMatchesTheShiftedFourDayWeek) {
    // The end date is excluded, so the walk covers 200 years, including 1900-style 2100, which is
    // not a leap year.
    for (DateTime d(1950, 1, 1); d < DateTime(2150, 1, 1); d = d.AddDays(1)) {
        const DayOfWeek w = d.DayOfWeek();
        const bool early = w == DayOfWeek::Monday || w == DayOfWeek::Tuesday || w == DayOfWeek::Wednesday;
        // Three days on, Monday to Wednesday become Thursday to Saturday of the same week, past
        // the point that decides the year. Monday 30 December 2024 is looked up as 2 January 2025
        // and gives week 1, where the unshifted date would give 53.
        const int shifted =
            platform::GetWeekOfYear(early ? d.AddDays(3) : d, CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday);
        ASSERT_EQ(platform::IsoWeekOfYear(d), shifted) << d.ToString("yyyy-MM-dd");
    }
}
