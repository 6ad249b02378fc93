#pragma once
// The controller and character classes of Controllers: data holders for a player object, a camera and movement
// settings (CBaseController, CFirstPersonController, CThirdPersonController, CBaseCharacter), and a character
// controller (CCharacterController) whose mouse, two-finger and keyboard handlers turn, zoom and move the orbit
// camera (Controllers::CCameraLookAt) and the followed object. The handlers are called by their owner's code; no
// engine moment calls them.
//
// Units: speeds are world units per second; angles are degrees; frame time is the engine's frame delta, seconds.

#include "platform/curve.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace platform {
class Camera;
}

namespace Controllers {

class CCameraLookAt;

class CBaseController : public platform::Behaviour {
public:
    enum class _ControllerType { Player = 0, AI = 1, None = 99 };
    BOOST_DESCRIBE_NESTED_ENUM(_ControllerType, Player, AI, None)

    platform::Ref<platform::GameObject> m_PlayerObject;
    platform::Ref<platform::Camera> m_Camera;
    _ControllerType m_ControllerType = _ControllerType::None;
};

class CFirstPersonController : public CBaseController {
public:
    /// World units per second.
    float m_Speed = 1;
};

class CThirdPersonController : public CBaseController {};

class CBaseCharacter : public platform::Behaviour {
public:
    enum class _Type { Player = 0, Bot = 1, NPC = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Player, Bot, NPC)

    enum class _State {
        Crouching = 0,
        Stealth = 1,
        Walking = 2,
        Running = 3,
        Idle = 4,
        Jumping = 5,
        Climbing = 6,
        Hanging = 7,
        Dying = 8,
        Dead = 9,
        Aiming = 10,
        Swimming = 11,
        Straffing = 12,
        Landing = 13,
        Started = 14,
        None = 98,
        Default = 99,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Crouching, Stealth, Walking, Running, Idle, Jumping, Climbing, Hanging, Dying,
                               Dead, Aiming, Swimming, Straffing, Landing, Started, None, Default)

    /// World units per second of each gait.
    class CMovementSpeeds {
    public:
        float m_Sneak = 1;
        float m_Crawl = 1;
        float m_Stealth = 1;
        float m_Walk = 1;
        float m_Run = 1;
    };

    _Type m_Type = _Type::Bot;
    /// Keep the orbit camera's pivot turned after the followed object.
    bool m_LockBehindCharacter = true;
    /// The object moved, and followed by the orbit camera's pivot.
    platform::Ref<platform::GameObject> m_ObjectToFollow;
    CMovementSpeeds m_MovementSpeeds;
    _State m_SpeedState = _State::Idle;
    _State m_MovementState = _State::Default;
    /// The speed of the current frame, world units per second.
    float m_TempSpeed = 0;

    /// The handlers, each given the orbit camera; the base does nothing.
    virtual void CheckMouseTransform(CCameraLookAt& camera);
    virtual void CheckMultiTouchTransform(CCameraLookAt& camera);
    virtual void CheckKeyboardInput(CCameraLookAt& camera);
};

class CCharacterController : public CBaseCharacter {
public:
    class CKeys {
    public:
        platform::KeyCode m_Sneak = platform::KeyCode::LeftControl;
        platform::KeyCode m_Run = platform::KeyCode::LeftShift;
        platform::KeyCode m_Strafe = platform::KeyCode::LeftAlt;
        platform::KeyCode m_Jump = platform::KeyCode::Space;
        platform::KeyCode m_Shoot = platform::KeyCode::Return;
    };

    class CJumpSettings {
    public:
        _State m_State = _State::None;
        float m_Speed = 1;
        float m_HeightMultiplier = 1;
        float m_DistanceMultiplier = 1;
        platform::AnimationCurve m_JumpCurve;
    };

    /// Degrees per second the left and right arrows turn the followed object.
    static constexpr float kTurnSpeed = 90;

    CKeys m_Controls;
    CJumpSettings m_JumpSettings;

    /// While the right mouse button is held: the drag about the first press turns the camera (with rotation
    /// allowed); otherwise the gesture values reset. With zoom allowed the dolly distance follows the stored distance
    /// and the zoom, within the zoom range. The platform reports no mouse wheel, so the wheel's part is zero.
    void CheckMouseTransform(CCameraLookAt& camera) override;
    /// While touch slot 1 swipes: the turn of the line between the two fingers turns the camera, the change of their
    /// distance zooms it; a release of slot 1 resets the gesture values.
    void CheckMultiTouchTransform(CCameraLookAt& camera) override;
    /// Arrows move and turn the followed object (run and strafe keys change gait and side steps); the camera's pivot
    /// turns after it with m_LockBehindCharacter.
    void CheckKeyboardInput(CCameraLookAt& camera) override;
};

} // namespace Controllers

/// Registers "Controllers.CBaseController".
void RegisterBaseControllerTypes(platform::TypeRegistry& registry);
/// Registers "Controllers.CFirstPersonController".
void RegisterFirstPersonControllerTypes(platform::TypeRegistry& registry);
/// Registers "Controllers.CThirdPersonController".
void RegisterThirdPersonControllerTypes(platform::TypeRegistry& registry);
/// Registers "Controllers.CBaseCharacter" and its record "Controllers.CBaseCharacter.CMovementSpeeds".
void RegisterBaseCharacterTypes(platform::TypeRegistry& registry);
/// Registers "Controllers.CCharacterController" and its records "...CCharacterController.CKeys" and
/// "...CCharacterController.CJumpSettings".
void RegisterCharacterControllerTypes(platform::TypeRegistry& registry);
