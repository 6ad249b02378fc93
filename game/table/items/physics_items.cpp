/*
 * Prepares the colliders of the non-scoring board items and moves the flippers and rotating
 * objects. The circle and poly-line push their data into their colliders, in UpdateComponentData
 * and Initialise respectively, so later edits need another call. The flipper is a small state
 * machine spread over StartButtonPress, LateUpdate and FixedUpdate, which share m_State; the first
 * two also share m_PressedThisFrame. CPhysicsObjectRotation stands apart: it is a plain behaviour
 * that sets its object's rotation from a curve on each Update.
 */
#include "game/table/items/physics_items.h"

#include "foundation/util/units.h"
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

// A circle without a collider skips the base set-up silently, but UpdateComponentData throws for
// it.
void CPhysicsCircle::Initialise() {
    if (m_Collider2D) CBaseItem::Initialise();
}

void CPhysicsCircle::SetDefaultValues() {
    // Set first because the update reads it and passes it on to the collider and the shape.
    m_Radius = 0.25f;
    UpdateComponentData();
}

void CPhysicsCircle::UpdateComponentData() {
    auto* circle = dynamic_cast<platform::CircleCollider2D*>(m_Collider2D.get());
    if (!circle) throw platform::MissingReference("The item's collider is not a circle collider");
    // A radius of 0.25 with m_Rescale 2 gives r = 0.5 * kDesignPixelsPerWorldUnit; the shape,
    // which takes diameters, gets twice that in both directions.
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
    // A missing collider ends the set-up quietly, while a collider of another kind is an error and
    // throws below.
    if (!m_Collider2D) return;
    Log("[ Build Physics 2D Edge Collider ]");
    auto* edge = dynamic_cast<platform::EdgeCollider2D*>(m_Collider2D.get());
    if (!edge) throw platform::MissingReference("The poly-line's collider is not an edge collider");
    std::vector<platform::Vector2> points;
    points.reserve(m_Points.size());
    // The order of the points is kept, since an edge collider joins neighbours in the list. No
    // closing point is added: a closed outline has to repeat its first point at the end.
    for (const platform::Vector3& p : m_Points)
        points.emplace_back(p.x, p.y);
    // The local list is given away here and must not be read afterwards; m_Points is unchanged, so
    // running Initialise again builds the same line.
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
    // Only the presence of a collider is tested, not its kind, because nothing here writes a shape
    // into it.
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

// A press takes the flipper to Pressing from any state, including None and a Released that no
// physics step has handled yet.
void CPhysicsFlipper::StartButtonPress() {
    if (m_State != _State::Pressing) m_State = _State::Pressing;
    // Set on repeated calls too: a held flipper is already Pressing, and without the flag
    // LateUpdate would release it at the end of the frame.
    m_PressedThisFrame = true;
}

void CPhysicsFlipper::FixedUpdate() {
    float speed = 0;
    switch (m_State) {
    case _State::Released:
        // This step leaves the motor alone, so it keeps its pressing speed until the next step
        // finds Idle and reverses it. For a left flipper that is -1000 while pressed, still -1000
        // on this step, then 1000.
        m_State = _State::Idle;
        return;
    case _State::Pressing:
        speed = kPressingMotorSpeed;
        break;
    case _State::Idle:
        speed = kIdleMotorSpeed;
        break;
    // None leaves the motor at whatever speed it last had.
    case _State::None:
        return;
    }
    platform::HingeJoint2D& hinge = *m_HingeMotor;
    // The motor is read, changed in one value and written back, so its other settings survive.
    platform::JointMotor2D motor = hinge.motor();
    // Any type other than Flipper_Left gets the mirrored sign: pressing gives -1000 on the left
    // and 1000 otherwise.
    motor.motorSpeed = m_Type == CPinballKit::_Type::Flipper_Left ? speed : -speed;
    hinge.setMotor(motor);
}

void CPhysicsFlipper::LateUpdate() {
    // Relies on running after the frame's presses. A press in frame 1 keeps Pressing through that
    // frame; if frame 2 brings none, its LateUpdate finds the flag cleared and releases the
    // flipper.
    if (m_State == _State::Pressing && !m_PressedThisFrame) m_State = _State::Released;
    m_PressedThisFrame = false;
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
    // Enabling restarts the curve from its beginning; the object itself does not turn until the
    // next Update.
    m_InternalTimer = 0;
    m_InternalValue = 0;
}

void CPhysicsObjectRotation::Update() {
    // m_Speed scales time into curve position: 0.5 takes two seconds for one pass over 0..1.
    m_InternalTimer += platform::Time::deltaTime() * m_Speed;
    // The excess is dropped, not carried over: 1.03 becomes 0, so each pass starts exactly at the
    // curve's beginning and position 1 itself is not evaluated.
    if (m_InternalTimer >= 1) m_InternalTimer = 0;
    m_InternalValue = m_AnimCurve.Evaluate(m_InternalTimer);
    if (m_InverseRotation) m_InternalValue = -m_InternalValue;
    // Replaces the rotation instead of adding to it, so the curve's values are absolute angles and
    // any earlier turn about x or y is lost.
    transform().setRotation(platform::Quaternion::Euler(0, 0, m_InternalValue));
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterPhysicsItemTypes(platform::TypeRegistry& reg) {
    reg.type<CPhysicsCircle>("CPhysicsCircle")
        .base<CBaseItem>()
        .field("m_Radius", &CPhysicsCircle::m_Radius)
        .field("m_Colour", &CPhysicsCircle::m_Colour)
        .field("m_VectorShapeComp", &CPhysicsCircle::m_VectorShapeComp);
    reg.type<CPhysicsCapsule>("CPhysicsCapsule")
        .base<CBaseItem>()
        .field("m_Radius", &CPhysicsCapsule::m_Radius)
        .field("m_Height", &CPhysicsCapsule::m_Height);
    reg.type<CPhysicsPolyLine>("CPhysicsPolyLine")
        .base<CBaseItem>()
        .field("m_Color", &CPhysicsPolyLine::m_Color)
        .field("m_Width", &CPhysicsPolyLine::m_Width)
        .field("m_Points", &CPhysicsPolyLine::m_Points)
        .field("m_CalculatedPoints", &CPhysicsPolyLine::m_CalculatedPoints);
    reg.type<CPhysicsSolidPolygon>("CPhysicsSolidPolygon")
        .base<CBaseItem>()
        .field("m_Color", &CPhysicsSolidPolygon::m_Color)
        .field("m_Width", &CPhysicsSolidPolygon::m_Width)
        .field("m_Points", &CPhysicsSolidPolygon::m_Points)
        .field("m_CalculatedPoints", &CPhysicsSolidPolygon::m_CalculatedPoints);
    // StartButtonPress is registered by name so that it can be reached through the registry;
    // m_PressedThisFrame stays out, being private state of the current frame.
    reg.type<CPhysicsFlipper>("CPhysicsFlipper")
        .base<CBaseItem>()
        .field("m_State", &CPhysicsFlipper::m_State)
        .field("m_HingeMotor", &CPhysicsFlipper::m_HingeMotor)
        .method<&CPhysicsFlipper::StartButtonPress>("StartButtonPress");
    reg.type<CInitialStartPosition>("CInitialStartPosition").base<CBaseItem>();
    // Has no base entry for CBaseItem, because the class derives directly from
    // platform::Behaviour.
    reg.type<CPhysicsObjectRotation>("CPhysicsObjectRotation")
        .field("m_Speed", &CPhysicsObjectRotation::m_Speed)
        .field("m_InverseRotation", &CPhysicsObjectRotation::m_InverseRotation)
        .field("m_AnimCurve", &CPhysicsObjectRotation::m_AnimCurve)
        .field("m_InternalTimer", &CPhysicsObjectRotation::m_InternalTimer)
        .field("m_InternalValue", &CPhysicsObjectRotation::m_InternalValue);
}
