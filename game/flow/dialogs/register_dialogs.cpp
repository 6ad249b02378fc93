/*
 * Gathers the registration of the game's dialog types in one call by passing the same registry to
 * eight register functions in turn; a dialog added in a file of its own needs its include and its
 * call here.
 */
#include "game/flow/dialogs/register_dialogs.h"

#include "game/flow/dialogs/advert_dialogs.h"
#include "game/flow/dialogs/base_dialogs.h"
#include "game/flow/dialogs/football_name.h"
#include "game/flow/dialogs/pachinko_post_dice.h"
#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/dialogs/settings_dialog.h"
#include "game/flow/dialogs/table_dialogs.h"

void RegisterGameDialogTypes(platform::TypeRegistry& registry) {
    RegisterScoreDialogTypes(registry);
    RegisterScaleDialogTypes(registry);
    RegisterAdvertDialogTypes(registry);
    RegisterSettingsDialogTypes(registry);
    RegisterBaseDialogTypes(registry);
    RegisterTableDialogTypes(registry);
    RegisterPachinkoPostDiceTypes(registry);
    RegisterFootBallNameTypes(registry);
}
