#include "scores/register.h"

#include "scores/achievement_comp.h"
#include "scores/achievements.h"
#include "scores/game_services.h"
#include "scores/leaderboard_comp.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"
#include "scores/notifications.h"

// Each class registers its own types beside it.
void RegisterScoresTypes(platform::TypeRegistry& registry) {
    RegisterLocalScorePrefabTypes(registry);
    RegisterLocalScoresTypes(registry);
    RegisterNotificationsTypes(registry);
    RegisterAchievementsTypes(registry);
    RegisterLeaderboardCompTypes(registry);
    RegisterAchievementCompTypes(registry);
    RegisterGameServicesTypes(registry);
}
