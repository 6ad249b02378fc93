/*
 * Passes one registry through the register functions of the scoring headers included here; a new
 * scoring type registered from this group needs its call added to the list.
 */
#include "game/scoring/register_scoring.h"

#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/scoring/score_lozenge.h"
#include "game/scoring/text_scroll.h"
#include "game/scoring/virtual_bank.h"

void RegisterScoringTypes(platform::TypeRegistry& registry) {
    RegisterScoreAreaTypes(registry);
    RegisterLastDroppedTypes(registry);
    RegisterScoreLozengeTypes(registry);
    RegisterTextScrollTypes(registry);
    RegisterRNGValuesUpdaterTypes(registry);
    RegisterVirtualBankTypes(registry);
}
