/*
 * Lets a message through to the log only the first time its key is seen in a world.
 */
#include "platform/log.h"

#include "platform/world.h"

#include <set>
#include <string>

namespace platform {

namespace {

/// The keys already said in this world.
WorldStatic<std::set<std::string, std::less<>>> s_SaidKeys;

} // namespace

// The key alone decides: a different message under a known key is dropped.
bool LogOnce(std::string_view key, std::string_view message, const Object* context, LogLevel level) {
    auto& said = s_SaidKeys.get();
    if (said.find(key) != said.end()) return false;
    // Noted before logging, so a listener that comes back with the same key gets false.
    said.emplace(key);
    switch (level) {
    case LogLevel::Info:
        Debug::Log(message, context);
        break;
    case LogLevel::Warning:
        Debug::LogWarning(message, context);
        break;
    case LogLevel::Error:
        Debug::LogError(message, context);
        break;
    }
    return true;
}

bool LogWarningOnce(std::string_view key, std::string_view message, const Object* context) {
    return LogOnce(key, message, context, LogLevel::Warning);
}

} // namespace platform
