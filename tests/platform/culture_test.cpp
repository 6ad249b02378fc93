/*
 * Pins how numbers turn into text and back, and how ASCII case is folded, independent of any
 * system locale. Most tests walk a table of inputs and expected results through one function, and
 * the rows do not depend on each other. The formatting tests fix the exact text, including where
 * exponents begin and how midpoints round. The parsing tests fix the value, the exception type,
 * and that a failed try-parse leaves its output alone. The round-trip test joins both halves by
 * feeding formatted text to the parser and comparing bits.
 */
#include "platform/culture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();

TEST(CultureFormatTest, FloatDefaultText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1, "1"},
        {0.5f, "0.5"},
        {-2.25f, "-2.25"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {100, "100"},
        {-60, "-60"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {16777216, "16777216"},
        {123456789.0f, "123456790"},
        {1e8f, "100000000"},
        {1e9f, "1E+09"},
        {1e20f, "1E+20"},
        {3.4028235e38f, "3.4028235E+38"},
        {1.4e-45f, "1E-45"},
        {0, "0"},
        {-0.0f, "-0"},
        {kInfF, "Infinity"},
        {-kInfF, "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

// Doubles switch to an exponent later than floats do: 1e16 is still written out and 1e17 is not.
TEST(CultureFormatTest, DoubleDefaultText) {
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(FormatDouble(1e16), "10000000000000000");
    EXPECT_EQ(FormatDouble(1e17), "1E+17");
    EXPECT_EQ(FormatDouble(1.7976931348623157e308), "1.7976931348623157E+308");
    EXPECT_EQ(FormatDouble(5e-324), "5E-324");
    EXPECT_EQ(FormatDouble(0.1f), "0.10000000149011612") << "a float widened keeps its binary value";
}

struct NumberCase {
    double value;
    const char* format;
    const char* text;
};

// The two families round differently. Standard formats such as F2 work from the binary value, so
// 1.005 gives 1.00, while patterns first round to 15 significant digits, so the same value gives
// 1.01. Midpoints go away from zero in both: 2.5 becomes 3 and -2.5 becomes -3. A negative that
// rounds to zero keeps its sign under F2 and loses it under a pattern.
TEST(CultureFormatTest, StandardAndPatternFormatsOfDoubles) {
    // Rows worth keeping when editing: 999.995 carries through every nine and gains a separator.
    // "0,000" pads 5 to 0,005 with the separator inside the padding. "#" requires no digit, so 0.5
    // prints as .5 and 0 prints as nothing. "0." drops its dot when no decimals follow. An empty
    // format means the default text.
    const NumberCase cases[] = {
        {1234.5, "N2", "1,234.50"},
        {1234567.891, "N2", "1,234,567.89"},
        {-1234.5, "N2", "-1,234.50"},
        {999.995, "N2", "1,000.00"},
        {0.5, "N2", "0.50"},
        {123.0, "N0", "123"},
        {1234.5, "n", "1,234.50"},
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        {1234.5, "F2", "1234.50"},
        {1234.5, "F0", "1235"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.125, "F2", "0.13"},
        {1.005, "F2", "1.00"}, // the double lies below 1.005
        {-0.001, "F2", "-0.00"},
        {3.14159, "F", "3.14"},
        {5e-324, "F2", "0.00"},
        {2.0, "F5", "2.00000"},
        {16.6666, "0.0", "16.7"},
        {0.04, "0.0", "0.0"},
        {-0.04, "0.0", "0.0"},
        {-1.25, "0.0", "-1.3"},
        {59.6, "0.", "60"},
        {59.4, "0", "59"},
        {1.005, "0.00", "1.01"}, // 15 significant digits first
        {7, "00", "07"},
        {123, "00", "123"},
        {42, "0000000", "0000042"},
        {1234567.4, "#,##0", "1,234,567"},
        {12, "#,##0", "12"},
        {5, "0,000", "0,005"},
        {0.5, "#.##", ".5"},
        {0, "#", ""},
        {1.5, "0.0#", "1.5"},
        {1.255, "0.0#", "1.26"},
        {2, "0.0#", "2.0"},
        {1234.5678, "", "1234.5678"},
        {1234.5678, "G", "1234.5678"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(CultureFormatTest, FloatsUseTheirOwnDigits) {
    EXPECT_EQ(FormatNumber(1.05f, "0.0"), "1.1") << "1.05f reads as 1.050000 at 7 digits";
    EXPECT_EQ(FormatNumber(1.05, "0.0"), "1.1");
    EXPECT_EQ(FormatNumber(1.05f, "F1"), "1.0") << "the float lies below 1.05";
    EXPECT_EQ(FormatNumber(0.75f, "N2"), "0.75");
    EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
    // NaN and the infinities ignore the format and print their names.
    EXPECT_EQ(FormatNumber(std::nanf(""), "N2"), "NaN");
    EXPECT_EQ(FormatNumber(-kInfF, "0.0"), "-Infinity");
}

// The digit count after D excludes the sign, so -7 with D3 is -007. INT64_MIN is here because its
// magnitude does not fit in int64, so an implementation that negates first would overflow.
// Patterns set a minimum width and do not cut longer numbers.
TEST(CultureFormatTest, Integers) {
    struct Case {
        std::int64_t value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {42, "D", "42"},
        {42, "D5", "00042"},
        {-7, "D3", "-007"},
        {0, "D", "0"},
        {INT64_MIN, "D", "-9223372036854775808"},
        {1234567, "N0", "1,234,567"},
        {-1234567, "N2", "-1,234,567.00"},
        {1234, "F1", "1234.0"},
        {3, "0000000", "0000003"},
        {12345678, "0000000", "12345678"},
        {1234567, "#,##0", "1,234,567"},
        {-5, "00", "-05"},
        {77, "", "77"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
    // A plain int literal must resolve without a cast next to the int64, float and double
    // overloads.
    EXPECT_EQ(FormatNumber(7, "00"), "07") << "int overload";
}

TEST(CultureFormatTest, UnsupportedFormatsThrow) {
    // Each of these is refused outright instead of being approximated: unknown letters, a
    // precision that is too large, negative or not supported for that letter, a second dot,
    // percent, misplaced commas, sections and a pattern without any digit.
    for (const char* format : {"X", "E2", "P", "C2", "N100", "N-1", "0.0.0", "0%", "#,##0,", ",0", "0;(0)", ".", "G5"})
        EXPECT_THROW(FormatNumber(1.5, format), std::invalid_argument) << format;
    EXPECT_THROW(FormatNumber(1.5, "D2"), std::invalid_argument) << "D is for integers";
    EXPECT_THROW(FormatNumber(1.5f, "D"), std::invalid_argument);
    // The integer overload refuses unknown letters in the same way.
    EXPECT_THROW(FormatNumber(std::int64_t{1}, "Q"), std::invalid_argument);
}

// Blanks around the number, a leading plus and a missing digit on one side of the dot are
// accepted. Commas are dropped without checking the group width, so "1,0.25" reads as 10.25. A
// value too small for a float becomes zero and still counts as success, unlike one that is too
// large.
TEST(CultureParseTest, Floats) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"1", 1},
        {"-2.25", -2.25f},
        {"+3.5", 3.5f},
        {"  0.25\t\n", 0.25f},
        {".5", 0.5f},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-3", 0.0025f},
        {"1e+2", 100},
        {"1,234.5", 1234.5f},
        {"1,0.25", 10.25f}, // group separators are skipped, as the runtime does
        {"007", 7},
        {"1e-50", 0},
        {"3.4028235E+38", 3.4028235e38f},
        {"Infinity", kInfF},
        {"-infinity", -kInfF},
        {"+Infinity", kInfF},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a parser that returned true without writing its output would be
        // caught.
        float f = -99;
        ASSERT_TRUE(TryParseFloat(c.text, f)) << c.text;
        // Exact equality on purpose: the parser must return the nearest float, not one next to it.
        EXPECT_EQ(f, c.value) << c.text;
        EXPECT_EQ(ParseFloat(c.text), c.value) << c.text;
    }
    float f = 0;
    // NaN stands outside the table because it never compares equal to itself.
    EXPECT_TRUE(TryParseFloat("NaN", f));
    EXPECT_TRUE(std::isnan(f));
    // Zero and negative zero compare equal, so only the sign bit shows that the minus survived,
    // including when -1e-60 underflows.
    EXPECT_TRUE(std::signbit(ParseFloat("-0")));
    EXPECT_TRUE(std::signbit(ParseFloat("-1e-60")));
}

TEST(CultureParseTest, FloatRejects) {
    // Several of these are forms the C library's strtof accepts, such as inf, 0x10 and nan(1), so
    // handing the text straight to it would fail here. A comma may not come first, and an exponent
    // mark needs digits after it.
    for (const char* text :
         {"",    "   ", "-",   "+",   ".",    "abc",  "1.2.3", "1e",     "1e+",       "1 2",         "- 1",
          "--1", ",5",  "1_0", "inf", "0x10", "1.5f", "1,5e",  "nan(1)", "Infinityx", "\xE2\x88\x9E"}) {
        float f = 42;
        EXPECT_FALSE(TryParseFloat(text, f)) << text;
        EXPECT_EQ(f, 42) << "unchanged on failure: " << text;
        EXPECT_THROW(ParseFloat(text), std::invalid_argument) << text;
    }
    // Caught by hand because the message is inspected: it must quote the rejected text.
    try {
        ParseFloat("bad text");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("bad text"), std::string::npos);
    }
    float f = 1;
    // Well formed but above the float maximum of about 3.4e38. The throwing version reports this
    // as out_of_range, separate from invalid_argument for text that is no number.
    EXPECT_FALSE(TryParseFloat("1e39", f));
    EXPECT_THROW(ParseFloat("-1e39"), std::out_of_range);
    // The exponent alone exceeds 32 bits, so accumulating it in an int without a limit would
    // overflow.
    EXPECT_THROW(ParseFloat("1e999999999999999"), std::out_of_range);
    // The text that is too large for a float fits a double, so the range check belongs to the
    // target type.
    EXPECT_EQ(ParseDouble("1e39"), 1e39);
    EXPECT_THROW(ParseDouble("1e400"), std::out_of_range);
}

TEST(CultureParseTest, Doubles) {
    double d = 0;
    ASSERT_TRUE(TryParseDouble(" -1,234,567.125 ", d));
    // .125 is a power of two, so the expected value is held exactly and equality is fair.
    EXPECT_EQ(d, -1234567.125);
    EXPECT_EQ(ParseDouble("0.1"), 0.1);
    EXPECT_EQ(ParseDouble("5E-324"), 5e-324);
}

// Integers are stricter than floats: no commas, dot or exponent, even where the value would be
// whole. Leading zeros, a plus sign and surrounding blanks are still fine.
TEST(CultureParseTest, Integers) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"0", 0},
                          {"42", 42},
                          {"-42", -42},
                          {"+42", 42},
                          {" \t17 \r\n", 17},
                          {"0007", 7},
                          {"2147483647", 2147483647},
                          {"-2147483648", INT32_MIN}};
    for (const Case& c : cases) {
        int v = -1;
        ASSERT_TRUE(TryParseInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
    }
    // The last entry is a digit outside ASCII, which must not count as one.
    for (const char* text : {"", " ", "-", "1.0", "1,000", "1e3", "0x1F", "12a", "- 1", "٣"}) {
        int v = 5;
        EXPECT_FALSE(TryParseInt(text, v)) << text;
        EXPECT_EQ(v, 5) << text;
        EXPECT_THROW(ParseInt(text), std::invalid_argument) << text;
    }
    // The first two are one past either end of int. The third is also too long for 64 bits, so a
    // wider accumulator alone would not catch it.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_THROW(ParseInt(text), std::out_of_range) << text;
    // The digits overflow int before the x is reached, so the parser has to scan to the end before
    // choosing the exception.
    EXPECT_THROW(ParseInt("99999999999x"), std::invalid_argument) << "not a number before too large";
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInt64("1767225600000"), 1767225600000);
    EXPECT_THROW(ParseInt64("9223372036854775808"), std::out_of_range);
}

TEST(CultureRoundTripTest, RandomFloatsReadBackBitForBit) {
    // A fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 bits(20260101);
    for (int i = 0; i < 20000; ++i) {
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // Random bit patterns include NaNs, whose payload bits would not survive as text, so
        // non-finite values are skipped.
        if (!std::isfinite(f)) continue;
        std::string text = FormatFloat(f);
        float back = ParseFloat(text);
        // Comparing bits instead of values also catches a lost sign on zero.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    }
    for (int i = 0; i < 5000; ++i) {
        // Two 32-bit draws fill one 64-bit pattern, which covers subnormals and the whole exponent
        // range.
        std::uint64_t raw = (static_cast<std::uint64_t>(bits()) << 32) | bits();
        double d = std::bit_cast<double>(raw);
        if (!std::isfinite(d)) continue;
        std::string text = FormatDouble(d);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseDouble(text)), raw) << text;
    }
}

// Only the bytes of A to Z and a to z are folded. The two-byte sequences C3 A9 and C3 89 are the
// lower and upper case of one letter, yet they pass unchanged and compare unequal.
TEST(CultureCaseTest, FoldsAsciiOnly) {
    EXPECT_EQ(ToLowerInvariant("Hello, WORLD 1!"), "hello, world 1!");
    EXPECT_EQ(ToUpperInvariant("gameservices.lb_Weekly"), "GAMESERVICES.LB_WEEKLY");
    EXPECT_EQ(ToUpperInvariant("caf\xC3\xA9"), "CAF\xC3\xA9") << "UTF-8 bytes pass through";
    EXPECT_TRUE(EqualsIgnoreCase("TRUE", "true"));
    EXPECT_FALSE(EqualsIgnoreCase("true", "truex"));
    EXPECT_FALSE(EqualsIgnoreCase("\xC3\xA9", "\xC3\x89")) << "no folding beyond ASCII";
    EXPECT_TRUE(ContainsIgnoreCase("isTrue", "TRUE"));
    EXPECT_TRUE(ContainsIgnoreCase("MacBookPro", "mac"));
    // An empty part is found in any text, but a part longer than the text is not.
    EXPECT_TRUE(ContainsIgnoreCase("anything", ""));
    EXPECT_FALSE(ContainsIgnoreCase("tru", "true"));
    EXPECT_FALSE(ContainsIgnoreCase("", "a"));
}

} // namespace
} // namespace platform
