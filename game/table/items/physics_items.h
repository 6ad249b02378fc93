#pragma once
// The board items that only shape the balls' paths or mark places: physics circles, capsules, poly-lines (edge
// colliders built from a list of points) and solid polygons, flippers driven by a hinge-joint motor and the ball's
// start marker; and CPhysicsObjectRotation, which turns an object back and forth on a curve.

#include "game/table/items/base_item.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

namespace marlint {
class CVectorShapes;
}

class CPhysicsCircle : public CBaseItem {
public:
    /// Designer radius; the collider's radius is m_Radius * m_Rescale * kDesignPixelsPerWorldUnit.
    float m_Radius = 50;
    /// No code reads it.
    platform::Color m_Colour{1, 1, 1, 1};
    /// The drawn disc; optional.
    platform::Ref<marlint::CVectorShapes> m_VectorShapeComp;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// The base only when the collider is set.
    void Initialise() override;
    /// m_Radius 0.25, then UpdateComponentData.
    void SetDefaultValues() override;
    /// Collider radius r = m_Radius * m_Rescale * kDesignPixelsPerWorldUnit; the shape's diameters become (2r, 2r).
    void UpdateComponentData() override;
};

/// Data for the scene's own capsule collider.
class CPhysicsCapsule : public CBaseItem {
public:
    float m_Radius = 50;
    float m_Height = 100;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
};

/// An edge collider through the x and y of every point of m_Points.
class CPhysicsPolyLine : public CBaseItem {
public:
    platform::Color m_Color{1, 1, 1, 1};
    float m_Width = 4;
    /// The line's points in the object's local space; z is not used.
    std::vector<platform::Vector3> m_Points;
    /// No code reads it.
    std::vector<platform::Vector3> m_CalculatedPoints;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// Only with a collider: logs, gives the edge collider the points, then the base.
    void Initialise() override;
};

/// A solid polygon; its collider is the scene's own (any simple polygon, split by the physics into convex pieces).
class CPhysicsSolidPolygon : public CBaseItem {
public:
    platform::Color m_Color{1, 1, 1, 1};
    float m_Width = 4;
    std::vector<platform::Vector3> m_Points;
    /// No code reads it.
    std::vector<platform::Vector3> m_CalculatedPoints;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// Only with a collider: logs, then the base. It builds no collider of its own.
    void Initialise() override;
};

/// A flipper: its hinge motor turns it up while pressed and back down when idle.
class CPhysicsFlipper : public CBaseItem {
public:
    enum class _State { Idle = 0, Pressing = 1, Released = 2, None = 99 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Idle, Pressing, Released, None)

    /// Motor speed while pressing and while idle, degrees per second, for a left flipper (a right one turns the
    /// other way).
    static constexpr float kPressingMotorSpeed = -1000;
    static constexpr float kIdleMotorSpeed = 1000;

    _State m_State = _State::Idle;
    /// The hinge whose motor drives the flipper.
    platform::Ref<platform::HingeJoint2D> m_HingeMotor;

    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// The base.
    void Initialise() override;
    /// Message target (on-screen flipper buttons) and the table kit's key handling: Pressing unless already
    /// pressing, and held up for this frame. A button keeps it up by pressing again on every frame it is touched.
    void StartButtonPress();

    /// Released becomes Idle; Pressing and Idle drive the motor (its maximum torque kept).
    void FixedUpdate() override;
    /// After every frame's handlers: a Pressing flipper that nothing pressed in this frame (neither its key nor its
    /// button) is Released, so each flipper follows its own key or finger.
    void LateUpdate() override;

private:
    /// StartButtonPress ran since the last end of frame.
    bool m_PressedThisFrame = false;
};

/// Marks where the pinball launch pushes balls from.
class CInitialStartPosition : public CBaseItem {
public:
    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
};

/// Turns its object about z by a curve's degrees, the curve run over 0..1 m_Speed times per second and restarted.
class CPhysicsObjectRotation : public platform::Behaviour {
public:
    /// Curve cycles per second.
    float m_Speed = 1;
    /// Negates the curve's value.
    bool m_InverseRotation = false;
    /// Degrees over 0..1.
    platform::AnimationCurve m_AnimCurve;
    /// Run-time: the position on the curve, 0..1.
    float m_InternalTimer = 0;
    /// Run-time: the last rotation, degrees.
    float m_InternalValue = 0;

    void OnEnable() override;
    void Update() override;
};

/// Registers "CPhysicsCircle", "CPhysicsCapsule", "CPhysicsPolyLine", "CPhysicsSolidPolygon", "CPhysicsFlipper",
/// "CInitialStartPosition" and "CPhysicsObjectRotation".
void RegisterPhysicsItemTypes(platform::TypeRegistry& registry);
