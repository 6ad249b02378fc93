#include "scores/leaderboard_comp.h"

#include "interaction/modifiers/fades.h"

void RegisterLeaderboardCompTypes(platform::TypeRegistry& reg) {
    reg.type<CLeaderboardComp>("CLeaderboardComp")
        .field("m_LoggedInNote", &CLeaderboardComp::m_LoggedInNote)
        .field("m_FadeAnim", &CLeaderboardComp::m_FadeAnim);
}
