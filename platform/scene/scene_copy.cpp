#include "platform/scene/scene_builder.h"

#include <algorithm>

namespace platform {

// --- reading back and copying ---------------------------------------------------------------------------------------

namespace {

class FileSaveContext : public SaveContext {
public:
    FileSaveContext(World& world) : m_world(world) {}
    TypeRegistry& types() override { return m_world.types(); }
    Json SaveReference(const Object* object) override {
        if (!object) return nullptr;
        const GameObject* go = dynamic_cast<const GameObject*>(object);
        const Component* component = dynamic_cast<const Component*>(object);
        if (component) go = &component->gameObject();
        Json out = Json::object();
        if (go->isTemplate() && !go->transform().parent()) {
            for (Scene* unused : std::vector<Scene*>{}) (void)unused;
            out["template"] = templateName(*go);
        } else {
            out["ref"] = go->path();
        }
        if (component) {
            out["component"] = component->type().name();
            long index = 0;
            for (Component* c : go->components()) {
                if (c == component) break;
                if (c->type().IsA(component->type())) ++index;
            }
            if (index) out["index"] = index;
        }
        return out;
    }
    Json SaveAsset(const Asset* asset) override {
        if (!asset) return nullptr;
        return Json{{"asset", asset->name}};
    }

private:
    std::string templateName(const GameObject& root) {
        for (GameObject* r : m_world.templateScene().rootObjects())
            if (r == &root) {
                // The template registry knows the file name.
                for (const std::string& candidate : {root.name})
                    if (m_world.FindTemplate(candidate) == &root) return candidate;
            }
        return root.name;
    }
    World& m_world;
};

/// References inside the tree being copied become positions in it; the rest keep their handles.
class CopySaveContext : public SaveContext {
public:
    CopySaveContext(World& world, const GameObject& root) : m_world(world) {
        std::vector<const GameObject*> stack{&root};
        collect(root);
    }
    TypeRegistry& types() override { return m_world.types(); }
    Json SaveReference(const Object* object) override {
        if (!object) return nullptr;
        const GameObject* go = dynamic_cast<const GameObject*>(object);
        long componentIndex = -1;
        if (auto* c = dynamic_cast<const Component*>(object)) {
            go = &c->gameObject();
            const auto& comps = go->components();
            componentIndex = static_cast<long>(std::find(comps.begin(), comps.end(), c) - comps.begin());
        }
        auto it = std::find(m_objects.begin(), m_objects.end(), go);
        if (it != m_objects.end()) return Json{{"$local", Json::array({it - m_objects.begin(), componentIndex})}};
        const ObjectHandle& h = object->handle();
        return Json{{"$handle", Json::array({h.world, h.slot, h.generation})}};
    }
    Json SaveAsset(const Asset* asset) override {
        if (!asset) return nullptr;
        return Json{{"asset", asset->name}};
    }

private:
    void collect(const GameObject& go) {
        m_objects.push_back(&go);
        for (Transform* c : go.transform().children()) collect(c->gameObject());
    }
    World& m_world;
    std::vector<const GameObject*> m_objects;
};

Json SaveObject(World& world, const GameObject& go, SaveContext& ctx, bool exactRotation) {
    Json out = Json::object();
    out["name"] = go.name;
    if (!go.activeSelf()) out["active"] = false;
    if (go.layer) out["layer"] = go.layer;
    if (!go.tag.empty()) out["tag"] = go.tag;
    const Transform& t = go.transform();
    Vector3 p = t.localPosition(), s = t.localScale();
    out["position"] = Json::array({p.x, p.y, p.z});
    if (exactRotation) {
        Quaternion q = t.localRotation();
        out["$rotation"] = Json::array({q.x, q.y, q.z, q.w});
    } else {
        Vector3 e = t.localEulerAngles();
        out["rotation"] = Json::array({e.x, e.y, e.z});
    }
    out["scale"] = Json::array({s.x, s.y, s.z});
    Json components = Json::array();
    for (Component* c : go.components()) {
        if (c->isDead() || c == &go.transform()) continue;
        Json entry = Json::object();
        entry["type"] = c->type().name();
        if (auto* b = dynamic_cast<const Behaviour*>(c); b && !b->enabled()) entry["enabled"] = false;
        Json fields = Json::object();
        for (const auto& [declaring, field] : c->type().AllFields())
            fields[field->name] = field->save(declaring->FromComponent(c), ctx);
        if (!fields.empty()) entry["fields"] = std::move(fields);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.children())
        if (!child->isDead()) children.push_back(SaveObject(world, child->gameObject(), ctx, exactRotation));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

} // namespace

Json SaveObjectJson(World& world, const GameObject& object) {
    FileSaveContext ctx(world);
    return SaveObject(world, object, ctx, false);
}

Json SaveSceneJson(World& world, const Scene& scene) {
    FileSaveContext ctx(world);
    Json out = Json::object();
    out["settings"] = Json{{"fixedDeltaTime", world.time().fixedDeltaTime},
                           {"gravity", Json::array({world.settings.gravity.x, world.settings.gravity.y})}};
    Json objects = Json::array();
    for (GameObject* root : scene.rootObjects()) objects.push_back(SaveObject(world, *root, ctx, false));
    out["objects"] = std::move(objects);
    return out;
}

GameObject* Instantiate(GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    World& world = original.world();
    World::Scope current(world);
    CopySaveContext saveCtx(world, original);
    Json json = SaveObject(world, original, saveCtx, true);
    json["name"] = original.name + "(Clone)";
    Scene* scene = parent ? parent->gameObject().scene() : &world.activeScene();
    if (!scene || (parent && parent->gameObject().isTemplate())) scene = &world.activeScene();
    SceneBuilder builder(world, "copy of " + original.path());
    SceneBuilder::Scope& scope = builder.AddScope();
    GameObject* copy = builder.BuildObject(json, nullptr, *scene, &scope, "");
    builder.ResolveReferences();
    if (!builder.ok() || !copy) {
        builder.Discard();
        throw SceneLoadError(std::move(builder.errors()));
    }
    if (parent) {
        Vector3 worldPos = original.transform().position();
        Quaternion worldRot = original.transform().rotation();
        Vector3 worldScale = original.transform().lossyScale();
        world.removeRoot(*copy);
        copy->m_transform->m_parent = parent;
        parent->m_children.push_back(copy->m_transform);
        std::vector<GameObject*> tree = copy->scene() ? std::vector<GameObject*>{} : std::vector<GameObject*>{};
        if (instantiateInWorldSpace) {
            copy->m_transform->m_localPosition = parent->InverseTransformPoint(worldPos);
            copy->m_transform->m_localRotation = Quaternion::Inverse(parent->rotation()) * worldRot;
            Vector3 ps = parent->lossyScale();
            copy->m_transform->m_localScale =
                Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0);
        }
        copy->m_transform->markDirty();
    }
    builder.FinishComponents();
    world.MarkHierarchyChanged();
    bool active = copy->m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (active && !copy->isTemplate()) WorldInternals::moments(world).ActivateTree(*copy);
    return copy;
}

GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    World& world = original.world();
    // Place before the handlers run: build inactive, place, then activate as the original is.
    bool wasActive = original.activeSelf();
    bool isTemplate = original.isTemplate();
    if (wasActive && !isTemplate) original.m_activeSelf = false;
    GameObject* copy = nullptr;
    try {
        if (isTemplate) {
            original.m_activeSelf = false;
            copy = Instantiate(original, parent, false);
            original.m_activeSelf = wasActive;
        } else {
            copy = Instantiate(original, parent, false);
            original.m_activeSelf = wasActive;
        }
    } catch (...) {
        original.m_activeSelf = wasActive;
        throw;
    }
    copy->m_transform->SetPositionAndRotation(position, rotation);
    if (wasActive) world.SetActive(*copy, true);
    return copy;
}

std::vector<std::string> DumpHierarchy(const World& world) {
    std::vector<std::string> lines;
    std::function<void(const GameObject&, int)> dump = [&](const GameObject& go, int depth) {
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += go.name;
        if (!go.activeSelf()) line += " (inactive)";
        std::string comps;
        for (Component* c : go.components()) {
            if (c->isDead() || c == &go.transform()) continue;
            if (!comps.empty()) comps += ", ";
            comps += c->type().name();
        }
        if (!comps.empty()) line += " : " + comps;
        lines.push_back(std::move(line));
        for (Transform* child : go.transform().children())
            if (!child->isDead()) dump(child->gameObject(), depth + 1);
    };
    auto addScene = [&](const Scene& s) {
        for (GameObject* root : s.rootObjects())
            if (!root->isDead()) dump(*root, 0);
    };
    for (Scene* s : world.scenes()) addScene(*s);
    if (world.m_dontDestroyScene) addScene(*world.m_dontDestroyScene);
    return lines;
}

} // namespace platform
