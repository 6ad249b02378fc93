/*
 * Reads the next game's options from the widgets of the table-selection screen at the moment of
 * each call; nothing is cached, so a later call can give another answer. GameSelectionScreen finds
 * the screen through the game manager, while the other functions work on whichever screen the
 * caller hands them.
 */
#include "game/scoring/table_options.h"

#include "game/flow/game_manager.h"
#include "game/flow/select_plinko_table.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/toggle.h"
#include "platform/culture.h"
#include "platform/log.h"

namespace scoring_detail {

// Callers must test the result: a missing manager and a missing link both end in nullptr with the
// same warning.
CSelectPlinkoTable* GameSelectionScreen() {
    if (CGameManager* manager = CGameManager::Instance.get().get())
        if (CSelectPlinkoTable* selection = manager->m_PlinkoSelectionComp.get()) return selection;
    platform::LogWarningOnce("CScoreArea: no table selection",
                             "[ CScoreArea : no game manager or table selection to read the ball count from ]");
    return nullptr;
}

int RangeBound(const CSelectPlinkoTable& selection, bool maximum) {
    const auto& box = maximum ? selection.m_MaximumNumberEditBox : selection.m_MinimumNumberEditBox;
    return platform::ParseInt(box->m_TextSettings.m_Text);
}

int BallCount(const CSelectPlinkoTable& selection) {
    return platform::ParseInt(selection.m_HowManyBallsEditBox->m_TextSettings.m_Text);
}

bool RNGChosen(const CSelectPlinkoTable& selection) {
    return selection.m_RNGToggle->isToggleEnabled();
}

bool DuplicatesChosen(const CSelectPlinkoTable& selection) {
    return selection.m_DuplicatesAllowedToggle->isToggleEnabled();
}

bool EvenSpreadChosen(const CSelectPlinkoTable& selection) {
    return selection.m_NumberSpreadToggle->isToggleEnabled();
}

// False also when just a parent object is inactive.
bool EvenSpreadShown(const CSelectPlinkoTable& selection) {
    return selection.m_NumberSpreadToggle->gameObject().activeInHierarchy();
}

} // namespace scoring_detail
