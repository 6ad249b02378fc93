#include "game/table/items/physics_items.h"

#include "foundation/util/units.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "presentation/graphics/vector_shapes.h"

#include <vector>

// --- CPhysicsCircle ----------------------------------------------------------------------------------------------

void CPhysicsCircle::Log(const std::string& text) {
    BaseLog("CPhysicsCircle", text);
}

bool CPhysicsCircle::HasPointsVariable() {
    return false;
}

void CPhysicsCircle::Initialise() {
    if (m_Collider2D) CBaseItem::Initialise();
}

void CPhysicsCircle::SetDefaultValues() {
    m_Radius = 0.25f;
    UpdateComponentData();
}

void CPhysicsCircle::UpdateComponentData() {
    auto* circle = dynamic_cast<platform::CircleCollider2D*>(m_Collider2D.get());
    if (!circle) throw platform::MissingReference("The item's collider is not a circle collider");
    const float r = m_Radius * m_Rescale * kDesignPixelsPerWorldUnit;
    circle->setRadius(r);
    if (m_VectorShapeComp) m_VectorShapeComp->SetRadius(platform::Vector2(2 * r, 2 * r));
}

// --- CPhysicsCapsule ---------------------------------------------------------------------------------------------

void CPhysicsCapsule::Log(const std::string& text) {
    BaseLog("CPhysicsCapsule", text);
}

bool CPhysicsCapsule::HasPointsVariable() {
    return false;
}

// --- CPhysicsPolyLine --------------------------------------------------------------------------------------------

void CPhysicsPolyLine::Log(const std::string& text) {
    BaseLog("CPhysicsPolyLine", text);
}

bool CPhysicsPolyLine::HasPointsVariable() {
    return false;
}

void CPhysicsPolyLine::Initialise() {
    if (!m_Collider2D) return;
    Log("[ Build Physics 2D Edge Collider ]");
    auto* edge = dynamic_cast<platform::EdgeCollider2D*>(m_Collider2D.get());
    if (!edge) throw platform::MissingReference("The poly-line's collider is not an edge collider");
    std::vector<platform::Vector2> points;
    points.reserve(m_Points.size());
    for (const platform::Vector3& p : m_Points)
        points.emplace_back(p.x, p.y);
    edge->setPoints(std::move(points));
    CBaseItem::Initialise();
}

// --- CPhysicsSolidPolygon ----------------------------------------------------------------------------------------

void CPhysicsSolidPolygon::Log(const std::string& text) {
    BaseLog("CPhysicsSolidPolygon", text);
}

bool CPhysicsSolidPolygon::HasPointsVariable() {
    return false;
}

void CPhysicsSolidPolygon::Initialise() {
    if (!m_Collider2D) return;
    Log("[ Build Physics 2D Edge Collider ]");
    CBaseItem::Initialise();
}

// --- CPhysicsFlipper ---------------------------------------------------------------------------------------------

void CPhysicsFlipper::Log(const std::string& text) {
    BaseLog("CPhysicsFlipper", text);
}

bool CPhysicsFlipper::HasPointsVariable() {
    return false;
}

void CPhysicsFlipper::Initialise() {
    CBaseItem::Initialise();
}

void CPhysicsFlipper::StartButtonPress() {
    if (m_State != _State::Pressing) m_State = _State::Pressing;
}

void CPhysicsFlipper::FixedUpdate() {
    float speed = 0;
    switch (m_State) {
    case _State::Released:
        m_State = _State::Idle;
        return;
    case _State::Pressing:
        speed = kPressingMotorSpeed;
        break;
    case _State::Idle:
        speed = kIdleMotorSpeed;
        break;
    case _State::None:
        return;
    }
    platform::HingeJoint2D& hinge = *m_HingeMotor;
    platform::JointMotor2D motor = hinge.motor();
    motor.motorSpeed = m_Type == CPinballKit::_Type::Flipper_Left ? speed : -speed;
    hinge.setMotor(motor);
}

void CPhysicsFlipper::Update() {
    if (m_State == _State::Pressing && !platform::Input::anyKey()) m_State = _State::Released;
}

// --- CInitialStartPosition ---------------------------------------------------------------------------------------

void CInitialStartPosition::Log(const std::string& text) {
    BaseLog("CInitialStartPosition", text);
}

bool CInitialStartPosition::HasPointsVariable() {
    return false;
}

// --- CPhysicsObjectRotation --------------------------------------------------------------------------------------

void CPhysicsObjectRotation::OnEnable() {
    m_InternalTimer = 0;
    m_InternalValue = 0;
}

void CPhysicsObjectRotation::Update() {
    m_InternalTimer += platform::Time::deltaTime() * m_Speed;
    if (m_InternalTimer >= 1) m_InternalTimer = 0;
    m_InternalValue = m_AnimCurve.Evaluate(m_InternalTimer);
    if (m_InverseRotation) m_InternalValue = -m_InternalValue;
    transform().setRotation(platform::Quaternion::Euler(0, 0, m_InternalValue));
}
