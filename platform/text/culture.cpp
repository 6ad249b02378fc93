/*
 * Turns numbers into text and back with fixed rules ('.' for the point, ',' for groups), and
 * compares text with ASCII-only case folding. Most formatting goes through Decimal: a value
 * becomes digits plus a scale, is rounded in decimal and is laid out as ParseFormat chose. For
 * reals, the general layout starts from the shortest digits that read back, the other layouts from
 * the exact expansion. Parsing runs through ReadReal and ReadInteger, which report a ReadResult;
 * the TryParse functions reduce it to a bool and the Parse functions turn failures into
 * exceptions.
 */
#include "platform/culture.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>

namespace platform {

namespace {

// --- Decimal digits of a number -------------------------------------------------

/// A number as 0.d1d2d3... x 10^scale: digits without leading or trailing zeros; no digits is zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Places the point: digits "125" mean 1.25 with scale 1, 125 with scale 3 and 0.0125 with
    // scale -1.
    int scale = 0;
};

// Restores the Decimal rule after digits were gathered or rounded. Dropping a leading zero lowers
// the scale, while trailing zeros go without a change: "00120" with scale 3 becomes "12" with
// scale 1, still 1.2. All zeros become no digits and scale 0; the sign is kept.
void TrimDigits(Decimal& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

/// The exact decimal expansion of a finite double (at most 1074 fraction digits).
Decimal ExactDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (magnitude == 0) return d;
    int exponent = 0;
    double mantissa = std::frexp(magnitude, &exponent);
    // frexp gives a mantissa in [0.5, 1), so scaling by 2^53 makes it a whole number without
    // losing a bit.
    auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    // The exponent of the lowest set bit. For 0.375 the mantissa is 0.75 and the exponent -1, the
    // bits are 3 x 2^51, and -1 - 53 + 51 = -3 asks for three fraction digits.
    int lowestBit = exponent - 53 + std::countr_zero(bits);
    int fractionDigits = lowestBit < 0 ? -lowestBit : 0; // 2^-k needs exactly k decimals
    // Room for the 309 integer digits of the largest double and 1074 fraction digits together, so
    // to_chars cannot run out of space.
    std::array<char, 1500> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed,
                                fractionDigits);
    std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    size_t point = text.find('.');
    // The integer digits, a lone 0 included, set the scale: "0.375" gives "0375" with scale 1,
    // which TrimDigits turns into "375" with scale 0.
    d.digits.assign(text.substr(0, point));
    d.scale = static_cast<int>(d.digits.size());
    if (point != std::string_view::npos) d.digits.append(text.substr(point + 1));
    TrimDigits(d);
    return d;
}

Decimal ExactDecimal(std::int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest int64 value, whose magnitude 2^63
    // has no signed counterpart.
    uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    TrimDigits(d);
    return d;
}

/// The shortest digits that read back to the same value.
template <class T> Decimal ShortestDecimal(T value) {
    Decimal d;
    d.negative = std::signbit(value);
    T magnitude = std::fabs(value);
    if (magnitude == 0) return d;
    std::array<char, 64> buffer;
    // T decides the digits: 0.1f gives "1e-01" here, while the same value widened to double would
    // need 0.10000000149011612.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    size_t e = text.find('e');
    int exponent = 0;
    // from_chars rejects a leading '+', so it is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    // Scientific text has one digit before the point and Decimal has none, hence the 1: 125 is
    // "1.25e+02", so digits "125" and scale 3.
    d.scale = exponent + 1;
    TrimDigits(d);
    return d;
}

/// Keeps the first `keep` digits, rounding the rest half away from zero.
void RoundDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is under a tenth of the last kept unit and rounds to zero, as 0.04 does at 0
    // decimals, where keep is -1.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    // The first dropped digit alone decides. With keep 0 that is the leading digit, so 0.6 at 0
    // decimals loses its digits and then gains the carried 1.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // The carry ran past the front: 9.96 to one decimal goes from "99" to "00" and then "100"
        // with scale 2, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.scale;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    TrimDigits(d);
}

/// Rounds to `decimals` places after the point.
void RoundToDecimals(Decimal& d, int decimals) {
    // scale counts the digits before the point, so 12.345 (scale 2) at 1 decimal keeps 3 digits.
    if (!d.digits.empty()) RoundDigits(d, d.scale + decimals);
}

// Positions outside the stored digits read as '0', which restores trimmed zeros: 1200 is held as
// "12" with scale 4, and the fraction of 0.05 starts at position -1.
char DigitAt(const Decimal& d, int position) {
    return position >= 0 && position < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(position)]
                                                                         : '0';
}

/// The integer part's digits, at least `minDigits` of them (zero padded); "" for zero with minDigits 0.
std::string IntegerDigits(const Decimal& d, int minDigits) {
    std::string out;
    for (int i = 0; i < d.scale; ++i)
        out.push_back(DigitAt(d, i));
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<size_t>(minDigits) - out.size(), '0');
    return out;
}

std::string FractionDigits(const Decimal& d, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(DigitAt(d, d.scale + i));
    return out;
}

// Expects bare digits without a sign. A comma goes in where a multiple of three digits is left:
// "1234567" breaks with 6 and 3 to go, giving 1,234,567.
std::string Grouped(const std::string& digits) {
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

/// The general layout of shortest digits: fixed unless the decimal exponent reaches `maxDigits` or
/// goes below -4.
std::string GeneralText(const Decimal& d, int maxDigits) {
    std::string out = d.negative ? "-" : "";
    // The sign stays on zero, so negative zero reads "-0".
    if (d.digits.empty()) return out + "0";
    int count = static_cast<int>(d.digits.size());
    // The exponent shown is scale - 1: scale -3 is 0.0001 and still fixed, while scale -4 is
    // 0.00001 and prints as 1E-05.
    if (d.scale > maxDigits || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        int exponent = d.scale - 1;
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) out.push_back('0');
        return out + e;
    }
    // The fixed layouts: every digit after the point, every digit before it (padded, so "12" with
    // scale 4 is 1200), or the point among them.
    if (d.scale <= 0) return out + "0." + std::string(static_cast<size_t>(-d.scale), '0') + d.digits;
    if (d.scale >= count) return out + d.digits + std::string(static_cast<size_t>(d.scale - count), '0');
    return out + d.digits.substr(0, static_cast<size_t>(d.scale)) + "." + d.digits.substr(static_cast<size_t>(d.scale));
}

// Call it only for values that are not finite; an ordinary number would come out as an infinity.
template <class T> std::string SpecialText(T value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// --- Format texts ---------------------------------------------------------------

[[noreturn]] void BadFormat(std::string_view format, std::string_view why) {
    throw std::invalid_argument("unsupported number format '" + std::string(format) + "': " + std::string(why));
}

enum class FormatKind { General, Number, Fixed, Digits, Pattern };

// What a format text asks for. `kind` tells which fields count: precision for the standard
// letters, the ones after it for patterns.
struct FormatLayout {
    FormatKind kind = FormatKind::General;
    int precision = -1; // standard formats: the digits after the letter, -1 when left out
    // patterns
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouping = false;
};

// Counts the placeholders on each side of the point. "#,##0.##" has four integer placeholders with
// the first '0' at index 3, so it asks for at least 1 integer digit, grouping, and 0 to 2 fraction
// digits.
FormatLayout ParsePattern(std::string_view format) {
    FormatLayout layout;
    layout.kind = FormatKind::Pattern;
    size_t point = format.find('.');
    if (point != std::string_view::npos && format.find('.', point + 1) != std::string_view::npos)
        BadFormat(format, "more than one '.'");
    std::string_view integer = format.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : format.substr(point + 1);

    int placeholders = 0;
    int firstZero = -1;
    for (size_t i = 0; i < integer.size(); ++i) {
        char c = integer[i];
        if (c == '0' || c == '#') {
            if (c == '0' && firstZero < 0) firstZero = placeholders;
            ++placeholders;
        } else if (c == ',') {
            // Grouping needs digits on both sides; commas before the point or the end scale by thousands,
            // which the game never asks for.
            if (placeholders == 0 || integer.find_first_of("0#", i) == std::string_view::npos)
                BadFormat(format, "',' must stand between digit placeholders");
            layout.grouping = true;
        } else {
            BadFormat(format, "only '0', '#', ',' and '.' are supported in patterns");
        }
    }
    // A '0' makes the integer places to its right required too, even where they are '#': "0##"
    // asks for three digits.
    layout.minIntegerDigits = firstZero < 0 ? 0 : placeholders - firstZero;
    for (size_t i = 0; i < fraction.size(); ++i) {
        char c = fraction[i];
        if (c != '0' && c != '#') BadFormat(format, "only '0' and '#' may follow '.'");
        ++layout.maxFractionDigits;
        // The last '0' sets the minimum, so "0.#0" requires both fraction places.
        if (c == '0') layout.minFractionDigits = layout.maxFractionDigits;
    }
    if (placeholders + layout.maxFractionDigits == 0) BadFormat(format, "no digit placeholder");
    return layout;
}

// An empty text means General. A known first letter, in either case, commits to a standard format,
// so only a precision may follow it; other texts are read as patterns.
FormatLayout ParseFormat(std::string_view format) {
    FormatLayout layout;
    if (format.empty()) return layout;
    char letter = format[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    bool standard = letter == 'G' || letter == 'R' || letter == 'N' || letter == 'F' || letter == 'D';
    if (!standard) return ParsePattern(format);
    std::string_view digits = format.substr(1);
    if (!digits.empty()) {
        // Two digits at most, which also keeps stoi within range.
        if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            BadFormat(format, "precision must be 0 to 99");
        layout.precision = std::stoi(std::string(digits));
    }
    switch (letter) {
    case 'N':
        layout.kind = FormatKind::Number;
        break;
    case 'F':
        layout.kind = FormatKind::Fixed;
        break;
    case 'D':
        layout.kind = FormatKind::Digits;
        break;
    default:
        if (layout.precision >= 0) BadFormat(format, "general formats take no precision");
        layout.kind = FormatKind::General;
        break;
    }
    return layout;
}

/// "N" and "F": the exact value rounded to the precision.
std::string StandardText(Decimal d, const FormatLayout& layout) {
    int decimals = layout.precision < 0 ? 2 : layout.precision;
    RoundToDecimals(d, decimals);
    std::string integer = IntegerDigits(d, 1);
    // The sign comes from the original value, so -0.001 as F2 reads "-0.00"; PatternText drops the
    // sign once the digits round to zero.
    std::string out = d.negative ? "-" : "";
    out += layout.kind == FormatKind::Number ? Grouped(integer) : integer;
    if (decimals > 0) out.append(".").append(FractionDigits(d, decimals));
    return out;
}

std::string PatternText(Decimal d, const FormatLayout& layout) {
    RoundToDecimals(d, layout.maxFractionDigits);
    std::string integer = IntegerDigits(d, layout.minIntegerDigits);
    if (layout.grouping) integer = Grouped(integer);
    std::string fraction = FractionDigits(d, layout.maxFractionDigits);
    // Optional places lose their trailing zeros: 1.5 as "0.0##" goes from "500" to "5".
    while (static_cast<int>(fraction.size()) > layout.minFractionDigits && fraction.back() == '0')
        fraction.pop_back();
    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    out += integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

template <class T> std::string FormatReal(T value, std::string_view format, int patternDigits) {
    // Parsed before the test for NaN and infinity, so a bad format throws whatever the value is.
    FormatLayout layout = ParseFormat(format);
    if (layout.kind == FormatKind::Digits) BadFormat(format, "'D' is for integers");
    if (!std::isfinite(value)) return SpecialText(value);
    switch (layout.kind) {
    case FormatKind::General:
        return std::is_same_v<T, float> ? FormatFloat(static_cast<float>(value))
                                        : FormatDouble(static_cast<double>(value));
    case FormatKind::Number:
    case FormatKind::Fixed:
        return StandardText(ExactDecimal(static_cast<double>(value)), layout);
    default: {
        Decimal d = ExactDecimal(static_cast<double>(value));
        // Limits a pattern to the digits the type can vouch for: 0.1f is exactly
        // 0.100000001490116..., and 7 digits bring it back to 0.1 before the pattern's own
        // rounding. "N" and "F" above have no such limit.
        RoundDigits(d, patternDigits);
        return PatternText(std::move(d), layout);
    }
    }
}

// --- Reading --------------------------------------------------------------------

bool IsWhite(char c) {
    // The range from '\t' to '\r' also takes in line feed, vertical tab and form feed; the C
    // locale plays no part.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimWhite(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhite(text[begin]))
        ++begin;
    while (end > begin && IsWhite(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

enum class ReadResult { Ok, NotANumber, TooLarge };

// Reads the whole text, white space around it aside, and sets `out` only when the result is Ok.
// from_chars takes neither '+' nor group separators, so a cleaned copy is built; the magnitude
// noted alongside tells overflow from underflow later.
template <class T> ReadResult ReadReal(std::string_view text, T& out) {
    std::string_view s = TrimWhite(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (EqualsIgnoreCase(s, "Infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return ReadResult::Ok;
    }
    if (EqualsIgnoreCase(s, "NaN")) {
        out = std::numeric_limits<T>::quiet_NaN();
        return ReadResult::Ok;
    }

    // Copy the number without group separators into a form from_chars reads, noting its magnitude.
    std::string clean = negative ? "-" : "";
    size_t i = 0;
    bool anyDigit = false;
    bool nonZeroSeen = false;
    long magnitude = 0; // decimal position of the first non-zero digit, 1 for the units
    for (; i < s.size(); ++i) {
        char c = s[i];
        // Integer digits count from the first non-zero one: "1,234" gives magnitude 4 and "007"
        // gives 1. Commas are dropped anywhere after the first integer digit, whatever the group
        // sizes.
        if (IsDigit(c)) {
            clean.push_back(c);
            anyDigit = true;
            nonZeroSeen = nonZeroSeen || c != '0';
            if (nonZeroSeen) ++magnitude;
        } else if (c != ',' || !anyDigit) {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            clean.push_back(s[i]);
            anyDigit = true;
            // Each zero between the point and the first non-zero digit lowers the position, so
            // 0.001 ends at -2.
            if (!nonZeroSeen && s[i] == '0') --magnitude;
            nonZeroSeen = nonZeroSeen || s[i] != '0';
        }
    }
    if (!anyDigit) return ReadResult::NotANumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ++j;
        }
        // An 'e' without digits leaves i standing on it, and the check for leftover text below
        // then rejects the input.
        if (j < s.size() && IsDigit(s[j])) {
            long exponent = 0;
            for (; j < s.size() && IsDigit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), 1000000L); // far past any double
            if (negativeExponent) exponent = -exponent;
            clean.append("e").append(std::to_string(exponent));
            magnitude += exponent;
            i = j;
        }
    }
    if (i != s.size()) return ReadResult::NotANumber;

    T value{};
    auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    // from_chars gives the same error for too large and too small. "1e400" has magnitude 401 and
    // is refused; "1e-400" has -399 and becomes a zero with its sign.
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return ReadResult::TooLarge;
        value = negative ? -T(0) : T(0);
    } else if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
        return ReadResult::NotANumber;
    }
    out = value;
    return ReadResult::Ok;
}

// Takes digits with an optional sign and white space around them; unlike in ReadReal, group
// separators are refused. Sets `out` only on Ok.
template <class T> ReadResult ReadInteger(std::string_view text, T& out) {
    std::string_view s = TrimWhite(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return ReadResult::NotANumber;
    using U = std::make_unsigned_t<T>;
    // Held as unsigned so that the negative limit, one more than the positive, fits: 2147483648
    // against 2147483647 for int.
    const U limit = negative ? U(0) - static_cast<U>(std::numeric_limits<T>::min()) // |min|
                             : static_cast<U>(std::numeric_limits<T>::max());
    U magnitude = 0;
    bool tooLarge = false;
    for (char c : s) {
        if (!IsDigit(c)) return ReadResult::NotANumber;
        U digit = static_cast<U>(c - '0');
        // Asks whether magnitude x 10 + digit would pass the limit without computing it. For int,
        // 214748364 followed by 8 is compared with 214748363 and is too large; after a minus sign
        // it is compared with 214748364 and fits. The scan goes on once the limit is passed, so a
        // later stray character still gives NotANumber.
        if (tooLarge || magnitude > (limit - digit) / 10)
            tooLarge = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (tooLarge) return ReadResult::TooLarge;
    out = negative ? static_cast<T>(U(0) - magnitude) : static_cast<T>(magnitude);
    return ReadResult::Ok;
}

// Separates the failures for the caller: out_of_range for a number the type cannot hold,
// invalid_argument for text that is no number. `type` only fills the message.
template <class T> T ParseOrThrow(std::string_view text, ReadResult (*read)(std::string_view, T&), const char* type) {
    T value{};
    switch (read(text, value)) {
    case ReadResult::Ok:
        return value;
    case ReadResult::TooLarge:
        throw std::out_of_range("value was too large or too small for " + std::string(type) + ": '" +
                                std::string(text) + "'");
    default:
        throw std::invalid_argument("input string was not in a correct format: '" + std::string(text) + "'");
    }
}

// Folds A to Z alone, so the bytes of multibyte UTF-8 characters pass unchanged and the locale has
// no say.
char FoldLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char FoldUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// --- Public ---------------------------------------------------------------------

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) return SpecialText(value);
    // The 9 is where the exponent form takes over: 1e9f has scale 10 and prints as 1E+09, while
    // 123456792 has the shortest digits "12345679" with scale 9 and prints as 123456790.
    return GeneralText(ShortestDecimal(value), 9);
}

std::string FormatDouble(double value) {
    if (!std::isfinite(value)) return SpecialText(value);
    return GeneralText(ShortestDecimal(value), 17);
}

std::string FormatNumber(double value, std::string_view format) {
    return FormatReal(value, format, 15);
}

std::string FormatNumber(float value, std::string_view format) {
    return FormatReal(value, format, 7);
}

std::string FormatNumber(std::int64_t value, std::string_view format) {
    FormatLayout layout = ParseFormat(format);
    Decimal d = ExactDecimal(value);
    switch (layout.kind) {
    case FormatKind::General:
        return std::to_string(value);
    case FormatKind::Digits: {
        std::string out = d.negative ? "-" : "";
        // The precision is a minimum width without the sign: -42 as D5 gives -00042. Left out or
        // 0, it counts as 1, so that zero still prints a digit.
        return out + IntegerDigits(d, layout.precision < 1 ? 1 : layout.precision);
    }
    case FormatKind::Number:
    case FormatKind::Fixed:
        return StandardText(std::move(d), layout);
    default:
        // No rounding to significant digits comes first, as it does for reals, because the digits
        // of an integer are exact.
        return PatternText(std::move(d), layout);
    }
}

bool TryParseFloat(std::string_view text, float& out) {
    // Too large and not a number both come back as false and leave `out` as it was; an underflow
    // succeeds with zero.
    return ReadReal(text, out) == ReadResult::Ok;
}
bool TryParseDouble(std::string_view text, double& out) {
    return ReadReal(text, out) == ReadResult::Ok;
}
bool TryParseInt(std::string_view text, int& out) {
    return ReadInteger(text, out) == ReadResult::Ok;
}
bool TryParseInt64(std::string_view text, std::int64_t& out) {
    return ReadInteger(text, out) == ReadResult::Ok;
}

float ParseFloat(std::string_view text) {
    return ParseOrThrow<float>(text, ReadReal<float>, "a float");
}
double ParseDouble(std::string_view text) {
    return ParseOrThrow<double>(text, ReadReal<double>, "a double");
}
int ParseInt(std::string_view text) {
    return ParseOrThrow<int>(text, ReadInteger<int>, "a 32-bit integer");
}
std::int64_t ParseInt64(std::string_view text) {
    return ParseOrThrow<std::int64_t>(text, ReadInteger<std::int64_t>, "a 64-bit integer");
}

std::string ToLowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldLower(c);
    return out;
}

std::string ToUpperInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = FoldUpper(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldLower(a[i]) != FoldLower(b[i])) return false;
    }
    return true;
}

bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    // An empty needle passes this check and is found at once, even in an empty haystack.
    if (needle.size() > haystack.size()) return false;
    for (size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
        if (EqualsIgnoreCase(haystack.substr(start, needle.size()), needle)) return true;
    }
    return false;
}

} // namespace platform
