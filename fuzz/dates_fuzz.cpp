// The date readers over arbitrary bytes. A date that reads must read the same through the throwing form and come
// back from its round-trip text; the first line of the input is also tried as a format, to write and to read by.

#include "platform/datetime.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::DateTime;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    DateTime date;
    const bool read = DateTime::TryParse(text, date);
    try {
        const DateTime thrown = DateTime::Parse(text);
        Check(read && thrown == date);
    } catch (const std::invalid_argument&) {
        Check(!read);
    }
    if (read) {
        DateTime back;
        Check(DateTime::TryParseExact(date.ToString("o"), "o", back) && back == date);
    }
    DateTime instant;
    (void)platform::ParseIso8601Instant(text, instant);

    const std::size_t newline = text.find('\n');
    const std::string_view format = text.substr(0, newline);
    const std::string_view rest = text.substr(newline == std::string_view::npos ? text.size() : newline + 1);
    DateTime exact;
    (void)DateTime::TryParseExact(rest, format, exact);
    try {
        (void)DateTime::MaxValue.ToString(format);
        (void)DateTime::MinValue.ToString(format);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
