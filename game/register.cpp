#include "game/register.h"

#include "game/flow/register_flow.h"
#include "game/scoring/register_scoring.h"
#include "game/table/balls/register_balls.h"
#include "game/table/items/register_items.h"
#include "game/table/register_table.h"

// Each area of the board game registers its own types beside its classes.
void RegisterBoardGameTypes(platform::TypeRegistry& registry) {
    RegisterBoardItemTypes(registry);
    RegisterBallTypes(registry);
    RegisterScoringTypes(registry);
    RegisterTableKitTypes(registry);
    RegisterGameFlowTypes(registry);
}
