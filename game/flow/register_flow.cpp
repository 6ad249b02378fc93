#include "game/flow/register_flow.h"

#include "foundation/core/singleton.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/dialogs/register_dialogs.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/hud.h"
#include "game/flow/main_screen.h"
#include "game/flow/overlay_checker.h"
#include "game/flow/select_plinko_table.h"
#include "game/flow/swiper_modifier.h"
#include "game/flow/title.h"
#include "game/flow/tutorial.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "presentation/text/bitmap_font.h"

void RegisterGameFlowTypes(platform::TypeRegistry& reg) {
    RegisterDialogManagerTypes(reg);
    RegisterTutorialTypes(reg);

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
                static_cast<bool (CHelpManager::*)(const std::string&) const>(&CHelpManager::IsDialogOpen))
        .method("DisableDialog", &CHelpManager::DisableDialog)
        .method("ResetDialogs", &CHelpManager::ResetDialogs)
        .method("IsDialogAllowed", &CHelpManager::IsDialogAllowed);
    RegisterGameDialogTypes(reg);

    RegisterGameManagerTypes(reg);
    RegisterHUDTypes(reg);
    RegisterOverlayCheckerTypes(reg);
    RegisterTitleTypes(reg);
    RegisterMainScreenTypes(reg);

    RegisterSelectPlinkoTableTypes(reg);
    RegisterSwiperModifierTypes(reg);
}
