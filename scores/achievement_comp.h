#pragma once
// CAchievementComp: the achievement panel that the game-services component opens, fades and closes. When enabled it
// counts the completed achievements and their points and writes both counts into its labels.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <cstdint>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CAchievementComp : public platform::Behaviour {
public:
    /// "Completed N of M ( V )".
    platform::Ref<marlint::UI::CBaseBitmapFont> m_CompletedLabel;
    /// "Points N out of M".
    platform::Ref<marlint::UI::CBaseBitmapFont> m_PointsLabel;
    /// The panel's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeAnim;
    std::int32_t m_AchievementsCompleted = 0;
    std::int32_t m_TotalAchievements = 0;
    std::int32_t m_TotalPoints = 0;
    std::int32_t m_CompletedPoints = 0;

    std::int32_t AchievementsCompleted() const noexcept { return m_AchievementsCompleted; }
    std::int32_t TotalAchievements() const noexcept { return m_TotalAchievements; }

    /// Counts the achievements of the game services and writes the labels.
    void OnEnable() override;
    /// Counts the enabled visible achievements and their points; no label changes.
    void PreCalcAchievements();
};

/// "CAchievementComp".
void RegisterAchievementCompTypes(platform::TypeRegistry& registry);
