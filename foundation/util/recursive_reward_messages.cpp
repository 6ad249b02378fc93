/*
 * Works out the consecutive-day streak from the stored day and streak, then runs the message lists
 * which the new streak reaches. The fixed step waits for a registry, raises a flag and hands over
 * to the check. The check reads both texts, compares calendar days and writes the result back
 * before any message runs. The registration at the end exposes the designer's entries, the streak
 * and that flag by name.
 */
#include "foundation/util/recursive_reward_messages.h"

#include "foundation/storage/meta_data.h"
#include "platform/culture.h"
#include "platform/log.h"

#include <limits>
#include <optional>
#include <string>

namespace marlint::Utils {

namespace {

/// The fixed culture's short date.
constexpr const char* kShortDate = "MM/dd/yyyy";

// An empty result lets the check tell an unreadable text from a real day. The whole text has to
// fit the format.
std::optional<platform::DateTime> ReadDay(const std::string& text) {
    platform::DateTime day;
    if (platform::DateTime::TryParseExact(text, kShortDate, day)) return day.Date();
    return std::nullopt;
}

// Zero is accepted because a first start stores it; "-1" and "abc" both give an empty result.
std::optional<int> ReadStreak(const std::string& text) {
    int streak = 0;
    if (platform::TryParseInt(text, streak) && streak >= 0) return streak;
    return std::nullopt;
}

} // namespace

void CRecursiveRewardMessages::FixedUpdate() {
    if (m_Initialised) return;
    CMetaData* registry = CMetaData::Instance();
    if (!registry) return;
    // Raised before the check, so a check that throws is not started again by a later step.
    m_Initialised = true;
    Check(*registry, platform::DateTime::Now());
}

void CRecursiveRewardMessages::Check(CMetaData& registry, platform::DateTime now) {
    m_CurrentDatePlayed = now;
    const platform::DateTime today = now.Date();
    const std::string todayText = today.ToString(kShortDate);
    // Leaves m_LastDatePlayed alone: after the check it still holds the earlier day, while the
    // store already holds today.
    const auto store = [&](int streak) {
        m_ConcurrentDays = streak;
        registry.SetKeyValue(kLastDateKey, todayText, false);
        registry.SetKeyValue(kStreakKey, std::to_string(streak), false);
    };

    const bool hasDay = registry.KeyExists(kLastDateKey);
    const bool hasStreak = registry.KeyExists(kStreakKey);
    // A missing key is no error. Today as the default gives a gap of 0, so a first start ends with
    // streak 0 and no messages.
    const std::optional<platform::DateTime> last =
        hasDay ? ReadDay(registry.GetKeyValue(kLastDateKey)) : std::optional<platform::DateTime>(today);
    const std::optional<int> streak = hasStreak ? ReadStreak(registry.GetKeyValue(kStreakKey)) : std::optional<int>(0);
    if (!last || !streak) {
        platform::Debug::LogWarning("[ CRecursiveRewardMessages ] the stored day \"" +
                                        registry.GetKeyValue(kLastDateKey) + "\" or streak \"" +
                                        registry.GetKeyValue(kStreakKey) + "\" does not read: counted as a first start",
                                    this);
        m_LastDatePlayed = today;
        store(0);
        return;
    }
    m_LastDatePlayed = *last;
    m_ConcurrentDays = *streak;
    // Needed here because a gap of 0 returns without calling store, which would leave the missing
    // key unwritten.
    if (!hasDay) registry.SetKeyValue(kLastDateKey, todayText, false);
    if (!hasStreak) registry.SetKeyValue(kStreakKey, std::to_string(*streak), false);

    // Whole calendar days between the last counted day and today.
    const int gap = (today - *last).Days();
    // A further start on the same day ends here, so it neither lengthens the streak nor runs
    // messages again.
    if (gap == 0) return;
    if (gap < 0) {
        platform::Debug::LogWarning("[ CRecursiveRewardMessages ] the stored day " + last->ToString(kShortDate) +
                                        " lies after today: today is kept, the streak stays " + std::to_string(*streak),
                                    this);
        // Replacing the later day lets tomorrow's start see a gap of 1 instead of another negative
        // one.
        store(*streak);
        return;
    }
    // Stored 03/10 and today 03/12 give 2: 03/11 was missed.
    if (gap >= 2) {
        store(0);
        return;
    }
    // Only a gap of 1 gets here. The largest int is held, since adding 1 would overflow. The loop
    // below reads the m_ConcurrentDays set by this call.
    store(*streak == std::numeric_limits<int>::max() ? *streak : *streak + 1);
    for (std::size_t i = 0; i < m_DailyRewardMessages.size(); ++i) {
        CDailyMessage& entry = m_DailyRewardMessages[i];
        // At streak 5, an entry for 3 runs only if recurring; an entry for 5 runs either way.
        const bool reached =
            entry.m_Recurring ? m_ConcurrentDays >= entry.m_ConcurrentDays : m_ConcurrentDays == entry.m_ConcurrentDays;
        if (reached) Util::ProcessMessages(entry.m_OnDayReachedMessages, nullptr);
    }
}

} // namespace marlint::Utils

void RegisterRecursiveRewardMessagesTypes(platform::TypeRegistry& reg) {
    using Self = marlint::Utils::CRecursiveRewardMessages;
    reg.record<Self::CDailyMessage>("marlint.Utils.CRecursiveRewardMessages.CDailyMessage")
        .field("m_Recurring", &Self::CDailyMessage::m_Recurring)
        .field("m_ConcurrentDays", &Self::CDailyMessage::m_ConcurrentDays)
        .field("m_OnDayReachedMessages", &Self::CDailyMessage::m_OnDayReachedMessages);
    reg.type<Self>("marlint.Utils.CRecursiveRewardMessages")
        .field("m_ConcurrentDays", &Self::m_ConcurrentDays)
        .field("m_DailyRewardMessages", &Self::m_DailyRewardMessages)
        .field("m_Initialised", &Self::m_Initialised);
}
