/*
 * Gathers the table registrations into one call: the kit first, then CPlinko, then the controls.
 */
#include "game/table/register_table.h"

#include "game/table/kit_controls.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"

void RegisterTableKitTypes(platform::TypeRegistry& registry) {
    RegisterPinballKitTypes(registry);
    RegisterPlinkoTypes(registry);
    RegisterKitControlTypes(registry);
}
