/*
 * Gathers the registration of the game-flow types into one call, handing the same registry to each
 * area's own function in turn. The functions decide the names and fields themselves; an area added
 * to the game flow needs its header and its call here to be registered along with the rest.
 */
#include "game/flow/register_flow.h"

#include "game/flow/color_array.h"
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

void RegisterGameFlowTypes(platform::TypeRegistry& registry) {
    RegisterDialogManagerTypes(registry);
    RegisterTutorialTypes(registry);
    RegisterHelpManagerTypes(registry);
    RegisterGameDialogTypes(registry);

    RegisterColorArrayTypes(registry);
    RegisterGameManagerTypes(registry);
    RegisterHUDTypes(registry);
    RegisterOverlayCheckerTypes(registry);
    RegisterTitleTypes(registry);
    RegisterMainScreenTypes(registry);

    RegisterSelectPlinkoTableTypes(registry);
    RegisterSwiperModifierTypes(registry);
}
