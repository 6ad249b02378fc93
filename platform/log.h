#pragma once
// The engine's debug log: info, warning and error lines, to stderr when switched on and to a capture for tests.

#include <exception>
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

// --- lines said once per world ---------------------------------------------------------------------------------
// The first time a key is seen in a world its message goes to the log, every later time nothing happens. A fresh
// world (and so every test) starts with no key seen.

/// Writes `message` at `level`, naming `context`, the first time `key` is seen in the current world; returns whether
/// it did. Keys name the case being reported ("CSettings: no consent component"), so that two cases never share one.
bool LogOnce(std::string_view key, std::string_view message, const Object* context = nullptr,
             LogLevel level = LogLevel::Info);

/// LogOnce at warning level.
bool LogWarningOnce(std::string_view key, std::string_view message, const Object* context = nullptr);

// --- faults dropped on purpose ----------------------------------------------------------------------------------
// Faults that the system catches and drops, counted per world so that runs and tests can see them.

/// Counts a fault that was caught and dropped in the current world, and keeps its text as the latest one.
///
/// A fault may be dropped only where the game's design ends a call "at once and silently": the run of a message
/// list or one send of it, a click relayed to a click list, the read of a touch (which marks its slot erroneous).
/// Nothing is logged there; this count is the only trace. Everywhere else a fault reaches its caller, or, escaping an
/// engine callback, is reported with the object path (`World::ReportFault`) and is not counted here. Without a
/// current world nothing is counted.
void CountDroppedFault(const std::exception& fault) noexcept;

/// How many faults the current world has dropped since it was made (0 without a current world).
int DroppedFaultCount() noexcept;

/// The text of the latest fault the current world dropped, empty when there was none.
std::string LastDroppedFault();

} // namespace platform
