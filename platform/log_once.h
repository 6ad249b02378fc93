#pragma once
// Lines of the debug log said once per world: the first time a key is seen in a world its message goes to the log,
// every later time nothing happens. A fresh world (and so every test) starts with no key seen.

#include "platform/log.h"

#include <string_view>

namespace platform {

class Object;

/// Writes `message` at `level`, naming `context`, the first time `key` is seen in the current world; returns whether
/// it did. Keys name the case being reported ("CSettings: no consent component"), so that two cases never share one.
bool LogOnce(std::string_view key, std::string_view message, const Object* context = nullptr,
             LogLevel level = LogLevel::Info);

/// LogOnce at warning level.
bool LogWarningOnce(std::string_view key, std::string_view message, const Object* context = nullptr);

} // namespace platform
