#pragma once
// 2D physics: rigid bodies, colliders, hinge joints and contact callbacks, simulated by the physics module of the
// engine; and the minimal 3D rigid body that rotation animators drive.
//
// Units: world units (the scene's own, never rescaled), seconds, degrees (rotations, angular velocities, motor speeds
// and joint limits), world units per second squared (gravity).
//
// Each fixed step, after every FixedUpdate, the module moves the bodies whose objects moved, steps the simulation,
// writes the awake bodies back to their transforms, and then calls the contact and trigger handlers
// (OnCollisionEnter2D/Stay2D/Exit2D, OnTriggerEnter2D/Stay2D/Exit2D) of every active and enabled component of both
// objects of each contact. Handlers may create, move, deactivate and destroy objects: an event whose side has been
// destroyed or deactivated meanwhile is not delivered to that side, and one whose other side has been destroyed is not
// delivered at all. A contact reports its enter on the step it begins and a stay on every later step while it touches
// and one of its bodies is awake; a collider that is deactivated, disabled or rebuilt ends its contacts (the other side
// hears the exit after the next step).

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class Rigidbody2D;
class Collider2D;
class HingeJoint2D;
class Rigidbody;

/// How a body moves: under forces (Dynamic), only by its velocity (Kinematic), or not at all (Static).
enum class RigidbodyType2D { Dynamic, Kinematic, Static };
BOOST_DESCRIBE_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static)

/// Discrete: contacts found where shapes overlap after a step; Continuous: swept through the step, against all.
enum class CollisionDetectionMode2D { Discrete, Continuous };
BOOST_DESCRIBE_ENUM(CollisionDetectionMode2D, Discrete, Continuous)

enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };
BOOST_DESCRIBE_ENUM(RigidbodySleepMode2D, NeverSleep, StartAwake, StartAsleep)

/// Force: applied over the next step (newtons). Impulse: a change of momentum at once (newton seconds).
enum class ForceMode2D { Force, Impulse };
BOOST_DESCRIBE_ENUM(ForceMode2D, Force, Impulse)

enum class CapsuleDirection2D { Vertical, Horizontal };
BOOST_DESCRIBE_ENUM(CapsuleDirection2D, Vertical, Horizontal)

/// The engine's 2D physics. One per engine; InstallPhysics adds it.
class PhysicsModule final : public EngineModule {
public:
    explicit PhysicsModule(Engine& engine);
    ~PhysicsModule() override;

    /// Moves the bodies whose objects moved, steps the world by Time.fixedDeltaTime with the scene's iterations and
    /// gravity, writes the awake bodies back and calls the contact and trigger handlers.
    void FixedStep(Engine& engine) override;

    struct Stats {
        int bodies = 0; // bodies in the world
        int awakeBodies = 0;
        int colliders = 0; // colliders in the world
        int contacts = 0;  // touching contacts
    };
    Stats stats() const;

    /// The simulation of the engine's world; only the physics room sees inside it.
    class Simulation;
    Simulation& simulation() noexcept { return *m_simulation; }

private:
    std::unique_ptr<Simulation> m_simulation;
};

/// The surface of a collider. In scenes an inline record: {"friction": 0.4, "bounciness": 0}. A collider without one
/// uses friction 0.4 and bounciness 0. Two touching surfaces combine as sqrt(friction a * friction b) and the greater
/// bounciness. The material is read when the collider's shapes are built: after changing a shared material in place,
/// set it again on its colliders.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    /// 0: no bounce; 1: a perfectly elastic bounce.
    float bounciness = 0.0f;
};

/// One point of a contact, in world units; the normal (unit length) points from the other collider towards the
/// collider whose handler receives it.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

/// A contact as one side's handlers see it: "collider" and "rigidbody" are the other side's, "otherCollider" and
/// "otherRigidbody" the receiving side's. Valid during the handler call only; the references it hands out are weak,
/// so an object destroyed by an earlier handler shows as absent.
class Collision2D {
public:
    Ref<Collider2D> collider() const noexcept { return m_collider; }
    Ref<Collider2D> otherCollider() const noexcept { return m_otherCollider; }
    /// The other side's body; empty for a collider without one (attached to the world).
    Ref<Rigidbody2D> rigidbody() const noexcept { return m_rigidbody; }
    Ref<Rigidbody2D> otherRigidbody() const noexcept { return m_otherRigidbody; }
    /// The other side's object and transform.
    Ref<GameObject> gameObject() const noexcept;
    Ref<Transform> transform() const noexcept;
    /// The other side's velocity minus the receiving side's, world units per second, when the contact began.
    Vector2 relativeVelocity() const noexcept { return m_relativeVelocity; }
    /// Contact points: 1 or 2 while touching, 0 for an exit.
    int contactCount() const noexcept { return m_contactCount; }
    /// Throws std::out_of_range outside [0, contactCount).
    const ContactPoint2D& GetContact(int index) const;
    std::span<const ContactPoint2D> contacts() const noexcept {
        return {m_contacts, static_cast<size_t>(m_contactCount)};
    }

private:
    friend class PhysicsModule::Simulation;
    Ref<Collider2D> m_collider;
    Ref<Collider2D> m_otherCollider;
    Ref<Rigidbody2D> m_rigidbody;
    Ref<Rigidbody2D> m_otherRigidbody;
    Vector2 m_relativeVelocity;
    ContactPoint2D m_contacts[2];
    int m_contactCount = 0;
};

/// A 2D rigid body. It takes the colliders of its object and of its children (those without a body of their own
/// nearer to them). While its object is inactive, or `simulated` is off, the body and its colliders are out of the
/// world; they come back, with their velocities, when it is activated.
///
/// Scene fields: bodyType [Dynamic], mass [1], gravityScale [1], linearDrag [0], angularDrag [0.05],
/// freezeRotation [false], collisionDetection [Discrete], sleepMode [StartAwake].
class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const noexcept { return m_bodyType; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const noexcept { return m_bodyType == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool kinematic) {
        setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    /// Kilograms; the colliders give the spread of the mass (inertia), not its amount. At least 0.0001.
    float mass() const noexcept { return m_mass; }
    void setMass(float mass);
    /// Multiplies the world's gravity for this body.
    float gravityScale() const noexcept { return m_gravityScale; }
    void setGravityScale(float scale);
    /// Linear damping, per second (the scene field `linearDrag`); 0 or more.
    float drag() const noexcept { return m_linearDrag; }
    void setDrag(float drag);
    /// Angular damping, per second; 0 or more.
    float angularDrag() const noexcept { return m_angularDrag; }
    void setAngularDrag(float drag);
    bool freezeRotation() const noexcept { return m_freezeRotation; }
    void setFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const noexcept { return m_collisionDetection; }
    void setCollisionDetectionMode(CollisionDetectionMode2D mode);
    RigidbodySleepMode2D sleepMode() const noexcept { return m_sleepMode; }
    void setSleepMode(RigidbodySleepMode2D mode);
    /// Off: the body and its colliders leave the simulation (no contacts, no motion) until it is switched on again.
    bool simulated() const noexcept { return m_simulated; }
    void setSimulated(bool simulated);

    /// World position of the body (the object's x and y). Setting it moves the body and its object at once and wakes
    /// the body.
    Vector2 position() const;
    void setPosition(const Vector2& position);
    /// Rotation about z, degrees (counter-clockwise), not wrapped. Setting it turns the body and its object at once
    /// and wakes the body.
    float rotation() const;
    void setRotation(float degrees);
    /// World units per second.
    Vector2 velocity() const;
    void setVelocity(const Vector2& velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    /// At the centre of mass; wakes the body. Only dynamic bodies respond.
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    /// At a world point (also turns the body).
    void AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode = ForceMode2D::Force);
    /// Newton metres (Force) or newton metre seconds (Impulse), counter-clockwise.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to the world position over the next fixed step, sweeping through what lies between (for
    /// kinematic bodies above all); its velocity is kept.
    void MovePosition(const Vector2& position);
    /// Turns the body to the rotation (degrees) over the next fixed step.
    void MoveRotation(float degrees);

    /// Puts the body to sleep: it stops (velocities 0) until something touches, pushes or wakes it.
    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    /// Whether the body is in the simulation now (object active, simulated, physics installed).
    bool isInWorld() const noexcept;
    /// The colliders whose shapes the body carries now.
    int attachedColliderCount() const noexcept { return static_cast<int>(m_colliders.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFieldsLoaded() override;

private:
    friend class PhysicsModule::Simulation;
    friend void RegisterPhysicsTypes(TypeRegistry&);

    RigidbodyType2D m_bodyType = RigidbodyType2D::Dynamic;
    float m_mass = 1.0f;
    float m_gravityScale = 1.0f;
    float m_linearDrag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_freezeRotation = false;
    CollisionDetectionMode2D m_collisionDetection = CollisionDetectionMode2D::Discrete;
    RigidbodySleepMode2D m_sleepMode = RigidbodySleepMode2D::StartAwake;
    bool m_simulated = true;

    // Kept while there is no body; handed to it when it is made.
    Vector2 m_velocity;
    float m_angularVelocity = 0.0f; // degrees per second

    // The simulation's side.
    struct Native; // the simulation's own body
    PhysicsModule::Simulation* m_physics = nullptr;
    std::unique_ptr<Native> m_native;
    uint32_t m_allIndex = 0;             // in the module's list of bodies
    uint32_t m_activeIndex = UINT32_MAX; // in the list of bodies in the world, or none
    uint64_t m_seenStamp = 0;            // the transform's change stamp last read or written
    Vector3 m_seenScale{1, 1, 1};        // the lossy scale the shapes were built at
    float m_z = 0.0f;                    // the object's world z, kept through write-backs
    float m_writtenX = 0.0f, m_writtenY = 0.0f, m_writtenAngle = 0.0f;
    bool m_massDirty = false;
    bool m_movePending = false;
    bool m_rotatePending = false;
    Vector2 m_moveTarget;
    float m_rotateTarget = 0.0f; // radians
    Vector2 m_savedVelocity;     // while a move turns the velocity to reach its target
    float m_savedAngularVelocity = 0.0f;
    std::vector<Collider2D*> m_colliders;
};

/// The base of the 2D colliders. A collider belongs to the nearest body on its object or a parent; without one it is
/// fixed in the world. Its shapes are built at world size (the object's lossy scale; circles take the larger of x and
/// y) and rebuilt when the object's scale changes or code sets its size, radius, points, offset, trigger flag or
/// material; a trigger senses other colliders without pushing them.
///
/// Scene fields: offset [[0, 0]], isTrigger [false], sharedMaterial [none].
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    /// Shift of the shapes in the object's local space (before scale).
    Vector2 offset() const noexcept { return m_offset; }
    void setOffset(const Vector2& offset);
    bool isTrigger() const noexcept { return m_isTrigger; }
    void setIsTrigger(bool trigger);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const noexcept { return m_sharedMaterial; }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);

    /// The body the collider belongs to, or nullptr when it is fixed in the world.
    Rigidbody2D* attachedRigidbody() const;
    /// World-space box around the shapes (z: the object's; no depth), whether or not the collider is simulated.
    Bounds bounds() const;
    /// Whether the world point lies inside one of the simulated shapes (false while out of the world).
    bool OverlapPoint(const Vector2& point) const;
    /// The number of simulation shapes built (a concave polygon gives several, a capsule three).
    int shapeCount() const noexcept;

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

    /// The outline a collider describes to the simulation (opaque outside the physics room).
    struct Outline;

protected:
    Collider2D();
    /// The shapes changed: they are rebuilt before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsModule::Simulation;
    friend void RegisterPhysicsTypes(TypeRegistry&);
    /// The outline in the object's local space, offset applied, before scale.
    virtual void BuildShapes(Outline& out) const = 0;

    Vector2 m_offset;
    bool m_isTrigger = false;
    std::shared_ptr<PhysicsMaterial2D> m_sharedMaterial;

    struct Native; // the simulation's body the shapes are on (the world's static body when unattached), and the shapes
    PhysicsModule::Simulation* m_physics = nullptr;
    std::unique_ptr<Native> m_native;
    Rigidbody2D* m_attached = nullptr;
    uint32_t m_index = 0;               // in the module's list of colliders
    uint32_t m_watchIndex = UINT32_MAX; // in the list of colliders whose own transform moves them
    uint64_t m_seenStamp = 0;
    bool m_dirty = false;
    bool m_fullRebuild = false; // trigger flag or material changed: new fixtures
    bool m_warned = false;
    uint8_t m_stayListeners = 0; // this step: its object has a collision (1) or trigger (2) stay handler
};

/// A circle. Scene fields: radius [0.5] and the collider's.
class CircleCollider2D final : public Collider2D {
public:
    /// Local units, before scale.
    float radius() const noexcept { return m_radius; }
    void setRadius(float radius);

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void BuildShapes(Outline& out) const override;
    float m_radius = 0.5f;
};

/// A rectangle. Scene fields: size [[1, 1]] and the collider's.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const noexcept { return m_size; }
    void setSize(const Vector2& size);

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void BuildShapes(Outline& out) const override;
    Vector2 m_size{1, 1};
};

/// A line of two-sided segments through its points (fewer than two points build nothing). Scene fields: points
/// [[[-0.5, 0], [0.5, 0]]] and the collider's.
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const noexcept { return m_points; }
    void setPoints(std::vector<Vector2> points);
    int pointCount() const noexcept { return static_cast<int>(m_points.size()); }
    int edgeCount() const noexcept { return m_points.size() < 2 ? 0 : static_cast<int>(m_points.size()) - 1; }

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void BuildShapes(Outline& out) const override;
    std::vector<Vector2> m_points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

/// A solid simple polygon (either winding), split into convex pieces of at most eight vertices. Fewer than three
/// points build nothing; points that cross themselves build what can be split and log one error. Scene fields:
/// points [[]] and the collider's.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const noexcept { return m_points; }
    void setPoints(std::vector<Vector2> points);

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void BuildShapes(Outline& out) const override;
    std::vector<Vector2> m_points;
};

/// A capsule: a box between two half circles along its direction (a circle when the size along the direction is
/// not longer than across it). Scene fields: size [[0.5, 1]], direction [Vertical] and the collider's.
class CapsuleCollider2D final : public Collider2D {
public:
    Vector2 size() const noexcept { return m_size; }
    void setSize(const Vector2& size);
    CapsuleDirection2D direction() const noexcept { return m_direction; }
    void setDirection(CapsuleDirection2D direction);

private:
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void BuildShapes(Outline& out) const override;
    Vector2 m_size{0.5f, 1.0f};
    CapsuleDirection2D m_direction = CapsuleDirection2D::Vertical;
};

/// A hinge's motor. In scenes {"motorSpeed": 0, "maxMotorTorque": 10000}.
struct JointMotor2D {
    /// Degrees per second; a positive speed turns the hinge's own body clockwise against the connected one.
    float motorSpeed = 0.0f;
    /// Newton metres.
    float maxMotorTorque = 10000.0f;
};

/// A hinge's range. In scenes {"min": 0, "max": 359}, degrees.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;
};

/// Pins its object's body to another body, or to a point of the world, letting it turn about the pin. The angle
/// it measures is the connected body's turn against the own body's since the joint was made, in degrees.
///
/// Scene fields: connectedBody [none: the world], anchor [[0, 0]] (local to the own body's object),
/// connectedAnchor [[0, 0]] (local to the connected body's object; a world point without one), useMotor [false],
/// motor [{"motorSpeed": 0, "maxMotorTorque": 10000}], useLimits [false], limits [{"min": 0, "max": 359}].
class HingeJoint2D final : public Behaviour {
public:
    HingeJoint2D();
    ~HingeJoint2D() override;

    Ref<Rigidbody2D> connectedBody() const noexcept { return m_connectedBody; }
    void setConnectedBody(Ref<Rigidbody2D> body);
    Vector2 anchor() const noexcept { return m_anchor; }
    void setAnchor(const Vector2& anchor);
    Vector2 connectedAnchor() const noexcept { return m_connectedAnchor; }
    void setConnectedAnchor(const Vector2& anchor);
    bool useMotor() const noexcept { return m_useMotor; }
    void setUseMotor(bool use);
    JointMotor2D motor() const noexcept { return m_motor; }
    void setMotor(const JointMotor2D& motor);
    bool useLimits() const noexcept { return m_useLimits; }
    void setUseLimits(bool use);
    JointAngleLimits2D limits() const noexcept { return m_limits; }
    void setLimits(const JointAngleLimits2D& limits);

    /// Degrees and degrees per second; 0 while the joint is not in the world.
    float jointAngle() const;
    float jointSpeed() const;
    /// The own object's body, or nullptr.
    Rigidbody2D* attachedRigidbody() const;
    bool isInWorld() const noexcept;

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

private:
    friend class PhysicsModule::Simulation;
    friend void RegisterPhysicsTypes(TypeRegistry&);
    void Changed();
    void ApplyMotorAndLimits();

    Ref<Rigidbody2D> m_connectedBody;
    Vector2 m_anchor;
    Vector2 m_connectedAnchor;
    bool m_useMotor = false;
    JointMotor2D m_motor;
    bool m_useLimits = false;
    JointAngleLimits2D m_limits;

    struct Native; // the simulation's own joint
    PhysicsModule::Simulation* m_physics = nullptr;
    std::unique_ptr<Native> m_native;
    uint32_t m_index = 0;
    bool m_dirty = false;
};

/// The 2D physics queries and settings of the current world.
struct Physics2D {
    /// World units per second squared; a scene's settings give it ("gravity": [0, -9.81]).
    static Vector2 gravity();
    static void setGravity(const Vector2& gravity);
    /// Every layer.
    static constexpr int AllLayers = -1;
    /// A simulated collider (triggers included) overlapping the circle, or nullptr; the first the world finds.
    static Collider2D* OverlapCircle(const Vector2& point, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius, int layerMask = AllLayers);
    /// A simulated collider containing the point, or nullptr.
    static Collider2D* OverlapPoint(const Vector2& point, int layerMask = AllLayers);
};

/// A 3D rigid body without collisions: it exists so that rotation animators can turn objects the physics way.
/// MoveRotation and MovePosition apply at the next fixed step, after every FixedUpdate. Scene fields:
/// isKinematic [false].
class Rigidbody final : public Component {
public:
    bool isKinematic() const noexcept { return m_isKinematic; }
    void setIsKinematic(bool kinematic) { m_isKinematic = kinematic; }
    /// The object's world rotation and position now.
    Quaternion rotation() const;
    void setRotation(const Quaternion& rotation);
    Vector3 position() const;
    void setPosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    void MovePosition(const Vector3& position);

private:
    friend class PhysicsModule::Simulation;
    friend void RegisterPhysicsTypes(TypeRegistry&);
    bool m_isKinematic = false;
    bool m_rotatePending = false;
    bool m_movePending = false;
    Quaternion m_rotateTarget;
    Vector3 m_moveTarget;
};

/// Adds the physics module to the engine (once; later calls do nothing).
void InstallPhysics(Engine& engine);
/// Registers the physics components and records: Rigidbody2D, Collider2D, CircleCollider2D, BoxCollider2D,
/// EdgeCollider2D, PolygonCollider2D, CapsuleCollider2D, HingeJoint2D, Rigidbody, PhysicsMaterial2D, JointMotor2D,
/// JointAngleLimits2D.
void RegisterPhysicsTypes(TypeRegistry& registry);

} // namespace platform
