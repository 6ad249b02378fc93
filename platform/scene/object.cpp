/*
 * Carries out what game code asks of objects, components and transforms: lifetime requests, timed
 * calls and coroutines are passed on to the object's World, while the transform maths is done
 * here. A transform stores position, rotation and scale relative to its parent and derives world
 * values on demand. Setters write the local fields and then call markDirty, which flags the
 * subtree; localToWorldMatrix rebuilds a flagged matrix on the next read. Code that writes a local
 * field directly must do the same, or cached matrices go stale.
 */
#include "platform/scene/scene_internal.h"

#include <stdexcept>

namespace platform {

// --- Object ---------------------------------------------------------------------------------------------------------

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) object->world().Destroy(object, delaySeconds);
}
void Object::DestroyImmediate(Object* object) {
    if (object) object->world().DestroyImmediate(object);
}
// Accepts either an object or one of its components; for a component the request applies to the
// GameObject that owns it. Null and other kinds of Object are ignored.
void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) go->world().DontDestroyOnLoad(*go);
    else if (auto* c = dynamic_cast<Component*>(object)) c->world().DontDestroyOnLoad(c->gameObject());
}

// --- Component and Behaviour ----------------------------------------------------------------------------------------

bool Component::isActiveAndEnabled() const noexcept {
    return m_gameObject->activeInHierarchy() && isEnabledSelf();
}

void Component::SendMessage(std::string_view method, const Arg& arg) const { m_gameObject->SendMessage(method, arg); }

void Behaviour::setEnabled(bool value) { world().SetEnabled(*this, value); }

void Behaviour::Invoke(std::string_view method, float delaySeconds) { world().Invoke(*this, method, delaySeconds, -1); }
void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    world().Invoke(*this, method, delaySeconds, repeatSeconds);
}
void Behaviour::CancelInvoke() { world().CancelInvoke(*this, std::nullopt); }
// A name without a method id cancels nothing; the overload without a name passes nullopt instead
// of an id.
void Behaviour::CancelInvoke(std::string_view method) {
    if (auto id = world().types().FindMethodId(method)) world().CancelInvoke(*this, *id);
}
bool Behaviour::IsInvoking() const { return world().IsInvoking(*this, std::nullopt); }
bool Behaviour::IsInvoking(std::string_view method) const {
    auto id = world().types().FindMethodId(method);
    return id && world().IsInvoking(*this, *id);
}
RoutineId Behaviour::StartCoroutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Behaviour::StopAllCoroutines() { world().StopRoutines(*this); }

// --- GameObject -----------------------------------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name) { return World::Current().CreateGameObject(std::move(name)); }

void GameObject::SetActive(bool value) { world().SetActive(*this, value); }

bool GameObject::isTemplate() const noexcept { return m_scene && m_scene->m_templates; }

// Prepends one ancestor at a time, so Wheel under Car under Root grows from Wheel to Car/Wheel to
// Root/Car/Wheel.
std::string GameObject::path() const {
    std::string out = name;
    for (Transform* t = m_transform->parent(); t; t = t->parent()) out = t->gameObject().name + "/" + out;
    return out;
}

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

Component* GameObject::AddComponent(const TypeInfo& type) { return world().AddComponent(*this, type); }

// Returns the first live match in list order, counting types derived from the requested one. Dead
// components must be skipped because DestroyTreeNow marks them dead without taking them out of
// this list.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (Component* c : m_components)
        if (!c->isDead() && c->type().IsA(type)) return c;
    return nullptr;
}

// --- Transform ------------------------------------------------------------------------------------------------------

void Transform::markDirty() {
    uint64_t stamp = world().NextTransformStamp();
    markDirtyWith(stamp);
}

// Goes down even through children that are already dirty, because their stamp and hasChanged must
// still be updated. The whole subtree shares one stamp.
void Transform::markDirtyWith(uint64_t stamp) {
    m_worldDirty = true;
    m_changeStamp = stamp;
    hasChanged = true;
    if (m_children)
        for (Transform* c : *m_children)
            c->markDirtyWith(stamp);
}

// Recomputes only when dirty, first asking the parent, which may do the same up to the root. This
// relies on dirtying having reached all descendants: a clean transform can then return its cached
// matrix without checking its ancestors.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_localToWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_localToWorld;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Transform::setLocalPosition(const Vector3& p) {
    m_localPosition = p;
    markDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    m_localRotation = Quaternion::Normalize(q);
    markDirty();
}
Vector3 Transform::localEulerAngles() const { return m_localRotation.eulerAngles(); }
void Transform::setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(Quaternion::Euler(degrees)); }
void Transform::setLocalScale(const Vector3& s) {
    m_localScale = s;
    markDirty();
}

Vector3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    return localToWorldMatrix().GetPosition();
}
// Stores the point in the parent's space: under an unrotated, unscaled parent at (10, 0, 0), a
// world position of (12, 0, 0) is kept as (2, 0, 0).
void Transform::setPosition(const Vector3& p) {
    m_localPosition = m_parent ? m_parent->localToWorldMatrix().inverse().MultiplyPoint3x4(p) : p;
    markDirty();
}
// Combines the local rotations up the chain, each parent multiplied on the left, instead of
// reading the matrix, so scale plays no part.
Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (Transform* t = m_parent; t; t = t->m_parent) q = t->m_localRotation * q;
    return q;
}
// Cancels the parent's world rotation on the left, so that parent times local gives q again: under
// a parent turned 90 degrees about y, a world turn of 120 about y is stored as 30.
void Transform::setRotation(const Quaternion& q) {
    m_localRotation = Quaternion::Normalize(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
    markDirty();
}
Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::setEulerAngles(const Vector3& degrees) { setRotation(Quaternion::Euler(degrees)); }
// Multiplies the scales component by component and ignores rotation between the levels, so under a
// rotated, unevenly scaled parent it can differ from the scale in the matrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* t = m_parent; t; t = t->m_parent) s = Vector3::Scale(s, t->m_localScale);
    return s;
}
// Does the work of both setters with a single markDirty, so the subtree is walked once and gets
// one stamp.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_localPosition = m_parent ? m_parent->localToWorldMatrix().inverse().MultiplyPoint3x4(p) : p;
    m_localRotation = Quaternion::Normalize(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
    markDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return localToWorldMatrix().inverse().MultiplyPoint3x4(p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return localToWorldMatrix().inverse().MultiplyVector(v);
}
Vector3 Transform::right() const { return rotation() * Vector3::right(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }

// A local offset is turned by the world rotation but not scaled: with a turn of 90 degrees about
// y, (0, 0, 1) moves the transform by (1, 0, 0) in world space.
void Transform::Translate(const Vector3& offset, bool local) {
    if (local) setPosition(position() + TransformDirection(offset));
    else setPosition(position() + offset);
}

// The order of the product decides the axes: multiplying on the right turns about the transform's
// own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, bool local) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (local) setLocalRotation(m_localRotation * q);
    else setRotation(q * rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    world().SetParent(*this, parent, worldPositionStays);
}

Transform* Transform::root() const noexcept {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

namespace {
// Lets children() return a reference for a transform that has no list yet; childList allocates one
// on first use.
const std::vector<Transform*> g_noChildren;
} // namespace

const std::vector<Transform*>& Transform::children() const noexcept { return m_children ? *m_children : g_noChildren; }

std::vector<Transform*>& Transform::childList() {
    if (!m_children) m_children = std::make_unique<std::vector<Transform*>>();
    return *m_children;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("child index " + std::to_string(index) + " of " + gameObject().path() + " is out of "
                                "range (" + std::to_string(childCount()) + " children)");
    return (*m_children)[static_cast<size_t>(index)];
}

// Gives 0 also when there is no scene or the transform is not found, so 0 alone does not prove
// first place.
int Transform::GetSiblingIndex() const noexcept {
    const std::vector<Transform*>* siblings = nullptr;
    if (m_parent) {
        siblings = &m_parent->children();
        for (size_t i = 0; i < siblings->size(); ++i)
            if ((*siblings)[i] == this) return static_cast<int>(i);
        return 0;
    }
    if (Scene* s = gameObject().scene()) {
        const auto& roots = s->rootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == &gameObject()) return static_cast<int>(i);
    }
    return 0;
}

// The index counts positions after this transform has been taken out: in A, B, C, moving A to 1
// gives B, A, C, and an index above 2 is clamped to 2, the end. The erase relies on the transform
// being listed under its parent or among its scene's roots.
void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*> rootsAsTransforms;
    if (m_parent) {
        auto& siblings = m_parent->childList();
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        index = std::clamp(index, 0, static_cast<int>(siblings.size()));
        siblings.insert(siblings.begin() + index, this);
    } else if (Scene* s = gameObject().scene()) {
        auto& roots = const_cast<std::vector<GameObject*>&>(s->rootObjects());
        roots.erase(std::find(roots.begin(), roots.end(), &gameObject()));
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
    }
    world().MarkHierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with a matching name at each level and does not go back to try a later one
// of the same name. An empty path gives this transform itself, and a trailing slash is ignored,
// since A/ leaves an empty rest after A.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children())
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here, and a null ancestor gives false because the walk stops
// before comparing null.
bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // Works on a copy, because detaching a child changes the list that children() refers to.
    auto list = children();
    for (Transform* c : list) c->SetParent(nullptr, true);
}

} // namespace platform
