/*
 * Turns JSON scenes and templates into live game objects in two phases. First the tree is built
 * inactive while problems are collected and references are only noted; then the references are
 * resolved, so an object may refer to one that comes later in the file. Only a load without errors
 * goes on to call OnFieldsLoaded and, for scenes, to activate the objects; otherwise the builder
 * discards what it created and a SceneLoadError carries the messages. The current label, object
 * path, component and scope are builder state that gives errors and references their context, so
 * nested builds have to set and restore them.
 */
#include "platform/scene.h"

#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace platform {

// The exception text is the first error only; the full list is in m_errors. The base class is
// initialised before the member, so front() is read before the vector is moved from.
SceneLoadError::SceneLoadError(std::vector<std::string> errors)
    : std::runtime_error(errors.empty() ? std::string("scene failed to load") : errors.front()),
      m_errors(std::move(errors)) {}

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Holds the keys of plain objects and placements together; BuildPlain then refuses "overrides" and
// BuildPlacement refuses "components".
const std::set<std::string> kObjectKeys = {"name",     "active",     "layer",  "tag",      "position", "rotation",
                                           "scale",    "components", "children", "template", "overrides",
                                           "$rotation"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

} // namespace

Json ParseJsonText(const std::string& text, const std::string& label) {
    try {
        return ParseJson<Json>(text, label);
    } catch (const JsonTextError& e) {
        throw SceneLoadError({e.what()});
    }
}

Json ReadJsonFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw SceneLoadError({file.string() + ": is a folder, not a file"});
    std::string text;
    try {
        text = ReadFileText(file);
    } catch (const AssetError&) {
        throw SceneLoadError({file.string() + ": cannot read the file"});
    }
    return ParseJsonText(text, file.string());
}

// Absent keys keep the transform's present values, because position and scale start as copies of
// them. "$rotation" holds a quaternion and wins over "rotation", which holds Euler angles. The
// fields are written directly, so markDirty has to follow.
void SceneBuilder::loadTransform(const Json& json, Transform& t) {
    auto load = [&](const char* key, auto& target) { loadKey(json, key, target); };
    Vector3 position = t.m_localPosition;
    Vector3 euler(0, 0, 0);
    Vector3 scale = t.m_localScale;
    load("position", position);
    load("scale", scale);
    t.m_localPosition = position;
    t.m_localScale = scale;
    if (json.contains("$rotation")) {
        Quaternion q = t.m_localRotation;
        load("$rotation", q);
        t.m_localRotation = q;
    } else if (json.contains("rotation")) {
        load("rotation", euler);
        t.m_localRotation = Quaternion::Euler(euler);
    }
    t.markDirty();
}

// Creates one component, attaches it and loads its fields, first the file's own values and then
// the placement's overrides. Problems are recorded and loading goes on where it can, so one load
// reports many mistakes together. Overrides are looked up by type name, so they apply to each
// component of that type on the object: two components of one type both get the same values.
void SceneBuilder::loadComponent(const Json& json, GameObject& go, const Json* overrides, Scope* overrideScope) {
    m_component.clear();
    if (!json.is_object()) {
        Error("expected a component {\"type\": ...}, got " + DescribeJson(json));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!kComponentKeys.count(it.key())) Error("unknown key \"" + it.key() + "\" in a component");
    if (!json.contains("type") || !json["type"].is_string()) {
        Error("a component needs a \"type\" text");
        return;
    }
    std::string typeName = json["type"].get<std::string>();
    const TypeInfo* type = m_world.types().Find(typeName);
    if (!type || !type->isComponent()) {
        Error("unknown type " + Quoted(typeName));
        return;
    }
    if (type == &m_world.types().Get<Transform>()) {
        Error("the transform is set by \"position\", \"rotation\" and \"scale\", not as a component");
        return;
    }
    if (!type->canCreate()) {
        Error("the type " + Quoted(typeName) + " cannot be placed (it is abstract)");
        return;
    }
    m_component = typeName;
    auto owned = type->CreateComponent();
    Component* c = owned.get();
    WorldInternals::objects(m_world).AttachComponent(go, std::move(owned), *type);
    if (json.contains("enabled")) {
        const Json& e = json["enabled"];
        if (!e.is_boolean()) {
            Error("\"enabled\": expected true or false, got " + DescribeJson(e));
        } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
            b->m_enabled = e.get<bool>();
        } else if (!e.get<bool>()) {
            Error("\"enabled\": this component cannot be switched off");
        }
    }
    const Json* overrideFields = nullptr;
    if (overrides && overrides->contains(typeName)) overrideFields = &(*overrides)[typeName];
    void* self = nullptr;
    // PushField and Pop bracket the load so that an error raised inside can name the field. A
    // FieldError is caught before Pop, which keeps the two balanced.
    auto loadField = [&](const std::string& key, const Json& value) {
        const TypeInfo* declaring = nullptr;
        const FieldInfo* field = type->FindField(key, &declaring);
        PushField(key);
        if (!field) {
            Error("unknown field");
        } else {
            // The field may be declared in a base class, and its loader gets a pointer for that
            // declaring type, not for the component's full type.
            self = declaring->FromComponent(c);
            try {
                field->load(self, value, *this);
            } catch (const FieldError& e) {
                Error(e.what());
            }
        }
        Pop();
    };
    if (json.contains("fields")) {
        const Json& fields = json["fields"];
        if (!fields.is_object()) {
            Error("\"fields\": expected an object, got " + DescribeJson(fields));
        } else {
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                // An overridden value is skipped rather than loaded and then replaced, so a
                // mistake in it, or a reference it makes, does not count against the placement.
                if (overrideFields && overrideFields->is_object() && overrideFields->contains(it.key())) continue;
                loadField(it.key(), it.value());
            }
        }
    }
    if (overrideFields) {
        // Overrides belong to the placing file: their references resolve there.
        Scope* inner = m_scope;
        m_scope = overrideScope;
        if (!overrideFields->is_object()) Error("overrides: expected an object of fields");
        else
            for (auto it = overrideFields->begin(); it != overrideFields->end(); ++it) loadField(it.key(), it.value());
        m_scope = inner;
    }
    m_component.clear();
}

/// Restores the builder's object path and reference scope when it goes out of scope, however the build ends.
class SceneBuilder::StateGuard {
public:
    explicit StateGuard(SceneBuilder& builder)
        : m_builder(builder), m_objectPath(builder.m_objectPath), m_scope(builder.m_scope) {}
    ~StateGuard() {
        m_builder.m_objectPath = std::move(m_objectPath);
        m_builder.m_scope = m_scope;
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    SceneBuilder& m_builder;
    std::string m_objectPath;
    Scope* m_scope;
};

// Handles one node of the tree and decides between a placement and a plain object. Null means
// nothing was built and the reason has been recorded. The overrides arguments go on to BuildPlain
// only, since a placement brings its own.
GameObject* SceneBuilder::BuildObject(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                                      const std::string& parentPath, const Json* overrides, Scope* overrideScope) {
    StateGuard restore(*this);
    m_scope = scope;
    m_component.clear();
    m_objectPath = parentPath;
    if (!json.is_object()) {
        Error("expected an object {\"name\": ...}, got " + DescribeJson(json));
        return nullptr;
    }
    std::string name;
    if (json.contains("name") && json["name"].is_string()) name = json["name"].get<std::string>();
    m_objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    if (name.empty() && !json.contains("template")) Error("an object needs a \"name\" text");
    // Counts ancestors, so a root is level 1 and its grandchild is level 3. The limit bounds the
    // recursion as well as the live tree. Objects inside placed templates count too, since
    // placements pass the real parent on.
    size_t level = 1;
    for (const Transform* t = parent; t; t = t->m_parent) ++level;
    if (level > kMaxTreeDepth) {
        Error("the object tree is deeper than " + std::to_string(kMaxTreeDepth) + " levels");
        return nullptr;
    }

    if (json.contains("template")) return BuildPlacement(json, parent, scene, scope, parentPath);
    return BuildPlain(json, name, parent, scene, scope, overrides, overrideScope);
}

// Reads a template file once and keeps the outcome, failure included, so that repeated placements
// neither read it again nor lose the error.
const SceneBuilder::TemplateFile& SceneBuilder::ReadTemplateFile(const std::string& file) {
    TemplateFiles& files = templateFiles();
    auto found = files.find(file);
    if (found != files.end()) return found->second;
    TemplateFile read;
    try {
        read.json = ReadJsonFile(file);
    } catch (const SceneLoadError& e) {
        read.error = e.errors().front();
    }
    return files.emplace(file, std::move(read)).first->second;
}

// Gives the template's single root, or null with an error recorded. m_placing is the chain of
// templates now being built, so an indirect loop is caught too: if A places B and B places A, the
// second A is refused because the chain already holds A and B.
const Json* SceneBuilder::PlacedTemplateRoot(const std::string& templateName, const std::string& templateFile) {
    if (std::find(m_placing.begin(), m_placing.end(), templateName) != m_placing.end()) {
        Error("the template " + Quoted(templateName) + " places itself");
        return nullptr;
    }
    if (!IsSafeRelativePath(templateName)) {
        Error("the template name " + Quoted(templateName) + " is refused");
        return nullptr;
    }
    const TemplateFile& read = ReadTemplateFile(templateFile);
    if (read.error) {
        Error("no template " + Quoted(templateName) + " (" + *read.error + ")");
        return nullptr;
    }
    const Json& templateJson = read.json;
    if (!templateJson.is_object() || !templateJson.contains("objects") || !templateJson["objects"].is_array() ||
        templateJson["objects"].size() != 1) {
        ErrorAt(templateFile + ": a template file holds \"objects\" with exactly one root");
        return nullptr;
    }
    return &templateJson["objects"][0];
}

// Returns an object in every case, so a value of the wrong kind costs an error but not the rest of
// the build. An override for a type the template root lacks has to be reported here, because
// loadComponent only looks up the types it meets and would pass over it silently.
Json SceneBuilder::PlacementOverrides(const Json& json, const Json& root, const std::string& templateName) {
    Json overridesJson = json.contains("overrides") ? json["overrides"] : Json::object();
    if (!overridesJson.is_object()) {
        Error("\"overrides\": expected an object of component types");
        overridesJson = Json::object();
    }
    for (auto it = overridesJson.begin(); it != overridesJson.end(); ++it) {
        bool found = false;
        if (root.contains("components") && root["components"].is_array())
            for (const Json& c : root["components"])
                if (c.is_object() && c.value("type", "") == it.key()) found = true;
        if (!found) Error("overrides: the template " + Quoted(templateName) + " has no component " + Quoted(it.key()));
    }
    return overridesJson;
}

// A placement of a template: the template's root, renamed and placed, with its fields overridden.
GameObject* SceneBuilder::BuildPlacement(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                                         const std::string& parentPath) {
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!kObjectKeys.count(it.key()) || it.key() == "components")
            Error("unknown key \"" + it.key() + "\" in a template placement");
    if (!json["template"].is_string()) {
        Error("\"template\": expected a template name");
        return nullptr;
    }
    std::string templateName = json["template"].get<std::string>();
    std::string templateFile = (m_world.dataPath() / "templates" / (templateName + ".json")).string();
    const Json* templateRoot = PlacedTemplateRoot(templateName, templateFile);
    if (!templateRoot) return nullptr;
    // A copy, since the placement's keys are written into it and the stored template must stay
    // unchanged for the next placement.
    Json root = *templateRoot;
    // References inside the template start with the root's own name, so it is kept from before the
    // rename. If root "Door" is placed as "Gate", an inner reference "Door/Hinge" still finds its
    // target through inner.roots.
    std::string originalName = root.value("name", templateName);
    for (const char* key : {"name", "active", "layer", "tag", "position", "rotation", "scale"})
        if (json.contains(key)) root[key] = json[key];
    // loadTransform prefers "$rotation", so one left over from the template would hide the
    // placement's "rotation".
    if (json.contains("rotation")) root.erase("$rotation");
    Json overridesJson = PlacementOverrides(json, root, templateName);

    // The template gets a scope of its own, with the placing scope behind it as a fallback.
    // m_label switches as well, so that errors in the template's content name the template file,
    // and is put back before the placement's own children are built.
    Scope& inner = AddScope();
    inner.placer = scope;
    std::string savedLabel = m_label;
    m_label = templateFile;
    m_placing.push_back(templateName);
    GameObject* placed = BuildObject(root, parent, scene, &inner, parentPath, &overridesJson, scope);
    m_placing.pop_back();
    m_label = savedLabel;
    if (placed) {
        inner.roots.emplace_back(originalName, placed);
        // Children added by the placement belong to the placing file.
        if (json.contains("children")) {
            if (!json["children"].is_array()) Error("\"children\": expected a list");
            else
                for (const Json& child : json["children"])
                    BuildObject(child, &placed->transform(), scene, scope, m_objectPath);
        }
    }
    return placed;
}

// Registers a bare object with its transform and links it under the parent or the scene. It starts
// inactive in the hierarchy whatever its own flag will say, so that activation can wait until the
// load has succeeded. The order of calls matters, because an object's position in locals is the
// number that "$local" references use.
GameObject* SceneBuilder::NewObject(const std::string& name, Transform* parent, Scene& scene, Scope* scope) {
    ObjectTable& objects = WorldInternals::objects(m_world);
    auto* go = static_cast<GameObject*>(objects.Register(std::unique_ptr<Object>(new GameObject())));
    go->name = name;
    objects.AttachComponent(*go, std::unique_ptr<Component>(new Transform()), m_world.types().Get<Transform>());
    go->m_transform = static_cast<Transform*>(go->m_components.front());
    go->m_activeInHierarchy = false;
    go->m_scene = &scene;
    m_created.push_back(go);
    if (scope) scope->locals.push_back(go);
    if (parent) {
        go->m_transform->m_parent = parent;
        parent->childList().push_back(go->m_transform);
    } else {
        scene.m_roots.push_back(go);
    }
    return go;
}

// The object is created before its children, so parents come before descendants in locals and
// m_created. For plain objects, a root with children A and B, where A has a child C, gives root 0,
// A 1, C 2, B 3.
GameObject* SceneBuilder::BuildPlain(const Json& json, const std::string& name, Transform* parent, Scene& scene,
                                     Scope* scope, const Json* overrides, Scope* overrideScope) {
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!kObjectKeys.count(it.key()) || it.key() == "overrides")
            Error("unknown key \"" + it.key() + "\" in an object");

    GameObject* go = NewObject(name, parent, scene, scope);
    auto flag = [&](const char* key, auto& target) { loadKey(json, key, target); };
    flag("active", go->m_activeSelf);
    flag("layer", go->layer);
    flag("tag", go->tag);
    loadTransform(json, *go->m_transform);

    if (json.contains("components")) {
        if (!json["components"].is_array()) {
            Error("\"components\": expected a list");
        } else {
            for (const Json& c : json["components"]) loadComponent(c, *go, overrides, overrideScope);
        }
    }
    if (json.contains("children")) {
        if (!json["children"].is_array()) {
            Error("\"children\": expected a list");
        } else {
            std::string here = m_objectPath;
            for (const Json& child : json["children"]) BuildObject(child, go->m_transform, scene, scope, here);
        }
    }
    return go;
}

// Gives the world's template of that name, loading it on first use. A placement makes new objects
// in the scene, while this builds one shared object in the template scene and does not activate
// it. A refused name returns null without recording an error, so the caller has to supply the
// message.
GameObject* SceneBuilder::templateFor(const std::string& name) {
    if (GameObject* t = m_world.FindTemplate(name)) return t;
    if (!IsSafeRelativePath(name)) return nullptr;
    std::filesystem::path file = m_world.dataPath() / "templates" / (name + ".json");
    Json json;
    try {
        json = ReadJsonFile(file);
    } catch (const SceneLoadError& e) {
        for (const auto& err : e.errors()) ErrorAt(err);
        return nullptr;
    }
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array() || json["objects"].size() != 1) {
        ErrorAt(file.string() + ": a template file holds \"objects\" with exactly one root");
        return nullptr;
    }
    // A template builds with its own builder so that its objects stay even if this scene is refused.
    SceneBuilder inner(m_world, file.string());
    templateFiles();
    inner.m_templateFiles = m_templateFiles;
    Scope& scope = inner.AddScope();
    GameObject* root = inner.BuildObject(json["objects"][0], nullptr, m_world.templateScene(), &scope, "");
    if (root) {
        scope.roots.emplace_back(root->name, root);
        m_world.AddTemplate(name, *root); // visible to references to itself while resolving
    }
    // The registration above also ends cycles: if A refers to B and B refers to A, resolving B
    // finds A in the world instead of loading it again.
    inner.ResolveReferences();
    if (!inner.ok()) {
        for (auto& e : inner.errors()) ErrorAt(e);
        if (root) {
            inner.Discard();
        }
        return nullptr;
    }
    inner.FinishComponents();
    return root;
}

// Finds the object a reference names. Null has two meanings, told apart by error: if error is
// empty, the reference is simply null and ResolveReferences assigns it; if it holds text, the
// lookup failed. The forms are tried in the order "$handle", "$local", "template", "ref".
Object* SceneBuilder::resolve(const Pending& p, std::string& error) {
    const Json& v = p.value;
    GameObject* target = nullptr;
    if (v.contains("$handle")) {
        const Json& h = v["$handle"];
        ObjectHandle handle{h[0].get<uint32_t>(), h[1].get<uint32_t>(), h[2].get<uint32_t>()};
        Object* o = ResolveHandle(handle);
        // A handle that no longer resolves loads as a null reference, not as an error.
        if (!o) return nullptr;
        if (p.request.accepts(o)) return o;
        error = "the object is not " + p.request.expected;
        return nullptr;
    }
    // Holds an object's number in creation order and a component number, where a negative one
    // means the object itself. NewObject attaches the transform first, so [2, 0] is the transform
    // of the scope's third object and [2, -1] is that object.
    if (v.contains("$local")) {
        const Json& l = v["$local"];
        size_t objectIndex = l[0].get<size_t>();
        long componentIndex = l[1].get<long>();
        if (!p.scope || objectIndex >= p.scope->locals.size()) {
            error = "a copy's internal reference is out of range";
            return nullptr;
        }
        GameObject* go = p.scope->locals[objectIndex];
        if (componentIndex < 0) return go;
        if (static_cast<size_t>(componentIndex) >= go->m_components.size()) {
            error = "a copy's internal component reference is out of range";
            return nullptr;
        }
        return go->m_components[static_cast<size_t>(componentIndex)];
    }
    if (v.contains("template")) {
        target = templateFor(v["template"].get<std::string>());
        if (!target) {
            error = "no template " + Quoted(v["template"].get<std::string>());
            return nullptr;
        }
    } else {
        if (!v["ref"].is_string()) {
            error = "\"ref\": expected a path text";
            return nullptr;
        }
        std::string path = v["ref"].get<std::string>();
        size_t slash = path.find('/');
        // The first name picks a root and the rest is a path below it: "Player/Arm/Hand" gives
        // "Player" and "Arm/Hand", while "Player" alone leaves rest empty and means the root
        // itself.
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        // A placed template's reference that finds nothing inside it looks in the placing file, then its placer.
        for (const Scope* scope = p.scope; scope && !target; scope = scope->placer)
            for (auto& [n, root] : scope->roots) {
                // Several roots may share a name. If the path is not found under one of them, the
                // next is tried, and the first hit wins.
                if (n != rootName) continue;
                Transform* t = rest.empty() ? &root->transform() : root->transform().Find(rest);
                if (t) {
                    target = &t->gameObject();
                    break;
                }
            }
        if (!target) {
            error = "no object at " + Quoted(path);
            return nullptr;
        }
    }
    Object* found = target;
    if (v.contains("component")) {
        if (!v["component"].is_string()) {
            error = "\"component\": expected a type name";
            return nullptr;
        }
        std::string typeName = v["component"].get<std::string>();
        const TypeInfo* type = m_world.types().Find(typeName);
        if (!type) {
            error = "unknown type " + Quoted(typeName);
            return nullptr;
        }
        long index = 0;
        if (v.contains("index")) {
            if (!v["index"].is_number_integer() || v["index"].get<long>() < 0) {
                error = "\"index\": expected a whole number from 0";
                return nullptr;
            }
            index = v["index"].get<long>();
        }
        found = nullptr;
        // Counts only components that pass IsA, so derived types are included. With three
        // components of which the last two match, index 1 passes over the second (seen is 0) and
        // gives the third (seen is 1).
        long seen = 0;
        for (Component* c : target->m_components)
            if (c->type().IsA(*type) && seen++ == index) {
                found = c;
                break;
            }
        if (!found) {
            error = "the object " + Quoted(target->path()) + " has no " + typeName +
                    (index ? " number " + std::to_string(index) : "");
            return nullptr;
        }
    } else if (v.contains("index")) {
        error = "\"index\" needs \"component\"";
        return nullptr;
    } else if (p.request.pick) {
        // With no component named, the request itself chooses what on the object fits the field.
        found = p.request.pick(*target);
        if (!found) {
            error = "the object " + Quoted(target->path()) + " has no " + p.request.expected;
            return nullptr;
        }
    }
    if (!p.request.accepts(found)) {
        error = "expected " + p.request.expected + ", the reference names another kind";
        return nullptr;
    }
    return found;
}

// A failing reference leaves its field unassigned and the loop goes on, collecting errors in the
// shape label: path: Component.field: message. Templates loaded on the way use a builder of their
// own, so m_pending does not grow under this loop.
void SceneBuilder::ResolveReferences() {
    for (auto& p : m_pending) {
        std::string error;
        Object* o = resolve(p, error);
        if (!error.empty()) {
            std::string where = p.label;
            if (!p.objectPath.empty()) where += ": " + p.objectPath;
            if (!p.component.empty()) where += ": " + p.component + (p.field.empty() ? "" : "." + p.field);
            m_errors.push_back(where + ": " + error);
            continue;
        }
        p.request.assign(o);
    }
    m_pending.clear();
}

// Has to run after ResolveReferences, so that OnFieldsLoaded sees its references set. That call is
// component code and may destroy objects or change the component list, hence the Ref handles, the
// size read afresh on each turn and the m_dead test.
void SceneBuilder::FinishComponents() {
    std::vector<Ref<GameObject>> created(m_created.begin(), m_created.end());
    for (auto& go : created)
        for (size_t i = 0; go && i < go->m_components.size(); ++i) {
            Component* c = go->m_components[i];
            if (!c->m_dead) Guarded(m_world, c, "loading", [&] { c->OnFieldsLoaded(); });
        }
}

// Undoes a build through m_created, so it starts only from objects this builder made; templates
// loaded by nested builders are not in that list.
void SceneBuilder::Discard() {
    // Destroying a root frees its children at once: hold handles, not pointers.
    std::vector<Ref<GameObject>> created(m_created.begin(), m_created.end());
    for (auto& go : created)
        if (go && !go->transform().parent()) WorldInternals::objects(m_world).DestroyNow(go.get());
    // Children of surviving parents (a failed template placed under a scene object) go too.
    for (auto& go : created)
        if (go) WorldInternals::objects(m_world).DestroyNow(go.get());
    m_created.clear();
}

// --- scenes ---------------------------------------------------------------------------------------------------------

namespace {
// Writes to the world as it goes, even if a later key turns out wrong; LoadSceneJson saves the old
// values beforehand and puts them back when the load fails. A value of the wrong type or range is
// reported and leaves its setting alone.
void ApplySettings(World& world, const Json& settings, SceneBuilder& builder, const std::string& label) {
    if (!settings.is_object()) {
        builder.ErrorAt(label + ": settings: expected an object");
        return;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "fixedDeltaTime") {
            if (!v.is_number() || v.get<double>() <= 0) builder.ErrorAt(label + ": settings.fixedDeltaTime: expected a "
                                                                        "positive number, got " + DescribeJson(v));
            else world.time().fixedDeltaTime = v.get<float>();
        } else if (key == "gravity") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                builder.ErrorAt(label + ": settings.gravity: expected a vector [x, y], got " + DescribeJson(v));
            else world.settings.gravity = Vector2(v[0].get<float>(), v[1].get<float>());
        } else if (key == "velocityIterations" || key == "positionIterations") {
            if (!v.is_number_integer() || v.get<int>() < 1)
                builder.ErrorAt(label + ": settings." + key + ": expected a whole number from 1, got " +
                                DescribeJson(v));
            else if (key == "velocityIterations") world.settings.velocityIterations = v.get<int>();
            else world.settings.positionIterations = v.get<int>();
        } else {
            builder.ErrorAt(label + ": settings: unknown setting \"" + key + "\"");
        }
    }
}
} // namespace

// Builds the new scene beside the existing ones and removes those, in Single mode, only after it
// has loaded without errors, so a refused scene leaves the old ones in place. Mistakes in the
// content are gathered into one SceneLoadError, while a top level that is not an object throws at
// once.
Scene& LoadSceneJson(World& world, const Json& json, const std::string& label, LoadSceneMode mode) {
    World::Scope current(world);
    SceneBuilder builder(world, label);
    if (!json.is_object()) throw SceneLoadError({label + ": a scene file is an object with \"objects\""});
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "settings" && it.key() != "objects")
            builder.ErrorAt(label + ": unknown key \"" + it.key() + "\" (a scene has \"settings\" and \"objects\")");
    World::Settings savedSettings = world.settings;
    float savedFixed = world.time().fixedDeltaTime;
    if (json.contains("settings")) ApplySettings(world, json["settings"], builder, label);

    std::string name = std::filesystem::path(label).stem().string();
    Scene& scene = world.CreateScene(name, label);
    SceneBuilder::Scope& scope = builder.AddScope();
    if (json.contains("objects")) {
        if (!json["objects"].is_array()) builder.ErrorAt(label + ": \"objects\": expected a list");
        else
            for (const Json& o : json["objects"]) {
                GameObject* root = builder.BuildObject(o, nullptr, scene, &scope, "");
                if (root) scope.roots.emplace_back(root->name, root);
            }
    }
    builder.ResolveReferences();
    if (!builder.ok()) {
        // The objects are destroyed before their scene is erased, because each holds a pointer to
        // it in m_scene.
        builder.Discard();
        world.settings = savedSettings;
        world.time().fixedDeltaTime = savedFixed;
        auto& scenes = world.m_scenes;
        scenes.erase(std::remove_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == &scene; }),
                     scenes.end());
        throw SceneLoadError(std::move(builder.errors()));
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : world.m_scenes) {
            if (s.get() == &scene || s->m_templates || s.get() == world.m_dontDestroyScene) continue;
            // Walks a copy of the roots, since destroying objects can change m_roots. The Refs let
            // the loop pass over a root that went away along with an earlier one.
            std::vector<Ref<GameObject>> roots(s->m_roots.begin(), s->m_roots.end());
            for (auto& r : roots)
                if (r) WorldInternals::objects(world).DestroyNow(r.get());
        }
        auto& scenes = world.m_scenes;
        // The list holds pointers to scenes, not the scenes themselves, so erasing others leaves
        // the reference to the new scene valid.
        scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                    [&](auto& s) {
                                        return s.get() != &scene && !s->m_templates &&
                                               s.get() != world.m_dontDestroyScene;
                                    }),
                     scenes.end());
        world.m_activeScene = &scene;
    }
    // In Single mode the old scenes are gone by now. Activation waits until the loaded components
    // have had their OnFieldsLoaded calls.
    builder.FinishComponents();
    world.MarkHierarchyChanged();
    std::vector<Ref<GameObject>> roots(scene.m_roots.begin(), scene.m_roots.end());
    // Component code run since the copy was made may have destroyed or activated a root, so both
    // are checked for each one. A root whose own flag is off stays inactive.
    for (auto& r : roots)
        if (r && r->m_activeSelf && !r->m_activeInHierarchy) WorldInternals::moments(world).ActivateTree(*r);
    return scene;
}

Scene& LoadSceneFile(World& world, const std::filesystem::path& file, LoadSceneMode mode) {
    // Read first, so an unreadable or malformed file throws before the world is changed.
    Json json = ReadJsonFile(file);
    return LoadSceneJson(world, json, file.string(), mode);
}

GameObject& LoadTemplate(World& world, std::string_view name) {
    World::Scope current(world);
    SceneBuilder builder(world, (world.dataPath() / "templates" / (std::string(name) + ".json")).string());
    GameObject* root = builder.templateFor(std::string(name));
    if (!root) {
        auto errors = builder.errors();
        // Covers the null that templateFor returns without an error, so the exception carries at
        // least one message.
        if (errors.empty()) errors.push_back("no template \"" + std::string(name) + "\"");
        throw SceneLoadError(std::move(errors));
    }
    return *root;
}

} // namespace platform
