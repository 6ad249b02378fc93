// The simulation's bookkeeping: bodies, colliders and joints entering and leaving the Box2D world, and their fixtures
// built.

#include "platform/physics/physics_internal.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace detail;

// Hooks this object up as the contact and destruction listener, then makes the static ground body.
// Colliders with no Rigidbody2D above them and hinges with no connected body are attached to that
// ground.
PhysicsWorld::Simulation(World& w) : world(w), b2(b2Vec2(w.settings.gravity.x, w.settings.gravity.y)) {
    m_gravity = w.settings.gravity;
    b2.SetContactListener(this);
    b2.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    // The definition keeps its default pose, origin and angle zero, so world coordinates are also
    // ground-local ones. BuildCollider and BuildJoint both rely on this.
    ground = b2.CreateBody(&def);
}

// Unhooks the listeners first, so that no callback reaches an object being torn down, then clears
// the raw Box2D pointers held by the components.
PhysicsWorld::~Simulation() {
    b2.SetContactListener(nullptr);
    b2.SetDestructionListener(nullptr);
    // The components outlive the simulation when the engine goes first: forget every link into it.
    for (Rigidbody2D* rb : allBodies) {
        rb->m_physics = nullptr;
        rb->m_native->body = nullptr;
        rb->m_activeIndex = kNone;
        rb->m_colliders.clear();
        rb->m_native->childColliders = 0;
        rb->m_massDirty = false;
    }
    // The dirty flags go too, because the queues they stand for end here. A flag left set would
    // make MarkDirty return early in another simulation, and the collider would not be queued.
    for (Collider2D* c : colliders) {
        c->m_physics = nullptr;
        c->m_native->body = nullptr;
        c->m_attached = nullptr;
        c->m_native->fixtures.clear();
        c->m_watchIndex = kNone;
        c->m_dirty = false;
    }
    for (HingeJoint2D* j : joints) {
        j->m_physics = nullptr;
        j->m_native->joint = nullptr;
        j->m_dirty = false;
    }
}

// --- bodies ----------------------------------------------------------------------------------------------------------

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
    // The first call creates the Box2D body from the component's fields; later calls find it still
    // there, since DisableBody keeps it, and just switch it on again.
    Transform& t = rb.transform();
    if (!rb.m_native->body) {
        Vector3 p = t.position();
        float angle = AngleOf(t.rotation());
        if (!Finite(Vector2(p.x, p.y)) || !Finite(angle)) {
            world.log().Write(LogLevel::Error,
                              "Rigidbody2D: the object's position or rotation is not a number; the "
                              "body starts at the origin",
                              &rb);
            // Box2D has no use for z, so a finite z survives even when x, y or the angle is
            // replaced.
            p = Vector3(0, 0, Finite(p.z) ? p.z : 0);
            angle = 0;
        }
        b2BodyDef def;
        def.type = ToB2(rb.m_bodyType);
        def.position.Set(p.x, p.y);
        def.angle = angle;
        def.linearVelocity = ToB2(rb.m_velocity);
        // The component keeps degrees per second and Box2D wants radians: 180 becomes about 3.14.
        def.angularVelocity = rb.m_angularVelocity * Mathf::Deg2Rad;
        def.linearDamping = rb.m_linearDrag;
        def.angularDamping = rb.m_angularDrag;
        def.gravityScale = rb.m_gravityScale;
        def.allowSleep = rb.m_sleepMode != RigidbodySleepMode2D::NeverSleep;
        def.awake = rb.m_sleepMode != RigidbodySleepMode2D::StartAsleep;
        def.fixedRotation = rb.m_freezeRotation;
        def.bullet = rb.m_collisionDetection == CollisionDetectionMode2D::Continuous;
        def.enabled = rb.m_simulated;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.m_native->body = b2.CreateBody(&def);
        rb.m_physics = this;
        // The slot in allBodies is remembered so that RemoveBody can take the body out without a
        // search.
        rb.m_allIndex = static_cast<uint32_t>(allBodies.size());
        allBodies.push_back(&rb);
        rb.m_z = p.z;
        rb.m_seenStamp = t.changeStamp();
        rb.m_seenScale = t.lossyScale();
        rb.m_writtenX = p.x;
        rb.m_writtenY = p.y;
        rb.m_writtenAngle = angle;
        // The new body has no fixtures yet, so this sets the bare target mass with zero inertia.
        // Building its colliders marks the mass for another pass.
        ApplyMass(rb);
        // Colliders already in the world below it now belong to it.
        for (Collider2D* c : rb.GetComponentsInChildren<Collider2D>())
            if (c->m_physics == this) MarkDirty(*c, false);
    } else {
        rb.m_native->body->SetEnabled(rb.m_simulated);
    }
    if (rb.m_simulated && rb.m_activeIndex == kNone) {
        rb.m_activeIndex = static_cast<uint32_t>(activeBodies.size());
        activeBodies.push_back({&rb, rb.m_native->body, &t});
    }
}

// Switches the body off but keeps it, with its fixtures, for a later EnableBody. Only RemoveBody
// destroys it.
void PhysicsWorld::DisableBody(Rigidbody2D& rb) {
    if (rb.m_native->body) rb.m_native->body->SetEnabled(false);
    if (rb.m_activeIndex != kNone) {
        // Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B], with C's
        // index now 0. If rb is itself the last, it is written onto itself, which is why its index
        // is set to kNone at the very end.
        const ActiveBody last = activeBodies.back();
        activeBodies[rb.m_activeIndex] = last;
        last.rb->m_activeIndex = rb.m_activeIndex;
        activeBodies.pop_back();
        rb.m_activeIndex = kNone;
    }
}

// Clears every queue and list that points at the body before the component lets go of the
// simulation; an entry left behind would dangle.
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    DisableBody(rb);
    // Its colliders go to the next body up, or to the world, at the next build.
    std::vector<Collider2D*> orphans = std::move(rb.m_colliders);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    rb.m_colliders.clear();
    rb.m_native->childColliders = 0;
    for (Collider2D* c : orphans) {
        c->m_native->fixtures.clear(); // they go with the body
        c->m_native->body = nullptr;
        // With the link cut here, the next build's Detach does not reach back into a body that is
        // gone.
        c->m_attached = nullptr;
        MarkDirty(*c, true);
    }
    if (rb.m_massDirty) {
        massDirty.erase(std::remove(massDirty.begin(), massDirty.end(), &rb), massDirty.end());
        rb.m_massDirty = false;
    }
    moved.erase(std::remove(moved.begin(), moved.end(), &rb), moved.end());
    if (rb.m_native->body) {
        // This list holds Box2D bodies rather than components, so it must be purged while the
        // pointer is still known.
        resync.erase(std::remove(resync.begin(), resync.end(), rb.m_native->body), resync.end());
        // Box2D destroys the attached joints along with the body and reports them through
        // SayGoodbye, which queues their hinges to be built again.
        b2.DestroyBody(rb.m_native->body); // joints on it say goodbye
        rb.m_native->body = nullptr;
    }
    Rigidbody2D* last = allBodies.back();
    allBodies[rb.m_allIndex] = last;
    last->m_allIndex = rb.m_allIndex;
    allBodies.pop_back();
    rb.m_physics = nullptr;
}

void PhysicsWorld::MarkMass(Rigidbody2D& rb) {
    if (rb.m_massDirty) return;
    rb.m_massDirty = true;
    massDirty.push_back(&rb);
}

// Scales the mass and inertia that the shapes have at density 1 to the component's mass. Box2D's
// inertia is about the body's origin, so the part due to the centre's offset is taken off, the
// rest scaled, and the offset part added back for the new mass. A 2 by 2 box centred at (1, 0) has
// mass 4 and inertia 6.67, of which 2.67 is centroidal; for a target of 10, k is 2.5 and the
// inertia becomes 6.67 + 10 = 16.67.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    b2Body* body = rb.m_native->body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData(); // shapes of density 1: the spread of the mass
    b2MassData md;
    body->GetMassData(&md);
    const float target = rb.m_mass;
    const float cc = b2Dot(md.center, md.center);
    float centroidal = md.I - md.mass * cc;
    if (md.mass > 0.0f && centroidal > 0.0f) {
        float k = target / md.mass;
        md.mass = target;
        md.I = centroidal * k + target * cc;
        // Box2D takes the centroidal part back out; keep it positive in its own arithmetic.
        if (!(md.I - md.mass * cc > 0.0f)) md.I = 0.0f;
    } else {
        // Without shapes, or with rotation frozen, there is no spread to scale: the mass is set
        // and the inertia stays zero.
        md.mass = target;
        md.I = 0.0f;
    }
    body->SetMassData(&md);
}

// --- colliders -------------------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    c.m_physics = this;
    c.m_index = static_cast<uint32_t>(colliders.size());
    colliders.push_back(&c);
    ReadListeners(c, true);
    MarkDirty(c, true);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    // Must come first, while the collider still knows its body and fixtures.
    Detach(c);
    Watch(c, false);
    if (c.m_dirty) {
        dirtyColliders.erase(std::remove(dirtyColliders.begin(), dirtyColliders.end(), &c), dirtyColliders.end());
        c.m_dirty = false;
    }
    Collider2D* last = colliders.back();
    colliders[c.m_index] = last;
    last->m_index = c.m_index;
    colliders.pop_back();
    c.m_physics = nullptr;
}

void PhysicsWorld::MarkDirty(Collider2D& c, bool full) {
    // Set before the early return, so a collider already queued for a light update can still be
    // raised to a full one. A later call with false does not lower it again; BuildCollider resets
    // it.
    if (full) c.m_fullRebuild = true;
    if (c.m_dirty) return;
    c.m_dirty = true;
    dirtyColliders.push_back(&c);
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    if (c.m_native->body)
        for (b2Fixture* f : c.m_native->fixtures)
            c.m_native->body->DestroyFixture(f);
    // The pointers are dead once Box2D has destroyed the fixtures, so the list is emptied even
    // when there was no body to ask.
    c.m_native->fixtures.clear();
}

void PhysicsWorld::Detach(Collider2D& c) {
    DestroyFixtures(c);
    if (Rigidbody2D* rb = c.m_attached) {
        auto& list = rb->m_colliders;
        const auto end = std::remove(list.begin(), list.end(), &c);
        // childColliders counts the attached colliders that sit on objects other than the body's
        // own. It drops only if the collider really was in the list, to stay in step with the
        // increment in BuildCollider.
        if (end != list.end() && &c.gameObject() != &rb->gameObject()) --rb->m_native->childColliders;
        list.erase(end, list.end());
        MarkMass(*rb);
    }
    c.m_attached = nullptr;
    c.m_native->body = nullptr;
}

void PhysicsWorld::Watch(Collider2D& c, bool watch) {
    // Does nothing when the collider is already in the wanted state, so callers need not check
    // first.
    if (watch == (c.m_watchIndex != kNone)) return;
    if (watch) {
        c.m_watchIndex = static_cast<uint32_t>(watched.size());
        watched.push_back(&c);
    } else {
        Collider2D* last = watched.back();
        watched[c.m_watchIndex] = last;
        last->m_watchIndex = c.m_watchIndex;
        watched.pop_back();
        c.m_watchIndex = kNone;
    }
}

// Climbs from the collider's own object to the root, and the nearest live body in this simulation
// wins. A disabled body still counts, because it keeps its Box2D body.
Rigidbody2D* PhysicsWorld::FindBody(const Collider2D& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (Component* comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp);
                rb && !rb->isDead() && rb->m_physics == this && rb->m_native->body)
                return rb;
    return nullptr;
}

// Finds the owning body, builds the shapes in its frame, then either writes them into the existing
// fixtures or replaces the fixtures. m_built is a buffer shared by all builds, so its content
// holds only until the next one.
void PhysicsWorld::BuildCollider(Collider2D& c) {
    Rigidbody2D* rb = FindBody(c);
    b2Body* body = rb ? rb->m_native->body : ground;
    bool whole = BuildShapes(c, rb, m_built);
    // The error is logged once per bad spell: a whole build rearms it, so an outline that stays
    // broken does not fill the log.
    if (whole)
        c.m_warned = false;
    else if (!c.m_warned) {
        c.m_warned = true;
        world.log().Write(LogLevel::Error,
                          c.gameObject().path() + ": " + c.type().name() +
                              ": the points do not form a simple polygon; the parts that cross are left out",
                          &c);
    }
    // A changed collider wakes what it touched and what it touches now; a first build leaves sleepers asleep.
    const bool rebuilt = !c.m_native->fixtures.empty();
    if (rebuilt) {
        if (rb)
            rb->m_native->body->SetAwake(true);
        else {
            // The ground is static and cannot be woken to pass it on, so sleepers are looked up by
            // box, first around the old fixtures, which must still exist here, then around the new
            // shapes.
            for (b2Fixture* f : c.m_native->fixtures)
                for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
                    WakeAround(f->GetAABB(i));
            // Ground shapes are already in world coordinates, so the identity transform gives
            // their world boxes.
            b2Transform identity;
            identity.SetIdentity();
            for (const BuiltShape& s : m_built)
                for (int32 i = 0; i < s.shape()->GetChildCount(); ++i) {
                    b2AABB box;
                    s.shape()->ComputeAABB(&box, identity, i);
                    WakeAround(box);
                }
        }
    }
    // The same body and the same kinds of shapes: change them in place, so that touching contacts go on.
    bool inPlace = !c.m_fullRebuild && c.m_native->body == body && c.m_attached == rb &&
                   c.m_native->fixtures.size() == m_built.size();
    // Kinds must match slot by slot. A polygon that still splits into two pieces after a point
    // moves keeps its fixtures; one that now splits into three gets new ones.
    for (size_t i = 0; inPlace && i < m_built.size(); ++i)
        if (c.m_native->fixtures[i]->GetType() != m_built[i].type) inPlace = false;
    c.m_fullRebuild = false;
    if (inPlace) {
        for (size_t i = 0; i < m_built.size(); ++i) {
            // The casts below hold because the loop above has matched each fixture's type with the
            // built shape's.
            b2Shape* shape = c.m_native->fixtures[i]->GetShape();
            switch (m_built[i].type) {
            case b2Shape::e_polygon:
                *static_cast<b2PolygonShape*>(shape) = m_built[i].polygon;
                break;
            case b2Shape::e_edge:
                *static_cast<b2EdgeShape*>(shape) = m_built[i].edge;
                break;
            default:
                *static_cast<b2CircleShape*>(shape) = m_built[i].circle;
                break;
            }
        }
        // Writing into a shape leaves Box2D's broad-phase boxes as they were, so the body is noted
        // as needing a sync: a flag for the ground, a list without duplicates for the others.
        if (!m_built.empty()) {
            if (body == ground)
                m_groundMoved = true;
            else if (std::find(resync.begin(), resync.end(), body) == resync.end())
                resync.push_back(body);
        }
        if (rb) MarkMass(*rb);
    } else {
        // A change of owner also has to leave the old body's collider list and mark its mass; with
        // the same owner, swapping the fixtures is enough.
        if (c.m_attached != rb) {
            Detach(c);
        } else {
            DestroyFixtures(c);
        }
        const PhysicsMaterial2D* material = c.m_sharedMaterial.get();
        b2FixtureDef def;
        // Bad material values are replaced: friction of -0.5 becomes 0, a friction that is not
        // finite becomes 0.4, and bounciness is held between 0 and 1.
        def.friction = material ? std::max(0.0f, Finite(material->friction) ? material->friction : 0.4f) : 0.4f;
        def.restitution = material ? Mathf::Clamp01(Finite(material->bounciness) ? material->bounciness : 0.0f) : 0.0f;
        // Density 1 makes the shapes' mass equal their area, which ApplyMass then scales to the
        // body's mass. The ground needs none.
        def.density = rb ? 1.0f : 0.0f;
        def.isSensor = c.m_isTrigger;
        def.userData.pointer = FixtureData(c, c.m_stayListeners);
        c.m_native->fixtures.reserve(m_built.size());
        for (const BuiltShape& s : m_built) {
            // CreateFixture clones the shape, so pointing into the shared buffer is fine.
            def.shape = s.shape();
            c.m_native->fixtures.push_back(body->CreateFixture(&def));
        }
        c.m_native->body = body;
        // After a Detach the link is null, so the collider joins the new body's list once; with an
        // unchanged owner it is there already and must not be added again.
        if (rb && c.m_attached != rb) {
            c.m_attached = rb;
            rb->m_colliders.push_back(&c);
            if (&c.gameObject() != &rb->gameObject()) ++rb->m_native->childColliders;
        }
        if (rb) MarkMass(*rb);
    }
    // A collider moved by its own transform (in the world, or below its body's object) is watched each step.
    Watch(c, !rb || &rb->gameObject() != &c.gameObject());
    c.m_seenStamp = c.transform().changeStamp();
}

// Wakes the sleeping non-static bodies whose fixtures' broad-phase boxes overlap the given box.
// The callback returns true to keep the query going past the first hit.
void PhysicsWorld::WakeAround(const b2AABB& box) {
    struct Wake final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* body = f->GetBody();
            if (body->GetType() != b2_staticBody && !body->IsAwake()) body->SetAwake(true);
            return true;
        }
    } wake;
    b2.QueryAABB(&wake, box);
}

// --- joints ----------------------------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(HingeJoint2D& j) {
    j.m_physics = this;
    j.m_index = static_cast<uint32_t>(joints.size());
    joints.push_back(&j);
    MarkDirty(j);
}

void PhysicsWorld::RemoveJoint(HingeJoint2D& j) {
    // An explicit DestroyJoint does not call the destruction listener, so this hinge is not queued
    // again on its way out.
    if (j.m_native->joint) b2.DestroyJoint(j.m_native->joint);
    j.m_native->joint = nullptr;
    if (j.m_dirty) {
        dirtyJoints.erase(std::remove(dirtyJoints.begin(), dirtyJoints.end(), &j), dirtyJoints.end());
        j.m_dirty = false;
    }
    HingeJoint2D* last = joints.back();
    joints[j.m_index] = last;
    last->m_index = j.m_index;
    joints.pop_back();
    j.m_physics = nullptr;
}

void PhysicsWorld::MarkDirty(HingeJoint2D& j) {
    if (j.m_dirty) return;
    j.m_dirty = true;
    dirtyJoints.push_back(&j);
}

// Called by Box2D while it destroys a body that the joint hangs on. Box2D frees the joint itself,
// so the pointer is just dropped.
void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    // A joint that the hinge no longer holds is ignored, so that a stale one cannot clear its
    // successor.
    if (!j || j->m_native->joint != joint) return;
    j->m_native->joint = nullptr;
    MarkDirty(*j); // made again when both bodies are there
}

// Returns false while a body it needs is not in this simulation. True means the hinge is settled,
// which includes the cases where no joint can be made.
bool PhysicsWorld::BuildJoint(HingeJoint2D& j) {
    if (j.m_native->joint) {
        b2.DestroyJoint(j.m_native->joint);
        j.m_native->joint = nullptr;
    }
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (!own || own->m_physics != this || !own->m_native->body) return false;
    Rigidbody2D* connected = j.m_connectedBody.get();
    b2Body* other = ground;
    if (connected) {
        if (connected->m_physics != this || !connected->m_native->body) return false;
        other = connected->m_native->body;
    }
    if (other == own->m_native->body) return true; // a hinge to its own body holds nothing
    Vector3 s = own->transform().lossyScale();
    b2RevoluteJointDef def;
    def.bodyA = own->m_native->body;
    def.bodyB = other;
    // Bodies carry no scale, so it is multiplied into the anchors: (0.5, 0) on an object scaled by
    // (2, 1) becomes (1, 0).
    def.localAnchorA.Set(j.m_anchor.x * s.x, j.m_anchor.y * s.y);
    if (connected) {
        Vector3 cs = connected->transform().lossyScale();
        def.localAnchorB.Set(j.m_connectedAnchor.x * cs.x, j.m_connectedAnchor.y * cs.y);
    } else {
        // The other body is the ground here, so the connected anchor is read as a world position.
        def.localAnchorB = ToB2(j.m_connectedAnchor);
    }
    if (!def.localAnchorA.IsValid() || !def.localAnchorB.IsValid()) return true;
    // Makes the present pose the joint's zero angle. With this body at 0.5 and the other at 2.0
    // radians the reference is 1.5, and motor and limits measure from there.
    def.referenceAngle = other->GetAngle() - own->m_native->body->GetAngle();
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    j.m_native->joint = b2.CreateJoint(&def);
    j.ApplyMotorAndLimits();
    return true;
}

// --- 3D bodies -------------------------------------------------------------------------------------------------------

void PhysicsWorld::QueueMove(Rigidbody& rb) {
    // Each call appends a handle, with no check for one already queued.
    pending3d.push_back(rb.handle());
}

} // namespace platform

// Box2D times every step, island and TOI pass with b2Timer (a gettimeofday each) for a profile nobody reads. The
// library calls these through its symbol table, so these definitions stand in for its own and cost nothing.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
// Box2D fills its step profile from this, so those times read zero.
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
