#pragma once
// The engine's debug log: info, warning and error lines, to stderr when switched on and to a capture for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    /// The path of the scene object the line belongs to, when one was given.
    std::string context;
};

class DebugLog {
public:
    void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    /// Lines go to stderr ("error: ..." / "warning: ..." / the plain text).
    bool toStderr = false;
    /// Lines are kept in `captured` (tests).
    bool capture = false;
    std::vector<LogEntry> captured;
    /// Called for every line, after the above.
    std::function<void(const LogEntry&)> listener;

    /// Whether a captured line contains the text.
    bool Contains(std::string_view text) const;
    /// How many captured lines contain the text.
    int Count(std::string_view text) const;
};

/// The debug log of the current world.
struct Debug {
    static void Log(std::string_view text, const Object* context = nullptr);
    static void LogWarning(std::string_view text, const Object* context = nullptr);
    static void LogError(std::string_view text, const Object* context = nullptr);
};

} // namespace platform
