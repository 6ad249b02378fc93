#include "scores/achievements.h"

#include "interaction/lists/scroll_viewer.h"
#include "platform/log.h"
#include "scores/achievement_comp.h"

namespace GameServices {

void CAchievements::UpdateStashel(const std::string& /*_data*/) {
    platform::LogOnce("CAchievements: no stored progress", "[ CAchievements: no achievements to bring up to date ]");
}

void CAchievements::BuildListItems() {
    platform::LogOnce("CAchievements: no list items", "[ CAchievements: no achievements to list ]");
}

void CAchievements::FixedUpdate() {
    platform::LogOnce("CAchievements: no unlock queue", "[ CAchievements: no achievements to unlock ]");
}

} // namespace GameServices

void RegisterAchievementsTypes(platform::TypeRegistry& reg) {
    using T = GameServices::CAchievements;
    reg.record<T>("GameServices.CGameServices.CAchievements")
        .field("m_Enabled", &T::m_Enabled)
        .field("m_AchievementComp", &T::m_AchievementComp)
        .field("m_ScrollViewer", &T::m_ScrollViewer);
}
