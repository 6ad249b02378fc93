// Every field that a type of the system registers loads what it reads back, and loads into its own member.
//
// For each registered component type of the system: a new instance is read back field by field, the values are
// loaded into a fresh instance and read back again. Records are checked inside the components that hold them: an
// empty list of records or an empty shared record is filled with one default record first, so that every field of
// it reads back too. Then each value (a number, flag or text at any depth) in turn is given a distinctive value and
// loaded into a fresh instance: that value must read back changed, and every other value unchanged. A field
// registered with another field's member (`.field("m_A", &T::m_B)`) fails that: the two read back together.
//
// References to objects and assets cannot round-trip outside a scene: a new instance holds none, so they read back
// as null and are compared as that.

#include "platform/assets.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::Json;
using platform::TypeInfo;

class ProbeLoadContext : public platform::LoadContext {
public:
    explicit ProbeLoadContext(platform::World& world) : m_world(world) {}
    platform::TypeRegistry& types() override { return m_world.types(); }
    platform::World& world() override { return m_world; }
    void Reference(const Json&, platform::ReferenceRequest) override {}
    std::shared_ptr<platform::Asset> LoadAsset(std::string_view path, const std::type_info&) override {
        throw platform::FieldError("no asset " + std::string(path) + " outside a scene");
    }
    void Error(const std::string& message) override { errors.push_back(FieldPath() + ": " + message); }

    std::vector<std::string> errors;

private:
    platform::World& m_world;
};

class ProbeSaveContext : public platform::SaveContext {
public:
    explicit ProbeSaveContext(platform::TypeRegistry& types) : m_types(types) {}
    platform::TypeRegistry& types() override { return m_types; }
    Json SaveReference(const platform::Object* object) override {
        return object ? Json{{"ref", object->GetInstanceID()}} : Json(nullptr);
    }
    Json SaveAsset(const platform::Asset* asset) override {
        return asset ? Json{{"asset", asset->name}} : Json(nullptr);
    }

private:
    platform::TypeRegistry& m_types;
};

/// The path of a value inside a component's read-back, e.g. /m_Misc/m_Margin/0.
using Path = Json::json_pointer;

/// Every number, flag and text, at any depth.
void CollectValues(const Json& value, const Path& at, std::vector<Path>& out) {
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) CollectValues(it.value(), at / it.key(), out);
    else if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) CollectValues(value[i], at / i, out);
    else if (!value.is_null())
        out.push_back(at);
}

/// Every null and every empty list: where a record may wait to be filled.
void CollectEmpty(const Json& value, const Path& at, std::vector<Path>& out) {
    if (value.is_null() || (value.is_array() && value.empty())) out.push_back(at);
    else if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) CollectEmpty(it.value(), at / it.key(), out);
    else if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) CollectEmpty(value[i], at / i, out);
}

/// Distinctive values for one read-back value, none equal to it.
std::vector<Json> ProbesFor(const Json& value) {
    std::vector<Json> probes;
    if (value.is_boolean()) probes = {!value.get<bool>()};
    else if (value.is_number_integer()) probes = {3, 5};
    else if (value.is_number()) probes = {0.375, 0.625};
    // A text may also be an enumeration value's name (those load from a number too) or a curve's wrap mode.
    else if (value.is_string()) probes = {"probe", "other probe", 1, 2, "Loop", "PingPong"};
    std::erase(probes, value);
    return probes;
}

class RegisteredTypes : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform's own types are the platform's to check; these are the system's.
        platform::testing::TestWorld platformOnly{[](platform::TypeRegistry& reg) {
            if (!reg.Find("MeshRenderer")) platform::RegisterRenderTypes(reg);
        }};
        std::set<std::string> platformTypes;
        for (const TypeInfo* type : platformOnly.types().Types()) platformTypes.insert(type->name());
        for (const TypeInfo* type : w.types().Types())
            if (!platformTypes.count(type->name())) (type->isComponent() ? components : records).push_back(type);
    }

    std::unique_ptr<platform::Component> Create(const TypeInfo& type) { return type.CreateComponent(); }

    Json ReadBack(const TypeInfo& type, const platform::Component& component) {
        ProbeSaveContext ctx(w.types());
        Json out = Json::object();
        for (const auto& [declaring, field] : type.AllFields())
            out[field->name] = field->save(declaring->FromComponent(&component), ctx);
        return out;
    }

    /// Loads every value of `fields`; the errors, none when all loaded.
    std::vector<std::string> Load(const TypeInfo& type, platform::Component& component, const Json& fields) {
        ProbeLoadContext ctx(w.world());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const TypeInfo* declaring = nullptr;
            const platform::FieldInfo* field = type.FindField(it.key(), &declaring);
            ctx.PushField(it.key());
            try {
                if (!field) throw platform::FieldError("unknown field");
                field->load(declaring->FromComponent(&component), it.value(), ctx);
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
            ctx.Pop();
        }
        return ctx.errors;
    }

    /// Loads `fields` into a fresh instance and reads it back; nullopt when the values do not load.
    std::optional<Json> LoadAndReadBack(const TypeInfo& type, const Json& fields) {
        auto fresh = Create(type);
        if (!Load(type, *fresh, fields).empty()) return std::nullopt;
        return ReadBack(type, *fresh);
    }

    /// A new instance's read-back with each empty list or empty shared record holding one default record.
    Json FilledReadBack(const TypeInfo& type) {
        Json fields = ReadBack(type, *Create(type));
        // Each round reaches one level deeper into records that hold records.
        for (bool filled = true; filled;) {
            filled = false;
            std::vector<Path> empty;
            CollectEmpty(fields, Path(), empty);
            for (const Path& at : empty) {
                Json candidate = fields;
                candidate[at] = fields[at].is_null() ? Json::object() : Json::array({Json::object()});
                std::optional<Json> back = LoadAndReadBack(type, candidate);
                if (back && *back != fields) {
                    fields = *back;
                    filled = true;
                    break;
                }
            }
        }
        return fields;
    }

    platform::testing::TestWorld w{pegfall::testing::RegisterEverySubsystem};
    std::vector<const TypeInfo*> components;
    std::vector<const TypeInfo*> records;
};

TEST_F(RegisteredTypes, EveryFieldLoadsWhatItReadsBack) {
    ASSERT_GT(components.size(), 100u);
    for (const TypeInfo* type : components) {
        if (!type->canCreate()) continue;
        SCOPED_TRACE(type->name());
        Json defaults = ReadBack(*type, *Create(*type));
        std::optional<Json> again = LoadAndReadBack(*type, defaults);
        ASSERT_TRUE(again) << "a new instance's values do not load back";
        EXPECT_EQ(*again, defaults);

        Json filled = FilledReadBack(*type);
        again = LoadAndReadBack(*type, filled);
        ASSERT_TRUE(again) << "the values with filled records do not load back";
        EXPECT_EQ(*again, filled);
    }
}

TEST_F(RegisteredTypes, EachFieldLoadsIntoItsOwnMember) {
    // Values that a scene cannot set, for a reason of their own.
    const std::set<std::pair<std::string, std::string>> kNotKept = {
        {"Game", "/m_ProductSettings/m_AndroidPassword"}, // a signing password in scene data is dropped
    };
    for (const TypeInfo* type : components) {
        if (!type->canCreate()) continue;
        SCOPED_TRACE(type->name());
        const Json base = FilledReadBack(*type);
        std::vector<Path> values;
        CollectValues(base, Path(), values);
        for (const Path& at : values) {
            if (kNotKept.count({type->name(), at.to_string()})) continue;
            bool kept = false;
            for (const Json& probe : ProbesFor(base[at])) {
                Json changed = base;
                changed[at] = probe;
                std::optional<Json> back = LoadAndReadBack(*type, changed);
                if (!back) continue;
                Json expected = base;
                expected[at] = (*back)[at];
                EXPECT_EQ(*back, expected) << "loading " << probe.dump() << " into " << at.to_string()
                                           << " changed other fields";
                // An enumeration probe may name the value it already has; the next one does not.
                if ((*back)[at] != base[at]) {
                    kept = true;
                    break;
                }
            }
            EXPECT_TRUE(kept) << at.to_string() << " keeps none of the probe values";
        }
    }
}

TEST_F(RegisteredTypes, EveryRecordTypeIsHeldByAComponent) {
    // A record is checked where a component holds it: one read-back object carries its fields (a derived record
    // carries its base's too). These are held by no component.
    const std::set<std::string> kHeldElsewhere = {
        "Logging.LogLine",                         // Logging's lines, a static of the world
        "Logging.CTextStyle",                      // Logging's panel style, a static of the world
        "marlint.UI.Font.CFontCreation.CFontData", // the font-sheet generator holds no field of it
        "CGraphicInfo",                            // handed to Game::LoadTexture by its caller
        "CXMLStorage.CAttributeData",              // handed to CXMLStorage::AddNodeData by its caller
    };
    std::vector<std::set<std::string>> seen;
    for (const TypeInfo* type : components) {
        if (!type->canCreate()) continue;
        const Json filled = FilledReadBack(*type);
        std::vector<const Json*> pending{&filled};
        while (!pending.empty()) {
            const Json* value = pending.back();
            pending.pop_back();
            if (value->is_object()) {
                std::set<std::string> keys;
                for (auto it = value->begin(); it != value->end(); ++it) {
                    keys.insert(it.key());
                    pending.push_back(&it.value());
                }
                seen.push_back(std::move(keys));
            } else if (value->is_array()) {
                for (const Json& item : *value) pending.push_back(&item);
            }
        }
    }
    for (const TypeInfo* record : records) {
        if (kHeldElsewhere.count(record->name())) continue;
        std::set<std::string> keys;
        for (const auto& [declaring, field] : record->AllFields()) keys.insert(field->name);
        const bool reached = std::any_of(seen.begin(), seen.end(), [&](const std::set<std::string>& object) {
            return std::includes(object.begin(), object.end(), keys.begin(), keys.end());
        });
        EXPECT_TRUE(reached) << record->name() << " is reached by no component's read-back";
    }
}

} // namespace
