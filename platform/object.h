#pragma once
// The scene model: objects, scene objects, components and behaviours.

#include "platform/arg.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;
class GameObject;
class Component;
class Transform;
class TypeInfo;
class Scene;
class Collision2D;
class Collider2D;
struct SendEntry;
enum class LoadSceneMode;

/// An interned method name; resolved once when a list is loaded, compared as an integer at send time.
using MethodId = uint32_t;

/// Base of everything the engine owns: scene objects and components.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    int GetInstanceID() const noexcept { return m_instanceId; }
    const ObjectHandle& handle() const noexcept { return m_handle; }
    World& world() const noexcept { return *m_world; }
    /// True once the object has been destroyed (or is being destroyed during the current pass).
    bool isDead() const noexcept { return m_dead; }

    /// Destroys the object at the end of this frame, or after `delaySeconds` of game time; a scene object takes
    /// its components and children with it.
    static void Destroy(Object* object, float delaySeconds = 0);
    /// Destroys the object now; inside a pass the pass skips it and its memory is released after the pass.
    static void DestroyImmediate(Object* object);
    /// Keeps a root scene object (or a component's object) across scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    Object() = default;

private:
    friend class World;
    friend class SceneBuilder;
    friend class ObjectTable;
    friend class MomentRunner;
    World* m_world = nullptr;
    ObjectHandle m_handle;
    int m_instanceId = 0;
    bool m_dead = false;
    bool m_destroyQueued = false;
};

template <class T> Ref<T>::Ref(T* object) {
    if (object) m_handle = static_cast<const Object*>(object)->handle();
}

/// Moments a component type overrides; only those are called per step or frame.
enum Moment : uint32_t {
    kMomentFixedUpdate = 1u << 0,
    kMomentUpdate = 1u << 1,
    kMomentLateUpdate = 1u << 2,
    kMomentPreRender = 1u << 3,
    kMomentPostRender = 1u << 4,
    kMomentRenderObject = 1u << 5,
    kMomentGUI = 1u << 6,
    kMomentFocus = 1u << 7,
    kMomentPause = 1u << 8,
    kMomentQuit = 1u << 9,
    kMomentAll = 0xFFFFFFFFu,
};

/// Base of every component: lives on one scene object and receives the engine's moments.
class Component : public Object {
public:
    GameObject& gameObject() const noexcept { return *m_gameObject; }
    Transform& transform() const noexcept;
    /// The scene object's name.
    const std::string& name() const noexcept;
    const std::string& tag() const noexcept;
    /// This component's registered type.
    const TypeInfo& type() const noexcept { return *m_type; }
    /// Enabled (for behaviours) and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const noexcept;
    /// Whether this component itself is switched on; components without an enabled flag always are.
    bool isEnabledSelf() const noexcept { return m_enabled; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    void SendMessage(std::string_view method) const;
    void SendMessage(std::string_view method, const Arg& arg) const;
    bool CompareTag(std::string_view tag) const noexcept;

    // The engine's moments. Overriding one is enough for the engine to call it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnRenderObject() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    /// Called after every field of a component created from scene data or copied by Instantiate has been set and
    /// its references resolved, before any moment. Platform components rebuild derived state here.
    virtual void OnFieldsLoaded() {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;
    friend class ObjectTable;
    friend class MomentRunner;
    friend class Messenger;
    friend class Behaviour;
    // The flags first: they share the padding at the end of Object.
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_pendingStart = false;
    /// A behaviour's enabled flag, kept here beside the other flags so that it takes no room of its own; true on every
    /// other component.
    bool m_enabled = true;
    GameObject* m_gameObject = nullptr;
    const TypeInfo* m_type = nullptr;
};

/// A component with an enabled flag; carries timed calls and routines.
class Behaviour : public Component {
public:
    bool enabled() const noexcept { return m_enabled; }
    /// Switching runs OnEnable / OnDisable at once while the object is active in the hierarchy.
    void setEnabled(bool value);

    /// Calls the named method of this component (no argument) after `delaySeconds` of game time.
    void Invoke(std::string_view method, float delaySeconds);
    /// Calls the named method after `delaySeconds`, then every `repeatSeconds`.
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    /// Runs the routine at once up to its first wait; it stops when the object leaves the active hierarchy or this
    /// component is destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

protected:
    Behaviour() = default;

private:
    friend class World;
    friend class SceneBuilder;
};

/// Position, rotation and scale of a scene object, its parent and its ordered children.
class Transform final : public Component {
public:
    Vector3 localPosition() const noexcept { return m_localPosition; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const noexcept { return m_localRotation; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& degrees);
    Vector3 localScale() const noexcept { return m_localScale; }
    void setLocalScale(const Vector3& s);

    /// World position.
    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees);
    /// World scale, as well as a rotated, skewed hierarchy allows.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;
    /// Moves by `offset` in world space (or local space when `local`).
    void Translate(const Vector3& offset, bool local = true);
    /// Rotates by Euler angles in degrees, in local space (or world space when not `local`).
    void Rotate(const Vector3& eulerDegrees, bool local = true);

    Transform* parent() const noexcept { return m_parent; }
    /// Reparents; keeps the world position, rotation and scale when `worldPositionStays`.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const noexcept;
    int childCount() const noexcept { return m_children ? static_cast<int>(m_children->size()) : 0; }
    /// The child at `index`; throws std::out_of_range outside [0, childCount).
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const noexcept;
    int GetSiblingIndex() const noexcept;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// The descendant at a "Child/Grandchild" path of names, or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const noexcept;
    void DetachChildren();

    /// Raised whenever this transform's world placement changes, by itself or through a parent; systems compare
    /// it with the value they last saw.
    uint64_t changeStamp() const noexcept { return m_changeStamp; }
    bool hasChanged = true;

private:
    friend class World;
    friend class GameObject;
    friend class SceneBuilder;
    friend class ObjectTable;
    friend GameObject* Instantiate(GameObject&, Transform*, bool);
    void markDirty();
    void markDirtyWith(uint64_t stamp);
    /// The list of children, made at the first child.
    std::vector<Transform*>& childList();

    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale{1, 1, 1};
    mutable bool m_worldDirty = true;
    Transform* m_parent = nullptr;
    /// None until the first child (most objects have none).
    std::unique_ptr<std::vector<Transform*>> m_children;
    mutable Matrix4x4 m_localToWorld = Matrix4x4::identity();
    uint64_t m_changeStamp = 0;
};

/// A scene object: name, active flag, layer, tag, transform and an ordered list of components.
class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    int layer = 0;
    std::string tag;

    /// A new, active root object in the current world's active scene.
    static GameObject* Create(std::string name = "New Game Object");

    Transform& transform() const noexcept { return *m_transform; }
    bool activeSelf() const noexcept { return m_activeSelf; }
    bool activeInHierarchy() const noexcept { return m_activeInHierarchy; }
    /// Runs the enable or disable handlers of the affected components at once.
    void SetActive(bool value);
    bool CompareTag(std::string_view value) const noexcept { return tag == value; }
    Scene* scene() const noexcept { return m_scene; }
    /// Object templates are inert: no moments, not listed by scene queries.
    bool isTemplate() const noexcept;
    /// "Root/Child/Grandchild".
    std::string path() const;

    /// Every component, the transform first.
    const std::vector<Component*>& components() const noexcept { return m_components; }

    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    /// The first component that is a T (or derives from it), or nullptr.
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// Searches this object, then its children depth first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    /// The first component whose registered type is `type` or derives from it.
    Component* GetComponent(const TypeInfo& type) const;

    /// Sends a method by name to every component of this object that registered it (not its children), whether
    /// or not the object is active or the component enabled. No receiver is no error. A mismatched argument or a
    /// fault in the called method reaches the caller as an exception.
    void SendMessage(std::string_view method);
    void SendMessage(std::string_view method, const Arg& arg);
    void SendMessage(MethodId method);
    void SendMessage(MethodId method, const Arg& arg);

private:
    friend class World;
    friend class Transform;
    friend class SceneBuilder;
    friend class ObjectTable;
    friend class MomentRunner;
    friend class Messenger;
    friend GameObject* Instantiate(GameObject&, Transform*, bool);
    friend GameObject* Instantiate(GameObject&, const Vector3&, const Quaternion&, Transform*);
    friend Scene& LoadSceneJson(World&, const nlohmann::ordered_json&, const std::string&, LoadSceneMode);
    GameObject();
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform* m_transform = nullptr;
    std::vector<Component*> m_components;
    /// Raised whenever a component is added, removed, enabled or disabled; sends bound earlier are then bound anew.
    uint32_t m_componentStamp = 0;
    /// Where the moment runner's hierarchy order holds this object (it does only when the entry there is this object).
    uint32_t m_orderIndex = ~0u;
    /// The receivers of each method sent here, bound at its first send (`m_sendCount` of `m_sendCapacity` entries;
    /// none until the first send).
    std::unique_ptr<SendEntry[]> m_sends;
    Scene* m_scene = nullptr;
    uint16_t m_sendCount = 0;
    uint16_t m_sendCapacity = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
};

// ---------------------------------------------------------------------------------------------------------------

namespace detail {
/// `c` as a T, or nullptr: the searches for components by type. A component of exactly T is taken at once; for any
/// other type the answer of dynamic_cast is remembered per component type (a few slots per T, shared by every thread:
/// a slot is one word, the type's address with the answer in its low bit), so that a search over an object's
/// components casts each type once rather than each component at every search.
template <class T> T* ComponentAs(Component* c) noexcept {
    if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
        static_assert(alignof(std::type_info) > 1, "the answer shares the slot with the type's address");
        const std::type_info& type = typeid(*c);
        if (&type == &typeid(T)) return static_cast<T*>(c);
        static std::atomic<uintptr_t> slots[8];
        const auto key = reinterpret_cast<uintptr_t>(&type);
        std::atomic<uintptr_t>& slot = slots[((key >> 4) ^ (key >> 9)) & 7];
        uintptr_t seen = slot.load(std::memory_order_relaxed);
        if ((seen & ~uintptr_t{1}) != key) {
            seen = key | (dynamic_cast<T*>(c) ? 1 : 0);
            slot.store(seen, std::memory_order_relaxed);
        }
        return (seen & 1) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
} // namespace detail

template <class T> T* GameObject::GetComponent() const {
    for (Component* c : m_components)
        if (!c->isDead())
            if (T* t = detail::ComponentAs<T>(c)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : m_components)
        if (!c->isDead())
            if (T* t = detail::ComponentAs<T>(c)) out.push_back(t);
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (Component* c : m_components) {
        if (c->isDead()) continue;
        if (T* t = detail::ComponentAs<T>(c)) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : m_transform->children()) {
        child->gameObject().collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return m_gameObject->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }

inline Transform& Component::transform() const noexcept { return m_gameObject->transform(); }
inline const std::string& Component::name() const noexcept { return m_gameObject->name; }
inline const std::string& Component::tag() const noexcept { return m_gameObject->tag; }
inline bool Component::CompareTag(std::string_view value) const noexcept { return m_gameObject->tag == value; }

} // namespace platform
