/*
 * Turns touches on one half of the screen into a virtual stick, and lets a tracker object follow
 * it. Each frame the pad converts the swiping slots to world points and passes those on its side
 * to Hold, which derives offset, direction, angle and speed from the press point; with no such
 * touch, Release clears them. The tracker reads only the pad's m_DistanceMoved and adds it to the
 * position it had when tracking began. StartTracking and StopTracking are registered by name, so
 * message lists can drive them.
 */
#include "interaction/controllers/touch_controller.h"

#include "foundation/app/game.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "platform/time.h"

#include <cstddef>
#include <string>

using platform::Vector2;
using platform::Vector3;

namespace {

using _STATE = CGame_Controller::_STATE;

/// "x, y" of a point, for the log.
std::string Point(const Vector3& p) {
    return platform::FormatFloat(p.x) + ", " + platform::FormatFloat(p.y);
}

} // namespace

// The pointer leads into the controller's own list, so fetch it anew for each use instead of
// keeping it.
std::vector<CGame_Controller::CTouch>* CTouchController::TouchArray() {
    CGame_Controller* controller = m_TouchArray.get();
    return controller ? &controller->m_BaseTouch : nullptr;
}

// Holds the trail's time at -1 until FixedUpdate has counted the delay again. The slots taken
// earlier stay taken, as m_HaveSlots is not reset.
void CTouchController::OnEnable() {
    if (platform::TrailRenderer* trail = m_TrailRenderer.get()) trail->time = -1;
    m_TrailTimer = 0;
    m_Distance = 0;
    m_Angle = 0;
    m_CheckCounter = 0;
    m_ClickPosition = Vector3(0, 0, 0);
}

void CTouchController::FixedUpdate() {
    if (m_TrailTimer >= kTrailDelay) return;
    m_TrailTimer += platform::Time::deltaTime();
    // True on just the step that crosses the delay, since later steps return at the top; the trail
    // time is therefore set once per enabling.
    if (m_TrailTimer >= kTrailDelay)
        if (platform::TrailRenderer* trail = m_TrailRenderer.get()) trail->time = kTrailTime;
}

void CTouchController::Update() {
    if (!m_HaveSlots) {
        // The slots are taken on the first frame; without a registered controller the pad waits for one.
        if (CGame_Controller* controller = CGame_Controller::Instance()) {
            m_TouchArray = platform::Ref<CGame_Controller>(controller);
            m_HaveSlots = true;
        } else {
            platform::LogOnce("CTouchController: no touch controller", "CTouchController: no CGame_Controller", this);
        }
        // The frame that takes the slots handles no touches; they are processed from the next
        // frame on.
        return;
    }
    ProcessTouches();
}

bool CTouchController::IsTouchIdPressed(int id) {
    const std::vector<CGame_Controller::CTouch>* slots = TouchArray();
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (!slots || id < 0 || static_cast<std::size_t>(id) >= slots->size()) return false;
    return (*slots)[static_cast<std::size_t>(id)].m_PrevState == _STATE::Swiping;
}

void CTouchController::ProcessTouches() {
    CGame_Controller* controller = m_TouchArray.get();
    const Game* shell = Game::Instance();
    const platform::Camera* camera =
        shell && !shell->m_2DCameraArray.empty() ? shell->m_2DCameraArray.front().m_Camera.get() : nullptr;
    if (!controller || !camera) {
        platform::LogOnce("CTouchController: no 2D camera", "CTouchController: no touch controller or 2D camera", this);
        return;
    }

    bool counted = false;
    for (std::size_t id = 0; id < controller->m_BaseTouch.size(); ++id) {
        const CGame_Controller::CTouch& slot = controller->m_BaseTouch[id];
        if (slot.m_PrevState != _STATE::Swiping) continue;
        const Vector3 world = camera->ScreenToWorldPoint(Vector3(slot.m_vPosition.x, slot.m_vPosition.y, 0));
        // Stores the point before the offset camera is added, so readers of m_ConvertedPos get the
        // plain 2D world point.
        if (id < controller->m_ConvertedPos.size()) controller->m_ConvertedPos[id] = world;
        Vector3 current = world;
        if (const platform::GameObject* offset = m_OffsetCamera.get()) current += offset->transform().position();

        // The side is judged after the offset is added. A point at exactly x 0 belongs to neither
        // side.
        const bool onSide = m_ScreenSide == _ScreenSide::Left ? current.x < 0 : current.x > 0;
        if (!onSide) continue;
        counted = true;
        Hold(current);
        // A click list may switch the controller's slots off; the next slot is read from what is left.
        controller = m_TouchArray.get();
        if (!controller) return;
    }
    // Runs on every frame without a touch on this side, not just on the first, so the release list
    // is run again on each idle frame.
    if (!counted) Release();
}

void CTouchController::Hold(const Vector3& point) {
    Vector3 current = point;
    // Applies for counter values 0 to kSettlingFrames, one call more than the constant. Meanwhile
    // the press point follows the finger, so the offset stays zero until the touch has settled.
    if (m_CheckCounter <= kSettlingFrames) {
        if (m_CheckCounter == 0)
            platform::Debug::Log(std::string("CTouchController ") + gameObject().path() + ": held at " + Point(current),
                                 this);
        ++m_CheckCounter;
        m_ClickPosition = current;
        m_DistanceMoved = Vector3(0, 0, 0);
    }
    // A locked axis takes the press point's value, so it adds nothing to the offset, distance or
    // angle.
    if (m_LockXAxis) current.x = m_ClickPosition.x;
    if (m_LockYAxis) current.y = m_ClickPosition.y;
    m_CurrentPosition = current;

    // In this mode the offset from the press point is added on every call, so a finger resting 3
    // units away yields 3, 6, 9 and so on. The other mode gives only the present offset, and
    // without m_Inverse its sign is the opposite: press minus current.
    if (m_IncrementPosition) {
        if (m_Inverse)
            m_DistanceMoved -= current - m_ClickPosition;
        else
            m_DistanceMoved += current - m_ClickPosition;
    } else {
        m_DistanceMoved = m_Inverse ? current - m_ClickPosition : m_ClickPosition - current;
    }
    m_Direction = m_DistanceMoved.magnitude() > 1e-5f ? m_DistanceMoved.normalized() : Vector3(0, 0, 0);

    const Vector3 toPress = m_ClickPosition - current;
    // Below 1e-5 units there is no usable direction, and the division further down could be by
    // zero.
    if (toPress.sqrMagnitude() < 1e-10f) {
        m_Angle = 0;
        m_Distance = 0;
    } else {
        const float distance = toPress.magnitude();
        const Vector2 o(toPress.x / distance, toPress.y / distance);
        // The result runs clockwise from up: a finger right of the press point gives 90 + 180 =
        // 270, mirrored below to 90; straight down gives 180, left 270, and straight up 360, not
        // 0.
        m_Angle = Vector2::Angle(Vector2(0, 1), o) + 180;
        if (m_ClickPosition.x < current.x) m_Angle = 360 - m_Angle;
        m_Distance = distance;
    }
    // Without a positive maximum distance there is no range for the speed curve: the pad gives no speed.
    m_Speed = m_MaxDistance > 0 ? m_SpeedCurve.Evaluate(m_Distance / m_MaxDistance) : 0.0f;

    if (platform::GameObject* gfx = m_ControllerGFX.get())
        if (!gfx->activeSelf()) gfx->SetActive(true);
    // Sent on every held call, after the values above are set, so receivers read this frame's
    // speed and angle. The graphic's reference is resolved again afterwards because a message may
    // have changed it.
    Util::ProcessMessages(m_OnClickMessages, static_cast<platform::Component*>(nullptr));
    if (platform::GameObject* gfx = m_ControllerGFX.get()) gfx->transform().setPosition(m_CurrentPosition);
}

void CTouchController::Release() {
    if (m_CheckCounter > 0)
        platform::Debug::Log(std::string("CTouchController ") + gameObject().path() + ": released, moved " +
                                 Point(m_DistanceMoved) + ", angle " + platform::FormatFloat(m_Angle) + ", speed " +
                                 platform::FormatFloat(m_Speed),
                             this);
    // Must precede the resets below, so that receivers can still read the last offset, angle and
    // speed.
    Util::ProcessMessages(m_OnReleaseMessages, static_cast<platform::Component*>(nullptr));
    m_ClickPosition = Vector3(0, 0, 0);
    m_CurrentPosition = Vector3(0, 0, 0);
    m_Speed = 0;
    m_Distance = 0;
    m_Angle = 0;
    m_DistanceMoved = Vector3(0, 0, 0);
    // Zero makes the next Hold start a new press with its own press point.
    m_CheckCounter = 0;
}

// --- CTouchControllerTracker ----------------------------------------------------------------------------------------

void CTouchControllerTracker::Start() {
    // Update writes m_CalculatedPosition even when not tracking; without this the object would
    // leave its place on the first frame.
    if (!IsTracking) m_CalculatedPosition = transform().position();
}

void CTouchControllerTracker::Update() {
    if (!m_UpdateTransform) return;
    if (IsTracking) {
        // A start x of 100, a pad offset of 20 and a multiplier of 1.5 give 130. If the pad is
        // gone, the last position is kept.
        if (const CTouchController* pad = m_TouchTrackerComp.get())
            m_CalculatedPosition = InitialPosition + pad->m_DistanceMoved * m_Multiplier;
        if (m_ClampToDisplay) {
            m_CalculatedPosition.x = platform::Mathf::Clamp(m_CalculatedPosition.x, -m_ScreenSize.x, m_ScreenSize.x);
            m_CalculatedPosition.y = platform::Mathf::Clamp(m_CalculatedPosition.y, -m_ScreenSize.y, m_ScreenSize.y);
        }
    }
    transform().setPosition(m_CalculatedPosition);
}

void CTouchControllerTracker::StartTracking() {
    // Only the first call takes the starting position, so repeated calls during a hold do not
    // shift the origin; they just refresh the screen size.
    if (m_TouchTrackerComp && !IsTracking) {
        InitialPosition = transform().position();
        IsTracking = true;
    }
    if (const Game* shell = Game::Instance())
        m_ScreenSize = Vector2(shell->m_UIData.m_CalcPixelWidth, shell->m_UIData.m_CalcPixelHeight) * 0.5f;
}

void CTouchControllerTracker::StopTracking() {
    if (!IsTracking) return;
    // Keeps the object where tracking left it, since Update goes on writing this position.
    m_CalculatedPosition = transform().position();
    IsTracking = false;
}

void RegisterTouchControllerTypes(platform::TypeRegistry& reg) {
    using T = CTouchController;
    reg.type<T>("CTouchController")
        .field("m_ScreenSide", &T::m_ScreenSide)
        .field("m_IncrementPosition", &T::m_IncrementPosition)
        .field("m_Inverse", &T::m_Inverse)
        .field("m_LockXAxis", &T::m_LockXAxis)
        .field("m_LockYAxis", &T::m_LockYAxis)
        .field("m_MaxDistance", &T::m_MaxDistance)
        .field("m_SpeedCurve", &T::m_SpeedCurve)
        .field("m_ClickPosition", &T::m_ClickPosition)
        .field("m_CurrentPosition", &T::m_CurrentPosition)
        .field("m_Direction", &T::m_Direction)
        .field("m_DistanceMoved", &T::m_DistanceMoved)
        .field("m_Distance", &T::m_Distance)
        .field("m_Angle", &T::m_Angle)
        .field("m_Speed", &T::m_Speed)
        .field("m_ControllerGFX", &T::m_ControllerGFX)
        .field("m_TrailRenderer", &T::m_TrailRenderer)
        .field("m_OffsetCamera", &T::m_OffsetCamera)
        .field("m_OnClickMessages", &T::m_OnClickMessages)
        .field("m_OnReleaseMessages", &T::m_OnReleaseMessages)
        .field("m_TouchArray", &T::m_TouchArray)
        .field("m_TrailTimer", &T::m_TrailTimer)
        .field("m_CheckCounter", &T::m_CheckCounter);
}

void RegisterTouchControllerTrackerTypes(platform::TypeRegistry& reg) {
    using T = CTouchControllerTracker;
    reg.type<T>("CTouchControllerTracker")
        .field("m_UpdateTransform", &T::m_UpdateTransform)
        .field("m_ClampToDisplay", &T::m_ClampToDisplay)
        .field("m_Multiplier", &T::m_Multiplier)
        .field("m_TouchTrackerComp", &T::m_TouchTrackerComp)
        .field("IsTracking", &T::IsTracking)
        .field("InitialPosition", &T::InitialPosition)
        .field("m_CalculatedPosition", &T::m_CalculatedPosition)
        .field("m_ScreenSize", &T::m_ScreenSize)
        .method<&T::StartTracking>("StartTracking")
        .method<&T::StopTracking>("StopTracking");
}
