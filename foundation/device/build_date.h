#pragma once
// BuildDate: the build stamp. The version's build and revision count the days since 1 January 2000 and the
// two-second steps since that day's midnight, taken from the time of the sources the game was built from
// (SOURCE_DATE_EPOCH, else the last commit), so that the same sources always give the same stamp.

#include "foundation/core/singleton.h"
#include "platform/datetime.h"
#include "platform/reflection.h"

#include <cstdint>
#include <string>

/// A four-part version: major.minor.build.revision.
struct BuildVersion {
    int major = 0;
    int minor = 0;
    /// Days since 1 January 2000.
    int build = 0;
    /// Seconds since that day's midnight, halved.
    int revision = 0;

    /// "major.minor.build.revision".
    std::string ToString() const;
    friend bool operator==(const BuildVersion&, const BuildVersion&) = default;
};

class BuildDate : public CSingleton<BuildDate> {
public:
    /// Designer data; not read.
    std::string format = "g";

    /// This build's version: the project's major and minor version, build and revision from the sources' time.
    static BuildVersion Version();
    /// 1 January 2000 00:00 plus `build` days plus 2 x `revision` seconds of this build's version.
    static platform::DateTime Date();
    /// The application version, ".", the four-part version, "|( ", the short date and time of Date() with '/'
    /// written as '.' and no AM or PM, and " )". `format` is not used.
    static std::string ToString(const std::string& format = "");

    /// The version of a build made at `unixSeconds` (whole seconds since 1970, UTC); times before 2000 count as
    /// 1 January 2000 00:00.
    static BuildVersion VersionAt(int major, int minor, std::int64_t unixSeconds);
    /// The date a version stands for.
    static platform::DateTime DateOf(const BuildVersion& version);
    /// The sources' time this build was stamped with, whole seconds since 1970 (UTC).
    static std::int64_t SourceSeconds();
};

/// Registers "BuildDate".
void RegisterBuildDateTypes(platform::TypeRegistry& registry);
