#include "game/table/balls/camera_ball_tracker.h"

#include "foundation/app/game.h"
#include "foundation/util/units.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "platform/render.h"
#include "presentation/graphics/sprite.h"

bool CCameraBallTracker::IsPinballTable() const {
    const auto& table = m_PinballKitComp->m_CurrentTableUI;
    return table && table->m_GameType == CPinballKit::_GameType::Pinball;
}

void CCameraBallTracker::TakeBallPosition() {
    const auto& balls = m_BallManagerComp->m_Balls;
    const platform::Rigidbody2D* first = balls.empty() ? nullptr : balls.front().get();
    if (!first) return;
    const platform::Vector3 at = first->transform().position();
    m_TempBallPosition = platform::Vector3(at.x, at.y, 0);
}

void CCameraBallTracker::FixedUpdate() {
    if (!m_FirstRun || !IsPinballTable()) return;
    m_CameraPivotPosition = m_CameraTrackingObject->transform().position();
    TakeBallPosition();
}

void CCameraBallTracker::OnRenderObject() {
    m_FirstRun = false;
    if (!IsPinballTable()) return;
    platform::Transform& tracking = m_CameraTrackingObject->transform();
    m_PreviousPosition = m_CameraPivotPosition;
    TakeBallPosition();
    m_CameraPivotPosition = tracking.position() - m_Offset;
    m_CalculatedHeight = m_GameComp->m_UIData.m_CalcPixelHeight * 0.5f * kWorldUnitsPerDesignPixel;
    m_CalulatedLerp =
        platform::Vector3::Lerp(m_CameraPivotPosition, m_TempBallPosition, platform::Mathf::Clamp01(m_LerpValue));

    // The view is tested where it is going, not where it was: a view that would leave the table area at the top or
    // bottom stops at that edge (and holds where the area is narrower or lower than the view), so the camera comes
    // to rest at the table's edge instead of stepping past it and back on alternate frames.
    platform::Ref<platform::Renderer> area(m_TableArea->gameObject().GetComponent<platform::Renderer>());
    m_Bounds = area->bounds();
    const platform::Vector3 low = m_Bounds.min();
    const platform::Vector3 high = m_Bounds.max();
    const float lowest = low.y + m_CalculatedHeight;
    const float highest = high.y - m_CalculatedHeight;
    const bool fits = m_CameraPivotPosition.x >= low.x && m_CameraPivotPosition.x <= high.x && lowest <= highest;
    if (!fits)
        m_CalulatedLerp.y = m_CameraPivotPosition.y;
    else
        m_CalulatedLerp.y = platform::Mathf::Clamp(m_CalulatedLerp.y, lowest, highest);
    m_CalulatedLerp.x = 0;
    m_CalulatedLerp.z = 0;
    tracking.setPosition(m_CalulatedLerp + m_Offset);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterCameraBallTrackerTypes(platform::TypeRegistry& reg) {
    // The tracker keeps the table area's box; the engine's box is a record of its centre and half-extents.
    if (!reg.Find("Bounds"))
        reg.record<platform::Bounds>("Bounds")
            .field("center", &platform::Bounds::center)
            .field("extents", &platform::Bounds::extents);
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
