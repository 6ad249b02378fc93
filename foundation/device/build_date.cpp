/*
 * Turns the source time from the build stamp header into a four-part version, and a version back
 * into a date for display. Date() goes through Version() instead of the raw seconds, so the date
 * shown always agrees with the version, at the cost of an odd second.
 */
#include "foundation/device/build_date.h"

#include "pegfall_build_stamp.h"
#include "platform/device.h"

#include <algorithm>

namespace {

/// Seconds from 1970-01-01 to 2000-01-01.
constexpr std::int64_t kSecondsTo2000 = 946684800;
constexpr std::int64_t kSecondsPerDay = 86400;

} // namespace

std::string BuildVersion::ToString() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
           std::to_string(revision);
}

BuildVersion BuildDate::VersionAt(int major, int minor, std::int64_t unixSeconds) {
    // Without the clamp an earlier time would give a negative build and revision.
    const std::int64_t since2000 = std::max<std::int64_t>(0, unixSeconds - kSecondsTo2000);
    BuildVersion version;
    version.major = major;
    version.minor = minor;
    version.build = static_cast<int>(since2000 / kSecondsPerDay);
    // The remainder is taken before the halving: 90001 seconds after 2000 give build 1, remainder
    // 3601 and revision 1800, which DateOf turns into 2 January 2000 01:00:00. The largest
    // revision is 43199.
    version.revision = static_cast<int>(since2000 % kSecondsPerDay / 2);
    return version;
}

platform::DateTime BuildDate::DateOf(const BuildVersion& version) {
    return platform::DateTime(2000, 1, 1)
        .AddDays(static_cast<double>(version.build))
        .AddSeconds(2.0 * static_cast<double>(version.revision));
}

std::int64_t BuildDate::SourceSeconds() {
    return PEGFALL_SOURCE_EPOCH;
}

BuildVersion BuildDate::Version() {
    return VersionAt(PEGFALL_VERSION_MAJOR, PEGFALL_VERSION_MINOR, SourceSeconds());
}

platform::DateTime BuildDate::Date() {
    return DateOf(Version());
}

std::string BuildDate::ToString(const std::string& /*format*/) {
    std::string date = Date().ToString("g");
    for (const char* marker : {"AM", "PM"})
        for (std::size_t at = date.find(marker); at != std::string::npos; at = date.find(marker))
            date.erase(at, 2);
    // Erasing a trailing marker leaves the space that stood before it.
    while (!date.empty() && date.back() == ' ')
        date.pop_back();
    std::replace(date.begin(), date.end(), '/', '.');
    return platform::Application::version() + "." + Version().ToString() + "|( " + date + " )";
}

void RegisterBuildDateTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<BuildDate>(reg, "BuildDate").field("format", &BuildDate::format);
}
