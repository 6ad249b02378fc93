// The number readers over arbitrary bytes. A text that reads as a number must read the same through the throwing
// form, and the number's own text must read back to it; the first line of the input is also tried as a format.

#include "platform/culture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename T, typename TryParse, typename Parse>
void ReadBoth(std::string_view text, TryParse tryParse, Parse parse) {
    T value{};
    const bool read = tryParse(text, value);
    try {
        const T thrown = parse(text);
        Check(read && (thrown == value || (std::isnan(static_cast<double>(thrown)) &&
                                           std::isnan(static_cast<double>(value)))));
    } catch (const std::invalid_argument&) {
        Check(!read);
    } catch (const std::out_of_range&) {
        Check(!read);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadBoth<float>(text, platform::TryParseFloat, platform::ParseFloat);
    ReadBoth<double>(text, platform::TryParseDouble, platform::ParseDouble);
    ReadBoth<int>(text, platform::TryParseInt, platform::ParseInt);
    ReadBoth<std::int64_t>(text, platform::TryParseInt64, platform::ParseInt64);

    double d = 0;
    if (platform::TryParseDouble(text, d) && !std::isnan(d)) {
        double back = 0;
        Check(platform::TryParseDouble(platform::FormatDouble(d), back) && back == d);
    }
    float f = 0;
    if (platform::TryParseFloat(text, f) && !std::isnan(f)) {
        float back = 0;
        Check(platform::TryParseFloat(platform::FormatFloat(f), back) && back == f);
    }
    std::int64_t n = 0;
    if (platform::TryParseInt64(text, n)) {
        std::int64_t back = 0;
        Check(platform::TryParseInt64(platform::FormatNumber(n, "D"), back) && back == n);
    }

    const std::string_view format = text.substr(0, text.find('\n'));
    try {
        (void)platform::FormatNumber(1234.5678, format);
        (void)platform::FormatNumber(-0.5f, format);
        (void)platform::FormatNumber(std::int64_t{-9'223'372'036'854'775'807 - 1}, format);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
