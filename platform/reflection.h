#pragma once
// Reflection: the world's registry of component and record types, their fields (loaded from scene values and read
// back) and their message methods (invoked by name with one Arg).
//
//   reg.type<CSprite>("marlint.UI.CSprite")
//       .base<CBaseGraphic>()
//       .field("m_Misc", &CSprite::m_Misc)
//       .method<&CSprite::UpdateResource>("UpdateResource");

#include "platform/arg.h"
#include "platform/object.h"
#include "platform/value.h"

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

/// The parameter a message method takes.
enum class ParamKind { None, Text, Object, Int, Float, Bool, Vector, Any };

/// Thrown by a send whose argument fits no method of that name.
class SendMessageFault : public std::runtime_error {
public:
    explicit SendMessageFault(const std::string& what) : std::runtime_error(what) {}
};

struct FieldInfo {
    std::string name;
    /// Loads the field of `self` (a pointer to the declaring type) from a scene value.
    std::function<void(void* self, const Json& value, LoadContext& ctx)> load;
    /// Reads the field of `self` back as a scene value.
    std::function<Json(const void* self, SaveContext& ctx)> save;
    /// Copies the field of `source` into `target` (both pointers to the declaring type), as a save and load would.
    std::function<void(void* target, const void* source, CopyContext& ctx)> copy;
};

/// One registered message method. A call goes through a plain function (no std::function): `call` is the typed
/// caller made at registration, which calls the member function it was made for directly.
struct MethodInfo {
    MethodId id = 0;
    ParamKind param = ParamKind::None;
    /// The method's name, for the faults a call raises.
    std::string name;
    using Caller = void (*)(const MethodInfo& self, Component* receiver, const Arg& arg);
    Caller call = nullptr;

    void invoke(Component* receiver, const Arg& arg) const { call(*this, receiver, arg); }
};

class TypeRegistry;

class TypeInfo {
public:
    /// The full dotted name that scene files use ("marlint.UI.CSprite", "CPin").
    const std::string& name() const noexcept { return m_name; }
    std::type_index cppType() const noexcept { return m_cpp; }
    const TypeInfo* base() const;
    bool isComponent() const noexcept { return m_isComponent; }
    bool isRecord() const noexcept { return !m_isComponent; }
    bool canCreate() const noexcept { return static_cast<bool>(m_createComponent); }
    /// Whether this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;
    /// Execution slot within a moment; lower runs earlier, 0 by default.
    int order() const noexcept { return m_order; }
    uint32_t moments() const noexcept { return m_moments; }

    /// Own fields in registration order.
    const std::vector<FieldInfo>& fields() const noexcept { return m_fields; }
    /// Finds a field here or in a base; `declaring` receives the type that declares it.
    const FieldInfo* FindField(std::string_view name, const TypeInfo** declaring = nullptr) const;
    /// Every field of this type and its bases, bases first.
    std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;

    /// The methods registered under `id` by this type or a base (the most derived registration of each parameter
    /// kind wins), or nullptr.
    const std::vector<const MethodInfo*>* FindMethods(MethodId id) const;

    std::unique_ptr<Component> CreateComponent() const { return m_createComponent(); }
    /// `component` as a pointer to this type, for field access.
    void* FromComponent(Component* component) const { return m_fromComponent(component); }
    const void* FromComponent(const Component* component) const {
        return m_fromComponent(const_cast<Component*>(component));
    }
    /// Converts a pointer to this record type to a pointer to its base record type.
    void* ToBase(void* self) const { return m_toBase ? m_toBase(self) : self; }

private:
    template <class T> friend class TypeBuilder;
    friend class TypeRegistry;

    TypeRegistry* m_registry = nullptr;
    std::string m_name;
    std::type_index m_cpp = typeid(void);
    std::optional<std::type_index> m_base;
    mutable const TypeInfo* m_baseInfo = nullptr;
    bool m_isComponent = false;
    bool m_declared = false; // registered by name (not only seen as a base)
    int m_order = 0;
    uint32_t m_moments = 0;
    std::function<std::unique_ptr<Component>()> m_createComponent;
    void* (*m_fromComponent)(Component*) = nullptr;
    void* (*m_toBase)(void*) = nullptr;
    std::vector<FieldInfo> m_fields;
    std::unordered_map<MethodId, std::vector<MethodInfo>> m_methods;
    /// Per method id: the resolved overloads (index = id); resolved on first use, so a send is one index.
    struct ResolvedMethods {
        bool resolved = false;
        std::vector<const MethodInfo*> overloads;
    };
    mutable std::vector<ResolvedMethods> m_methodCache;
    mutable uint64_t m_cacheGeneration = 0;
};

/// Which engine moments a component type overrides.
template <class T> constexpr uint32_t MomentsOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kMomentFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kMomentUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kMomentLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnPreRender), void (Component::*)()>) m |= kMomentPreRender;
    if constexpr (!std::is_same_v<decltype(&T::OnPostRender), void (Component::*)()>) m |= kMomentPostRender;
    if constexpr (!std::is_same_v<decltype(&T::OnRenderObject), void (Component::*)()>) m |= kMomentRenderObject;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kMomentGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) m |= kMomentFocus;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= kMomentPause;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) m |= kMomentQuit;
    return m;
}

namespace detail {
template <class P> struct ParamTraits {
    using D = std::remove_cvref_t<P>;
    static constexpr ParamKind kind = [] {
        if constexpr (std::is_same_v<D, Arg>) return ParamKind::Any;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                           std::is_same_v<D, const char*>)
            return ParamKind::Text;
        else if constexpr (std::is_same_v<D, bool>) return ParamKind::Bool;
        else if constexpr (std::is_integral_v<D>) return ParamKind::Int;
        else if constexpr (std::is_floating_point_v<D>) return ParamKind::Float;
        else if constexpr (std::is_same_v<D, Vector3> || std::is_same_v<D, Vector2>) return ParamKind::Vector;
        else if constexpr (IsRef<D>::value) return ParamKind::Object;
        else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>)
            return ParamKind::Object;
        else return ParamKind::None;
    }();
    static_assert(kind != ParamKind::None, "a message method's parameter must be a text, an object reference, a "
                                           "number, a bool, a vector or an Arg");

    static D Convert(const Arg& arg, std::string_view method) {
        if constexpr (kind == ParamKind::Any) return arg;
        else if constexpr (kind == ParamKind::Text) {
            if (arg.empty()) return D{};
            if constexpr (std::is_same_v<D, const char*>) return arg.text().c_str();
            else return D(arg.text());
        } else if constexpr (kind == ParamKind::Bool) return arg.boolValue();
        else if constexpr (kind == ParamKind::Int) return static_cast<D>(arg.intValue());
        else if constexpr (kind == ParamKind::Float) return static_cast<D>(arg.floatValue());
        else if constexpr (kind == ParamKind::Vector) {
            if constexpr (std::is_same_v<D, Vector2>) return Vector2(arg.vector().x, arg.vector().y);
            else return arg.vector();
        } else if constexpr (IsRef<D>::value) {
            using Target = typename IsRef<D>::type;
            if (arg.empty()) return D{};
            Object* o = arg.object().get();
            if (!o) return D{};
            auto* t = dynamic_cast<Target*>(o);
            if (!t) throw SendMessageFault(std::string(method) + ": the object sent is not of the expected type");
            return D(t);
        } else {
            using Target = std::remove_pointer_t<D>;
            if (arg.empty()) return nullptr;
            Object* o = arg.object().get();
            if (!o) return nullptr;
            auto* t = dynamic_cast<Target*>(o);
            if (!t) throw SendMessageFault(std::string(method) + ": the object sent is not of the expected type");
            return t;
        }
    }
};

/// The parameters and class of a member function type.
template <class... P> struct MemberParams {};
template <class F> struct MemberFunction {
    static constexpr bool valid = false;
};
template <class C, class R, class... P> struct MemberFunction<R (C::*)(P...)> {
    static constexpr bool valid = true;
    using Class = C;
    using Params = MemberParams<P...>;
};
template <class C, class R, class... P>
struct MemberFunction<R (C::*)(P...) const> : MemberFunction<R (C::*)(P...)> {};
template <class C, class R, class... P>
struct MemberFunction<R (C::*)(P...) noexcept> : MemberFunction<R (C::*)(P...)> {};
template <class C, class R, class... P>
struct MemberFunction<R (C::*)(P...) const noexcept> : MemberFunction<R (C::*)(P...)> {};

template <size_t N> inline uint64_t LoadBytes(const char* p) noexcept {
    if constexpr (N == 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    } else if constexpr (N == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
}

/// Equal texts of `size` bytes, compared a word at a time (method names are short; no library call). The last
/// word overlaps the one before it, so no byte is read past either text.
inline bool SameText(const char* a, const char* b, size_t size) noexcept {
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8)
            if (LoadBytes<8>(a + i) != LoadBytes<8>(b + i)) return false;
        return LoadBytes<8>(a + size - 8) == LoadBytes<8>(b + size - 8);
    }
    if (size >= 4)
        return ((LoadBytes<4>(a) ^ LoadBytes<4>(b)) | (LoadBytes<4>(a + size - 4) ^ LoadBytes<4>(b + size - 4))) == 0;
    if (size >= 2)
        return ((LoadBytes<2>(a) ^ LoadBytes<2>(b)) | (LoadBytes<2>(a + size - 2) ^ LoadBytes<2>(b + size - 2))) == 0;
    return size == 0 || a[0] == b[0];
}

} // namespace detail

template <class T> class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : m_registry(registry), m_info(info) {}

    /// Declares the base type; its fields and methods are inherited.
    template <class B> TypeBuilder& base();
    /// A field that scene files set by this name.
    template <class C, class M> TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
        static_assert(Codec<M>::supported, "no scene codec for this field type");
        m_info.m_fields.push_back(FieldInfo{
            std::move(name),
            [member](void* self, const Json& value, LoadContext& ctx) {
                Codec<M>::Load(static_cast<T*>(self)->*member, value, ctx);
            },
            [member](const void* self, SaveContext& ctx) {
                return Codec<M>::Save(static_cast<const T*>(self)->*member, ctx);
            },
            [member](void* target, const void* source, CopyContext& ctx) {
                CopyValue(static_cast<T*>(target)->*member, static_cast<const T*>(source)->*member, ctx);
            }});
        return *this;
    }
    /// A field read and written through accessors.
    template <class V>
    TypeBuilder& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        m_info.m_fields.push_back(FieldInfo{std::move(name),
                                            [get, set](void* self, const Json& value, LoadContext& ctx) {
                                                V v = get(*static_cast<T*>(self));
                                                Codec<V>::Load(v, value, ctx);
                                                set(*static_cast<T*>(self), std::move(v));
                                            },
                                            [get](const void* self, SaveContext& ctx) {
                                                return Codec<V>::Save(get(*static_cast<const T*>(self)), ctx);
                                            },
                                            [get, set](void* target, const void* source, CopyContext& ctx) {
                                                V v = get(*static_cast<T*>(target));
                                                CopyValue(v, get(*static_cast<const T*>(source)), ctx);
                                                set(*static_cast<T*>(target), std::move(v));
                                            }});
        return *this;
    }
    /// A method reachable by name (send by name, message lists, timed calls).
    /// `.method<&C::F>("F")`; an overloaded member is named with its type:
    /// `.method<static_cast<void (C::*)(float)>(&C::F)>("F")`.
    template <auto F> TypeBuilder& method(std::string_view name);
    /// Runs earlier (negative) or later (positive) than other components within each moment.
    TypeBuilder& order(int slot) {
        m_info.m_order = slot;
        return *this;
    }

private:
    template <auto F, class... P> void addMethod(std::string_view name, detail::MemberParams<P...>);
    TypeRegistry& m_registry;
    TypeInfo& m_info;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers (or completes) a component type under its full name.
    template <class T> TypeBuilder<T> type(std::string fullName);
    /// Registers a record type (a plain struct held by value or shared) under its full name.
    template <class T> TypeBuilder<T> record(std::string fullName);

    const TypeInfo* Find(std::string_view fullName) const;
    const TypeInfo* Find(std::type_index type) const;
    /// The type of T, registering it under its C++ name when nothing registered it yet.
    template <class T> const TypeInfo& Get();

    /// Interns a method name.
    MethodId Intern(std::string_view name);
    /// The id of a name already interned, or nullopt (then no type has such a method).
    std::optional<MethodId> FindMethodId(std::string_view name) const {
        const MethodId id = KnownMethodId(name);
        return id ? std::optional<MethodId>(id) : std::nullopt;
    }
    /// The id of a name already interned, or 0 (no type has such a method). A name sent again from where it lay
    /// before is found without hashing its text.
    MethodId KnownMethodId(std::string_view name) const {
        const NameSlot& slot = m_nameSlots[SlotOf(name)];
        if (slot.data == name.data() && slot.size == name.size() &&
            detail::SameText(slot.text, name.data(), name.size()))
            return slot.id;
        return LookUpMethodId(name);
    }
    const std::string& MethodName(MethodId id) const { return m_methodNames.at(id); }
    /// Raised by every registration, in any registry, that can change what a method lookup finds: one value for the
    /// whole process, so that a check of it needs no registry at hand.
    static uint64_t generation() noexcept { return s_generation.load(std::memory_order_relaxed); }

    /// Every type registered by name, in registration order.
    std::vector<const TypeInfo*> Types() const;

private:
    template <class T> friend class TypeBuilder;
    friend class TypeInfo;
    template <class T> TypeInfo& entry(bool declare);
    std::deque<TypeInfo> m_types;
    std::unordered_map<std::type_index, TypeInfo*> m_byCpp;
    std::unordered_map<std::string, TypeInfo*> m_byName;
    std::unordered_map<std::string, MethodId> m_methodIds;
    std::deque<std::string> m_methodNames{""}; // a deque: slots keep pointers to the texts
    /// Names looked up by FindMethodId, by where their text lies: a send from a fixed name (a literal, a field of a
    /// message list) finds its id without hashing the text; the text is still compared.
    struct NameSlot {
        const char* data = nullptr;
        size_t size = 0;
        const char* text = nullptr; // the interned name's own text
        MethodId id = 0;
    };
    mutable std::array<NameSlot, 256> m_nameSlots{};
    static size_t SlotOf(std::string_view name) noexcept {
        const auto where = reinterpret_cast<uintptr_t>(name.data());
        return ((where >> 3) ^ (where >> 11) ^ name.size()) & 255;
    }
    MethodId LookUpMethodId(std::string_view name) const;
    static void Changed() noexcept { s_generation.fetch_add(1, std::memory_order_relaxed); }
    /// See generation(); never 0.
    static inline std::atomic<uint64_t> s_generation{1};
};

std::string DemangledName(const std::type_info& type);

// ---------------------------------------------------------------------------------------------------------------

template <class T> TypeInfo& TypeRegistry::entry(bool declare) {
    auto it = m_byCpp.find(typeid(T));
    TypeInfo* info;
    if (it != m_byCpp.end()) {
        info = it->second;
    } else {
        info = &m_types.emplace_back();
        info->m_registry = this;
        info->m_cpp = typeid(T);
        info->m_name = DemangledName(typeid(T));
        m_byCpp.emplace(typeid(T), info);
        if constexpr (std::is_base_of_v<Component, T>) {
            info->m_isComponent = true;
            info->m_fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            info->m_moments = MomentsOf<T>();
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->m_createComponent = [] { return std::unique_ptr<Component>(new T()); };
        }
    }
    if (declare) info->m_declared = true;
    return *info;
}

template <class T> TypeBuilder<T> TypeRegistry::type(std::string fullName) {
    static_assert(std::is_base_of_v<Component, T>, "type<T>() registers components; use record<T>() for records");
    TypeInfo& info = entry<T>(true);
    if (info.m_name != fullName) {
        m_byName.erase(info.m_name);
        info.m_name = fullName;
    }
    m_byName[fullName] = &info;
    return TypeBuilder<T>(*this, info);
}

template <class T> TypeBuilder<T> TypeRegistry::record(std::string fullName) {
    static_assert(!std::is_base_of_v<Component, T>, "records are plain structs");
    TypeInfo& info = entry<T>(true);
    if (info.m_name != fullName) {
        m_byName.erase(info.m_name);
        info.m_name = fullName;
    }
    m_byName[fullName] = &info;
    return TypeBuilder<T>(*this, info);
}

template <class T> const TypeInfo& TypeRegistry::Get() { return entry<T>(false); }

template <class T> template <class B> TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base");
    m_registry.template entry<B>(false);
    m_info.m_base = std::type_index(typeid(B));
    m_info.m_baseInfo = nullptr;
    TypeRegistry::Changed();
    if constexpr (!std::is_base_of_v<Component, T>)
        m_info.m_toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
}

template <class T>
template <auto F, class... P>
void TypeBuilder<T>::addMethod(std::string_view name, detail::MemberParams<P...>) {
    static_assert(std::is_base_of_v<Component, T>, "only components receive messages");
    static_assert(sizeof...(P) <= 1, "a message method takes no parameter or one");
    MethodInfo info;
    info.id = m_registry.Intern(name);
    info.name = std::string(name);
    if constexpr (sizeof...(P) == 0) info.param = ParamKind::None;
    else info.param = detail::ParamTraits<P...>::kind;
    info.call = [](const MethodInfo& self, Component* receiver, const Arg& arg) {
        if constexpr (sizeof...(P) == 0) {
            static_cast<void>(self);
            static_cast<void>(arg);
            static_cast<void>((static_cast<T*>(receiver)->*F)());
        } else {
            static_cast<void>((static_cast<T*>(receiver)->*F)(detail::ParamTraits<P...>::Convert(arg, self.name)));
        }
    };
    TypeRegistry::Changed();
    auto& overloads = m_info.m_methods[info.id];
    for (auto& existing : overloads)
        if (existing.param == info.param) {
            existing = std::move(info);
            return;
        }
    overloads.push_back(std::move(info));
}

template <class T> template <auto F> TypeBuilder<T>& TypeBuilder<T>::method(std::string_view name) {
    using Member = detail::MemberFunction<decltype(F)>;
    static_assert(Member::valid, "a message method is a member function");
    static_assert(std::is_base_of_v<typename Member::Class, T>, "the method must belong to the type or a base");
    addMethod<F>(name, typename Member::Params{});
    return *this;
}

/// Registers the platform's own component and record types.
void RegisterPlatformTypes(TypeRegistry& registry);

} // namespace platform

namespace platform {
template <class T> template <class C> Object* Codec<Ref<T>>::PickComponent(GameObject& go) {
    return go.GetComponent<C>();
}
template <class T> std::string Codec<Ref<T>>::ExpectedName(LoadContext& ctx) {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) return "a scene object";
    else {
        const TypeInfo* info = ctx.types().Find(typeid(T));
        return info ? info->name() : DemangledName(typeid(T));
    }
}
} // namespace platform
