// Scene values of the drawing resources: materials as inline records, textures as assets, meshes as null; copies made
// by Instantiate share the source's.

#include "platform/render/render_internal.h"

#include "platform/reflection.h"
#include "platform/world.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace platform {

using namespace detail;

// --- scene values ---------------------------------------------------------------------------------------------------

namespace {

/// Live textures and materials of a world by id, so that a copy made by Instantiate shares its source's.
template <class T> struct LiveTable {
    std::map<uint64_t, std::weak_ptr<T>> entries;
    size_t sinceSweep = 0;

    void Add(const std::shared_ptr<T>& value, uint64_t id) {
        entries[id] = value;
        if (++sinceSweep >= 256) {
            sinceSweep = 0;
            std::erase_if(entries, [](const auto& e) { return e.second.expired(); });
        }
    }
    std::shared_ptr<T> Find(uint64_t id) const {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : it->second.lock();
    }
};

const char kLiveTextures = 0;
const char kLiveMaterials = 0;
const char kLiveMeshes = 0;

LiveTable<Texture>& LiveTextures(World& world) {
    return world.Static<LiveTable<Texture>>(&kLiveTextures);
}
LiveTable<Material>& LiveMaterials(World& world) {
    return world.Static<LiveTable<Material>>(&kLiveMaterials);
}

std::optional<uint64_t> LiveId(const Json& json, const char* key) {
    if (!json.contains(key)) return std::nullopt;
    const Json& v = json[key];
    if (!v.is_number_unsigned()) throw FieldError(std::string("\"") + key + "\" must be a whole number");
    return v.get<uint64_t>();
}

const char kNamedRenderTextures = 0;

/// The render textures of a world by the name scenes give them; they live as long as the world.
std::map<std::string, std::shared_ptr<RenderTexture>>& NamedRenderTextures(World& world) {
    return world.Static<std::map<std::string, std::shared_ptr<RenderTexture>>>(&kNamedRenderTextures);
}

/// One side of a render texture's "size", pixels.
int RenderTextureSide(const Json& side) {
    constexpr int kMaxSide = 4096;
    if (!side.is_number_integer() || side.get<long long>() < 1 || side.get<long long>() > kMaxSide)
        throw FieldError("a render texture's size is two whole numbers from 1 to 4096, got " + DescribeJson(side));
    return side.get<int>();
}

/// {"renderTexture": "name", "size": [w, h], "depth": 24}: the world's render texture of that name, made at its
/// first mention.
std::shared_ptr<RenderTexture> LoadNamedRenderTexture(const Json& json, LoadContext& ctx) {
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "renderTexture" && it.key() != "size" && it.key() != "depth" && it.key() != "$texture")
            throw FieldError("unknown key \"" + it.key() + "\" beside a render texture");
    const Json& name = json["renderTexture"];
    if (!name.is_string() || name.get<std::string>().empty())
        throw FieldError("a render texture's name is a text, got " + DescribeJson(name));
    std::optional<std::pair<int, int>> size;
    if (json.contains("size")) {
        const Json& s = json["size"];
        if (!s.is_array() || s.size() != 2)
            throw FieldError("a render texture's size is [width, height], got " + DescribeJson(s));
        size = std::pair<int, int>(RenderTextureSide(s[0]), RenderTextureSide(s[1]));
    }
    int depth = 24;
    if (json.contains("depth")) {
        const Json& d = json["depth"];
        if (!d.is_number_integer() || (d.get<long long>() != 0 && d.get<long long>() != 16 && d.get<long long>() != 24))
            throw FieldError("a render texture's depth is 0, 16 or 24, got " + DescribeJson(d));
        depth = d.get<int>();
    }
    std::shared_ptr<RenderTexture>& texture = NamedRenderTextures(ctx.world())[name.get<std::string>()];
    if (!texture) {
        const auto [width, height] = size.value_or(std::pair<int, int>(256, 256));
        texture = std::make_shared<RenderTexture>(width, height, depth);
        texture->name = name.get<std::string>();
        texture->Create();
    } else if (size && (size->first != texture->width() || size->second != texture->height())) {
        throw FieldError("the render texture \"" + texture->name + "\" is " + std::to_string(texture->width()) + " x " +
                         std::to_string(texture->height()) + " already");
    }
    return texture;
}

std::shared_ptr<Texture> LoadTextureValue(const Json& json, LoadContext& ctx) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    if (auto id = LiveId(json, "$texture"))
        if (auto live = LiveTextures(ctx.world()).Find(*id)) return live;
    if (json.contains("renderTexture")) return LoadNamedRenderTexture(json, ctx);
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "asset" && it.key() != "$texture")
            throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    if (!json.contains("asset")) return nullptr;
    if (!json["asset"].is_string())
        throw FieldError("expected a texture {\"asset\": \"path\"}, got " + DescribeJson(json));
    RegisterTextureAssets(ctx.world().assets());
    return std::static_pointer_cast<Texture2D>(ctx.LoadAsset(json["asset"].get<std::string>(), typeid(Texture2D)));
}

Json SaveTextureValue(const std::shared_ptr<Texture>& texture, SaveContext& ctx) {
    if (!texture) return nullptr;
    Json out = Json::object();
    if (!texture->name.empty() && dynamic_cast<const Texture2D*>(texture.get())) out = ctx.SaveAsset(texture.get());
    if (!texture->name.empty() && dynamic_cast<const RenderTexture*>(texture.get()))
        out = Json{{"renderTexture", texture->name}, {"size", {texture->width(), texture->height()}}};
    if (World* world = World::TryCurrent()) {
        LiveTextures(*world).Add(texture, texture->id());
        out["$texture"] = texture->id();
    }
    return out;
}

} // namespace

void Codec<std::shared_ptr<Mesh>>::Load(std::shared_ptr<Mesh>& value, const Json& json, LoadContext& ctx) {
    value.reset();
    if (json.is_null()) return;
    if (!json.is_object() || !json.contains("$mesh") || json.size() != 1)
        throw FieldError("expected null (meshes are made by code), got " + DescribeJson(json));
    if (auto id = LiveId(json, "$mesh")) value = ctx.world().Static<LiveTable<Mesh>>(&kLiveMeshes).Find(*id);
}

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

void Codec<std::shared_ptr<RenderTexture>>::Load(std::shared_ptr<RenderTexture>& value, const Json& json,
                                                 LoadContext& ctx) {
    std::shared_ptr<Texture> texture = LoadTextureValue(json, ctx);
    auto renderTexture = std::dynamic_pointer_cast<RenderTexture>(texture);
    if (texture && !renderTexture) throw FieldError("expected a render texture, got a texture image");
    value = std::move(renderTexture);
}

Json Codec<std::shared_ptr<RenderTexture>>::Save(const std::shared_ptr<RenderTexture>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

void Codec<std::shared_ptr<Texture2D>>::Load(std::shared_ptr<Texture2D>& value, const Json& json, LoadContext& ctx) {
    std::shared_ptr<Texture> texture = LoadTextureValue(json, ctx);
    auto texture2D = std::dynamic_pointer_cast<Texture2D>(texture);
    if (texture && !texture2D) throw FieldError("expected a texture image, got a render texture");
    value = std::move(texture2D);
}

Json Codec<std::shared_ptr<Texture2D>>::Save(const std::shared_ptr<Texture2D>& value, SaveContext& ctx) {
    return SaveTextureValue(value, ctx);
}

void Codec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& value, const Json& json, LoadContext& ctx) {
    if (json.is_null()) {
        value.reset();
        return;
    }
    static const char* kExpected = "expected a material {\"material\": {\"shader\": ..., \"texture\": ..., \"color\": "
                                   "..., \"renderQueue\": ...}}, got ";
    if (!json.is_object() || !json.contains("material")) throw FieldError(kExpected + DescribeJson(json));
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "material" && it.key() != "$material")
            throw FieldError("unknown key \"" + it.key() + "\" beside a material record");
    if (auto id = LiveId(json, "$material"))
        if (auto live = LiveMaterials(ctx.world()).Find(*id)) {
            value = std::move(live);
            return;
        }
    const Json& record = json["material"];
    if (!record.is_object()) throw FieldError(kExpected + DescribeJson(json));
    std::shared_ptr<Shader> shader = Shader::Default();
    if (record.contains("shader")) {
        if (!record["shader"].is_string())
            throw FieldError("material shader: expected a shader name, got " + DescribeJson(record["shader"]));
        shader = Shader::Find(record["shader"].get<std::string>());
    }
    auto material = std::make_shared<Material>(shader);
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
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
                throw FieldError("unknown key (expected shader, texture, color, renderQueue, textureOffset, "
                                 "textureScale, name)");
            }
        } catch (const FieldError& e) {
            throw FieldError("material " + key + ": " + e.what());
        }
    }
    value = std::move(material);
}

Json Codec<std::shared_ptr<Material>>::Save(const std::shared_ptr<Material>& value, SaveContext& ctx) {
    if (!value) return nullptr;
    Json record = Json::object();
    record["shader"] = value->shader()->name();
    if (auto texture = value->mainTexture()) record["texture"] = SaveTextureValue(texture, ctx);
    record["color"] = Codec<Color>::Save(value->color(), ctx);
    record["renderQueue"] = value->renderQueue();
    if (!(value->mainTextureOffset() == Vector2(0, 0)))
        record["textureOffset"] = Codec<Vector2>::Save(value->mainTextureOffset(), ctx);
    if (!(value->mainTextureScale() == Vector2(1, 1)))
        record["textureScale"] = Codec<Vector2>::Save(value->mainTextureScale(), ctx);
    if (!value->name.empty()) record["name"] = value->name;
    Json out = Json::object();
    out["material"] = std::move(record);
    if (World* world = World::TryCurrent()) {
        LiveMaterials(*world).Add(value, value->id());
        out["$material"] = value->id();
    }
    return out;
}

} // namespace platform
