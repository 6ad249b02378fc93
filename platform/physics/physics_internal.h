#pragma once
// The physics room: the simulation of one engine's world over Box2D, and what the physics components keep of it.
// Only platform/physics/ and the rest of the platform include this header.

#include "platform/physics2d.h"
#include "platform/scene/scene_internal.h"
#include "platform/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace platform {

/// What a collider is made of, in its object's local space with the offset applied: circles, solid outlines (convex
/// or any simple polygon) and open lines of segments.
struct Collider2D::Outline {
    enum class Kind : uint8_t { Circle, Convex, Polygon, Line };
    struct Piece {
        Kind kind;
        uint32_t first = 0; // into points
        uint32_t count = 0;
        float radius = 0;
    };
    std::vector<Piece> pieces;
    std::vector<Vector2> points;

    void clear() {
        pieces.clear();
        points.clear();
    }
    void AddCircle(const Vector2& centre, float radius) {
        pieces.push_back({Kind::Circle, static_cast<uint32_t>(points.size()), 1, radius});
        points.push_back(centre);
    }
    void AddOutline(Kind kind, const Vector2* p, size_t count) {
        pieces.push_back({kind, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(count), 0});
        points.insert(points.end(), p, p + count);
    }
};

/// The Box2D body of a rigid body (null while it is out of the world).
struct Rigidbody2D::Native {
    b2Body* body = nullptr;
    /// The attached colliders on objects below the body's own: their transforms are watched.
    uint32_t childColliders = 0;
};

/// The Box2D body a collider's fixtures are on (the world's static body when unattached), and the fixtures.
struct Collider2D::Native {
    b2Body* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    /// The enter and exit handlers its object has (detail::kCollisionEnter ...), as of the simulation's last look.
    uint8_t listeners = 0;
};

/// The Box2D joint of a hinge (null while it is out of the world).
struct HingeJoint2D::Native {
    b2Joint* joint = nullptr;
};

namespace detail {

using ShapeList = Collider2D::Outline;
using PhysicsWorld = PhysicsModule::Simulation;

inline constexpr uint32_t kNone = UINT32_MAX;

/// A body in the world, with what the step reads of it every time kept beside it.
struct ActiveBody {
    Rigidbody2D* rb;
    b2Body* body;
    Transform* transform;
};

/// Box2D merges polygon points closer than this.
inline constexpr float kWeld = 0.5f * b2_linearSlop;
/// Smallest area of a convex piece worth building (Box2D refuses slivers near its float epsilon).
inline constexpr float kMinArea = 16.0f * b2_epsilon;

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

inline b2Vec2 ToB2(const Vector2& v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

/// The angle of a rotation about z, radians, counter-clockwise.
inline float AngleOf(const Quaternion& q) {
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}

inline Quaternion RotationZ(float radians) {
    return {0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

/// The same turn from the cosine and sine Box2D keeps for a body (half-angle identities, no trigonometry).
inline Quaternion RotationZ(const b2Rot& r) {
    if (r.c > -0.5f) {
        float w = std::sqrt(0.5f * (1.0f + r.c));
        return {0.0f, 0.0f, r.s / (2.0f * w), w};
    }
    float z = std::sqrt(0.5f * (1.0f - r.c));
    return {0.0f, 0.0f, z, r.s / (2.0f * z)};
}

/// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 operator()(const Vector2& p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

inline float Cross(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

/// A polygon with no vertices whose unused vertex and normal slots are zero (Box2D's constructor leaves them unset).
inline b2PolygonShape EmptyPolygon() {
    b2PolygonShape polygon;
    std::fill(std::begin(polygon.m_vertices), std::end(polygon.m_vertices), b2Vec2(0.0f, 0.0f));
    std::fill(std::begin(polygon.m_normals), std::end(polygon.m_normals), b2Vec2(0.0f, 0.0f));
    return polygon;
}

/// A segment from the origin to itself (Box2D's constructor leaves the segment's ends unset).
inline b2EdgeShape EmptyEdge() {
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f));
    return edge;
}

/// One simulation shape ready for a fixture: the shape of its type is the one built. Every part of every shape is set
/// from the start, so copies of it (the list of shapes grows and is compared in place) never read unset numbers.
struct BuiltShape {
    b2Shape::Type type = b2Shape::e_circle;
    b2CircleShape circle;
    b2PolygonShape polygon = EmptyPolygon();
    b2EdgeShape edge = EmptyEdge();

    static BuiltShape Circle(const b2Vec2& centre, float radius) {
        BuiltShape s;
        s.circle.m_p = centre;
        s.circle.m_radius = radius;
        return s;
    }
    static BuiltShape Edge(const b2Vec2& a, const b2Vec2& b) {
        BuiltShape s;
        s.type = b2Shape::e_edge;
        s.edge.SetTwoSided(a, b);
        return s;
    }
    static BuiltShape Polygon() {
        BuiltShape s;
        s.type = b2Shape::e_polygon;
        return s;
    }

    const b2Shape* shape() const {
        switch (type) {
        case b2Shape::e_polygon:
            return &polygon;
        case b2Shape::e_edge:
            return &edge;
        default:
            return &circle;
        }
    }
};

/// The stay handlers a collider's object has (Collider2D::m_stayListeners).
inline constexpr uint8_t kCollisionStay = 1;
inline constexpr uint8_t kTriggerStay = 2;
inline constexpr uintptr_t kStayBits = kCollisionStay | kTriggerStay;
/// The enter and exit handlers a collider's object has (Collider2D::Native::listeners).
inline constexpr uint8_t kCollisionEnter = 4;
inline constexpr uint8_t kCollisionExit = 8;
inline constexpr uint8_t kTriggerEnter = 16;
inline constexpr uint8_t kTriggerExit = 32;
static_assert(alignof(Collider2D) > kStayBits, "the stay bits share a fixture's user data with its collider");

/// A fixture's user data is its collider with the collider's stay handlers in the low bits, so that the search for
/// stays reads the fixtures of each touching contact and no collider.
inline uintptr_t FixtureData(const Collider2D& c, uint8_t stayListeners) {
    return reinterpret_cast<uintptr_t>(&c) | (stayListeners & kStayBits);
}
inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer & ~kStayBits);
}
inline uint8_t StayListenersOf(b2Fixture* f) {
    return static_cast<uint8_t>(f->GetUserData().pointer & kStayBits);
}

/// Box2D keeps a contact's state in the low bits of its flags and changes them one by one; the bits from kStampShift
/// up hold the simulation's stamp of the contact (0 until it has one). Box2D puts every new contact at the head of its
/// list and never reorders the list, so contacts with greater stamps come earlier in it.
inline constexpr uint32_t kStampShift = 8;
inline constexpr uint32_t kMaxStamp = UINT32_MAX >> kStampShift;
/// A contact's flags, which Box2D keeps protected (reached through a type derived from b2Contact, never made).
struct ContactFlags : b2Contact {
    static uint32& Of(b2Contact* c) { return c->*(&ContactFlags::m_flags); }
};
inline uint32_t StampOf(b2Contact* c) {
    return ContactFlags::Of(c) >> kStampShift;
}
inline void SetStamp(b2Contact* c, uint32_t stamp) {
    uint32& flags = ContactFlags::Of(c);
    flags = (flags & ((1u << kStampShift) - 1)) | (stamp << kStampShift);
}

/// A touching contact that concerns a stay handler, with its stamp.
struct TouchingContact {
    uint32_t stamp;
    b2Contact* contact;
};

enum class EventKind : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

struct ContactEvent {
    EventKind kind;
    uint8_t count = 0;
    ObjectHandle a, b; // the two colliders
    Vector2 normal;    // from a towards b
    Vector2 points[2];
    Vector2 velocityA, velocityB;
    /// Raised in the step for an enter or exit that neither object had a handler for.
    bool unheard = false;
};

} // namespace detail

/// The Box2D world of one engine, its bodies, colliders and joints, and the contacts of the last step.
class PhysicsModule::Simulation final : public b2ContactListener, public b2DestructionListener {
public:
    explicit Simulation(World& world);
    ~Simulation() override;

    World& world;
    b2World b2;
    b2Body* ground = nullptr;

    // --- registration (components call these from their handlers) ----------------------------------------------------
    void EnableBody(Rigidbody2D& rb);
    void DisableBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void MarkDirty(Collider2D& c, bool full);
    void AddJoint(HingeJoint2D& j);
    void RemoveJoint(HingeJoint2D& j);
    void MarkDirty(HingeJoint2D& j);
    void MarkMass(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void QueueMove(Rigidbody& rb);

    /// Builds what changed since the last step: shapes, masses, joints.
    void Flush();
    void FixedStep();
    PhysicsModule::Stats Stats() const;

    /// The body the collider belongs to: the nearest one in the world on its object or a parent.
    Rigidbody2D* FindBody(const Collider2D& c) const;
    /// The collider's shapes in the frame of `rb` (or the world's when null); false when an outline was not whole.
    bool BuildShapes(const Collider2D& c, const Rigidbody2D* rb, std::vector<detail::BuiltShape>& out);

private:
    // Box2D's callbacks: only queue.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    void BuildCollider(Collider2D& c);
    void WakeAround(const b2AABB& box);
    void DestroyFixtures(Collider2D& c);
    void Detach(Collider2D& c);
    void Watch(Collider2D& c, bool watch);
    bool BuildJoint(HingeJoint2D& j);
    void SyncBodies(float dt);
    void WriteBack();
    void CollectStays();
    void Dispatch();
    /// Delivers the event to `a` (its first collider, looked up by the caller) and then to its second collider.
    void DispatchEvent(const detail::ContactEvent& e, Collider2D* a);
    /// Whether `self`'s object is active and has a handler for the event: then its components are in m_receivers.
    bool Hears(Collider2D& self, detail::EventKind kind);
    void DeliverTrigger(Collider2D* self, const ObjectHandle& other, detail::EventKind kind);
    void DeliverCollision(Collider2D* self, const ObjectHandle& other, const detail::ContactEvent& e, bool selfIsA);
    void PushContact(b2Contact* contact, detail::EventKind kind);
    bool InSimulation(const Collider2D& c) const;
    template <class T> T* Resolve(const ObjectHandle& h) const {
        return static_cast<T*>(WorldInternals::objects(world).Resolve(h));
    }
    /// Works out which contact handlers the collider's object has: the stay handlers (`m_stayListeners`, which the
    /// search for stays reads) only when `stays`, the enter and exit handlers always.
    void ReadListeners(Collider2D& c, bool stays);
    /// The handlers of every collider read again when components with contact handlers came or went since the last
    /// look: the stays (and the count of touching contacts they concern) at the search for stays, the enter and exit
    /// handlers at every delivery.
    void RefreshListeners(bool stays);
    /// Whether `self`'s object has a handler for an enter or exit event of `kind`.
    bool ListensTo(const Collider2D& self, detail::EventKind kind);
    /// Whether a touching contact concerns a stay handler.
    static bool ConcernsStays(b2Contact* contact);
    /// Stamps the contacts that have no stamp yet: those made since the last stamping, at the head of Box2D's list.
    void StampNew();
    /// Stamps every contact afresh, from 1 at the tail of Box2D's list.
    void Renumber();
    void AddTouching(b2Contact* contact);
    void RemoveTouching(b2Contact* contact);

public:
    std::vector<Rigidbody2D*> allBodies;
    std::vector<detail::ActiveBody> activeBodies;
    std::vector<Collider2D*> colliders;
    std::vector<Collider2D*> watched;
    std::vector<Collider2D*> dirtyColliders;
    std::vector<HingeJoint2D*> joints;
    std::vector<HingeJoint2D*> dirtyJoints;
    std::vector<Rigidbody2D*> massDirty;
    std::vector<b2Body*> resync;
    std::vector<Rigidbody2D*> moved;
    std::vector<ObjectHandle> pending3d;
    /// The greatest stamp a contact gets before every contact is stamped afresh (at most detail::kMaxStamp).
    uint32_t stampLimit = detail::kMaxStamp;

private:
    std::vector<detail::ContactEvent> m_events;
    std::vector<detail::ContactEvent> m_stays;
    std::vector<b2Contact*> m_begun;
    std::vector<ObjectHandle> m_receivers;
    std::vector<ObjectHandle> m_due;
    Collider2D::Outline m_local;
    std::vector<detail::BuiltShape> m_built;
    std::vector<std::vector<Vector2>> m_pieces;
    Vector2 m_gravity;
    // The parent last written under, and what turns world placements into its local space.
    const Transform* m_parent = nullptr;
    uint64_t m_parentStamp = 0;
    Matrix4x4 m_parentInverse;
    Quaternion m_parentTurnBack;
    bool m_groundMoved = false;
    /// Whether a body in the world asks for continuous collision, as of the last sync.
    bool m_continuous = false;
    /// The components with contact handlers when the stay handlers, and the enter and exit handlers, were last worked
    /// out; whether any collider has a stay handler (or had one then: it is only a shortcut), and the touching
    /// contacts with a fixture whose object has one, in the order of Box2D's contact list (stamps falling).
    uint64_t m_stayVersion = 0;
    uint64_t m_eventVersion = 0;
    uint8_t m_anyStay = 0;
    std::vector<detail::TouchingContact> m_touching;
    std::vector<b2Contact*> m_unstamped;
    uint32_t m_lastStamp = 0;
    bool m_dispatching = false;
    /// Inside Box2D's step, and the components with contact handlers then.
    bool m_stepping = false;
    uint64_t m_stepVersion = 0;
};

} // namespace platform
