#include "game/flow/register_flow.h"

#include "foundation/core/singleton.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "presentation/text/bitmap_font.h"

void RegisterGameFlowTypes(platform::TypeRegistry& reg) {
    using D = CHelpManager::CDialog;
    reg.record<D>("CHelpManager.CDialog")
        .field("m_Name", &D::m_Name)
        .field("m_Stashel", &D::m_Stashel)
        .field("m_SingleUse", &D::m_SingleUse)
        .field("m_FadeComp", &D::m_FadeComp)
        .field("m_OnOpenMessages", &D::m_OnOpenMessages)
        .field("m_OnCloseMessages", &D::m_OnCloseMessages);
    using G = CHelpManager::CGroupDialog;
    reg.record<G>("CHelpManager.CGroupDialog")
        .field("m_GroupName", &G::m_GroupName)
        .field("m_GroupDialog", &G::m_GroupDialog);
    reg.type<CHelpManager>("CHelpManager")
        .field("m_Dialogs", &CHelpManager::m_Dialogs)
        .field("m_GroupDialogs", &CHelpManager::m_GroupDialogs)
        .field("m_OpenDialog", &CHelpManager::m_OpenDialog)
        .field("m_OnOpenMessages", &CHelpManager::m_OnOpenMessages)
        .field("m_OnCloseMessages", &CHelpManager::m_OnCloseMessages)
        .method("ShowDialog", &CHelpManager::ShowDialog)
        .method("HideDialog", &CHelpManager::HideDialog)
        .method("IsDialogOpen", static_cast<bool (CHelpManager::*)() const>(&CHelpManager::IsDialogOpen))
        .method("IsDialogOpen",
                static_cast<bool (CHelpManager::*)(const std::string&) const>(&CHelpManager::IsDialogOpen));

    RegisterSingleton<CGameManager>(reg, "CGameManager")
        .field("m_HelpManagerComp", &CGameManager::m_HelpManagerComp)
        .field("m_MainComp", &CGameManager::m_MainComp)
        .field("m_PinballKitComp", &CGameManager::m_PinballKitComp)
        .field("m_PlinkoSelectionComp", &CGameManager::m_PlinkoSelectionComp);

    reg.type<CMain>("CMain")
        .field("m_GameTimeLabel", &CMain::m_GameTimeLabel)
        .field("m_ThemeButtonObject", &CMain::m_ThemeButtonObject)
        .method("CheckShowThemeButton", &CMain::CheckShowThemeButton)
        .method("ResetGameData", &CMain::ResetGameData);

    using S = CSelectPlinkoTable;
    reg.type<S>("CSelectPlinkoTable")
        .field("m_RNGToggle", &S::m_RNGToggle)
        .field("m_AutoDropToggle", &S::m_AutoDropToggle)
        .field("m_NumberSpreadToggle", &S::m_NumberSpreadToggle)
        .field("m_DuplicatesAllowedToggle", &S::m_DuplicatesAllowedToggle)
        .field("m_MinimumNumberEditBox", &S::m_MinimumNumberEditBox)
        .field("m_MaximumNumberEditBox", &S::m_MaximumNumberEditBox)
        .field("m_HowManyBallsEditBox", &S::m_HowManyBallsEditBox)
        .field("m_SliderComp", &S::m_SliderComp)
        .field("m_PlinkoTableClickedId", &S::m_PlinkoTableClickedId)
        .field("m_InfiniteBallsAllowed", &S::m_InfiniteBallsAllowed);
}
