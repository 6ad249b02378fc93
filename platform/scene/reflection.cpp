/*
 * Describes registered types and uses the descriptions to load, save and copy their values.
 * TypeInfo finds fields and methods by walking from a type to its bases, and TypeRegistry finds
 * types by name or C++ type and numbers the method names. The record functions look up the
 * TypeInfo, shift the value pointer to the class that declares a field, and call that field's own
 * load, save or copy. While loading, LoadContext tracks the path to the current value, and
 * LoadRecord catches a FieldError per field and reports it there.
 */
#include "platform/reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    // __cxa_demangle allocates with malloc, so the buffer is released with free, which accepts the
    // null of a failed call.
    std::free(name);
    // GCC 12 at -O3 reports a false overlap inside std::string's copy here (-Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    // Scene files name types with dots.
    for (size_t pos = 0; (pos = out.find("::", pos)) != std::string::npos;) out.replace(pos, 2, ".");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    return out;
}

// The base is looked up on first use and then remembered. One that is not registered yet is not
// remembered as missing, so a later call tries again.
const TypeInfo* TypeInfo::base() const {
    if (!m_base) return nullptr;
    if (!m_baseInfo) m_baseInfo = m_registry->Find(*m_base);
    return m_baseInfo;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

// The nearest class wins when a name occurs more than once in the chain, and declaring reports
// which one it was, so that callers can shift the object pointer to it. On a miss declaring is
// left untouched.
const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->m_fields)
            if (f.name == name) {
                if (declaring) *declaring = t;
                return &f;
            }
    return nullptr;
}

// Collects the chain from derived to base and reads it backwards, so base fields come first.
std::vector<std::pair<const TypeInfo*, const FieldInfo*>> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    std::vector<std::pair<const TypeInfo*, const FieldInfo*>> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->m_fields) out.emplace_back(*it, &f);
    return out;
}

// Gathers overloads from derived to base and drops a base method whose parameter is already
// covered: with f(int) in the derived class and f(int) and f() in the base, the result is the
// derived f(int) and the base f(). Misses are cached too, as resolved entries with no overloads.
// The returned pointer leads into the cache, so it must not be kept across a lookup that may clear
// or grow it.
const std::vector<const MethodInfo*>* TypeInfo::FindMethods(MethodId id) const {
    if (m_cacheGeneration != TypeRegistry::generation()) {
        m_methodCache.clear();
        m_cacheGeneration = TypeRegistry::generation();
    }
    if (id < m_methodCache.size() && m_methodCache[id].resolved) {
        const auto& hit = m_methodCache[id].overloads;
        return hit.empty() ? nullptr : &hit;
    }
    std::vector<const MethodInfo*> found;
    for (const TypeInfo* t = this; t; t = t->base()) {
        auto it = t->m_methods.find(id);
        if (it == t->m_methods.end()) continue;
        for (const MethodInfo& m : it->second) {
            bool shadowed = false;
            for (const MethodInfo* f : found)
                if (f->param == m.param) shadowed = true;
            if (!shadowed) found.push_back(&m);
        }
    }
    if (id >= m_methodCache.size()) m_methodCache.resize(id + 1);
    auto& slot = m_methodCache[id];
    slot.resolved = true;
    slot.overloads = std::move(found);
    return slot.overloads.empty() ? nullptr : &slot.overloads;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    auto it = m_byName.find(std::string(fullName));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_byCpp.find(type);
    return it == m_byCpp.end() ? nullptr : it->second;
}

// Ids are positions in m_methodNames, so with three names known the next new one gets 3, while a
// known name gets its old id back.
MethodId TypeRegistry::Intern(std::string_view name) {
    auto it = m_methodIds.find(std::string(name));
    if (it != m_methodIds.end()) return it->second;
    auto id = static_cast<MethodId>(m_methodNames.size());
    m_methodNames.emplace_back(name);
    m_methodIds.emplace(std::string(name), id);
    // A new name invalidates nothing: caches are keyed by id.
    return id;
}

// An unknown name gives 0 and is not put in a slot, so it is still found if it is interned later.
MethodId TypeRegistry::LookUpMethodId(std::string_view name) const {
    auto it = m_methodIds.find(std::string(name));
    if (it == m_methodIds.end()) return 0;
    m_nameSlots[SlotOf(name)] = NameSlot{name.data(), name.size(), m_methodNames[it->second].data(), it->second};
    return it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo& t : m_types)
        if (t.m_declared) out.push_back(&t);
    return out;
}

// --- values ---------------------------------------------------------------------------------------------------------

// GCC 12 at -O3 reports a false overlap inside std::string's copy here (-Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void LoadContext::PushField(std::string_view name) { m_path.emplace_back(std::string(".") + std::string(name)); }
void LoadContext::PushIndex(size_t index) { m_path.emplace_back("[" + std::to_string(index) + "]"); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
// Joins the pieces as pushed: .items, [2] and .pos become items[2].pos once the leading dot is
// gone.
std::string LoadContext::FieldPath() const {
    std::string out;
    for (const auto& p : m_path) out += p;
    if (!out.empty() && out.front() == '.') out.erase(0, 1);
    return out;
}

namespace detail {
// Accepts between minCount and maxCount numbers and writes just those given: with limits 2 and 4,
// a list of three leaves out[3] as it was. A bad element throws after the earlier ones have been
// written.
void LoadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        throw FieldError(std::string("expected ") + what + ", got " + DescribeJson(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError(std::string("expected ") + what + ", got " + DescribeJson(j));
        const double d = j[i].get<double>();
        // Checked as a double, because converting a value outside float's range is undefined.
        if (d > std::numeric_limits<float>::max() || d < std::numeric_limits<float>::lowest())
            throw FieldError(std::string("expected ") + what + " within a float's range, got " + DescribeJson(j));
        out[i] = static_cast<float>(d);
    }
}
Json SaveFloats(const float* in, size_t count) {
    Json out = Json::array();
    for (size_t i = 0; i < count; ++i) out.push_back(in[i]);
    return out;
}
} // namespace detail

namespace {
// JSON has no literal for infinity, so it travels as a word; CurveNumberJson writes the same two
// words.
float CurveNumber(const Json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    throw FieldError("expected a number (or \"Infinity\", \"-Infinity\" for a tangent), got " + DescribeJson(j));
}
Json CurveNumberJson(float f) {
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return f;
}
} // namespace

// Fills a local curve and assigns it at the end, so a FieldError leaves v unchanged. Settings
// absent from the JSON keep the defaults of a new curve, and a key of two numbers keeps the
// default tangents.
void Codec<AnimationCurve>::Load(AnimationCurve& v, const Json& j, LoadContext&) {
    if (!j.is_object()) throw FieldError("expected a curve {\"keys\": [...]}, got " + DescribeJson(j));
    AnimationCurve curve;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "keys") {
            if (!it->is_array()) throw FieldError("curve keys: expected a list of [time, value, in, out]");
            for (const Json& k : *it) {
                if (!k.is_array() || k.size() < 2 || k.size() > 4)
                    throw FieldError("curve keys: expected [time, value, inTangent, outTangent], got " +
                                     DescribeJson(k));
                Keyframe f;
                f.time = CurveNumber(k[0]);
                f.value = CurveNumber(k[1]);
                if (k.size() > 2) f.inTangent = CurveNumber(k[2]);
                if (k.size() > 3) f.outTangent = CurveNumber(k[3]);
                curve.keys.push_back(f);
            }
        } else if (key == "preWrap" || key == "postWrap") {
            WrapMode mode;
            if (!it->is_string() || !WrapModeFromName(it->get<std::string>(), mode))
                throw FieldError("curve " + key + ": expected Clamp, Loop, PingPong, Once, ClampForever or Default, "
                                                  "got " + DescribeJson(*it));
            (key == "preWrap" ? curve.preWrapMode : curve.postWrapMode) = mode;
        } else {
            throw FieldError("unknown curve key \"" + key + "\"");
        }
    }
    // Keys may be listed in any order; those with equal times keep the order in which they were
    // written.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    v = std::move(curve);
}

Json Codec<AnimationCurve>::Save(const AnimationCurve& v, SaveContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys)
        keys.push_back(Json::array({CurveNumberJson(k.time), CurveNumberJson(k.value), CurveNumberJson(k.inTangent),
                                    CurveNumberJson(k.outTangent)}));
    return Json{{"keys", keys},
                {"preWrap", std::string(WrapModeName(v.preWrapMode))},
                {"postWrap", std::string(WrapModeName(v.postWrapMode))}};
}

// Fields missing from the JSON keep their values. A bad or unknown field is reported through ctx
// and the rest still load, whereas an unregistered type or a value that is not an object throws.
void LoadRecord(void* value, std::type_index type, const Json& json, LoadContext& ctx) {
    const TypeInfo* info = ctx.types().Find(type);
    if (!info || !info->isRecord())
        throw FieldError("the record type " + std::string(info ? info->name() : type.name()) + " is not registered");
    if (!json.is_object()) throw FieldError("expected a record {...} of " + info->name() + ", got " + DescribeJson(json));
    for (auto it = json.begin(); it != json.end(); ++it) {
        const TypeInfo* declaring = nullptr;
        const FieldInfo* field = info->FindField(it.key(), &declaring);
        // Pushed before the field is checked, so that the error for an unknown field carries its
        // name in the path.
        ctx.PushField(it.key());
        if (!field) {
            ctx.Error("unknown field of " + info->name());
        } else {
            void* self = value;
            // Each ToBase step moves the pointer one class up: for C derived from B derived from
            // A, a field of A takes two steps.
            for (const TypeInfo* t = info; t && t != declaring; t = t->base()) self = t->ToBase(self);
            try {
                field->load(self, it.value(), ctx);
            } catch (const FieldError& e) {
                ctx.Error(e.what());
            }
        }
        ctx.Pop();
    }
}

// An unregistered type is saved as null. Base fields come first, so when a derived class repeats a
// name its value replaces the base's, matching the field that FindField picks on loading.
Json SaveRecord(const void* value, std::type_index type, SaveContext& ctx) {
    const TypeInfo* info = ctx.types().Find(type);
    if (!info) return nullptr;
    Json out = Json::object();
    for (const auto& [declaring, field] : info->AllFields()) {
        void* self = const_cast<void*>(value);
        for (const TypeInfo* t = info; t && t != declaring; t = t->base()) self = t->ToBase(self);
        out[field->name] = field->save(self, ctx);
    }
    return out;
}

namespace {
/// Copies the fields of `info` and of its bases, bases first; `to` and `from` point at records of `info`.
void CopyFieldsOf(const TypeInfo& info, void* to, void* from, CopyContext& ctx) {
    // Both pointers are shifted by the same step, since the base's fields expect a pointer to that
    // base.
    if (const TypeInfo* base = info.base()) CopyFieldsOf(*base, info.ToBase(to), info.ToBase(from), ctx);
    for (const FieldInfo& field : info.fields())
        field.copy(to, from, ctx);
}
} // namespace

// An unregistered type copies nothing and raises no error, unlike LoadRecord, which throws.
void CopyRecord(void* target, const void* source, std::type_index type, CopyContext& ctx) {
    const TypeInfo* info = ctx.types().Find(type);
    if (!info) return;
    CopyFieldsOf(*info, target, const_cast<void*>(source), ctx);
}

} // namespace platform
