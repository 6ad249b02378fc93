/*
 * Writes live objects back as scene JSON, copies trees of live objects directly, and lists the
 * hierarchy as text. Saving recurses through an object's components and children, with a save
 * context turning pointers into paths or template names. Copying takes two passes: the first makes
 * every object and component and maps each original to its counterpart, the second copies the
 * fields and looks references up in that map. Instantiate wraps both passes, links the finished
 * tree into place, and only then lets its handlers run, so the order of its steps matters.
 */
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
        // A component is written as its object's reference plus its type, so from here on `go` is
        // the owning object.
        if (component) go = &component->gameObject();
        Json out = Json::object();
        // Only the root of a template is written by template name; an object further down in a
        // template is written by its path.
        if (go->isTemplate() && !go->transform().parent()) {
            out["template"] = templateName(*go);
        } else {
            out["ref"] = go->path();
        }
        if (component) {
            out["component"] = component->type().name();
            // Counts the components before this one that also match its type. With components A,
            // B, A, where B is not an A, the second A gets index 1; the first gets 0, which is
            // left out.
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
    std::string templateName(const GameObject& root) { return WorldInternals::TemplateName(m_world, root); }
    World& m_world;
};

Json SaveObject(World& world, const GameObject& go, SaveContext& ctx) {
    Json out = Json::object();
    out["name"] = go.name;
    // Active, layer and tag are written only when they differ from true, zero and empty, which
    // keeps ordinary objects short.
    if (!go.activeSelf()) out["active"] = false;
    if (go.layer) out["layer"] = go.layer;
    if (!go.tag.empty()) out["tag"] = go.tag;
    const Transform& t = go.transform();
    Vector3 p = t.localPosition(), s = t.localScale();
    out["position"] = Json::array({p.x, p.y, p.z});
    Vector3 e = t.localEulerAngles();
    out["rotation"] = Json::array({e.x, e.y, e.z});
    out["scale"] = Json::array({s.x, s.y, s.z});
    Json components = Json::array();
    for (Component* c : go.components()) {
        // The transform is left out of the components because its values were written above as
        // position, rotation and scale.
        if (c->isDead() || c == &go.transform()) continue;
        Json entry = Json::object();
        entry["type"] = c->type().name();
        if (auto* b = dynamic_cast<const Behaviour*>(c); b && !b->enabled()) entry["enabled"] = false;
        Json fields = Json::object();
        // Each field comes with the type that declares it, and its saver expects a pointer to that
        // part of the component, hence the conversion for each field.
        for (const auto& [declaring, field] : c->type().AllFields())
            fields[field->name] = field->save(declaring->FromComponent(c), ctx);
        if (!fields.empty()) entry["fields"] = std::move(fields);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.children())
        if (!child->isDead()) children.push_back(SaveObject(world, child->gameObject(), ctx));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

/// A copy being linked into the hierarchy: it enters the moment runner's lists when linked; if it is abandoned
/// (or a fault leaves the copy unfinished) the lists are worked out again.
class TreeCopyInProgress {
public:
    explicit TreeCopyInProgress(MomentRunner& moments) : m_moments(moments) { m_moments.BeginTreeCopy(); }
    TreeCopyInProgress(const TreeCopyInProgress&) = delete;
    TreeCopyInProgress& operator=(const TreeCopyInProgress&) = delete;
    // Covers an exception between the start of the copy and its linking; after Linked or Abandon
    // it does nothing.
    ~TreeCopyInProgress() { Abandon(); }
    void Linked(GameObject& root) {
        if (m_done) return;
        m_done = true;
        m_moments.TreeCopied(root);
    }
    void Abandon() noexcept {
        if (m_done) return;
        m_done = true;
        m_moments.AbandonTreeCopy();
    }

private:
    MomentRunner& m_moments;
    bool m_done = false;
};

/// References inside the tree being copied point at the copy's counterpart; the rest stay.
class TreeCopyContext : public CopyContext {
public:
    TreeCopyContext(World& world, const std::unordered_map<const Object*, Object*>& counterparts)
        : m_world(world), m_counterparts(counterparts) {}
    TypeRegistry& types() override { return m_world.types(); }
    // Needs the map to be complete, so no field may be copied before the whole skeleton stands. A
    // null reference is not in the map and comes back as null.
    Object* Remap(Object* original) override {
        auto it = m_counterparts.find(original);
        return it == m_counterparts.end() ? original : it->second;
    }

private:
    World& m_world;
    const std::unordered_map<const Object*, Object*>& m_counterparts;
};

/// Copies every field of the component `original` into `copy`, those of `type`'s bases first; a field that fails goes
/// to `fault` and the others are still copied.
template <class Fault>
void CopyComponentFields(const TypeInfo& type, Component* copy, const Component* original, CopyContext& ctx,
                         const Fault& fault) {
    // Recurses up to the topmost base before copying anything, then handles only the fields this
    // type declares itself, converting both pointers for each level.
    if (const TypeInfo* base = type.base()) CopyComponentFields(*base, copy, original, ctx, fault);
    void* to = type.FromComponent(copy);
    const void* from = type.FromComponent(original);
    for (const FieldInfo& field : type.fields()) {
        try {
            field.copy(to, from, ctx);
        } catch (const std::exception& e) {
            fault(field, e);
        }
    }
}

} // namespace

GameObject* SceneBuilder::CopySkeleton(const GameObject& original, Transform* parent, Scene& scene,
                                       std::unordered_map<const Object*, Object*>& counterparts,
                                       std::vector<CopiedComponent>& components) {
    // NewObject also gives the copy its transform, which is why that one is mapped here and
    // skipped in the component loop below.
    GameObject* go = NewObject(original.name, parent, scene, nullptr);
    counterparts.emplace(&original, go);
    counterparts.emplace(original.m_transform, go->m_transform);
    go->m_activeSelf = original.m_activeSelf;
    go->layer = original.layer;
    go->tag = original.tag;
    Transform& t = *go->m_transform;
    t.m_localPosition = original.m_transform->m_localPosition;
    t.m_localRotation = original.m_transform->m_localRotation;
    t.m_localScale = original.m_transform->m_localScale;
    // The local values were written straight into the members, so the transform has to be told
    // that they changed.
    t.markDirty();
    // The list is made to its size at once: a copy keeps no room it does not use.
    go->m_components.reserve(original.m_components.size());
    ObjectTable& objects = WorldInternals::objects(m_world);
    for (Component* c : original.m_components) {
        if (c->isDead() || c == original.m_transform) continue;
        // Created from the original's own type, so a Behaviour's copy is a Behaviour too and the
        // static_cast below holds.
        auto owned = c->m_type->CreateComponent();
        Component* copy = owned.get();
        objects.AttachComponent(*go, std::move(owned), *c->m_type);
        if (auto* b = dynamic_cast<const Behaviour*>(c)) static_cast<Behaviour*>(copy)->m_enabled = b->m_enabled;
        counterparts.emplace(c, copy);
        // Fields are not copied yet: they may refer to objects later in the tree that have no
        // counterpart so far.
        components.push_back({copy, c});
    }
    for (Transform* child : original.m_transform->children())
        if (!child->isDead()) CopySkeleton(child->gameObject(), go->m_transform, scene, counterparts, components);
    return go;
}

// Field errors are collected in the builder and do not stop the copy. The root is returned even
// then, so the caller must check ok() before using it.
GameObject* SceneBuilder::CopyTree(const GameObject& original, Transform* parent, Scene& scene) {
    std::unordered_map<const Object*, Object*> counterparts;
    std::vector<CopiedComponent> components;
    GameObject* root = CopySkeleton(original, parent, scene, counterparts, components);
    TreeCopyContext ctx(m_world, counterparts);
    for (const CopiedComponent& c : components) {
        const TypeInfo& type = c.copy->type();
        // Sets the builder's path and component just for this message and clears them again, so
        // that a later error does not carry them.
        const auto fault = [&](const FieldInfo& field, const std::exception& e) {
            // The error names the copy, the original's object, its component and the field.
            if (m_label.empty()) m_label = "copy of " + original.path();
            m_objectPath = c.original->gameObject().path();
            m_component = type.name();
            PushField(field.name);
            Error(e.what());
            Pop();
            m_objectPath.clear();
            m_component.clear();
        };
        CopyComponentFields(type, c.copy, c.original, ctx, fault);
    }
    return root;
}

Json SaveObjectJson(World& world, const GameObject& object) {
    FileSaveContext ctx(world);
    return SaveObject(world, object, ctx);
}

Json SaveSceneJson(World& world, const Scene& scene) {
    FileSaveContext ctx(world);
    Json out = Json::object();
    // The settings are read from the world, not from `scene`, so every scene saved from one world
    // at that moment gets the same ones.
    out["settings"] = Json{{"fixedDeltaTime", world.time().fixedDeltaTime},
                           {"gravity", Json::array({world.settings.gravity.x, world.settings.gravity.y})}};
    Json objects = Json::array();
    for (GameObject* root : scene.rootObjects()) objects.push_back(SaveObject(world, *root, ctx));
    out["objects"] = std::move(objects);
    return out;
}

GameObject* Instantiate(GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    World& world = original.world();
    World::Scope current(world);
    Scene* scene = parent ? parent->gameObject().scene() : &world.activeScene();
    // A parent that has no scene or belongs to a template cannot supply one, so the copy is built
    // in the active scene.
    if (!scene || (parent && parent->gameObject().isTemplate())) scene = &world.activeScene();
    // The builder's label ("copy of" the original's path) is made with its first error.
    SceneBuilder builder(world, std::string());
    MomentRunner& moments = WorldInternals::moments(world);
    // The copy is linked in as the last root of its scene or the last child of its parent; no handler runs until it
    // stands there.
    TreeCopyInProgress linking(moments);
    // Built without a parent even when one is given. If `parent` lies inside `original`, the walk
    // over the children therefore never meets the copy itself.
    GameObject* copy = builder.CopyTree(original, nullptr, *scene);
    copy->name = original.name + "(Clone)";
    if (!builder.ok()) {
        // Ends the copying state first, so that the moment runner handles what Discard changes in
        // the normal way.
        linking.Abandon();
        builder.Discard();
        throw SceneLoadError(std::move(builder.errors()));
    }
    if (parent) {
        Vector3 worldPos = original.transform().position();
        Quaternion worldRot = original.transform().rotation();
        Vector3 worldScale = original.transform().lossyScale();
        // The copy was built as a root, so it leaves the root list before it joins the parent's
        // children; otherwise it would be in both.
        world.removeRoot(*copy);
        copy->m_transform->m_parent = parent;
        parent->childList().push_back(copy->m_transform);
        // Without this step the copied local values stay as they are and now count relative to the
        // new parent.
        if (instantiateInWorldSpace) {
            copy->m_transform->m_localPosition = parent->InverseTransformPoint(worldPos);
            copy->m_transform->m_localRotation = Quaternion::Inverse(parent->rotation()) * worldRot;
            // Dividing by the parent's scale keeps the size: a world scale of 6 under a parent
            // scaled by 2 gives 3. An axis where the parent's scale is 0 gets 0 instead of a
            // division by zero.
            Vector3 ps = parent->lossyScale();
            copy->m_transform->m_localScale =
                Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0);
        }
        copy->m_transform->markDirty();
    }
    linking.Linked(*copy);
    // Runs once all fields are copied and the tree is linked, and before ActivateTree wakes any
    // component.
    builder.FinishComponents();
    moments.StructureChanged();
    // The copy's own flag is not enough: under an inactive parent it stays asleep.
    bool active = copy->m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (active && !copy->isTemplate()) WorldInternals::moments(world).ActivateTree(*copy);
    return copy;
}

GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    World& world = original.world();
    // Place before the handlers run: build inactive, place, then activate as the original is.
    bool wasActive = original.activeSelf();
    bool isTemplate = original.isTemplate();
    // The flag is set directly, so no handlers of the original run. CopySkeleton copies the false,
    // which keeps the inner Instantiate from activating the copy.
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
        // A failed copy must not leave the original switched off.
        original.m_activeSelf = wasActive;
        throw;
    }
    // Placed while still inactive, so creation and enable handlers already see the final position
    // and rotation.
    copy->m_transform->SetPositionAndRotation(position, rotation);
    // An original that was inactive leaves its copy inactive as well.
    if (wasActive) world.SetActive(*copy, true);
    return copy;
}

std::vector<std::string> DumpHierarchy(const World& world) {
    std::vector<std::string> lines;
    // A std::function because the lambda calls itself for each child. An object two levels down
    // named Gun with one component Mover becomes four spaces and then "Gun : Mover".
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
    // The kept scene is listed last, and only if the world has one.
    if (world.m_dontDestroyScene) addScene(*world.m_dontDestroyScene);
    return lines;
}

} // namespace platform
