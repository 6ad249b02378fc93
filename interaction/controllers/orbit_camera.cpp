/*
 * Turns the first finger's drag into movement of a pivot object and places the camera around that
 * pivot. Update copies touch slot 0, hands it to Drag or Release, and ends with TransformUpdate,
 * which writes both transforms. Drag and Release share three values with TransformUpdate: the
 * anchor in m_StoredCameraPosition, the start point in InitialPosition and the finger's point in
 * entry 0 of the presses. The pan is worked out each frame from that anchor, not added to the
 * pivot's last position, so the three must change together.
 */
#include "interaction/controllers/orbit_camera.h"

#include "foundation/app/game.h"
#include "interaction/controllers/character_controllers.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "presentation/graphics/base_graphic_list.h"

#include <algorithm>
#include <cmath>

using platform::Vector3;

namespace Controllers {

namespace {

using _STATE = CGame_Controller::_STATE;

} // namespace

platform::GameObject* CCameraLookAt::FollowedObject() const {
    const CBaseCharacter* character = m_CharacterSettings.get();
    return character ? character->m_ObjectToFollow.get() : nullptr;
}

// Guarantees that entries 0 and 1 can be indexed, even when the list was filled with fewer. Code
// here goes through this call instead of touching CurrentPresses directly.
std::vector<Vector3>& CCameraLookAt::Presses() {
    if (CurrentPresses.size() < 2) CurrentPresses.resize(kPressCount);
    return CurrentPresses;
}

// Sorting the two ends first keeps the clamp valid for a reversed range: with (100, 30), a
// distance of 120 gives 100 and 10 gives 30.
float CCameraLookAt::ClampToZoomRange(float distance) const {
    const float lo = std::min(m_MinMaxZoom.x, m_MinMaxZoom.y);
    const float hi = std::max(m_MinMaxZoom.x, m_MinMaxZoom.y);
    return platform::Mathf::Clamp(distance, lo, hi);
}

// The 2D world's y becomes the ground's z, so a world point (3, 7) comes out as (3, 0, 7). On
// false, point is left untouched, so callers must test the result before using it.
bool CCameraLookAt::GroundPoint(const CGame_Controller::CTouch& touch, Vector3& point) {
    const Game* shell = Game::Instance();
    const platform::Camera* camera =
        shell && !shell->m_2DCameraArray.empty() ? shell->m_2DCameraArray.front().m_Camera.get() : nullptr;
    if (!camera) {
        platform::LogOnce("Controllers.CCameraLookAt: no 2D camera",
                          "Controllers.CCameraLookAt: the shell has no first 2D camera to convert touches", this);
        return false;
    }
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(touch.m_vPosition.x, touch.m_vPosition.y, 0));
    point = Vector3(world.x, 0, world.y);
    return true;
}

// Takes the followed object first, then the pivot, then the last stored anchor. With an offset of
// y 2 and a pivot at y 2 the anchor is y 0, and TransformUpdate brings it back to 2; keeping the
// offset in would lift the pivot by 2 at each new anchor.
Vector3 CCameraLookAt::AnchorPosition() const {
    if (const platform::GameObject* followed = FollowedObject()) return followed->transform().position();
    // The offset is added when the pivot is placed, so the anchor leaves it out: it counts once.
    if (const platform::GameObject* pivot = m_CameraPivot.get())
        return pivot->transform().position() - m_OffsetPosition;
    return m_StoredCameraPosition;
}

void CCameraLookAt::Update() {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!m_Camera || !controller) {
        platform::LogOnce("Controllers.CCameraLookAt: no camera or touch controller",
                          "Controllers.CCameraLookAt: no camera or no CGame_Controller; the camera stays", this);
        return;
    }
    // Zero stands for "not stored yet", so the first frame takes over the configured dolly
    // distance.
    if (StoredDollyDistance == 0) StoredDollyDistance = m_DollyDistance;
    if (m_isEnabled && !controller->m_BaseTouch.empty()) {
        // The copy must be made before the tests below, because IsWithinUIBlocker and Drag both
        // read m_Touch and not the controller's slot.
        m_Touch = controller->m_BaseTouch.front();
        // A released slot has no position of its own (it reads zero), so the release is taken wherever it ends.
        if (m_Touch.m_PrevState == _STATE::Released) {
            if (m_State == _ButtonState::Pressed) Release();
        } else if (m_Touch.m_PrevState == _STATE::Swiping && !IsWithinUIBlocker()) {
            // A drag that passes over a blocker is paused, not ended: the state stays Pressed and
            // the last point is kept. Once off the blocker, the pan continues from the original
            // start point.
            Drag();
        }
    }
    // Runs even when touches are disabled or absent, so a followed object or a changed angle or
    // dolly distance still moves the camera.
    TransformUpdate();
}

// Every call refreshes the pan speed and the finger's point, but only the first call of a drag
// sets the anchor and the start point. On that first call both points are equal, so the pan starts
// at zero and the pivot does not jump.
void CCameraLookAt::Drag() {
    Vector3 point;
    if (!GroundPoint(m_Touch, point)) return;
    CalculateZoomMoveMultiplier();
    Presses()[0] = point;
    // Later frames stop here; renewing the anchor in mid-drag would count the pan already applied
    // a second time.
    if (m_State != _ButtonState::None) return;
    CalculatedZoomDistance = 0;
    StoredDollyDistance = m_DollyDistance;
    StoredRotationAngle = CurrentAngle;
    m_StoredCameraPosition = AnchorPosition();
    m_State = _ButtonState::Pressed;
    InitialPosition = point;
    FirstDoublePress = true;
}

// Folds the finished pan into the anchor and zeroes both drag points, so the next TransformUpdate
// computes no pan and leaves the pivot in place. For example, anchor x 10 with pan x -2 becomes
// anchor x 8 with pan 0. Leaving out either half would make the pivot jump.
void CCameraLookAt::Release() {
    Presses()[0] = Vector3(0, 0, 0);
    // The pivot stands where the drag left it; that becomes the next anchor.
    m_StoredCameraPosition = AnchorPosition();
    InitialPosition = Vector3(0, 0, 0);
    ResetDoubleTapValues();
    m_State = _ButtonState::None;
    FirstDoublePress = true;
}

void CCameraLookAt::Enabled(const std::string& text) {
    if (text == "0")
        m_isEnabled = false;
    else if (text == "1")
        m_isEnabled = true;
}

// Makes the stored distance and angle equal to the current ones, so the next gesture starts
// without a difference. Entry 0, InitialPosition and m_State are left alone, so a one-finger drag
// under way is not disturbed.
void CCameraLookAt::ResetDoubleTapValues() {
    Presses()[1] = Vector3(0, 0, 0);
    OriginalCalcAngle = 0;
    CalculatedAngle = 0;
    CalculatedZoomDistance = 0;
    StoredDollyDistance = m_DollyDistance;
    StoredRotationAngle = CurrentAngle;
    FirstDoublePress = true;
}

void CCameraLookAt::CalculateZoomMoveMultiplier() {
    const float range = m_MinMaxZoom.y - m_MinMaxZoom.x;
    // The negated comparison also catches a NaN range, which a plain test for zero would let
    // through to the division.
    if (!(std::fabs(range) > 0) || !std::isfinite(range)) {
        platform::LogOnce("Controllers.CCameraLookAt: empty zoom range",
                          "Controllers.CCameraLookAt: m_MinMaxZoom has no range; the pan speed stays", this);
        return;
    }
    const platform::AnimationCurve& curve = m_MouseTouchSettings.m_SpeedViaDistance;
    if (curve.length() == 0) return;
    // With a range of 30 to 100, a dolly distance of 65 evaluates the curve at 35 / 70 = 0.5. The
    // argument is not clamped: a distance of 20 gives about -0.14. A reversed range works too,
    // since both signs flip.
    const float multiplier = curve.Evaluate((m_DollyDistance - m_MinMaxZoom.x) / range);
    // A non-finite value would spread through the pan into the pivot's position, so the former
    // multiplier is kept instead.
    if (std::isfinite(multiplier)) m_MovementMultiplier = multiplier;
}

bool CCameraLookAt::IsWithinUIBlocker() {
    const CBaseGraphicList* blockers = m_BaseGraphicList.get();
    if (!blockers) return false;
    Vector3 point;
    if (!GroundPoint(m_Touch, point)) return false;
    // GroundPoint moved the 2D y into z; it is moved back here because the sprites are tested in
    // the x-y plane.
    return blockers->IsWithinAnyGraphic(Vector3(point.x, point.z, 0));
}

void CCameraLookAt::TransformUpdate() {
    platform::Camera* camera = m_Camera.get();
    platform::GameObject* pivot = m_CameraPivot.get();
    if (!camera || !pivot) return;
    const float rotationSpeed = m_MouseTouchSettings.m_RotationSpeed;

    // The pivot first, so that the camera looks at where it stands this frame.
    if (const platform::GameObject* followed = FollowedObject()) {
        pivot->transform().setPosition(followed->transform().position() + m_OffsetPosition);
    } else {
        // Start minus current, so the pivot moves against the finger's world movement: from x 10
        // to x 4 with a multiplier of 0.5 gives a pan of +3.
        Vector3 pan = (InitialPosition - Presses()[0]) * m_MovementMultiplier;
        // The pan is turned by the same angle as the camera's orbit, so a drag keeps its direction
        // relative to the view. The flips below come after the turn and therefore act on world x
        // and z.
        pan = platform::Quaternion::AngleAxis(-CurrentAngle * rotationSpeed, Vector3::up()) * pan;
        if (m_FlipXControls) pan.x = -pan.x;
        if (m_FlipYControls) pan.z = -pan.z;
        pivot->transform().setPosition(m_StoredCameraPosition + pan + m_OffsetPosition);
    }

    // The angle is negated and scaled before use: CurrentAngle 900 with a rotation speed of 0.1
    // gives -90 degrees, which puts the camera on the local -x side.
    const float a = -CurrentAngle * platform::Mathf::Deg2Rad * rotationSpeed;
    platform::Transform& eye = camera->transform();
    // The height is multiplied by the distance as well, so zooming keeps the viewing slope:
    // distance 20 and height 0.8 give a local y of 16. This is relative to the camera's parent,
    // while the pivot is placed in world space.
    eye.setLocalPosition(m_DollyDistance * Vector3(std::sin(a), m_DollyHeight, std::cos(a)));
    // Needs the pivot and the eye already placed, as it reads both world positions.
    eye.setRotation(platform::Quaternion::LookRotation(pivot->transform().position() - eye.position()));
}

} // namespace Controllers

void RegisterControllersCameraLookAtTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CCameraLookAt;
    using Settings = T::CMouseTouchSettings;
    reg.record<Settings>("Controllers.CCameraLookAt.CMouseTouchSettings")
        .field("m_RotationSpeed", &Settings::m_RotationSpeed)
        .field("m_SpeedViaDistance", &Settings::m_SpeedViaDistance)
        .field("m_MouseRotationSpeed", &Settings::m_MouseRotationSpeed)
        .field("m_MouseZoomSpeed", &Settings::m_MouseZoomSpeed);
    // The quoted names are plain strings, so renaming a member does not rename its registered
    // field or method.
    RegisterSingleton<T>(reg, "Controllers.CCameraLookAt")
        .field("m_isEnabled", &T::m_isEnabled)
        .field("m_CharacterSettings", &T::m_CharacterSettings)
        .field("m_BaseGraphicList", &T::m_BaseGraphicList)
        .field("m_Camera", &T::m_Camera)
        .field("m_CameraPivot", &T::m_CameraPivot)
        .field("m_OffsetPosition", &T::m_OffsetPosition)
        .field("m_RotationLerp", &T::m_RotationLerp)
        .field("m_FlipXControls", &T::m_FlipXControls)
        .field("m_FlipYControls", &T::m_FlipYControls)
        .field("m_AllowRotation", &T::m_AllowRotation)
        .field("m_AllowZoom", &T::m_AllowZoom)
        .field("m_DollyHeight", &T::m_DollyHeight)
        .field("m_DollyDistance", &T::m_DollyDistance)
        .field("m_DollyZoomMultiplier", &T::m_DollyZoomMultiplier)
        .field("m_MinMaxZoom", &T::m_MinMaxZoom)
        .field("m_MouseTouchSettings", &T::m_MouseTouchSettings)
        .field("m_State", &T::m_State)
        .field("m_TempAngle", &T::m_TempAngle)
        .field("m_MovementMultiplier", &T::m_MovementMultiplier)
        .field("m_StoredCameraPosition", &T::m_StoredCameraPosition)
        .field("m_TempDirection", &T::m_TempDirection)
        .field("m_Touch", &T::m_Touch)
        .field("CurrentAngle", &T::CurrentAngle)
        .field("InitialZoomDistance", &T::InitialZoomDistance)
        .field("CalculatedZoomDistance", &T::CalculatedZoomDistance)
        .field("StoredDollyDistance", &T::StoredDollyDistance)
        .field("StoredRotationAngle", &T::StoredRotationAngle)
        .field("OriginalCalcAngle", &T::OriginalCalcAngle)
        .field("CalculatedAngle", &T::CalculatedAngle)
        .field("TempAngleInertia", &T::TempAngleInertia)
        .field("ObjectRotationAngle", &T::ObjectRotationAngle)
        .field("InitialPosition", &T::InitialPosition)
        .field("InitialDirection", &T::InitialDirection)
        .field("CurrentDirection", &T::CurrentDirection)
        .field("CurrentPresses", &T::CurrentPresses)
        .field("FirstDoublePress", &T::FirstDoublePress)
        .method<&T::Enabled>("Enabled")
        .method<&T::ResetDoubleTapValues>("ResetDoubleTapValues")
        .method<&T::CalculateZoomMoveMultiplier>("CalculateZoomMoveMultiplier")
        .method<&T::IsWithinUIBlocker>("IsWithinUIBlocker")
        .method<&T::TransformUpdate>("TransformUpdate");
}
