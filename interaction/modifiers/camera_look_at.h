#pragma once
// CCameraLookAt: orbits a camera around a point at a distance and height, optionally turning it along a curve, and
// keeps it looking at the point. FaceCamera turns an object the way the shell's first 3D camera looks, as a
// billboard does.
//
// Units: distances are world units; angles are degrees; the height is a percentage of the distance.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class Game;
namespace platform {
class Camera;
}

namespace marlint::UI::Modifiers {

class CCameraLookAt : public platform::Behaviour {
public:
    /// The orbit animation: the angle follows a looping curve.
    class CAnim {
    public:
        bool m_UseAnim = false;
        /// Curve seconds per second.
        float m_Speed = 1;
        /// Multiplies the curve's value, degrees.
        float m_Scale = 1;
        platform::AnimationCurve m_Anim;
        /// Run time: the position on the curve and its length, seconds.
        float m_Timer = 0;
        float m_MaxTime = 0;

        float Timer() const noexcept { return m_Timer; }
        void setTimer(float seconds) noexcept { m_Timer = seconds; }
        float MaxTime() const noexcept { return m_MaxTime; }
        void setMaxTime(float seconds) noexcept { m_MaxTime = seconds; }
    };

    /// Zoom curves; not read.
    class CZoomAnim {
    public:
        platform::AnimationCurve m_Dolly;
        platform::AnimationCurve m_Height;
    };

    /// The shell whose screen record the distance adjustment reads; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    platform::Ref<platform::Camera> m_Camera;
    /// When set, the point looked at takes this object's world x and z.
    platform::Ref<platform::GameObject> m_TrackPosition;
    /// Multiply the distance once by the screen's pixel width / height.
    bool m_ModifyDistanceUsingApect = false;
    float m_Distance = 100;
    /// Degrees about the vertical axis, 0 looking along -z from +z.
    float m_CurrentAngle = 0;
    /// Percentage of the distance.
    float m_CurrentHeight = 100;
    /// The point looked at, world units.
    platform::Vector3 m_PositionOffset{0, 0, 0};
    CAnim m_Anim;
    CZoomAnim m_ZoomAnim;
    /// Not read.
    std::vector<platform::Ref<platform::GameObject>> m_ObjectsToUpdate;

    /// The orbit curve's length.
    void Start() override;
    /// The distance adjustment (once), then the orbit animation.
    void FixedUpdate() override;
    /// While a camera is set: the camera goes to the orbit point and looks at the point.
    void Update() override;
};

class FaceCamera : public platform::Behaviour {
public:
    /// Not read.
    platform::Ref<CCameraLookAt> m_LookAtPosition;
    /// Not read.
    platform::Vector3 m_Offset{0, 0, 0};
    /// Run time, not read.
    platform::Vector3 m_InternalOffset{0, 0, 0};

    /// While the shell exists and its first 3D camera is set: the object looks the way the camera looks, with the
    /// camera's up as up.
    void LateUpdate() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CCameraLookAt" with its records "...CCameraLookAt.CAnim" and
/// "...CCameraLookAt.CZoomAnim".
void RegisterCameraLookAtTypes(platform::TypeRegistry& registry);
/// Registers "marlint.UI.Modifiers.FaceCamera".
void RegisterFaceCameraTypes(platform::TypeRegistry& registry);
