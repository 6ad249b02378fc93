/*
 * Gathers the type registration of the whole subsystem in one call, passing the same registry to
 * the function beside each class. A new component needs its header included here and its call
 * added below, or this call leaves it out of the registry.
 */
#include "scores/register.h"

#include "scores/achievement_comp.h"
#include "scores/achievements.h"
#include "scores/chat.h"
#include "scores/facebook_initialise.h"
#include "scores/game_services.h"
#include "scores/gifts_comp.h"
#include "scores/in_app_notifications.h"
#include "scores/invite_comp.h"
#include "scores/leaderboard_comp.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"
#include "scores/local_scores_ui.h"
#include "scores/notifications.h"
#include "scores/players.h"
#include "scores/quests_comp.h"
#include "scores/social_stubs.h"

// Each class registers its own types beside it.
void RegisterScoresTypes(platform::TypeRegistry& registry) {
    RegisterLocalScorePrefabTypes(registry);
    RegisterLocalScoresTypes(registry);
    RegisterNotificationsTypes(registry);
    RegisterAchievementsTypes(registry);
    RegisterLeaderboardCompTypes(registry);
    RegisterAchievementCompTypes(registry);
    RegisterGameServicesTypes(registry);
    RegisterLocalScoresUITypes(registry);
    RegisterGiftsCompTypes(registry);
    RegisterInviteCompTypes(registry);
    RegisterQuestsCompTypes(registry);
    RegisterFacebookInitialiseTypes(registry);
    RegisterInAppNotificationsTypes(registry);
    RegisterPlayersTypes(registry);
    RegisterChatTypes(registry);
    RegisterPellamorTypes(registry);
    // The global marker class CGameServices from the social stubs, not the component of the same
    // name in namespace GameServices, which has its own call above.
    RegisterGlobalGameServicesTypes(registry);
    RegisterTurnBasedMultiplayerTypes(registry);
}
