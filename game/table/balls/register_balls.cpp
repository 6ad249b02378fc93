/*
 * Binds the ball types to the reflection registry by pairing each string name with a pointer to
 * the member it stands for. One call works through the types in sequence, and each nested record
 * is registered just ahead of its enclosing type. The compiler checks the member pointers but not
 * the strings, so renaming a member also means updating its string by hand. The pit's private
 * m_DialogPending has no entry, so it cannot be reached by name through these bindings.
 */
#include "game/table/balls/register_balls.h"

#include "foundation/app/game.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/table/balls/auto_drop.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/balls/camera_ball_tracker.h"
#include "game/table/items/base_item.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "presentation/graphics/sprite.h"

// The test for "Bounds" matters because RegisterCameraBallTrackerTypes adds a record of the same
// name: whichever function runs first registers it and the other leaves it alone.
void RegisterBallTypes(platform::TypeRegistry& reg) {
    // The tracker keeps the table area's box; the engine's box is a record of its centre and half-extents.
    if (!reg.Find("Bounds"))
        reg.record<platform::Bounds>("Bounds")
            .field("center", &platform::Bounds::center)
            .field("extents", &platform::Bounds::extents);

    using M = CBallManager::CBallMultiplier;
    // The registered name carries the enclosing class and a dot, as for the drop-area record
    // below, while the member pointers go through the local alias M.
    reg.record<M>("CBallManager.CBallMultiplier")
        .field("m_Multiplier", &M::m_Multiplier)
        .field("m_BallResource", &M::m_BallResource);
    // The order of m_Balls has meaning outside the manager: the camera tracker takes the front
    // element as ball 0 and follows it.
    reg.type<CBallManager>("CBallManager")
        .field("m_CameraOffset", &CBallManager::m_CameraOffset)
        .field("m_BallsParent", &CBallManager::m_BallsParent)
        .field("m_InitialStartPosition", &CBallManager::m_InitialStartPosition)
        .field("m_Prefab", &CBallManager::m_Prefab)
        .field("m_SelectedPlinkoComp", &CBallManager::m_SelectedPlinkoComp)
        .field("m_Balls", &CBallManager::m_Balls)
        .field("m_BallMultiplierData", &CBallManager::m_BallMultiplierData)
        .field("m_DroppedCounter", &CBallManager::m_DroppedCounter)
        .field("m_BallCount", &CBallManager::m_BallCount)
        .method("AddPlinkoBall", &CBallManager::AddPlinkoBall)
        .method("DropPlinkoBall", &CBallManager::DropPlinkoBall)
        .method("DropPlinkoBallAtPosition", &CBallManager::DropPlinkoBallAtPosition)
        .method("AddInitialBall", &CBallManager::AddInitialBall)
        .method("MoveBallToInitialStartPosition", &CBallManager::MoveBallToInitialStartPosition)
        .method("ResetBalls", &CBallManager::ResetBalls)
        .method("ResetData", &CBallManager::ResetData);

    // CCircleMessageObject::FireForBall reads m_LastCollidedItem and m_CollisionMessageEnabled
    // before it runs an item's messages. The first stops one item from firing again and again for
    // a ball resting in it, the second turns firing off, so a value written by name changes which
    // hits count.
    reg.type<CBall>("CBall")
        .field("m_RigidBody", &CBall::m_RigidBody)
        .field("m_TrailRenderComp", &CBall::m_TrailRenderComp)
        .field("m_BallGraphic", &CBall::m_BallGraphic)
        .field("m_IsWithinBallPit", &CBall::m_IsWithinBallPit)
        .field("m_Multiplier", &CBall::m_Multiplier)
        .field("m_LastCollidedItem", &CBall::m_LastCollidedItem)
        .field("m_CollisionMessageEnabled", &CBall::m_CollisionMessageEnabled)
        .field("m_FrameCounter", &CBall::m_FrameCounter)
        .field("m_Colour", &CBall::m_Colour)
        .field("m_BallAlpha", &CBall::m_BallAlpha)
        .method("SetCollisionMessageEnabled", &CBall::SetCollisionMessageEnabled)
        .method("IsWithinBallPit", &CBall::IsWithinBallPit);

    // Writing m_RemovedBallCounter by name changes the count alone, while ResetBallCount also
    // clears the pending dialog; a restart therefore needs the method.
    reg.type<CBallPit>("CBallPit")
        .field("m_ResetBallToChute", &CBallPit::m_ResetBallToChute)
        .field("m_MinBallVelocity", &CBallPit::m_MinBallVelocity)
        .field("m_BallManagerComp", &CBallPit::m_BallManagerComp)
        .field("m_PlinkoSelectionComp", &CBallPit::m_PlinkoSelectionComp)
        .field("m_RemovedBallCounter", &CBallPit::m_RemovedBallCounter)
        .method("ResetBallCount", &CBallPit::ResetBallCount)
        .method("DeductFromBallCount", &CBallPit::DeductFromBallCount);

    using D = CAutoDropBalls::CDropAreaData;
    reg.record<D>("CAutoDropBalls.CDropAreaData").field("m_Point", &D::m_Point).field("m_Width", &D::m_Width);
    // Only fields are bound here, so this entry offers no method of the dropper by name.
    reg.type<CAutoDropBalls>("CAutoDropBalls")
        .field("m_DropInfiniteBalls", &CAutoDropBalls::m_DropInfiniteBalls)
        .field("m_BallsToDrop", &CAutoDropBalls::m_BallsToDrop)
        .field("m_DropTimer", &CAutoDropBalls::m_DropTimer)
        .field("m_DropAreas", &CAutoDropBalls::m_DropAreas)
        .field("m_LastDroppedUIComp", &CAutoDropBalls::m_LastDroppedUIComp)
        .field("m_SelectPlinkoTableComp", &CAutoDropBalls::m_SelectPlinkoTableComp)
        .field("m_PinballComp", &CAutoDropBalls::m_PinballComp)
        .field("m_InternalTimer", &CAutoDropBalls::m_InternalTimer);

    reg.type<CAutoAddDropAreas>("CAutoAddDropAreas")
        .field("m_ClickListComp", &CAutoAddDropAreas::m_ClickListComp)
        .field("m_Parent", &CAutoAddDropAreas::m_Parent)
        .field("m_Initialised", &CAutoAddDropAreas::m_Initialised);

    // RegisterCameraBallTrackerTypes binds the same fields, so a field added, renamed or removed
    // must change in both lists. The spelling m_CalulatedLerp is the member's real name.
    // m_FirstRun is run-time state: it starts true, and the first OnRenderObject clears it, which
    // ends the tracker's FixedUpdate work.
    reg.type<CCameraBallTracker>("CCameraBallTracker")
        .field("m_LerpValue", &CCameraBallTracker::m_LerpValue)
        .field("m_CameraTrackingObject", &CCameraBallTracker::m_CameraTrackingObject)
        .field("m_TableArea", &CCameraBallTracker::m_TableArea)
        .field("m_CameraToCheck", &CCameraBallTracker::m_CameraToCheck)
        .field("m_PinballKitComp", &CCameraBallTracker::m_PinballKitComp)
        .field("m_Offset", &CCameraBallTracker::m_Offset)
        .field("m_GameComp", &CCameraBallTracker::m_GameComp)
        .field("m_BallManagerComp", &CCameraBallTracker::m_BallManagerComp)
        .field("m_CameraPivotPosition", &CCameraBallTracker::m_CameraPivotPosition)
        .field("m_TempBallPosition", &CCameraBallTracker::m_TempBallPosition)
        .field("m_PreviousPosition", &CCameraBallTracker::m_PreviousPosition)
        .field("m_CalulatedLerp", &CCameraBallTracker::m_CalulatedLerp)
        .field("m_Bounds", &CCameraBallTracker::m_Bounds)
        .field("m_CalculatedHeight", &CCameraBallTracker::m_CalculatedHeight)
        .field("m_FirstRun", &CCameraBallTracker::m_FirstRun);
}
