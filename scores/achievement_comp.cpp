#include "scores/achievement_comp.h"

#include "interaction/modifiers/fades.h"

void RegisterAchievementCompTypes(platform::TypeRegistry& reg) {
    reg.type<CAchievementComp>("CAchievementComp").field("m_FadeAnim", &CAchievementComp::m_FadeAnim);
}
