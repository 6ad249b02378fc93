#pragma once
// CRecursiveRewardMessages: counts on how many consecutive calendar days the game has been started and, on the start
// that extends the streak, runs the designer's message lists for the streak reached.
//
// The streak counts extensions: the first start is 0, a start on the next calendar day makes it 1 (two days in a
// row), and so on; a start after a missed calendar day sets it back to 0. The last counted day and the streak are kept
// in the preference store through the registry's key operations (CMetaData), without an explicit save: the
// date as the fixed culture's short date (MM/dd/yyyy), the streak as decimal text. A stored text that does not read
// (or a negative streak) counts as a first start, and a stored day after today (the clock went back) is replaced by
// today with the streak kept; both are logged as warnings.

#include "foundation/messages/message_data.h"
#include "platform/datetime.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

class CMetaData;

namespace marlint::Utils {

class CRecursiveRewardMessages : public platform::Behaviour {
public:
    /// The messages for one streak length.
    struct CDailyMessage {
        /// Run on every extension that reaches at least m_ConcurrentDays, not only on the one that equals it.
        bool m_Recurring = false;
        /// The streak length it answers to.
        int m_ConcurrentDays = 0;
        std::vector<ComponentMessenger::MessageData> m_OnDayReachedMessages;
    };

    /// The preference keys.
    static constexpr const char* kLastDateKey = "lastDateLoaded";
    static constexpr const char* kStreakKey = "concurrentDayCheck";

    /// The streak after the check.
    int m_ConcurrentDays = 0;
    std::vector<CDailyMessage> m_DailyRewardMessages;
    /// The last counted day before this start (midnight).
    platform::DateTime m_LastDatePlayed;
    /// The instant of the check.
    platform::DateTime m_CurrentDatePlayed;
    /// The check has run.
    bool m_Initialised = false;

    /// The check, once, on the first fixed step at which a preference registry is registered.
    void FixedUpdate() override;

    /// The check against the registry's store at `now`.
    void Check(CMetaData& registry, platform::DateTime now);
};

} // namespace marlint::Utils

/// Registers "marlint.Utils.CRecursiveRewardMessages" and its record ".CDailyMessage".
void RegisterRecursiveRewardMessagesTypes(platform::TypeRegistry& registry);
