// The fixed step: moved bodies synced in, the Box2D step, awake bodies written back, and the contacts collected and
// delivered.

#include "platform/physics/physics_internal.h"

#include "platform/scene/scene_internal.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace detail;

namespace {

// --- who listens to stays --------------------------------------------------------------------------------------------

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// The function a component's handler resolves to (GCC's bound member functions): a type that does not override a
// handler resolves to Component's, which does nothing. Stays are reported every step for every touching contact, and
// enter and exit events for every contact that begins or ends, so only objects that have such a handler are worth
// the walk and the delivery.
using CollisionHandler = void (*)(Component*, Collision2D&);
using TriggerHandler = void (*)(Component*, Collider2D&);

/// A component's six contact handlers: collision enter, stay and exit, then trigger enter, stay and exit.
struct Handlers {
    CollisionHandler collision[3];
    TriggerHandler trigger[3];
};

Handlers HandlersOf(Component& c) {
    return {{(CollisionHandler)(c.*(&Component::OnCollisionEnter2D)),
             (CollisionHandler)(c.*(&Component::OnCollisionStay2D)),
             (CollisionHandler)(c.*(&Component::OnCollisionExit2D))},
            {(TriggerHandler)(c.*(&Component::OnTriggerEnter2D)), (TriggerHandler)(c.*(&Component::OnTriggerStay2D)),
             (TriggerHandler)(c.*(&Component::OnTriggerExit2D))}};
}

/// The bits of the handlers `c` overrides; `plain` are the handlers of a component that overrides none.
uint8_t Overridden(Component& c, const Handlers& plain) {
    const Handlers h = HandlersOf(c);
    constexpr uint8_t kCollisionBits[3] = {kCollisionEnter, kCollisionStay, kCollisionExit};
    constexpr uint8_t kTriggerBits[3] = {kTriggerEnter, kTriggerStay, kTriggerExit};
    uint8_t found = 0;
    for (int i = 0; i < 3; ++i) {
        if (h.collision[i] != plain.collision[i]) found |= kCollisionBits[i];
        if (h.trigger[i] != plain.trigger[i]) found |= kTriggerBits[i];
    }
    return found;
}

/// Which contact handlers the object's components override; `plain` is a component that overrides none.
uint8_t ContactListeners(const GameObject& go, Component& plain) {
    const Handlers none = HandlersOf(plain);
    uint8_t found = 0;
    for (Component* c : go.components())
        if (!c->isDead()) found |= Overridden(*c, none);
    return found;
}

/// Whether the component overrides a contact handler (its object's transform overrides none, and is attached first).
bool ListensToContacts(const Component& c) {
    if (dynamic_cast<const Transform*>(&c)) return false;
    return Overridden(const_cast<Component&>(c), HandlersOf(c.transform())) != 0;
}
#pragma GCC diagnostic pop
#else
uint8_t ContactListeners(const GameObject&, Component&) {
    return kCollisionStay | kTriggerStay | kCollisionEnter | kCollisionExit | kTriggerEnter | kTriggerExit;
}

bool ListensToContacts(const Component&) {
    return true;
}
#endif

/// The bit of an enter or exit event's handler.
uint8_t ListenerBit(EventKind kind) {
    switch (kind) {
    case EventKind::CollisionEnter:
        return kCollisionEnter;
    case EventKind::CollisionExit:
        return kCollisionExit;
    case EventKind::TriggerEnter:
        return kTriggerEnter;
    case EventKind::TriggerExit:
        return kTriggerExit;
    default:
        return 0;
    }
}

} // namespace

// --- the step --------------------------------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider2D* c = dirtyColliders[i];
        c->m_dirty = false;
        BuildCollider(*c);
    }
    dirtyColliders.clear();
    for (Rigidbody2D* rb : massDirty) {
        rb->m_massDirty = false;
        ApplyMass(*rb);
    }
    massDirty.clear();
    if (m_groundMoved) {
        ground->SetTransform(ground->GetPosition(), ground->GetAngle());
        m_groundMoved = false;
    }
    for (b2Body* body : resync)
        body->SetTransform(body->GetPosition(), body->GetAngle());
    resync.clear();
    // Joints whose bodies are not there yet wait in the list.
    size_t keep = 0;
    for (size_t i = 0; i < dirtyJoints.size(); ++i) {
        HingeJoint2D* j = dirtyJoints[i];
        if (BuildJoint(*j))
            j->m_dirty = false;
        else
            dirtyJoints[keep++] = j;
    }
    dirtyJoints.resize(keep);
}

void PhysicsWorld::SyncBodies(float dt) {
    m_continuous = false;
    for (const ActiveBody& active : activeBodies) {
        Rigidbody2D* rb = active.rb;
        m_continuous |= rb->m_collisionDetection == CollisionDetectionMode2D::Continuous;
        Transform& t = *active.transform;
        if (t.changeStamp() != rb->m_seenStamp) {
            rb->m_seenStamp = t.changeStamp();
            Vector3 p = t.position();
            float angle = AngleOf(t.rotation());
            if (Finite(Vector2(p.x, p.y)) && Finite(angle)) {
                b2Body* body = active.body;
                if (p.x != body->GetPosition().x || p.y != body->GetPosition().y || angle != body->GetAngle()) {
                    body->SetTransform(b2Vec2(p.x, p.y), angle);
                    body->SetAwake(true);
                }
                rb->m_z = p.z;
                rb->m_writtenX = p.x;
                rb->m_writtenY = p.y;
                rb->m_writtenAngle = angle;
            }
            Vector3 s = t.lossyScale();
            if (s.x != rb->m_seenScale.x || s.y != rb->m_seenScale.y) {
                rb->m_seenScale = s;
                for (Collider2D* c : rb->m_colliders)
                    MarkDirty(*c, false);
                for (HingeJoint2D* j : joints)
                    if (j->GetComponent<Rigidbody2D>() == rb || j->m_connectedBody.get() == rb) MarkDirty(*j);
            }
        }
        if (rb->m_movePending || rb->m_rotatePending) {
            b2Body* body = active.body;
            rb->m_savedVelocity = FromB2(body->GetLinearVelocity());
            rb->m_savedAngularVelocity = body->GetAngularVelocity();
            if (rb->m_movePending && dt > 0)
                body->SetLinearVelocity(1.0f / dt * (ToB2(rb->m_moveTarget) - body->GetPosition()));
            if (rb->m_rotatePending && dt > 0) body->SetAngularVelocity((rb->m_rotateTarget - body->GetAngle()) / dt);
            body->SetAwake(true);
            moved.push_back(rb);
        }
    }
    for (Collider2D* c : watched)
        if (c->transform().changeStamp() != c->m_seenStamp) MarkDirty(*c, false);
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : moved) {
        if (!rb->m_native->body) continue;
        b2Body* body = rb->m_native->body;
        if (rb->m_movePending) body->SetLinearVelocity(ToB2(rb->m_savedVelocity));
        if (rb->m_rotatePending) body->SetAngularVelocity(rb->m_savedAngularVelocity);
        rb->m_movePending = false;
        rb->m_rotatePending = false;
    }
    moved.clear();
    m_parent = nullptr; // parents may have come and gone since the last pass
    for (const ActiveBody& active : activeBodies) {
        b2Body* body = active.body;
        if (!body->IsAwake()) continue;
        Rigidbody2D* rb = active.rb;
        const b2Vec2& p = body->GetPosition();
        const float angle = body->GetAngle();
        if (p.x == rb->m_writtenX && p.y == rb->m_writtenY && angle == rb->m_writtenAngle) continue;
        Transform& t = *active.transform;
        const Vector3 world3(p.x, p.y, rb->m_z);
        const bool turned = angle != rb->m_writtenAngle;
        if (Transform* parent = t.parent()) {
            // Balls share a parent: its inverse is worked out once, not once per ball.
            if (parent != m_parent || parent->changeStamp() != m_parentStamp) {
                m_parent = parent;
                m_parentStamp = parent->changeStamp();
                m_parentInverse = parent->localToWorldMatrix().inverse();
                m_parentTurnBack = Quaternion::Inverse(parent->rotation());
            }
            t.setLocalPosition(m_parentInverse.MultiplyPoint3x4(world3));
            if (turned) t.setLocalRotation(m_parentTurnBack * RotationZ(body->GetTransform().q));
        } else if (turned) {
            t.SetPositionAndRotation(world3, RotationZ(body->GetTransform().q));
        } else {
            t.setPosition(world3);
        }
        rb->m_writtenX = p.x;
        rb->m_writtenY = p.y;
        rb->m_writtenAngle = angle;
        rb->m_seenStamp = t.changeStamp();
        // Colliders on children of the body moved with it, not by themselves.
        if (rb->m_native->childColliders)
            for (Collider2D* c : rb->m_colliders)
                if (c->m_watchIndex != kNone) c->m_seenStamp = c->transform().changeStamp();
    }
}

void PhysicsWorld::FixedStep() {
    const float dt = world.time().fixedDeltaTime;
    if (world.settings.gravity.x != m_gravity.x || world.settings.gravity.y != m_gravity.y) {
        m_gravity = world.settings.gravity;
        b2.SetGravity(ToB2(m_gravity));
    }
    // 3D bodies moved during the FixedUpdates.
    if (!pending3d.empty()) {
        m_due.swap(pending3d);
        for (const ObjectHandle& h : m_due)
            if (auto* rb = Resolve<Rigidbody>(h)) {
                if (rb->m_movePending && rb->m_rotatePending)
                    rb->transform().SetPositionAndRotation(rb->m_moveTarget, rb->m_rotateTarget);
                else if (rb->m_movePending)
                    rb->transform().setPosition(rb->m_moveTarget);
                else if (rb->m_rotatePending)
                    rb->transform().setRotation(rb->m_rotateTarget);
                rb->m_movePending = rb->m_rotatePending = false;
            }
        m_due.clear();
    }

    SyncBodies(dt);
    Flush();
    m_begun.clear();
    // Box2D sweeps every moving body against static shapes when continuous physics is on, and its sweep searches
    // the whole contact list once per impact it finds: with a thousand balls that is most of a step. Discrete bodies
    // are found where they overlap after the step, so the sweep runs only while a body asks for it (and then, as
    // Box2D does, for every body against static shapes).
    b2.SetContinuousPhysics(m_continuous);
    // Who listens to enters and exits, as the step raises them.
    RefreshListeners(false);
    m_stepVersion = m_eventVersion;
    m_stepping = true;
    b2.Step(dt, std::max(1, world.settings.velocityIterations), std::max(1, world.settings.positionIterations));
    m_stepping = false;
    WriteBack();
    CollectStays();
    Dispatch();
}

// --- contacts --------------------------------------------------------------------------------------------------------

void PhysicsWorld::PushContact(b2Contact* contact, EventKind kind) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    ContactEvent e;
    e.a = ca->handle();
    e.b = cb->handle();
    bool sensor = fa->IsSensor() || fb->IsSensor();
    if (sensor) {
        e.kind = kind == EventKind::CollisionEnter  ? EventKind::TriggerEnter
                 : kind == EventKind::CollisionStay ? EventKind::TriggerStay
                                                    : EventKind::TriggerExit;
    } else {
        e.kind = kind;
        e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
        e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
        if (kind != EventKind::CollisionExit) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            int count = std::min(contact->GetManifold()->pointCount, 2);
            e.count = static_cast<uint8_t>(count);
            e.normal = FromB2(wm.normal);
            for (int i = 0; i < count; ++i)
                e.points[i] = FromB2(wm.points[i]);
        }
    }
    if (kind == EventKind::CollisionStay) {
        m_stays.push_back(e);
        return;
    }
    e.unheard = m_stepping && !((ca->m_native->listeners | cb->m_native->listeners) & ListenerBit(e.kind));
    m_events.push_back(e);
}

bool PhysicsWorld::ConcernsStays(b2Contact* contact) {
    return (StayListenersOf(contact->GetFixtureA()) | StayListenersOf(contact->GetFixtureB())) != 0;
}

void PhysicsWorld::StampNew() {
    m_unstamped.clear();
    for (b2Contact* c = b2.GetContactList(); c && StampOf(c) == 0; c = c->GetNext())
        m_unstamped.push_back(c);
    if (m_lastStamp + uint64_t{m_unstamped.size()} > stampLimit) {
        Renumber();
        return;
    }
    // The newest (the head) gets the greatest stamp.
    for (size_t i = m_unstamped.size(); i-- > 0;)
        SetStamp(m_unstamped[i], ++m_lastStamp);
}

void PhysicsWorld::Renumber() {
    m_unstamped.clear();
    for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext())
        m_unstamped.push_back(c);
    m_lastStamp = 0;
    for (size_t i = m_unstamped.size(); i-- > 0;)
        SetStamp(m_unstamped[i], ++m_lastStamp);
    for (TouchingContact& t : m_touching)
        t.stamp = StampOf(t.contact);
}

void PhysicsWorld::AddTouching(b2Contact* contact) {
    if (StampOf(contact) == 0) StampNew();
    const uint32_t stamp = StampOf(contact);
    auto at = std::lower_bound(m_touching.begin(), m_touching.end(), stamp,
                               [](const TouchingContact& t, uint32_t s) { return t.stamp > s; });
    m_touching.insert(at, {stamp, contact});
}

void PhysicsWorld::RemoveTouching(b2Contact* contact) {
    const uint32_t stamp = StampOf(contact);
    auto at = std::lower_bound(m_touching.begin(), m_touching.end(), stamp,
                               [](const TouchingContact& t, uint32_t s) { return t.stamp > s; });
    if (at != m_touching.end() && at->contact == contact) m_touching.erase(at);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    if (ConcernsStays(contact)) AddTouching(contact);
    m_begun.push_back(contact);
    PushContact(contact, EventKind::CollisionEnter);
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    if (ConcernsStays(contact)) RemoveTouching(contact);
    PushContact(contact, EventKind::CollisionExit);
}

void PhysicsWorld::ReadListeners(Collider2D& c, bool stays) {
    const uint8_t found = ContactListeners(c.gameObject(), c.transform());
    c.m_native->listeners = found & ~kStayBits;
    if (!stays) return;
    c.m_stayListeners = found & kStayBits;
    m_anyStay |= c.m_stayListeners;
}

void PhysicsWorld::RefreshListeners(bool stays) {
    // Who listens (the transform is a component that overrides no handler): worked out again only when components
    // with a contact handler came or went. A collider entering the world reads its own on the way in.
    const uint64_t version = WorldInternals::moments(world).componentVersion(&ListensToContacts);
    if (stays ? version == m_stayVersion : version == m_eventVersion) return;
    m_eventVersion = version;
    if (!stays) {
        for (Collider2D* c : colliders)
            ReadListeners(*c, false);
        return;
    }
    m_stayVersion = version;
    m_anyStay = 0;
    for (Collider2D* c : colliders) {
        ReadListeners(*c, true);
        for (b2Fixture* f : c->m_native->fixtures)
            f->GetUserData().pointer = FixtureData(*c, c->m_stayListeners);
    }
    m_touching.clear();
    if (b2Contact* head = b2.GetContactList(); head && StampOf(head) == 0) StampNew();
    for (b2Contact* contact = b2.GetContactList(); contact; contact = contact->GetNext())
        if (contact->IsTouching() && ConcernsStays(contact)) m_touching.push_back({StampOf(contact), contact});
}

bool PhysicsWorld::ListensTo(const Collider2D& self, EventKind kind) {
    // A collider that has left the world still hears the exits of its last contacts; its object is read at once.
    if (self.m_physics != this) return (ContactListeners(self.gameObject(), self.transform()) & ListenerBit(kind)) != 0;
    RefreshListeners(false);
    return (self.m_native->listeners & ListenerBit(kind)) != 0;
}

void PhysicsWorld::CollectStays() {
    m_stays.clear();
    RefreshListeners(true);
    // Only touching contacts with a fixture whose object has a stay handler can report one.
    if (!m_anyStay || m_touching.empty()) return;
    std::sort(m_begun.begin(), m_begun.end()); // a lookup only; it decides no order
    for (const TouchingContact& t : m_touching) {
        b2Contact* c = t.contact;
        if (!c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        const uint8_t wanted = fa->IsSensor() || fb->IsSensor() ? kTriggerStay : kCollisionStay;
        if (!((StayListenersOf(fa) | StayListenersOf(fb)) & wanted) || !ColliderOf(fa) || !ColliderOf(fb)) continue;
        if (!fa->GetBody()->IsAwake() && !fb->GetBody()->IsAwake()) continue;
        if (std::binary_search(m_begun.begin(), m_begun.end(), c)) continue;
        PushContact(c, EventKind::CollisionStay);
    }
}

bool PhysicsWorld::InSimulation(const Collider2D& c) const {
    return c.isActiveAndEnabled() && !c.m_native->fixtures.empty() && c.m_native->body && c.m_native->body->IsEnabled();
}

void PhysicsWorld::Dispatch() {
    if (m_dispatching) return;
    m_dispatching = true;
    // Handlers may add events (an object destroyed or deactivated ends its contacts): they are delivered too.
    for (size_t i = 0; i < m_events.size(); ++i) {
        ContactEvent e = m_events[i];
        // Nobody had a handler for it, and no component with one has come or gone since.
        if (e.unheard && WorldInternals::moments(world).componentVersion(&ListensToContacts) == m_stepVersion) continue;
        DispatchEvent(e, Resolve<Collider2D>(e.a));
    }
    m_events.clear();
    for (size_t i = 0; i < m_stays.size(); ++i) {
        const ContactEvent e = m_stays[i];
        auto* a = Resolve<Collider2D>(e.a);
        auto* b = Resolve<Collider2D>(e.b);
        if (!a || !b || !InSimulation(*a) || !InSimulation(*b)) continue;
        DispatchEvent(e, a);
    }
    m_stays.clear();
    // Exits raised by the stay handlers wait for the next step.
    m_dispatching = false;
}

void PhysicsWorld::DispatchEvent(const ContactEvent& e, Collider2D* a) {
    const bool trigger =
        e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerStay || e.kind == EventKind::TriggerExit;
    // The second side is looked up after the first side's handlers, which may have destroyed either.
    if (trigger) {
        DeliverTrigger(a, e.b, e.kind);
        DeliverTrigger(Resolve<Collider2D>(e.b), e.a, e.kind);
        return;
    }
    DeliverCollision(a, e.b, e, true);
    DeliverCollision(Resolve<Collider2D>(e.b), e.a, e, false);
}

bool PhysicsWorld::Hears(Collider2D& self, EventKind kind) {
    const bool stay = kind == EventKind::CollisionStay || kind == EventKind::TriggerStay;
    if (stay ? !(self.m_stayListeners & (kind == EventKind::TriggerStay ? kTriggerStay : kCollisionStay))
             : !ListensTo(self, kind))
        return false;
    if (!self.gameObject().activeInHierarchy()) return false;
    m_receivers.clear();
    const auto& comps = self.gameObject().components();
    for (size_t i = 1; i < comps.size(); ++i)
        m_receivers.push_back(comps[i]->handle());
    return true;
}

void PhysicsWorld::DeliverTrigger(Collider2D* self, const ObjectHandle& otherHandle, EventKind kind) {
    if (!self || !Resolve<Collider2D>(otherHandle) || !Hears(*self, kind)) return;
    const char* name = kind == EventKind::TriggerEnter  ? "OnTriggerEnter2D"
                       : kind == EventKind::TriggerStay ? "OnTriggerStay2D"
                                                        : "OnTriggerExit2D";
    for (size_t i = 0; i < m_receivers.size(); ++i) {
        auto* c = Resolve<Component>(m_receivers[i]);
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* other = Resolve<Collider2D>(otherHandle);
        if (!other) break;
        try {
            if (kind == EventKind::TriggerEnter)
                c->OnTriggerEnter2D(*other);
            else if (kind == EventKind::TriggerStay)
                c->OnTriggerStay2D(*other);
            else
                c->OnTriggerExit2D(*other);
        } catch (...) {
            world.ReportFault(c, name, std::current_exception());
        }
    }
}

void PhysicsWorld::DeliverCollision(Collider2D* self, const ObjectHandle& otherHandle, const ContactEvent& e,
                                    bool selfIsA) {
    if (!self) return;
    auto* other = Resolve<Collider2D>(otherHandle);
    if (!other || !Hears(*self, e.kind)) return;
    Collision2D collision;
    collision.m_collider = Ref<Collider2D>(other);
    collision.m_otherCollider = Ref<Collider2D>(self);
    collision.m_rigidbody = Ref<Rigidbody2D>(other->m_attached);
    collision.m_otherRigidbody = Ref<Rigidbody2D>(self->m_attached);
    collision.m_relativeVelocity = selfIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    collision.m_contactCount = e.count;
    const Vector2 n = selfIsA ? -e.normal : e.normal;
    for (int i = 0; i < e.count; ++i)
        collision.m_contacts[i] = {e.points[i], n};
    const char* name = e.kind == EventKind::CollisionEnter  ? "OnCollisionEnter2D"
                       : e.kind == EventKind::CollisionStay ? "OnCollisionStay2D"
                                                            : "OnCollisionExit2D";
    for (size_t i = 0; i < m_receivers.size(); ++i) {
        auto* c = Resolve<Component>(m_receivers[i]);
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            if (e.kind == EventKind::CollisionEnter)
                c->OnCollisionEnter2D(collision);
            else if (e.kind == EventKind::CollisionStay)
                c->OnCollisionStay2D(collision);
            else
                c->OnCollisionExit2D(collision);
        } catch (...) {
            world.ReportFault(c, name, std::current_exception());
        }
    }
}

PhysicsModule::Stats PhysicsWorld::Stats() const {
    PhysicsModule::Stats s;
    s.bodies = static_cast<int>(activeBodies.size());
    for (const ActiveBody& active : activeBodies)
        if (active.body->IsAwake()) ++s.awakeBodies;
    for (Collider2D* c : colliders)
        if (!c->m_native->fixtures.empty()) ++s.colliders;
    for (const b2Contact* c = b2.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++s.contacts;
    return s;
}

} // namespace platform
