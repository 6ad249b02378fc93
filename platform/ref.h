#pragma once
// Weak handles to engine objects: a Ref knows whether its object is still present.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace platform {

class Object;

/// The address of an object in its world's object table: world serial, slot and the slot's generation.
struct ObjectHandle {
    uint32_t world = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

namespace detail {
/// A slot of a world's object table as handles read it: its object (nullptr while the slot is free) and its
/// generation, which changes when the object is destroyed.
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The slots of one world's object table; a world that is gone has none.
struct HandleTable {
    const HandleSlot* slots = nullptr;
    uint32_t size = 0;
};
/// The worlds' slot tables by world serial (serial 0 names no world), kept current by the worlds; main thread only.
extern const HandleTable* g_handleTables;
extern uint32_t g_handleTableCount;
} // namespace detail

/// The object a handle addresses, or nullptr when it was destroyed, its world is gone or the handle is empty.
inline Object* ResolveHandle(const ObjectHandle& handle) noexcept {
    if (handle.world >= detail::g_handleTableCount) return nullptr;
    const detail::HandleTable& table = detail::g_handleTables[handle.world];
    if (handle.slot >= table.size) return nullptr;
    const detail::HandleSlot& slot = table.slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

/// Thrown when an empty or dead reference is dereferenced: the engine's missing-reference fault.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

/// Throws the missing-reference fault for a reference to `type`, naming the type as C++ writes it.
[[noreturn]] void ThrowMissingReference(const std::type_info& type);

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_handle(other.handle()) {}

    /// The object, or nullptr when it is absent (never throws).
    T* get() const noexcept { return static_cast<T*>(ResolveHandle(m_handle)); }
    /// The engine's "present object" test.
    explicit operator bool() const noexcept { return get() != nullptr; }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }

    const ObjectHandle& handle() const noexcept { return m_handle; }
    void reset() noexcept { m_handle = {}; }

    /// Two references are equal when both are absent or both name the same live object.
    friend bool operator==(const Ref& a, const Ref& b) noexcept {
        T* pa = a.get();
        T* pb = b.get();
        return pa == pb;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

    static Ref FromHandle(const ObjectHandle& h) {
        Ref r;
        r.m_handle = h;
        return r;
    }

private:
    T* require() const {
        T* p = get();
        if (!p) ThrowMissingReference(typeid(T));
        return p;
    }
    ObjectHandle m_handle;
};

/// A reference of another type to the same object when it is one, else an empty reference.
template <class T, class U> Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace platform
