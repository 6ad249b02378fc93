// The physics components (bodies, colliders, hinges, the 3D body), the queries of Physics2D, the module and the
// registration of the physics types.

#include "platform/physics/physics_internal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

using namespace detail;

namespace {

/// The physics of the component's world, or nullptr (logged once per world) when none is installed.
PhysicsWorld* FindPhysics(const Component& c) {
    World& w = c.world();
    if (Engine* e = w.engine())
        if (auto* m = e->module<PhysicsModule>()) return &m->simulation();
    LogOnce("physics: not installed",
            "2D physics is not installed in this engine; bodies and colliders stay out of the simulation", &c,
            LogLevel::Error);
    return nullptr;
}

// Same lookup for the world that is current, but silent: the static queries have no component to
// log against, and QueryCircle turns the null into an empty result.
PhysicsWorld* CurrentPhysics() {
    World& w = World::Current();
    if (Engine* e = w.engine())
        if (auto* m = e->module<PhysicsModule>()) return &m->simulation();
    return nullptr;
}

// The layer is cut to 0..31 before the shift, because shifting an int by 32 or more is undefined.
// Layer 33, for example, is tested as bit 1.
bool InLayerMask(const Collider2D& c, int mask) {
    return (mask & (1 << (c.gameObject().layer & 31))) != 0;
}

// The exact half of an overlap query. Box2D reports fixtures whose broad-phase boxes meet the
// query box, which says only that they may overlap; this class tests the real shapes and gathers
// the colliders hit, in the order Box2D reports them.
class Overlaps final : public b2QueryCallback {
public:
    // The shape is held by reference and the point by pointer, so both must outlive the query.
    // QueryCircle keeps them alive until QueryAABB returns.
    Overlaps(const b2Shape& shape, const b2Transform& xf, const b2Vec2* point, int mask, bool firstOnly)
        : m_shape(shape), m_xf(xf), m_point(point), m_mask(mask), m_firstOnly(firstOnly) {}
    // Box2D goes on with the next fixture while this returns true and ends the whole query on
    // false.
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !InLayerMask(*c, m_mask)) return true;
        // One collider can own several fixtures (a long capsule gives three pieces), so a collider
        // already found is passed over. A fixture that missed is not recorded, which leaves the
        // collider's other fixtures their chance.
        if (std::find(found.begin(), found.end(), c) != found.end()) return true;
        const b2Transform& xf = f->GetBody()->GetTransform();
        bool hit = false;
        // With a point the test is containment, which Box2D never reports for edge shapes, so line
        // colliders do not answer point queries. Without one, the query shape is tested against
        // each child of the fixture's shape until one overlaps.
        if (m_point)
            hit = f->TestPoint(*m_point);
        else
            for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
                hit = b2TestOverlap(&m_shape, 0, f->GetShape(), i, m_xf, xf);
        if (hit) found.push_back(c);
        return !(hit && m_firstOnly);
    }
    std::vector<Collider2D*> found;

private:
    const b2Shape& m_shape;
    b2Transform m_xf;
    const b2Vec2* m_point;
    int m_mask;
    bool m_firstOnly;
};

// Shared body of the Physics2D overlap queries. With `exactPoint` null the circle itself is
// tested; otherwise the circle only sets the search box and the point decides. No physics, a
// non-finite argument or a negative radius gives an empty list.
std::vector<Collider2D*> QueryCircle(const Vector2& point, float radius, const b2Vec2* exactPoint, int mask,
                                     bool firstOnly) {
    PhysicsWorld* physics = CurrentPhysics();
    if (!physics || !Finite(point) || !Finite(radius) || radius < 0) return {};
    // Colliders changed since the last step still have their old fixtures; without this the query
    // would answer for the old shapes.
    physics->Flush();
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf;
    xf.Set(ToB2(point), 0.0f);
    Overlaps query(circle, xf, exactPoint, mask, firstOnly);
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    physics->b2.QueryAABB(&query, box);
    // A member of a local object is not moved implicitly on return, so without std::move the
    // vector would be copied.
    return std::move(query.found);
}

} // namespace

// --- Collision2D -----------------------------------------------------------------------------------------------------

Ref<GameObject> Collision2D::gameObject() const noexcept {
    Collider2D* c = m_collider.get();
    return c ? Ref<GameObject>(&c->gameObject()) : Ref<GameObject>();
}

Ref<Transform> Collision2D::transform() const noexcept {
    Collider2D* c = m_collider.get();
    return c ? Ref<Transform>(&c->transform()) : Ref<Transform>();
}

// Valid indices run from 0 to the contact count less one: with 2 contact points, 0 and 1 return a
// contact while -1 and 2 throw.
const ContactPoint2D& Collision2D::GetContact(int index) const {
    if (index < 0 || index >= m_contactCount)
        throw std::out_of_range("contact " + std::to_string(index) + " of a collision with " +
                                std::to_string(m_contactCount) + " contact points");
    return m_contacts[index];
}

// --- Rigidbody2D -----------------------------------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D() : m_native(std::make_unique<Native>()) {}

// The simulation lists its bodies by raw pointer, so a body that is still registered has to leave
// before its memory goes.
Rigidbody2D::~Rigidbody2D() {
    if (m_physics) m_physics->RemoveBody(*this);
}

// Disabling does not unregister a body, so a later enable goes straight to the simulation it
// already knows; only a body without one looks it up.
void Rigidbody2D::OnEnable() {
    if (m_physics)
        m_physics->EnableBody(*this);
    else if (PhysicsWorld* p = FindPhysics(*this))
        p->EnableBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (m_physics) m_physics->DisableBody(*this); // the body keeps its velocities for when it comes back
}

void Rigidbody2D::OnDestroy() {
    if (m_physics) m_physics->RemoveBody(*this);
}

// Loading writes the registered fields straight into the members, past the checks in the setters,
// so the same ranges are restored here. Enum values that match no known case fall back to Dynamic,
// Discrete and StartAwake.
void Rigidbody2D::OnFieldsLoaded() {
    // A finite mass that is too small is raised to the minimum, while NaN or infinity carries no
    // usable size and becomes 1: -5 gives 0.0001, NaN gives 1.
    if (!Finite(m_mass) || m_mass < 0.0001f) m_mass = Finite(m_mass) ? 0.0001f : 1.0f;
    if (!Finite(m_gravityScale)) m_gravityScale = 1.0f;
    if (!Finite(m_linearDrag) || m_linearDrag < 0) m_linearDrag = 0.0f;
    if (!Finite(m_angularDrag) || m_angularDrag < 0) m_angularDrag = 0.0f;
    if (m_bodyType != RigidbodyType2D::Kinematic && m_bodyType != RigidbodyType2D::Static)
        m_bodyType = RigidbodyType2D::Dynamic;
    if (m_collisionDetection != CollisionDetectionMode2D::Continuous)
        m_collisionDetection = CollisionDetectionMode2D::Discrete;
    if (m_sleepMode != RigidbodySleepMode2D::NeverSleep && m_sleepMode != RigidbodySleepMode2D::StartAsleep)
        m_sleepMode = RigidbodySleepMode2D::StartAwake;
}

// Having a Box2D body is not enough: a disabled one still exists. It must also hold a place among
// the active bodies (UINT32_MAX means none) and be enabled in Box2D.
bool Rigidbody2D::isInWorld() const noexcept {
    return m_native->body && m_activeIndex != UINT32_MAX && m_native->body->IsEnabled();
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static) type = RigidbodyType2D::Dynamic;
    if (type == m_bodyType) return;
    m_bodyType = type;
    if (m_native->body) {
        // SetType makes Box2D recompute the mass from the fixtures, so the component's own mass
        // has to be applied again afterwards.
        m_native->body->SetType(ToB2(type));
        m_physics->ApplyMass(*this);
    }
}

// A non-finite mass is ignored and keeps the old value; zero and negative ones become 0.0001, so
// the mass stays positive.
void Rigidbody2D::setMass(float mass) {
    if (!Finite(mass)) return;
    m_mass = std::max(mass, 0.0001f);
    if (m_native->body) m_physics->ApplyMass(*this);
}

void Rigidbody2D::setGravityScale(float scale) {
    if (!Finite(scale)) return;
    m_gravityScale = scale;
    if (m_native->body) m_native->body->SetGravityScale(scale);
}

void Rigidbody2D::setDrag(float drag) {
    if (!Finite(drag)) return;
    m_linearDrag = std::max(drag, 0.0f);
    if (m_native->body) m_native->body->SetLinearDamping(m_linearDrag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    if (!Finite(drag)) return;
    m_angularDrag = std::max(drag, 0.0f);
    if (m_native->body) m_native->body->SetAngularDamping(m_angularDrag);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (m_native->body) {
        m_native->body->SetFixedRotation(freeze); // resets the mass data
        m_physics->ApplyMass(*this);
    }
}

// Continuous maps to Box2D's bullet flag, which makes a fast dynamic body sweep against other
// moving bodies too, not just against static ones.
void Rigidbody2D::setCollisionDetectionMode(CollisionDetectionMode2D mode) {
    m_collisionDetection = mode == CollisionDetectionMode2D::Continuous ? CollisionDetectionMode2D::Continuous
                                                                        : CollisionDetectionMode2D::Discrete;
    if (m_native->body) m_native->body->SetBullet(m_collisionDetection == CollisionDetectionMode2D::Continuous);
}

// On an existing body only NeverSleep makes a difference: Box2D then wakes it and keeps it awake.
// StartAwake and StartAsleep both just permit sleeping and do not change whether it is awake now.
void Rigidbody2D::setSleepMode(RigidbodySleepMode2D mode) {
    m_sleepMode = mode;
    if (m_native->body) m_native->body->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

// Without a body, or on an inactive object, only the flag changes. Otherwise the body enters or
// leaves the simulation at once, through the same calls that enabling and disabling the component
// use.
void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated == m_simulated) return;
    m_simulated = simulated;
    if (!m_physics || !m_native->body || !gameObject().activeInHierarchy()) return;
    if (simulated)
        m_physics->EnableBody(*this);
    else
        m_physics->DisableBody(*this);
}

// While a Box2D body exists it is the authority on placement, and the transform answers only
// without one. rotation() makes the same choice.
Vector2 Rigidbody2D::position() const {
    if (m_native->body) return FromB2(m_native->body->GetPosition());
    Vector3 p = transform().position();
    return {p.x, p.y};
}

// Moves transform and body together, so neither is left at the old place until the next step.
// Box2D knows no depth, so z is taken from the transform and kept in `m_z`; the angle is passed
// back unchanged because SetTransform sets both.
void Rigidbody2D::setPosition(const Vector2& position) {
    if (!Finite(position)) return;
    Transform& t = transform();
    Vector3 p = t.position();
    t.setPosition(Vector3(position.x, position.y, p.z));
    if (m_native->body) {
        m_native->body->SetTransform(ToB2(position), m_native->body->GetAngle());
        // SetTransform does not wake a sleeping body, which would otherwise hang at the new place
        // without falling or reacting.
        m_native->body->SetAwake(true);
        m_z = p.z;
        m_writtenX = position.x;
        m_writtenY = position.y;
        // The stamp must be read after the transform was written, so that it covers this write.
        // Taken earlier, it would make the body's own move look like a change from outside.
        m_seenStamp = t.changeStamp();
    }
}

// The two sources differ in range. Box2D's angle is not wrapped, while the transform's comes from
// atan2 and lies within -180 to 180: a turn of 270 degrees reads 270 with a body and -90 without.
float Rigidbody2D::rotation() const {
    if (m_native->body) return m_native->body->GetAngle() * Mathf::Rad2Deg;
    return AngleOf(transform().rotation()) * Mathf::Rad2Deg;
}

// The transform gets a pure turn about z, so a tilt about x or y is lost. For 90 degrees the
// quaternion has z and w both about 0.707. As in setPosition, the stamp is read after the write.
void Rigidbody2D::setRotation(float degrees) {
    if (!Finite(degrees)) return;
    float radians = degrees * Mathf::Deg2Rad;
    Transform& t = transform();
    t.setRotation(RotationZ(radians));
    if (m_native->body) {
        m_native->body->SetTransform(m_native->body->GetPosition(), radians);
        m_native->body->SetAwake(true);
        m_writtenAngle = radians;
        m_seenStamp = t.changeStamp();
    }
}

Vector2 Rigidbody2D::velocity() const {
    return m_native->body ? FromB2(m_native->body->GetLinearVelocity()) : m_velocity;
}

// The value is stored as well as passed on, so that velocity() has an answer while there is no
// body. With a body, the getter reads Box2D's live value instead of this copy.
void Rigidbody2D::setVelocity(const Vector2& velocity) {
    if (!Finite(velocity)) return;
    m_velocity = velocity;
    if (m_native->body) m_native->body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return m_native->body ? m_native->body->GetAngularVelocity() * Mathf::Rad2Deg : m_angularVelocity;
}

// The component speaks degrees and Box2D radians: 180 is stored as 180 and handed over as about
// 3.14.
void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) return;
    m_angularVelocity = degreesPerSecond;
    if (m_native->body) m_native->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

// Without a body the push is dropped, not kept for later. An impulse changes the velocity at once,
// a force acts over the next step: on a mass of 2, an impulse of 10 adds 5, while a force of 10
// over a 0.02 s step adds 0.1. The `true` wakes a sleeping body.
void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    if (!m_native->body || !Finite(force)) return;
    if (mode == ForceMode2D::Impulse)
        m_native->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        m_native->body->ApplyForceToCenter(ToB2(force), true);
}

// The position is in world space. A push that does not pass through the centre of mass also turns
// the body.
void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode) {
    if (!m_native->body || !Finite(force) || !Finite(position)) return;
    if (mode == ForceMode2D::Impulse)
        m_native->body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else
        m_native->body->ApplyForce(ToB2(force), ToB2(position), true);
}

// Unlike angles and angular velocities, the torque goes to Box2D unconverted; positive values turn
// counter-clockwise.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!m_native->body || !Finite(torque)) return;
    if (mode == ForceMode2D::Impulse)
        m_native->body->ApplyAngularImpulse(torque, true);
    else
        m_native->body->ApplyTorque(torque, true);
}

// Only records the target; nothing moves in this call. A further call before the target is used
// replaces it. MoveRotation works alike and stores radians.
void Rigidbody2D::MovePosition(const Vector2& position) {
    if (!Finite(position)) return;
    m_moveTarget = position;
    m_movePending = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Finite(degrees)) return;
    m_rotateTarget = degrees * Mathf::Deg2Rad;
    m_rotatePending = true;
}

// Box2D clears the velocities and pending forces of a body put to sleep, so WakeUp does not resume
// the earlier motion.
void Rigidbody2D::Sleep() {
    if (m_native->body) m_native->body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (m_native->body) m_native->body->SetAwake(true);
}

// Without a body the answer is the state it would start in: asleep for StartAsleep and for static
// bodies, awake otherwise.
bool Rigidbody2D::IsAwake() const {
    if (m_native->body) return m_native->body->IsAwake();
    return m_sleepMode != RigidbodySleepMode2D::StartAsleep && m_bodyType != RigidbodyType2D::Static;
}

// --- Collider2D ------------------------------------------------------------------------------------------------------

Collider2D::Collider2D() : m_native(std::make_unique<Native>()) {}

Collider2D::~Collider2D() {
    if (m_physics) m_physics->RemoveCollider(*this);
}

// The early return keeps a collider from being added twice. Unlike a body, a collider is taken out
// of the simulation altogether on disable, so enabling adds it anew.
void Collider2D::OnEnable() {
    if (m_physics) return;
    if (PhysicsWorld* p = FindPhysics(*this)) p->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (m_physics) m_physics->RemoveCollider(*this);
}

void Collider2D::OnFieldsLoaded() {
    ShapeChanged();
}

// For changes to the outline, which pass `full` as false; the trigger flag and the material pass
// true. The rebuild waits for the next flush, so several setters in a row cost one rebuild.
void Collider2D::ShapeChanged() {
    if (m_physics) m_physics->MarkDirty(*this, false);
}

void Collider2D::setOffset(const Vector2& offset) {
    m_offset = offset;
    ShapeChanged();
}

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    if (m_physics) m_physics->MarkDirty(*this, true);
}

// There is no check for an equal pointer, so setting the same material again, say after editing
// its friction, still marks the collider.
void Collider2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    m_sharedMaterial = std::move(material);
    if (m_physics) m_physics->MarkDirty(*this, true);
}

// The remembered body counts only while the collider is registered and has no pending change.
// Otherwise the hierarchy is searched from the collider's own object upwards and the nearest body
// wins, whether or not it is in the world.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (m_physics && !m_dirty) return m_attached;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

// Counts the fixtures as last built; a pending change is not flushed first.
int Collider2D::shapeCount() const noexcept {
    return static_cast<int>(m_native->fixtures.size());
}

// Computed from freshly built local shapes instead of the fixtures, so it also holds outside the
// simulation and with changes pending. The box is flat in z, at the object's depth.
Bounds Collider2D::bounds() const {
    detail::ShapeList local;
    BuildShapes(local);
    const Transform& t = transform();
    Vector3 position = t.position();
    // Without points the minima and maxima below would stay infinite, so an empty shape gives a
    // box of zero size at the object.
    if (local.pieces.empty()) return Bounds(position, Vector3::zero());
    const Matrix4x4& m = t.localToWorldMatrix();
    Vector3 s = t.lossyScale();
    // A circle stays a circle under uneven scale and takes the larger factor: radius 0.5 at scale
    // (2, 3) reaches 1.5 from its centre.
    float radiusScale = std::max(std::abs(s.x), std::abs(s.y));
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = Mathf::NegativeInfinity,
          maxY = Mathf::NegativeInfinity;
    for (const auto& piece : local.pieces) {
        float r = piece.kind == detail::ShapeList::Kind::Circle ? std::max(piece.radius, 0.0f) * radiusScale : 0.0f;
        for (uint32_t i = 0; i < piece.count; ++i) {
            const Vector2& p = local.points[piece.first + i];
            Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
            minX = std::min(minX, w.x - r);
            minY = std::min(minY, w.y - r);
            maxX = std::max(maxX, w.x + r);
            maxY = std::max(maxY, w.y + r);
        }
    }
    Bounds b;
    b.SetMinMax(Vector3(minX, minY, position.z), Vector3(maxX, maxY, position.z));
    return b;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
    if (!m_physics || !Finite(point)) return false;
    // The flush comes before `m_attached` and the fixtures are read, since rebuilding can change
    // both.
    if (m_dirty) m_physics->Flush();
    // A disabled body keeps its fixtures, and TestPoint would still hit them, so the body's
    // presence is checked first.
    if (m_attached && !m_attached->isInWorld()) return false;
    for (b2Fixture* f : m_native->fixtures)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

void CircleCollider2D::setRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}
void CircleCollider2D::BuildShapes(detail::ShapeList& out) const {
    out.AddCircle(offset(), m_radius);
}

void BoxCollider2D::setSize(const Vector2& size) {
    m_size = size;
    ShapeChanged();
}
// The corners run counter-clockwise from the lower left for a positive size. Size (2, 1) with
// offset (1, 0) gives (0, -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
void BoxCollider2D::BuildShapes(detail::ShapeList& out) const {
    Vector2 h = m_size * 0.5f, o = offset();
    Vector2 corners[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    out.AddOutline(detail::ShapeList::Kind::Convex, corners, 4);
}

void EdgeCollider2D::setPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    ShapeChanged();
}
void EdgeCollider2D::BuildShapes(detail::ShapeList& out) const {
    if (m_points.size() < 2) return;
    // The list may already hold points of other pieces, so the offset is added only from here on.
    // AddOutline copies the points, so `m_points` itself stays without the offset.
    size_t first = out.points.size();
    out.AddOutline(detail::ShapeList::Kind::Line, m_points.data(), m_points.size());
    for (size_t i = first; i < out.points.size(); ++i)
        out.points[i] += offset();
}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    ShapeChanged();
}
void PolygonCollider2D::BuildShapes(detail::ShapeList& out) const {
    // Fewer than three points enclose no area and add no piece. The outline goes in as Polygon,
    // not Convex, because user points may form a concave shape.
    if (m_points.size() < 3) return;
    size_t first = out.points.size();
    out.AddOutline(detail::ShapeList::Kind::Polygon, m_points.data(), m_points.size());
    for (size_t i = first; i < out.points.size(); ++i)
        out.points[i] += offset();
}

void CapsuleCollider2D::setSize(const Vector2& size) {
    m_size = size;
    ShapeChanged();
}
void CapsuleCollider2D::setDirection(CapsuleDirection2D direction) {
    m_direction = direction;
    ShapeChanged();
}
// A capsule is two end circles and a rectangle between their centres. Vertical with size (1, 3): r
// is 0.5 and half is 1, so the circles sit at y = 1 and y = -1 and the ends reach 1.5, a total
// height of 3. Negative sizes count by their magnitude.
void CapsuleCollider2D::BuildShapes(detail::ShapeList& out) const {
    bool vertical = m_direction != CapsuleDirection2D::Horizontal;
    float along = std::abs(vertical ? m_size.y : m_size.x);
    float across = std::abs(vertical ? m_size.x : m_size.y);
    float r = across * 0.5f;
    Vector2 o = offset();
    // With no straight part left, one circle of the full width stands for the capsule. A vertical
    // size of (2, 1) gives radius 1, so the shape is then taller than its size says.
    if (along <= across) {
        out.AddCircle(o, r);
        return;
    }
    float half = along * 0.5f - r; // from the centre to each end circle's centre
    Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
    Vector2 side = vertical ? Vector2(1, 0) : Vector2(0, 1);
    out.AddCircle(o + axis * half, r);
    out.AddCircle(o - axis * half, r);
    // These run counter-clockwise when vertical but clockwise when horizontal, so a reader of
    // Convex pieces cannot count on one winding.
    Vector2 corners[4] = {o - axis * half - side * r, o - axis * half + side * r, o + axis * half + side * r,
                          o + axis * half - side * r};
    out.AddOutline(detail::ShapeList::Kind::Convex, corners, 4);
}

// --- HingeJoint2D ----------------------------------------------------------------------------------------------------

HingeJoint2D::HingeJoint2D() : m_native(std::make_unique<Native>()) {}

HingeJoint2D::~HingeJoint2D() {
    if (m_physics) m_physics->RemoveJoint(*this);
}

void HingeJoint2D::OnEnable() {
    if (m_physics) return;
    if (PhysicsWorld* p = FindPhysics(*this)) p->AddJoint(*this);
}

void HingeJoint2D::OnDisable() {
    if (m_physics) m_physics->RemoveJoint(*this);
}

void HingeJoint2D::OnFieldsLoaded() {
    Changed();
}

// For the connected body and the anchors, which Box2D fixes when a joint is made: changing them
// takes a rebuild at the next flush. Motor and limits can be set on the living joint and go
// through ApplyMotorAndLimits instead.
void HingeJoint2D::Changed() {
    if (m_physics) m_physics->MarkDirty(*this);
}

// Pushes the stored motor and limits to the Box2D joint, in radians, and does nothing while there
// is none. Non-finite numbers count as 0 here, and a negative maximum torque as 0; the members
// keep what was set.
void HingeJoint2D::ApplyMotorAndLimits() {
    auto* joint = static_cast<b2RevoluteJoint*>(m_native->joint);
    if (!joint) return;
    float speed = Finite(m_motor.motorSpeed) ? m_motor.motorSpeed * Mathf::Deg2Rad : 0.0f;
    float torque = Finite(m_motor.maxMotorTorque) ? std::max(m_motor.maxMotorTorque, 0.0f) : 0.0f;
    joint->EnableMotor(m_useMotor);
    joint->SetMotorSpeed(speed);
    joint->SetMaxMotorTorque(torque);
    float lower = Finite(m_limits.min) ? m_limits.min * Mathf::Deg2Rad : 0.0f;
    float upper = Finite(m_limits.max) ? m_limits.max * Mathf::Deg2Rad : 0.0f;
    // Box2D asserts that the lower limit is not above the upper one. A minimum of 30 and a maximum
    // of -10 degrees therefore act as -10 to 30.
    if (lower > upper) std::swap(lower, upper);
    joint->SetLimits(lower, upper);
    joint->EnableLimit(m_useLimits);
}

void HingeJoint2D::setConnectedBody(Ref<Rigidbody2D> body) {
    m_connectedBody = body;
    Changed();
}
void HingeJoint2D::setAnchor(const Vector2& anchor) {
    m_anchor = anchor;
    Changed();
}
void HingeJoint2D::setConnectedAnchor(const Vector2& anchor) {
    m_connectedAnchor = anchor;
    Changed();
}
void HingeJoint2D::setUseMotor(bool use) {
    m_useMotor = use;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setMotor(const JointMotor2D& motor) {
    m_motor = motor;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setUseLimits(bool use) {
    m_useLimits = use;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setLimits(const JointAngleLimits2D& limits) {
    m_limits = limits;
    ApplyMotorAndLimits();
}

bool HingeJoint2D::isInWorld() const noexcept {
    return m_native->joint != nullptr;
}

// Zero also stands for a hinge without a joint; isInWorld() tells the two apart. jointSpeed() does
// the same, in degrees per second.
float HingeJoint2D::jointAngle() const {
    return m_native->joint ? static_cast<b2RevoluteJoint*>(m_native->joint)->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}
float HingeJoint2D::jointSpeed() const {
    return m_native->joint ? static_cast<b2RevoluteJoint*>(m_native->joint)->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}
// Looks only on the hinge's own object, whereas a collider also searches the parents.
Rigidbody2D* HingeJoint2D::attachedRigidbody() const {
    return GetComponent<Rigidbody2D>();
}

// --- Physics2D -------------------------------------------------------------------------------------------------------

Vector2 Physics2D::gravity() {
    return World::Current().settings.gravity;
}

// Changes the current world's setting and nothing in Box2D directly, so it works without the
// physics module too. A non-finite vector is ignored.
void Physics2D::setGravity(const Vector2& gravity) {
    if (!Finite(gravity)) return;
    World::Current().settings.gravity = gravity;
}

// Returns the first hit Box2D reports, which need not be the nearest, and stops searching there.
Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
    auto found = QueryCircle(point, radius, nullptr, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
    return QueryCircle(point, radius, nullptr, layerMask, false);
}

// The zero radius shrinks the search box to the point, and `p` asks for true containment. A circle
// of radius 0 would not do: Box2D's overlap test includes the thin skin around polygons and would
// hit just outside them.
Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
    b2Vec2 p = ToB2(point);
    auto found = QueryCircle(point, 0.0f, &p, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

// --- Rigidbody (3D) --------------------------------------------------------------------------------------------------

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setRotation(const Quaternion& rotation) {
    transform().setRotation(rotation);
}
Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::setPosition(const Vector3& position) {
    transform().setPosition(position);
}

// Whether a move is already waiting must be read before the flag is set. MovePosition and
// MoveRotation share that check, so calling both before the step queues the body once, with both
// targets.
void Rigidbody::MoveRotation(const Quaternion& rotation) {
    bool queued = m_movePending || m_rotatePending;
    m_rotateTarget = Quaternion::Normalize(rotation);
    m_rotatePending = true;
    if (!queued)
        if (PhysicsWorld* p = FindPhysics(*this)) p->QueueMove(*this);
}

void Rigidbody::MovePosition(const Vector3& position) {
    bool queued = m_movePending || m_rotatePending;
    m_moveTarget = position;
    m_movePending = true;
    if (!queued)
        if (PhysicsWorld* p = FindPhysics(*this)) p->QueueMove(*this);
}

// --- the module ------------------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule(Engine& engine) : m_simulation(std::make_unique<Simulation>(engine.world())) {}
// Defaulted here, where Simulation is a complete type, because the unique_ptr needs its full
// definition to delete it.
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::FixedStep(Engine&) {
    m_simulation->FixedStep();
}

PhysicsModule::Stats PhysicsModule::stats() const {
    return m_simulation->Stats();
}

// A second call leaves the installed module alone, so the simulation and the bodies in it are
// kept.
void InstallPhysics(Engine& engine) {
    if (!engine.module<PhysicsModule>()) engine.AddModule(std::make_unique<PhysicsModule>(engine));
}

// The one name stands for the whole set, so these types must be registered together. Each field is
// bound directly to a member, which is why the components repair or rebuild in OnFieldsLoaded.
void RegisterPhysicsTypes(TypeRegistry& reg) {
    if (reg.Find("Rigidbody2D")) return; // registered already
    reg.record<PhysicsMaterial2D>("PhysicsMaterial2D")
        .field("friction", &PhysicsMaterial2D::friction)
        .field("bounciness", &PhysicsMaterial2D::bounciness);
    reg.record<JointMotor2D>("JointMotor2D")
        .field("motorSpeed", &JointMotor2D::motorSpeed)
        .field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
    reg.record<JointAngleLimits2D>("JointAngleLimits2D")
        .field("min", &JointAngleLimits2D::min)
        .field("max", &JointAngleLimits2D::max);
    // The simulated flag and the velocities are not among the fields, so loading leaves them as
    // they were.
    reg.type<Rigidbody2D>("Rigidbody2D")
        .field("bodyType", &Rigidbody2D::m_bodyType)
        .field("mass", &Rigidbody2D::m_mass)
        .field("gravityScale", &Rigidbody2D::m_gravityScale)
        .field("linearDrag", &Rigidbody2D::m_linearDrag)
        .field("angularDrag", &Rigidbody2D::m_angularDrag)
        .field("freezeRotation", &Rigidbody2D::m_freezeRotation)
        .field("collisionDetection", &Rigidbody2D::m_collisionDetection)
        .field("sleepMode", &Rigidbody2D::m_sleepMode);
    reg.type<Collider2D>("Collider2D")
        .field("offset", &Collider2D::m_offset)
        .field("isTrigger", &Collider2D::m_isTrigger)
        .field("sharedMaterial", &Collider2D::m_sharedMaterial);
    reg.type<CircleCollider2D>("CircleCollider2D").base<Collider2D>().field("radius", &CircleCollider2D::m_radius);
    reg.type<BoxCollider2D>("BoxCollider2D").base<Collider2D>().field("size", &BoxCollider2D::m_size);
    reg.type<EdgeCollider2D>("EdgeCollider2D").base<Collider2D>().field("points", &EdgeCollider2D::m_points);
    reg.type<PolygonCollider2D>("PolygonCollider2D").base<Collider2D>().field("points", &PolygonCollider2D::m_points);
    reg.type<CapsuleCollider2D>("CapsuleCollider2D")
        .base<Collider2D>()
        .field("size", &CapsuleCollider2D::m_size)
        .field("direction", &CapsuleCollider2D::m_direction);
    reg.type<HingeJoint2D>("HingeJoint2D")
        .field("connectedBody", &HingeJoint2D::m_connectedBody)
        .field("anchor", &HingeJoint2D::m_anchor)
        .field("connectedAnchor", &HingeJoint2D::m_connectedAnchor)
        .field("useMotor", &HingeJoint2D::m_useMotor)
        .field("motor", &HingeJoint2D::m_motor)
        .field("useLimits", &HingeJoint2D::m_useLimits)
        .field("limits", &HingeJoint2D::m_limits);
    reg.type<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::m_isKinematic);
}

} // namespace platform
