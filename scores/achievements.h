#pragma once
// CAchievements: the achievements held by the game-services component, with their panel and scroll list. The
// component drives them from its state machine: their stored progress, their list items and their fixed step.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

class CAchievementComp;
namespace UI {
class CScrollViewer;
}

namespace GameServices {

class CAchievements {
public:
    /// The game-services component runs the achievements' fixed step only while set.
    bool m_Enabled = true;
    /// The achievement panel.
    platform::Ref<CAchievementComp> m_AchievementComp;
    /// The scroll list the achievement items are built in.
    platform::Ref<UI::CScrollViewer> m_ScrollViewer;

    /// Brings the stored progress up to date with the text given. The record holds no achievement rows: it logs once
    /// and changes nothing.
    void UpdateStashel(const std::string& _data);
    /// Builds the achievement list items; with no achievement rows it logs once and builds none.
    void BuildListItems();
    /// One fixed step of the unlock queue and banner; with no achievement rows it logs once and does nothing.
    void FixedUpdate();
};

} // namespace GameServices

/// "GameServices.CGameServices.CAchievements".
void RegisterAchievementsTypes(platform::TypeRegistry& registry);
