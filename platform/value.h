#pragma once
// Scene values: how each field type loads from a scene file's JSON value and reads back.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/ref.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform {

using Json = nlohmann::ordered_json;

class Object;
class GameObject;
class Component;
class World;
class TypeRegistry;
class Asset;

/// A scene value that does not fit its field; the loader adds the file, object, component and field.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

/// A short quoted rendering of a JSON value for error texts.
std::string DescribeJson(const Json& value);

/// A JSON value as compact text cut to `width` characters (the last three "..." when cut). Reads only as much of the
/// value as it shows, so a huge or deeply nested value costs no more than a small one.
template <class J> std::string ShortJsonText(const J& value, size_t width);

/// The deepest nesting of arrays and objects a JSON text may have.
inline constexpr size_t kMaxJsonDepth = 1000;

/// JSON text that does not parse: the message is "<label>:<line>:<column>: malformed JSON: <why>".
class JsonTextError : public std::runtime_error {
public:
    explicit JsonTextError(const std::string& what) : std::runtime_error(what) {}
};

/// Parses JSON text. Every fault of the parser (bad syntax, a number too large for a double, nesting deeper than
/// kMaxJsonDepth) is a JsonTextError naming `label` with the line and column.
template <class J> J ParseJson(std::string_view text, const std::string& label);

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};

/// A reference a field asks for; resolved after the whole tree is built.
struct ReferenceRequest {
    /// Checks that the object found fits the field's type.
    std::function<bool(Object*)> accepts;
    /// Picks the component of the field's type on a referenced object when the value names no component (nullptr
    /// when the field holds a scene object).
    std::function<Object*(GameObject&)> pick;
    std::function<void(Object*)> assign;
    /// The field type's name, for errors.
    std::string expected;
};

/// What a loading value can ask of the loader. The loader keeps the path of the field being loaded for errors.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual TypeRegistry& types() = 0;
    virtual World& world() = 0;
    /// Records a reference ({"ref": ...}, {"template": ...} or a copy's internal reference) to resolve later.
    virtual void Reference(const Json& value, ReferenceRequest request) = 0;
    /// Loads an asset of the kind (".png", ".wav", ...) by its resource path; throws FieldError when missing.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view path, const std::type_info& kind) = 0;

    /// Reports an error at the current field path and goes on.
    virtual void Error(const std::string& message) = 0;
    void PushField(std::string_view name);
    void PushIndex(size_t index);
    void Pop() { m_path.pop_back(); }
    std::string FieldPath() const;

private:
    std::vector<std::string> m_path;
};

/// What reading a value back needs: how to write references and assets.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual TypeRegistry& types() = 0;
    virtual Json SaveReference(const Object* object) = 0;
    virtual Json SaveAsset(const Asset* asset) = 0;
};

/// What copying a value between two objects needs (Instantiate copies each field directly): where a reference
/// into the tree being copied points in the copy.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual TypeRegistry& types() = 0;
    /// The copy's counterpart of an object inside the copied tree; any other object unchanged.
    virtual Object* Remap(Object* original) = 0;
};

/// Copies a field's value as a save and load would, without the scene text: references into the copied tree point
/// into the copy, records copy field by field onto the destination's own defaults, assets are shared. A codec
/// without a Copy of its own copies by assignment.
template <class T> void CopyValue(T& target, const T& source, CopyContext& ctx);

// --- the codecs ---------------------------------------------------------------------------------------------------

/// Records: any plain struct registered with TypeRegistry::record; loaded field by field from a JSON object.
template <class T, class Enable = void> struct Codec {
    static constexpr bool supported =
        std::is_class_v<T> && std::is_default_constructible_v<T> && !std::is_base_of_v<Object, T>;
    static void Load(T& value, const Json& json, LoadContext& ctx);
    static Json Save(const T& value, SaveContext& ctx);
    static void Copy(T& target, const T& source, CopyContext& ctx);
};

/// Loads, saves and copies a registered record given by its C++ type.
void LoadRecord(void* value, std::type_index type, const Json& json, LoadContext& ctx);
Json SaveRecord(const void* value, std::type_index type, SaveContext& ctx);
void CopyRecord(void* target, const void* source, std::type_index type, CopyContext& ctx);

template <class T, class E> void Codec<T, E>::Load(T& value, const Json& json, LoadContext& ctx) {
    LoadRecord(&value, typeid(T), json, ctx);
}
template <class T, class E> Json Codec<T, E>::Save(const T& value, SaveContext& ctx) {
    return SaveRecord(&value, typeid(T), ctx);
}
template <class T, class E> void Codec<T, E>::Copy(T& target, const T& source, CopyContext& ctx) {
    CopyRecord(&target, &source, typeid(T), ctx);
}

template <> struct Codec<bool> {
    static constexpr bool supported = true;
    static void Load(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + DescribeJson(j));
        v = j.get<bool>();
    }
    static Json Save(bool v, SaveContext&) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool supported = true;
    static void Load(T& v, const Json& j, LoadContext&) {
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                throw FieldError("the number " + j.dump() + " is out of range");
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            FromSigned(v, j.get<int64_t>(), j);
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::floor(d) != d || std::abs(d) >= 9.0e15)
                throw FieldError("expected a whole number, got " + j.dump());
            FromSigned(v, static_cast<int64_t>(d), j);
        } else {
            throw FieldError("expected a number, got " + DescribeJson(j));
        }
    }
    static Json Save(T v, SaveContext&) { return v; }

private:
    static void FromSigned(T& v, int64_t s, const Json& j) {
        bool fits;
        if constexpr (std::is_signed_v<T>)
            fits = s >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                   s <= static_cast<int64_t>(std::numeric_limits<T>::max());
        else
            fits = s >= 0 && static_cast<uint64_t>(s) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (!fits) throw FieldError("the number " + j.dump() + " is out of range");
        v = static_cast<T>(s);
    }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool supported = true;
    static void Load(T& v, const Json& j, LoadContext&) {
        if (!j.is_number()) throw FieldError("expected a number, got " + DescribeJson(j));
        const double d = j.get<double>();
        if (d > static_cast<double>(std::numeric_limits<T>::max()) ||
            d < static_cast<double>(std::numeric_limits<T>::lowest()))
            throw FieldError("expected a number within a float's range, got " + DescribeJson(j));
        v = static_cast<T>(d);
    }
    static Json Save(T v, SaveContext&) {
        if (!std::isfinite(v)) return nullptr;
        return v;
    }
};

template <> struct Codec<std::string> {
    static constexpr bool supported = true;
    static void Load(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a text, got " + DescribeJson(j));
        v = j.get<std::string>();
    }
    static Json Save(const std::string& v, SaveContext&) { return v; }
};

/// Enumerations with more values than a described list holds give their names through a specialisation of this.
template <class E> struct EnumTable {
    static constexpr bool defined = false;
};

namespace detail {
template <class E> bool EnumFromName(std::string_view name, E& out) {
    if constexpr (EnumTable<E>::defined) {
        for (const auto& [n, v] : EnumTable<E>::Table())
            if (n == name) {
                out = static_cast<E>(v);
                return true;
            }
        return false;
    } else {
        bool found = false;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            if (!found && name == d.name) {
                out = d.value;
                found = true;
            }
        });
        return found;
    }
}
template <class E> const char* EnumName(E value) {
    if constexpr (EnumTable<E>::defined) {
        for (const auto& [n, v] : EnumTable<E>::Table())
            if (v == static_cast<int>(value)) return n.data();
        return nullptr;
    } else {
        const char* found = nullptr;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
            if (!found && value == d.value) found = d.name;
        });
        return found;
    }
}
template <class E> std::string EnumNamesList() {
    std::string out;
    auto add = [&](std::string_view n) {
        if (!out.empty()) out += ", ";
        out += n;
    };
    if constexpr (EnumTable<E>::defined) {
        for (const auto& [n, v] : EnumTable<E>::Table()) add(n);
    } else {
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) { add(d.name); });
    }
    return out;
}
template <class E>
constexpr bool kEnumNamed = EnumTable<E>::defined || boost::describe::has_describe_enumerators<E>::value;
} // namespace detail

/// The value name of an enumeration value, or nullptr when it has none (a mask, say).
template <class E> const char* EnumValueName(E value) { return detail::EnumName(value); }
/// Parses a value name; false when the enumeration has no such name.
template <class E> bool EnumValueFromName(std::string_view name, E& out) { return detail::EnumFromName(name, out); }

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(detail::kEnumNamed<E>, "describe the enumeration (BOOST_DESCRIBE_ENUM) or give it an EnumTable");
    static constexpr bool supported = true;
    static void Load(E& v, const Json& j, LoadContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int64_t>());
            return;
        }
        if (j.is_string()) {
            if (detail::EnumFromName(j.get<std::string>(), v)) return;
            throw FieldError("unknown value " + j.dump() + " (expected one of " + detail::EnumNamesList<E>() +
                             " or a number)");
        }
        throw FieldError("expected a value name or a number, got " + DescribeJson(j));
    }
    static Json Save(E v, SaveContext&) {
        if (const char* n = detail::EnumName(v)) return n;
        return static_cast<int64_t>(v);
    }
};

namespace detail {
void LoadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what);
Json SaveFloats(const float* in, size_t count);
} // namespace detail

template <> struct Codec<Vector2> {
    static constexpr bool supported = true;
    static void Load(Vector2& v, const Json& j, LoadContext&) {
        float f[2] = {v.x, v.y};
        detail::LoadFloats(j, f, 2, 2, "a vector [x, y]");
        v = Vector2(f[0], f[1]);
    }
    static Json Save(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <> struct Codec<Vector3> {
    static constexpr bool supported = true;
    static void Load(Vector3& v, const Json& j, LoadContext&) {
        float f[3] = {v.x, v.y, 0};
        detail::LoadFloats(j, f, 2, 3, "a vector [x, y, z]");
        v = Vector3(f[0], f[1], f[2]);
    }
    static Json Save(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<Vector4> {
    static constexpr bool supported = true;
    static void Load(Vector4& v, const Json& j, LoadContext&) {
        float f[4] = {0, 0, 0, 0};
        detail::LoadFloats(j, f, 4, 4, "a vector [x, y, z, w]");
        v = Vector4(f[0], f[1], f[2], f[3]);
    }
    static Json Save(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <> struct Codec<Quaternion> {
    static constexpr bool supported = true;
    static void Load(Quaternion& v, const Json& j, LoadContext&) {
        float f[4] = {0, 0, 0, 1};
        detail::LoadFloats(j, f, 4, 4, "a quaternion [x, y, z, w]");
        v = Quaternion(f[0], f[1], f[2], f[3]);
    }
    static Json Save(const Quaternion& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <> struct Codec<Color> {
    static constexpr bool supported = true;
    static void Load(Color& v, const Json& j, LoadContext&) {
        float f[4] = {0, 0, 0, 1};
        detail::LoadFloats(j, f, 3, 4, "a colour [r, g, b, a]");
        v = Color(f[0], f[1], f[2], f[3]);
    }
    static Json Save(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct Codec<Rect> {
    static constexpr bool supported = true;
    static void Load(Rect& v, const Json& j, LoadContext&) {
        float f[4] = {0, 0, 0, 0};
        detail::LoadFloats(j, f, 4, 4, "a rectangle [x, y, width, height]");
        v = Rect(f[0], f[1], f[2], f[3]);
    }
    static Json Save(const Rect& v, SaveContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};
/// Bounds in scene files: {"center": [x, y, z], "extents": [x, y, z]}, both keys required.
template <> struct Codec<Bounds> {
    static constexpr bool supported = true;
    static void Load(Bounds& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("center") || !j.contains("extents"))
            throw FieldError("expected bounds {\"center\": [x, y, z], \"extents\": [x, y, z]}, got " +
                             DescribeJson(j));
        Bounds b;
        Codec<Vector3>::Load(b.center, j["center"], ctx);
        Codec<Vector3>::Load(b.extents, j["extents"], ctx);
        v = b;
    }
    static Json Save(const Bounds& v, SaveContext& ctx) {
        return Json{{"center", Codec<Vector3>::Save(v.center, ctx)}, {"extents", Codec<Vector3>::Save(v.extents, ctx)}};
    }
};

template <class T> struct Codec<std::vector<T>> {
    static constexpr bool supported = Codec<T>::supported;
    /// Loads in place: element addresses stay fixed until the references inside them are resolved.
    static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushIndex(i);
            try {
                Codec<T>::Load(v[i], j[i], ctx);
            } catch (const FieldError& e) {
                ctx.Error(e.what());
            }
            ctx.Pop();
        }
    }
    static Json Save(const std::vector<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<T>::Save(e, ctx));
        return out;
    }
    static void Copy(std::vector<T>& target, const std::vector<T>& source, CopyContext& ctx) {
        target.clear();
        target.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i) CopyValue(target[i], source[i], ctx);
    }
};

template <> struct Codec<std::vector<bool>> {
    static constexpr bool supported = true;
    static void Load(std::vector<bool>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + DescribeJson(j));
        v.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            ctx.PushIndex(i);
            try {
                Codec<bool>::Load(b, j[i], ctx);
            } catch (const FieldError& e) {
                ctx.Error(e.what());
            }
            ctx.Pop();
            v[i] = b;
        }
    }
    static Json Save(const std::vector<bool>& v, SaveContext&) {
        Json out = Json::array();
        for (bool b : v) out.push_back(b);
        return out;
    }
};

/// References to scene objects and components: {"ref": "Root/Child"}, with "component" and "index" for a
/// component, {"template": "Name"} for an object template, null for none.
template <class T> struct Codec<Ref<T>> {
    static constexpr bool supported = true;
    static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v.reset();
        if (j.is_null()) return;
        ReferenceRequest req;
        req.accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        if constexpr (std::is_base_of_v<Component, T>) {
            req.pick = [](GameObject& go) -> Object* { return PickComponent<T>(go); };
        }
        req.assign = [&v](Object* o) { v = Ref<T>(dynamic_cast<T*>(o)); };
        req.expected = ExpectedName(ctx);
        ctx.Reference(j, std::move(req));
    }
    static Json Save(const Ref<T>& v, SaveContext& ctx) { return ctx.SaveReference(v.get()); }
    static void Copy(Ref<T>& target, const Ref<T>& source, CopyContext& ctx) {
        T* original = source.get();
        target = original ? Ref<T>(dynamic_cast<T*>(ctx.Remap(original))) : Ref<T>();
    }

private:
    template <class C> static Object* PickComponent(GameObject& go);
    static std::string ExpectedName(LoadContext& ctx);
};

/// Shared records ({...}, copied when loaded so that shared defaults are never written through) and assets
/// ({"asset": "path"}).
template <class T> struct Codec<std::shared_ptr<T>> {
    static constexpr bool supported = std::is_base_of_v<Asset, T> || Codec<T>::supported;
    static void Load(std::shared_ptr<T>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Asset, T>) {
            if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() || j.size() != 1)
                throw FieldError("expected an asset reference {\"asset\": \"path\"}, got " + DescribeJson(j));
            v = std::static_pointer_cast<T>(ctx.LoadAsset(j["asset"].get<std::string>(), typeid(T)));
        } else {
            auto fresh = v ? std::make_shared<T>(*v) : std::make_shared<T>();
            Codec<T>::Load(*fresh, j, ctx);
            v = std::move(fresh);
        }
    }
    static Json Save(const std::shared_ptr<T>& v, SaveContext& ctx) {
        if (!v) return nullptr;
        if constexpr (std::is_base_of_v<Asset, T>) return ctx.SaveAsset(v.get());
        else return Codec<T>::Save(*v, ctx);
    }
    static void Copy(std::shared_ptr<T>& target, const std::shared_ptr<T>& source, CopyContext& ctx) {
        if constexpr (std::is_base_of_v<Asset, T>) {
            target = source;
        } else if (!source) {
            target.reset();
        } else {
            auto fresh = target ? std::make_shared<T>(*target) : std::make_shared<T>();
            CopyValue(*fresh, *source, ctx);
            target = std::move(fresh);
        }
    }
};

/// Animation curves: {"keys": [[time, value, inTangent, outTangent], ...], "preWrap": "Clamp", "postWrap": "Clamp"};
/// a tangent may be "Infinity" or "-Infinity" (a stepped segment).
template <> struct Codec<AnimationCurve> {
    static constexpr bool supported = true;
    static void Load(AnimationCurve& v, const Json& j, LoadContext& ctx);
    static Json Save(const AnimationCurve& v, SaveContext& ctx);
};

/// Raw JSON fields pass through unchanged.
template <> struct Codec<Json> {
    static constexpr bool supported = true;
    static void Load(Json& v, const Json& j, LoadContext&) { v = j; }
    static Json Save(const Json& v, SaveContext&) { return v; }
};

template <class T> void CopyValue(T& target, const T& source, CopyContext& ctx) {
    if constexpr (requires { Codec<T>::Copy(target, source, ctx); }) Codec<T>::Copy(target, source, ctx);
    else target = source;
}

} // namespace platform
