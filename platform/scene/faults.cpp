/*
 * Counts reported faults and keeps the text of the latest, touching that storage only while a
 * world is current.
 */
#include "platform/log.h"

#include "platform/world.h"

namespace platform {

namespace {

struct DroppedFaults {
    int count = 0;
    std::string latest;
};

WorldStatic<DroppedFaults> s_Dropped;

} // namespace

void CountDroppedFault(const std::exception& fault) noexcept {
    // Without a current world the fault goes uncounted.
    if (!World::TryCurrent()) return;
    DroppedFaults& dropped = s_Dropped.get();
    ++dropped.count;
    dropped.latest = fault.what();
}

int DroppedFaultCount() noexcept {
    return World::TryCurrent() ? s_Dropped.get().count : 0;
}

// Empty when no world is current or no fault has been counted yet.
std::string LastDroppedFault() {
    return World::TryCurrent() ? s_Dropped.get().latest : std::string();
}

} // namespace platform
