// Scene values of the drawing resources: materials as inline records or material assets, textures as assets, meshes as
// null; copies made by Instantiate share the source's.

#include "platform/render/render_internal.h"

#include "platform/reflection.h"
#include "platform/world.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

using namespace detail;

// --- scene values ---------------------------------------------------------------------------------------------------

namespace {

/// Live textures and materials of a world by id, so that a copy made by Instantiate shares its source's.
template <class T> struct LiveTable {
    // Weak pointers, so the table never keeps a resource alive; an entry may outlast its value.
    std::map<uint64_t, std::weak_ptr<T>> entries;
    size_t sinceSweep = 0;

    void Add(const std::shared_ptr<T>& value, uint64_t id) {
        entries[id] = value;
        // Dead entries are swept once per 256 additions instead of on each one. The count includes
        // repeated saves of the same id.
        if (++sinceSweep >= 256) {
            sinceSweep = 0;
            std::erase_if(entries, [](const auto& e) { return e.second.expired(); });
        }
    }
    // Null means either an unknown id or a value already destroyed; callers treat both alike and
    // fall back to what else the record holds.
    std::shared_ptr<T> Find(uint64_t id) const {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.lock();
    }
};

// Only the addresses of these constants serve as keys, so each table needs its own object although
// the values are equal.
const char kLiveTextures = 0;
const char kLiveMaterials = 0;
const char kLiveMeshes = 0;

LiveTable<Texture>& LiveTextures(World& world) {
    return world.Static<LiveTable<Texture>>(&kLiveTextures);
}
LiveTable<Material>& LiveMaterials(World& world) {
    return world.Static<LiveTable<Material>>(&kLiveMaterials);
}

// A missing key is fine and gives nothing, but a key holding a negative number, a fraction, a
// string or null is an error.
std::optional<uint64_t> LiveId(const Json& json, const char* key) {
    if (!json.contains(key)) return std::nullopt;
    const Json& v = json[key];
    if (!v.is_number_unsigned()) throw FieldError(std::string("\"") + key + "\" must be a whole number");
    return v.get<uint64_t>();
}

// Tries the live id first, then the asset path, and ends with null if neither leads to a texture.
std::shared_ptr<Texture> LoadTextureValue(const Json& json, LoadContext& ctx) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    // Unknown keys are refused before any lookup, so a misspelt key fails even when the live id
    // would have been found.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "asset" && it.key() != "$texture")
            throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    // A live texture wins over the path beside it; this is what makes a copy share the very object
    // of its source.
    if (auto id = LiveId(json, "$texture"))
        if (auto live = LiveTextures(ctx.world()).Find(*id)) return live;
    // A record with the id alone, as saved for an unnamed texture, loads as null once that texture
    // is gone.
    if (!json.contains("asset")) return nullptr;
    if (!json["asset"].is_string())
        throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    RegisterTextureAssets(ctx.world().assets());
    return std::static_pointer_cast<Texture2D>(ctx.LoadAsset(json["asset"].get<std::string>(), typeid(Texture2D)));
}

Json SaveTextureValue(const std::shared_ptr<Texture>& texture, SaveContext& ctx) {
    if (!texture) return nullptr;
    Json out = Json::object();
    // Only a named Texture2D is written as an asset. Others, such as render textures, start from
    // an empty object and can be found again only through the live id added below.
    if (!texture->name.empty() && dynamic_cast<const Texture2D*>(texture.get())) out = ctx.SaveAsset(texture.get());
    // Without a current world there is no table to register in, so no id is written either.
    if (World* world = World::TryCurrent()) {
        LiveTextures(*world).Add(texture, texture->id());
        out["$texture"] = texture->id();
    }
    return out;
}

/// A material resource: a JSON file (.json under the resources) holding one material record, made into a material on
/// first use; the world's resource store keeps it, so every user of the path shares that one material.
class MaterialAsset : public Asset {
public:
    std::filesystem::path file;
    // Parsed when the file is loaded, but its keys are checked only when the material is made.
    Json record;
    // Null until the first successful LoadMaterialAsset for this asset.
    std::shared_ptr<Material> material;
};

/// The largest material file read, in bytes.
constexpr std::uintmax_t kMaxMaterialFileBytes = 1 << 20;

const char kAssetMaterialPaths = 0;

/// The resource path of each material made from a material asset, by material id, for reading a scene back.
std::map<uint64_t, std::string>& AssetMaterialPaths(World& world) {
    // The material codec's Save looks here to write a path in place of a full record.
    return world.Static<std::map<uint64_t, std::string>>(&kAssetMaterialPaths);
}

void RegisterMaterialAssets(Assets& assets) {
    // The loader only reads and parses. Making the material needs a LoadContext, for its texture
    // among others, and that is at hand only in LoadMaterialAsset.
    assets.RegisterKind<MaterialAsset>({".json"}, [](const std::filesystem::path& file) {
        std::error_code ec;
        // The size is checked before the text is read, so an oversized file is never pulled into
        // memory. A file of exactly 1048576 bytes still passes.
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec) throw AssetError("cannot read " + file.string());
        if (size > kMaxMaterialFileBytes)
            throw AssetError(file.string() + ": a material file of " + std::to_string(size) + " bytes (at most " +
                             std::to_string(kMaxMaterialFileBytes) + ")");
        auto asset = std::make_shared<MaterialAsset>();
        asset->file = file;
        try {
            asset->record = ParseJson<Json>(ReadFileText(file), file.string());
        } catch (const JsonTextError& e) {
            // Turned into an AssetError so that bad JSON reaches the caller as the same type as an
            // unreadable or oversized file.
            throw AssetError(e.what());
        }
        return std::static_pointer_cast<Asset>(asset);
    });
}

/// A new material from a material record; errors name the key after `prefix`.
std::shared_ptr<Material> MaterialFromRecord(const Json& record, const std::string& prefix, LoadContext& ctx) {
    // The shader is settled before the loop because the material's constructor takes it; the loop
    // then skips that key. A record without one gets the default shader.
    std::shared_ptr<Shader> shader = Shader::Default();
    if (record.contains("shader")) {
        if (!record["shader"].is_string())
            throw FieldError(prefix + "shader: expected a shader name, got " + DescribeJson(record["shader"]));
        shader = Shader::Find(record["shader"].get<std::string>());
    }
    auto material = std::make_shared<Material>(shader);
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Each key has its own try, so the message names the key at fault: prefix "material " and
        // key "color" give "material color: ...". A nested texture error gains the same lead.
        try {
            if (key == "shader") {
                continue;
            } else if (key == "texture") {
                material->setMainTexture(LoadTextureValue(v, ctx));
            } else if (key == "color") {
                Color c = Color::white();
                Codec<Color>::Load(c, v, ctx);
                material->setColor(c);
            } else if (key == "renderQueue") {
                int queue = -1;
                Codec<int>::Load(queue, v, ctx);
                material->setRenderQueue(queue);
            } else if (key == "textureOffset" || key == "textureScale") {
                Vector2 vec = key == "textureOffset" ? Vector2(0, 0) : Vector2(1, 1);
                Codec<Vector2>::Load(vec, v, ctx);
                if (key == "textureOffset")
                    material->setMainTextureOffset(vec);
                else
                    material->setMainTextureScale(vec);
            } else if (key == "name") {
                Codec<std::string>::Load(material->name, v, ctx);
            } else {
                // Thrown inside the try on purpose of the catch below, which puts the prefix and
                // the offending key in front.
                throw FieldError("unknown key (expected shader, texture, color, renderQueue, textureOffset, "
                                 "textureScale, name)");
            }
        } catch (const FieldError& e) {
            throw FieldError(prefix + key + ": " + e.what());
        }
    }
    return material;
}

/// The world's one material of the material asset at `path`, made when first named.
std::shared_ptr<Material> LoadMaterialAsset(const std::string& path, LoadContext& ctx) {
    // The kind is registered ahead of the LoadAsset call that asks for it.
    RegisterMaterialAssets(ctx.world().assets());
    auto asset = std::static_pointer_cast<MaterialAsset>(ctx.LoadAsset(path, typeid(MaterialAsset)));
    // Later users of the path get the same object, so a change made through one is seen by all of
    // them.
    if (asset->material) return asset->material;
    const std::string where = "material file " + asset->file.string() + ": ";
    if (!asset->record.is_object())
        throw FieldError(where +
                         "expected a material record {\"shader\": ..., \"texture\": ..., \"color\": ..., "
                         "\"renderQueue\": ...}, got " +
                         DescribeJson(asset->record));
    // The asset keeps the material only after this succeeds. If it throws, the asset's material
    // stays null and the next load tries the record again.
    auto material = MaterialFromRecord(asset->record, where, ctx);
    // An unnamed material takes the last part of its path: "mats/red.json" gives "red.json".
    // Without a slash, npos + 1 wraps to 0 and the whole path is used.
    if (material->name.empty()) material->name = path.substr(path.find_last_of('/') + 1);
    AssetMaterialPaths(ctx.world())[material->id()] = path;
    asset->material = material;
    return material;
}

} // namespace

void Codec<std::shared_ptr<Mesh>>::Load(std::shared_ptr<Mesh>& value, const Json& json, LoadContext& ctx) {
    // Cleared first, so the value is null whenever the load throws or the id is no longer live.
    value.reset();
    if (json.is_null()) return;
    if (!json.is_object() || !json.contains("$mesh") || json.size() != 1)
        throw FieldError("expected null (meshes are made by code), got " + DescribeJson(json));
    // There is no second source for a mesh, unlike textures and materials, so a dead id quietly
    // gives null.
    if (auto id = LiveId(json, "$mesh")) value = ctx.world().Static<LiveTable<Mesh>>(&kLiveMeshes).Find(*id);
}

// Saving is also what makes the mesh findable: the id written here resolves only because the mesh
// enters the live table in the same step.
Json Codec<std::shared_ptr<Mesh>>::Save(const std::shared_ptr<Mesh>& value, SaveContext&) {
    World* world = World::TryCurrent();
    if (!value || !world) return nullptr;
    world->Static<LiveTable<Mesh>>(&kLiveMeshes).Add(value, value->id());
    return Json{{"$mesh", value->id()}};
}

void Codec<std::shared_ptr<Texture>>::Load(std::shared_ptr<Texture>& value, const Json& json, LoadContext& ctx) {
    value = LoadTextureValue(json, ctx);
}

Json Codec<std::shared_ptr<Texture>>::Save(const std::shared_ptr<Texture>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

void Codec<std::shared_ptr<Texture2D>>::Load(std::shared_ptr<Texture2D>& value, const Json& json, LoadContext& ctx) {
    std::shared_ptr<Texture> texture = LoadTextureValue(json, ctx);
    auto texture2D = std::dynamic_pointer_cast<Texture2D>(texture);
    // Tells a null value, which is allowed, from a texture of the wrong kind. The throw comes
    // before the assignment, so the old value survives.
    if (texture && !texture2D) throw FieldError("expected a texture image, got a render texture");
    value = std::move(texture2D);
}

Json Codec<std::shared_ptr<Texture2D>>::Save(const std::shared_ptr<Texture2D>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

// Accepts null, a record or an asset path, the last two with an optional live id. The value is
// replaced only after the new material has been found or made, so a failed load leaves it as it
// was.
void Codec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& value, const Json& json, LoadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    static const char* kExpected = "expected a material {\"material\": {\"shader\": ..., \"texture\": ..., \"color\": "
                                   "..., \"renderQueue\": ...}} or {\"asset\": \"path\"}, got ";
    const bool asset = json.is_object() && json.contains("asset");
    // A live id alone is not enough here: a record or path must stand beside it as the fallback.
    if (!json.is_object() || (!json.contains("material") && !asset)) throw FieldError(kExpected + DescribeJson(json));
    if (asset && json.contains("material")) throw FieldError("a material is either a record or an asset, not both");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "material" && it.key() != "asset" && it.key() != "$material")
            throw FieldError("unknown key \"" + it.key() + "\" beside a material " + (asset ? "asset" : "record"));
    // If the source still lives it is shared as it is now, and the record or path beside the id is
    // not read, nor is its type checked.
    if (auto id = LiveId(json, "$material"))
        if (auto live = LiveMaterials(ctx.world()).Find(*id)) {
            value = std::move(live);
            return;
        }
    if (asset) {
        if (!json["asset"].is_string())
            throw FieldError("expected a material asset {\"asset\": \"path\"}, got " + DescribeJson(json));
        value = LoadMaterialAsset(json["asset"].get<std::string>(), ctx);
        return;
    }
    const Json& record = json["material"];
    if (!record.is_object()) throw FieldError(kExpected + DescribeJson(json));
    // With no live source, each load of a record makes a separate material, even from identical
    // records. Only assets are shared by path.
    value = MaterialFromRecord(record, "material ", ctx);
}

Json Codec<std::shared_ptr<Material>>::Save(const std::shared_ptr<Material>& value, SaveContext& ctx) {
    if (!value) return nullptr;
    if (World* world = World::TryCurrent()) {
        // A material made from an asset is written as its path and id alone; its present color,
        // queue and other settings do not go into the output.
        const auto& paths = AssetMaterialPaths(*world);
        if (auto it = paths.find(value->id()); it != paths.end()) {
            LiveMaterials(*world).Add(value, value->id());
            Json out = Json::object();
            out["asset"] = it->second;
            out["$material"] = value->id();
            return out;
        }
    }
    Json record = Json::object();
    record["shader"] = value->shader()->name();
    if (auto texture = value->mainTexture()) record["texture"] = SaveTextureValue(texture, ctx);
    record["color"] = Codec<Color>::Save(value->color(), ctx);
    record["renderQueue"] = value->renderQueue();
    // Offset and scale are left out at their neutral values of (0, 0) and (1, 1), while color and
    // render queue are written every time.
    if (!(value->mainTextureOffset() == Vector2(0, 0)))
        record["textureOffset"] = Codec<Vector2>::Save(value->mainTextureOffset(), ctx);
    if (!(value->mainTextureScale() == Vector2(1, 1)))
        record["textureScale"] = Codec<Vector2>::Save(value->mainTextureScale(), ctx);
    if (!value->name.empty()) record["name"] = value->name;
    Json out = Json::object();
    out["material"] = std::move(record);
    if (World* world = World::TryCurrent()) {
        // Registered under the id that is written, so Load can hand back this object while
        // something else still owns it.
        LiveMaterials(*world).Add(value, value->id());
        out["$material"] = value->id();
    }
    return out;
}

} // namespace platform
