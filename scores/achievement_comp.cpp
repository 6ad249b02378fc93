/*
 * Tallies the achievements held by the game services and shows the result on a panel. OnEnable
 * recounts from zero and writes the labels, while PreCalcAchievements counts without touching
 * them. Both store into the same four counters, so the later call decides what they hold, and both
 * leave them at zero when the services are absent.
 */
#include "scores/achievement_comp.h"

#include "interaction/modifiers/fades.h"
#include "presentation/text/bitmap_font.h"
#include "scores/game_services.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

/// `total` + `points`, held within the 32-bit range: the data file's points are any 32-bit numbers.
std::int32_t AddPoints(std::int32_t total, std::int32_t points) {
    // Widening before the addition avoids signed overflow: 2147483647 + 1 is held at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(total) + points;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void CAchievementComp::OnEnable() {
    // Zeroed before the services are looked up, so a panel without them does not keep old counts.
    // The labels are left as they were in that case.
    m_AchievementsCompleted = m_TotalAchievements = m_TotalPoints = m_CompletedPoints = 0;
    // The panel counts the game services' achievements; placed without them it counts none.
    const GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get();
    if (!services) return;
    const GameServices::CAchievements& achievements = services->m_Achievements;
    // Counts the whole list, disabled and internal entries included; PreCalcAchievements counts
    // only enabled, non-internal ones into the same field.
    m_TotalAchievements = static_cast<std::int32_t>(achievements.m_Data.size());
    std::int32_t visible = 0;
    // Sum for the points label, which takes in enabled internal achievements as well. With visible
    // ones worth 10 and an internal one worth 5 the label says "out of 15", while m_TotalPoints is
    // 10.
    std::int64_t allPoints = 0;
    for (const auto& achievement : achievements.m_Data) {
        if (!achievement.m_Enabled) continue;
        if (!achievement.m_Internal) {
            ++visible;
            m_TotalPoints = AddPoints(m_TotalPoints, achievement.m_Points);
            if (achievement.m_Completed) {
                ++m_AchievementsCompleted;
                m_CompletedPoints = AddPoints(m_CompletedPoints, achievement.m_Points);
            }
        }
        allPoints += achievement.m_Points;
    }
    // The number after "of" comes from the achievements object, while the one in brackets was
    // counted in the loop above, so the two can differ.
    if (m_CompletedLabel)
        m_CompletedLabel->SetText("Completed " + std::to_string(m_AchievementsCompleted) + " of " +
                                  std::to_string(achievements.TotalVisibleAchievements()) + " ( " +
                                  std::to_string(visible) + " )");
    if (m_PointsLabel)
        m_PointsLabel->SetText("Points " + std::to_string(m_CompletedPoints) + " out of " + std::to_string(allPoints));
}

// Replaces all four counters, including those OnEnable filled. Completed internal achievements add
// to neither the count nor the points.
void CAchievementComp::PreCalcAchievements() {
    m_AchievementsCompleted = m_TotalAchievements = m_TotalPoints = m_CompletedPoints = 0;
    const GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get();
    if (!services) return;
    for (const auto& achievement : services->m_Achievements.m_Data) {
        if (!achievement.m_Enabled || achievement.m_Internal) continue;
        ++m_TotalAchievements;
        m_TotalPoints = AddPoints(m_TotalPoints, achievement.m_Points);
        if (achievement.m_Completed) {
            ++m_AchievementsCompleted;
            m_CompletedPoints = AddPoints(m_CompletedPoints, achievement.m_Points);
        }
    }
}

void RegisterAchievementCompTypes(platform::TypeRegistry& reg) {
    using T = CAchievementComp;
    reg.type<T>("CAchievementComp")
        .field("m_CompletedLabel", &T::m_CompletedLabel)
        .field("m_PointsLabel", &T::m_PointsLabel)
        .field("m_FadeAnim", &T::m_FadeAnim)
        .field("m_AchievementsCompleted", &T::m_AchievementsCompleted)
        .field("m_TotalAchievements", &T::m_TotalAchievements)
        .field("m_TotalPoints", &T::m_TotalPoints)
        .field("m_CompletedPoints", &T::m_CompletedPoints)
        .method<&T::PreCalcAchievements>("PreCalcAchievements");
}
