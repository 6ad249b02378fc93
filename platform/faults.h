#pragma once
// Faults that the system catches and drops on purpose, counted per world so that runs and tests can see them.

#include <exception>
#include <string>

namespace platform {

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
