/*
 * Turns mouse, two-finger and arrow-key input into orbit camera values and movement of the
 * followed object. The two pointer handlers share a pattern: the first call of a gesture records a
 * reference direction, and later calls set the angle from a stored angle plus the change since
 * then, so the turn does not build up from call to call. The keyboard handler instead adds small
 * steps scaled by frame time. Gesture values live in the CCameraLookAt passed in, gait and speed
 * in the character. The functions at the end register the types and their fields by name.
 */
#include "interaction/controllers/character_controllers.h"

#include "foundation/app/game_controller.h"
#include "foundation/util/util.h"
#include "interaction/controllers/orbit_camera.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/keycode_value.h"
#include "platform/log.h"
#include "platform/time.h"

#include <cmath>

using platform::Vector3;

namespace Controllers {

namespace {

using _STATE = CGame_Controller::_STATE;

/// The unit vector along v, zero below a length of 1e-5.
Vector3 Direction(const Vector3& v) {
    const float length = v.magnitude();
    // Two points that coincide give a zero direction here instead of a division by zero.
    return length < 1e-5f ? Vector3(0, 0, 0) : v / length;
}

} // namespace

void CBaseCharacter::CheckMouseTransform(CCameraLookAt&) {}
void CBaseCharacter::CheckMultiTouchTransform(CCameraLookAt&) {}
void CBaseCharacter::CheckKeyboardInput(CCameraLookAt&) {}

void CCharacterController::CheckMouseTransform(CCameraLookAt& camera) {
    if (platform::Input::GetMouseButton(1)) {
        const Vector3 mouse = platform::Input::mousePosition();
        Vector3& first = camera.Presses()[0];
        // Screen y goes into z, so the drag lies in the plane whose normal is Vector3::up(), the
        // axis used for the angles below. Fractions of a pixel are dropped.
        first = Vector3(std::trunc(mouse.x), 0, std::trunc(mouse.y));
        camera.CurrentDirection = Direction(first - camera.InitialPosition);
        // The first call of a drag fixes the reference direction. The current angle is then
        // measured from that same direction, so the camera starts at its stored angle without a
        // jump.
        if (camera.FirstDoublePress) {
            camera.FirstDoublePress = false;
            camera.InitialDirection = camera.CurrentDirection;
            if (camera.m_AllowRotation)
                camera.OriginalCalcAngle =
                    Util::AngleSigned(camera.CurrentDirection, camera.CurrentDirection, Vector3::up());
        }
        if (camera.m_AllowRotation) {
            camera.CalculatedAngle = Util::AngleSigned(camera.InitialDirection, camera.CurrentDirection, Vector3::up());
            // With a stored angle of 30, an original angle of 0, a calculated angle of 20 and a
            // speed of 0.5, the result is 30 + (0 - 20) * 0.5 = 20.
            camera.CurrentAngle = camera.StoredRotationAngle + (camera.OriginalCalcAngle - camera.CalculatedAngle) *
                                                                   camera.m_MouseTouchSettings.m_MouseRotationSpeed;
        }
    } else {
        camera.ResetDoubleTapValues();
    }
    // Runs whether or not the button is held. The distance is worked out afresh from the stored
    // values, so repeated calls with the same values give the same result.
    if (camera.m_AllowZoom) {
        const float wheel = 0; // the platform reports no mouse wheel
        camera.CalculatedZoomDistance =
            camera.InitialZoomDistance - wheel * camera.m_MouseTouchSettings.m_MouseZoomSpeed;
        camera.m_DollyDistance = camera.ClampToZoomRange(camera.StoredDollyDistance +
                                                         camera.CalculatedZoomDistance * camera.m_DollyZoomMultiplier);
    }
}

void CCharacterController::CheckMultiTouchTransform(CCameraLookAt& camera) {
    CGame_Controller* controller = CGame_Controller::Instance();
    // The size test also makes index 1 valid for the rest of the method.
    if (!controller || controller->m_BaseTouch.size() < 2) {
        platform::LogOnce("Controllers.CCharacterController: no second touch slot",
                          "Controllers.CCharacterController: no CGame_Controller with a second touch slot", this);
        return;
    }
    const CGame_Controller::CTouch& second = controller->m_BaseTouch[1];
    if (second.m_PrevState == _STATE::Released) {
        camera.ResetDoubleTapValues();
        return;
    }
    // Only a swipe moves the camera; a slot in a state other than Swiping or Released leaves the
    // gesture values as they are.
    if (second.m_PrevState != _STATE::Swiping) return;
    Vector3 point;
    // Without a ground point the handler stops before it writes anything, so the last good press
    // and angle stay in place.
    if (!camera.GroundPoint(second, point)) return;
    std::vector<Vector3>& presses = camera.Presses();
    presses[1] = point;
    // Entry 0 is only read in this handler, so it must already hold the first finger's point;
    // entry 1 has just been refreshed.
    const float distance = Vector3::Distance(presses[0], presses[1]);
    camera.CurrentDirection = Direction(presses[1] - presses[0]);
    // The first swipe of a gesture stores the direction, the dolly distance and the finger
    // distance together, so turn and zoom both start from no change.
    if (camera.FirstDoublePress) {
        camera.FirstDoublePress = false;
        camera.InitialDirection = camera.CurrentDirection;
        camera.OriginalCalcAngle = Util::AngleSigned(camera.CurrentDirection, camera.CurrentDirection, Vector3::up());
        if (camera.m_AllowZoom) {
            camera.StoredDollyDistance = camera.m_DollyDistance;
            camera.InitialZoomDistance = distance;
        }
    }
    if (camera.m_AllowRotation) {
        camera.CalculatedAngle = Util::AngleSigned(camera.InitialDirection, camera.CurrentDirection, Vector3::up());
        // The sign is opposite to the mouse handler's and no speed factor applies: stored 30,
        // original 0 and calculated 20 give 30 - (0 - 20) = 50.
        camera.CurrentAngle = camera.StoredRotationAngle - (camera.OriginalCalcAngle - camera.CalculatedAngle);
    }
    // Fingers moving together raise the dolly distance. From a stored 10, with a finger distance
    // going from 4 to 3 and a multiplier of 2, it becomes 10 + (4 - 3) * 2 = 12 before the clamp.
    if (camera.m_AllowZoom)
        camera.m_DollyDistance = camera.ClampToZoomRange(
            camera.StoredDollyDistance + (camera.InitialZoomDistance - distance) * camera.m_DollyZoomMultiplier);
}

void CCharacterController::CheckKeyboardInput(CCameraLookAt& camera) {
    using platform::Input;
    using platform::KeyCode;
    // Gait, movement state and speed are rebuilt on each call, so a released key has no lasting
    // effect. This comes before the test for a followed object, so the states are updated even
    // when nothing can move.
    m_SpeedState = _State::Idle;
    m_MovementState = _State::Default;
    m_TempSpeed = m_MovementSpeeds.m_Walk;
    if (Input::GetKey(m_Controls.m_Run)) {
        m_SpeedState = _State::Running;
        m_TempSpeed = m_MovementSpeeds.m_Run;
    }
    if (Input::GetKey(m_Controls.m_Strafe)) m_MovementState = _State::Straffing;

    platform::GameObject* followed = m_ObjectToFollow.get();
    if (!followed) {
        platform::LogOnce("Controllers.CCharacterController: nothing to follow",
                          "Controllers.CCharacterController: no m_ObjectToFollow; the keys move nothing", this);
        return;
    }
    platform::Transform& body = followed->transform();
    const float step = m_TempSpeed * platform::Time::deltaTime();
    auto move = [&](const Vector3& by) {
        body.setPosition(body.position() + by);
        // Running is kept, so a step turns only the idle state into walking. With the run key held
        // and no arrow pressed, the state is still Running.
        if (m_SpeedState != _State::Running) m_SpeedState = _State::Walking;
    };
    // The rotation set below pitches the object by 90 degrees, which lays its local up axis in the
    // ground plane; moving along it is therefore level travel.
    if (Input::GetKey(KeyCode::UpArrow)) move(-body.up() * step);
    // Travel this way is at half speed: at speed 4 and a frame time of 0.02 the step is 0.08, and
    // this key moves 0.04.
    if (Input::GetKey(KeyCode::DownArrow)) move(body.up() * (step / 2));
    if (m_MovementState == _State::Straffing) {
        if (Input::GetKey(KeyCode::RightArrow)) move(-body.right() * step);
        if (Input::GetKey(KeyCode::LeftArrow)) move(body.right() * step);
    } else {
        // At a frame time of 0.02 this is 90 * 0.02 = 1.8 degrees. Holding both arrows cancels
        // out.
        const float turn = kTurnSpeed * platform::Time::deltaTime();
        if (Input::GetKey(KeyCode::LeftArrow)) camera.ObjectRotationAngle -= turn;
        if (Input::GetKey(KeyCode::RightArrow)) camera.ObjectRotationAngle += turn;
    }
    // Set after the moves, so a turn made in this call changes the direction of travel from the
    // next call on.
    body.setRotation(platform::Quaternion::Euler(90, camera.ObjectRotationAngle, 0));

    platform::GameObject* pivot = camera.m_CameraPivot.get();
    if (!pivot) return;
    if (m_LockBehindCharacter) {
        // Closes a fixed share of the remaining gap on each call: from 0 towards 90 with a lerp of
        // 0.25 the angle goes to 22.5, then 39.375. The angles are not wrapped here, so going from
        // 350 to 370 eases through 20 degrees.
        camera.TempAngleInertia = platform::Mathf::Lerp(camera.TempAngleInertia, camera.ObjectRotationAngle,
                                                        platform::Mathf::Clamp01(camera.m_RotationLerp));
        pivot->transform().setRotation(platform::Quaternion::Euler(0, camera.TempAngleInertia, 0));
    } else {
        pivot->transform().setRotation(platform::Quaternion::identity());
    }
}

} // namespace Controllers

void RegisterBaseControllerTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CBaseController;
    reg.type<T>("Controllers.CBaseController")
        .field("m_PlayerObject", &T::m_PlayerObject)
        .field("m_Camera", &T::m_Camera)
        .field("m_ControllerType", &T::m_ControllerType);
}

void RegisterFirstPersonControllerTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CFirstPersonController;
    // Lists only the speed; the player object, camera and controller type are registered on the
    // base.
    reg.type<T>("Controllers.CFirstPersonController")
        .base<Controllers::CBaseController>()
        .field("m_Speed", &T::m_Speed);
}

void RegisterThirdPersonControllerTypes(platform::TypeRegistry& reg) {
    reg.type<Controllers::CThirdPersonController>("Controllers.CThirdPersonController")
        .base<Controllers::CBaseController>();
}

void RegisterBaseCharacterTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CBaseCharacter;
    using Speeds = T::CMovementSpeeds;
    // The record comes before the character type whose m_MovementSpeeds field uses it.
    reg.record<Speeds>("Controllers.CBaseCharacter.CMovementSpeeds")
        .field("m_Sneak", &Speeds::m_Sneak)
        .field("m_Crawl", &Speeds::m_Crawl)
        .field("m_Stealth", &Speeds::m_Stealth)
        .field("m_Walk", &Speeds::m_Walk)
        .field("m_Run", &Speeds::m_Run);
    reg.type<T>("Controllers.CBaseCharacter")
        .field("m_Type", &T::m_Type)
        .field("m_LockBehindCharacter", &T::m_LockBehindCharacter)
        .field("m_ObjectToFollow", &T::m_ObjectToFollow)
        .field("m_MovementSpeeds", &T::m_MovementSpeeds)
        .field("m_SpeedState", &T::m_SpeedState)
        .field("m_MovementState", &T::m_MovementState)
        .field("m_TempSpeed", &T::m_TempSpeed);
}

void RegisterCharacterControllerTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CCharacterController;
    using Keys = T::CKeys;
    using Jump = T::CJumpSettings;
    reg.record<Keys>("Controllers.CCharacterController.CKeys")
        .field("m_Sneak", &Keys::m_Sneak)
        .field("m_Run", &Keys::m_Run)
        .field("m_Strafe", &Keys::m_Strafe)
        .field("m_Jump", &Keys::m_Jump)
        .field("m_Shoot", &Keys::m_Shoot);
    reg.record<Jump>("Controllers.CCharacterController.CJumpSettings")
        .field("m_State", &Jump::m_State)
        .field("m_Speed", &Jump::m_Speed)
        .field("m_HeightMultiplier", &Jump::m_HeightMultiplier)
        .field("m_DistanceMultiplier", &Jump::m_DistanceMultiplier)
        .field("m_JumpCurve", &Jump::m_JumpCurve);
    // kTurnSpeed is a compile-time constant and is not among the registered fields, so the turn
    // rate can be changed only in code.
    reg.type<T>("Controllers.CCharacterController")
        .base<Controllers::CBaseCharacter>()
        .field("m_Controls", &T::m_Controls)
        .field("m_JumpSettings", &T::m_JumpSettings);
}
