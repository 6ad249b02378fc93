/*
 * Answers the ball components' questions by forwarding each one to the object that owns the
 * answer: dialogs through CGameManager::Instance, options through the selection passed in. Nothing
 * is cached, so each call sees the current state, and the widgets on the way must be set.
 */
#include "game/table/balls/table_links.h"

#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/select_plinko_table.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/culture.h"

#include <string>

namespace balls_detail {

bool IsHelpDialogOpen(std::string_view name) {
    return CGameManager::Instance->m_HelpManagerComp->IsDialogOpen(std::string(name));
}

bool ShowHelpDialog(std::string_view name) {
    return CGameManager::Instance->m_HelpManagerComp->ShowDialog(std::string(name));
}

// Parsed anew on each call: the text "25" gives 25, and a later edit counts from the next call.
int ChosenBallCount(const CSelectPlinkoTable& selection) {
    return platform::ParseInt(selection.m_HowManyBallsEditBox->m_TextSettings.m_Text);
}

bool InfiniteBallsAllowed(const CSelectPlinkoTable& selection) {
    return selection.m_InfiniteBallsAllowed;
}

float ChosenDropInterval(const CSelectPlinkoTable& selection) {
    return selection.m_SliderComp->m_ActualValue;
}

bool AutoDropChosen(const CSelectPlinkoTable& selection) {
    return selection.m_AutoDropToggle->isToggleEnabled();
}

} // namespace balls_detail
