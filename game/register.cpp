#include "game/register.h"

#include "game/flow/register_flow.h"
#include "game/scoring/register_scoring.h"
#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/balls/camera_ball_tracker.h"
#include "game/table/items/register_items.h"
#include "game/table/register_table.h"

// Each class registers its own types beside it; this is the board game's list of them.
void RegisterBoardGameTypes(platform::TypeRegistry& registry) {
    RegisterBoardItemTypes(registry);
    RegisterBallManagerTypes(registry);
    RegisterBallTypes(registry);
    RegisterBallPitTypes(registry);
    RegisterAutoDropTypes(registry);
    RegisterCameraBallTrackerTypes(registry);
    RegisterScoringTypes(registry);
    RegisterTableKitTypes(registry);
    RegisterGameFlowTypes(registry);
}
