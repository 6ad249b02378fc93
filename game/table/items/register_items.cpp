/*
 * Passes one registry in turn to the registration function of each item family, so that a single
 * call makes the whole set of board item types known.
 */
#include "game/table/items/register_items.h"

#include "game/table/items/base_item.h"
#include "game/table/items/circle_message_object.h"
#include "game/table/items/hit_items.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "game/table/items/physics_items.h"

void RegisterBoardItemTypes(platform::TypeRegistry& registry) {
    RegisterBaseItemTypes(registry);
    RegisterHitItemTypes(registry);
    RegisterCircleMessageObjectTypes(registry);
    RegisterLightTypes(registry);
    RegisterHoleTypes(registry);
    RegisterPhysicsItemTypes(registry);
}
