/*
 * Turns JSON scene and template files into live objects in a World, writes objects back to JSON,
 * and copies object trees by saving and rebuilding them. SceneBuilder walks the JSON recursively,
 * creating objects and loading fields, but only records references, because a target may not be
 * built yet. Callers build first, then call ResolveReferences, check ok(), and only then run
 * FinishComponents and activate the roots; on errors they call Discard and throw SceneLoadError
 * with the collected messages. The two save contexts decide how references are written, and
 * SceneBuilder::resolve reads the forms they produce.
 */
#include "platform/scene.h"

#include <algorithm>
#include <set>

namespace platform {

// The base class is initialised before m_errors, so the first message is copied out before the
// list is moved. what() gives only that first message; the full list stays in m_errors.
SceneLoadError::SceneLoadError(std::vector<std::string> errors)
    : std::runtime_error(errors.empty() ? std::string("scene failed to load") : errors.front()),
      m_errors(std::move(errors)) {}

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void LineAndColumn(const std::string& text, size_t byte, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    // Offset 0 would wrap around to a huge size_t if 1 were taken from it, and an error at the end
    // of the input can point past the text, so both ends are clamped.
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Holds the keys of plain objects and of template placements together. BuildObject narrows it per
// case: "components" is refused in a placement and "overrides" in a plain object.
const std::set<std::string> kObjectKeys = {"name",     "active",     "layer",  "tag",      "position", "rotation",
                                           "scale",    "components", "children", "template", "overrides",
                                           "$rotation"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

} // namespace

Json ParseJsonText(const std::string& text, const std::string& label) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        size_t line, column;
        LineAndColumn(text, e.byte, line, column);
        std::string what = e.what();
        // Keep the parser's own explanation after its "[json.exception...] parse error at ...: " preamble.
        size_t colon = what.find(": ", what.find("parse error"));
        // When the preamble is not found, both searches give npos and the whole message is kept.
        // The search starts at "parse error" so that a colon earlier in the message is not taken
        // for the end of the preamble.
        std::string why = colon == std::string::npos ? what : what.substr(colon + 2);
        throw SceneLoadError({label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                              ": malformed JSON: " + why});
    }
}

// Read failures and malformed text both leave here as SceneLoadError, so callers such as
// templateFor need only one catch.
Json ReadJsonFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = ReadFileText(file);
    } catch (const AssetError&) {
        throw SceneLoadError({file.string() + ": cannot read the file"});
    }
    return ParseJsonText(text, file.string());
}

/// Builds objects from scene JSON into a world; collects every error; resolves references once the tree stands.
class SceneBuilder : public LoadContext {
public:
    // One name space for references. Each scene file, each placed template and each copy gets its
    // own, so equal names in two files do not clash.
    struct Scope {
        // A list and not a map, because several roots may share a name; resolve tries them in
        // order. For a placed template the name is the one in the template file, so its own
        // references still work after the placement renames it.
        std::vector<std::pair<std::string, GameObject*>> roots;
        /// Objects of a copy in pre-order, for its internal references.
        std::vector<GameObject*> locals;
        /// The scope of the file placing this template, where a reference found nothing here looks next.
        Scope* placer = nullptr;
    };

    // The label opens each message made by Error: a file path for scenes and templates, or "copy
    // of ..." for Instantiate.
    SceneBuilder(World& world, std::string label) : m_world(world), m_label(std::move(label)) {}

    TypeRegistry& types() override { return m_world.types(); }
    World& world() override { return m_world; }

    // Prefixes the message with the place being loaded, leaving out the parts that are empty. With
    // label "a.json", object path "Room/Door", component "Hinge" and field "limit", the message
    // starts "a.json: Room/Door: Hinge.limit: ". Nothing is thrown, so loading goes on and one run
    // can report many mistakes.
    void Error(const std::string& message) override {
        std::string where = m_label;
        if (!m_objectPath.empty()) where += ": " + m_objectPath;
        if (!m_component.empty()) {
            std::string field = FieldPath();
            where += ": " + m_component + (field.empty() ? "" : "." + field);
        } else if (!FieldPath().empty()) {
            where += ": " + FieldPath();
        }
        m_errors.push_back(where + ": " + message);
    }
    // For messages that already name their place, such as those handed over from a nested builder;
    // Error would put a second, unrelated place in front.
    void ErrorAt(const std::string& message) { m_errors.push_back(message); }

    std::shared_ptr<Asset> LoadAsset(std::string_view path, const std::type_info& kind) override {
        try {
            return m_world.assets().Load(path, kind);
        } catch (const AssetError& e) {
            // The field loaders catch FieldError and record it with the current field path, so a
            // missing asset becomes one more collected error instead of ending the load.
            throw FieldError(e.what());
        }
    }

    // Checks the shape of a reference and stores it for ResolveReferences; nothing is assigned
    // here. A FieldError thrown from here is caught by the loader of the field, which reports it
    // under the field's path.
    void Reference(const Json& value, ReferenceRequest request) override {
        if (!value.is_object()) throw FieldError("expected a reference, got " + DescribeJson(value));
        Pending p;
        p.value = value;
        p.request = std::move(request);
        // The scope and place are copied now because they describe the current position in the
        // walk and will have moved on when the reference is resolved. While overrides load,
        // m_scope is the placing file's scope, and that is the one stored.
        p.scope = m_scope;
        p.label = m_label;
        p.objectPath = m_objectPath;
        p.component = m_component;
        p.field = FieldPath();
        bool known = value.contains("ref") || value.contains("template") || value.contains("$local") ||
                     value.contains("$handle");
        if (!known) throw FieldError("expected a reference {\"ref\": ...} or {\"template\": ...}, got " +
                                     DescribeJson(value));
        for (auto it = value.begin(); it != value.end(); ++it) {
            static const std::set<std::string> keys = {"ref", "component", "index", "template", "$local", "$handle"};
            if (!keys.count(it.key())) throw FieldError("unknown key \"" + it.key() + "\" in a reference");
        }
        if (value.contains("template")) {
            if (!value["template"].is_string()) throw FieldError("expected a template name");
            // Templates load now, so their own errors surface with this scene's.
            std::string name = value["template"].get<std::string>();
            if (!templateFor(name)) throw FieldError("no template \"" + name + "\"");
        }
        // Reached only when the checks passed, so a refused reference is reported once and not a
        // second time while resolving.
        m_pending.push_back(std::move(p));
    }

    /// Builds one object (a placement when it names a template) under `parent` into `scene`.
    GameObject* BuildObject(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                            const std::string& parentPath, const Json* overrides = nullptr,
                            Scope* overrideScope = nullptr);

    /// Resolves every recorded reference; false when any failed.
    void ResolveReferences();

    bool ok() const { return m_errors.empty(); }
    std::vector<std::string>& errors() { return m_errors; }
    const std::vector<GameObject*>& created() const { return m_created; }

    /// Template roots by name, loading them into the template scene on first use.
    GameObject* templateFor(const std::string& name);

    /// Runs OnFieldsLoaded for every component built.
    void FinishComponents();

    /// Destroys everything built (after errors).
    void Discard();

    std::unique_ptr<Scope> NewScope() {
        m_scopes.push_back(std::make_unique<Scope>());
        return nullptr;
    }
    // Scopes are held through unique_ptr so that their addresses stay fixed while the vector
    // grows. Pending entries and placer links keep raw pointers to them until the builder goes
    // away.
    Scope& AddScope() {
        m_scopes.push_back(std::make_unique<Scope>());
        return *m_scopes.back();
    }

    void setLabel(std::string label) { m_label = std::move(label); }

private:
    // A self-contained snapshot of one reference. The value is a copy because the JSON it came
    // from may be a local of BuildObject, such as a template's edited root, which is gone before
    // references are resolved.
    struct Pending {
        Json value;
        ReferenceRequest request;
        Scope* scope = nullptr;
        std::string label, objectPath, component, field;
    };

    void loadTransform(const Json& json, Transform& t);
    void loadComponent(const Json& json, GameObject& go, const Json* overrides, Scope* overrideScope);
    Object* resolve(const Pending& p, std::string& error);

    World& m_world;
    std::string m_label;
    // Slash-separated names from the root to the object being built, used only in messages.
    // BuildObject saves it on entry and must put it back on every return; m_scope follows the same
    // rule.
    std::string m_objectPath;
    std::string m_component;
    Scope* m_scope = nullptr;
    std::vector<std::unique_ptr<Scope>> m_scopes;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_errors;
    // Every object this builder made, parents before their children. Templates loaded through
    // templateFor are not in it, since a nested builder makes them, so Discard here leaves them
    // standing.
    std::vector<GameObject*> m_created;
    std::vector<std::string> m_placing; // templates being placed, to refuse cycles
};

// Loads position, scale and rotation into the private members directly and marks the transform
// dirty once at the end. A missing key leaves the value the transform already had.
void SceneBuilder::loadTransform(const Json& json, Transform& t) {
    auto load = [&](const char* key, auto& target) {
        if (!json.contains(key)) return;
        PushField(key);
        try {
            Codec<std::remove_reference_t<decltype(target)>>::Load(target, json[key], *this);
        } catch (const FieldError& e) {
            Error(e.what());
        }
        // Reached after a bad value too, because the catch above turns it into a recorded error; a
        // skipped Pop would leave this key in the path of later messages.
        Pop();
    };
    Vector3 position = t.m_localPosition;
    Vector3 euler(0, 0, 0);
    Vector3 scale = t.m_localScale;
    load("position", position);
    load("scale", scale);
    t.m_localPosition = position;
    t.m_localScale = scale;
    // The quaternion form, written when copying, wins over Euler angles and is loaded without
    // conversion. BuildObject relies on this order when it erases "$rotation" from a template
    // whose placement gives "rotation".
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

// Validates the entry, attaches a new component and then loads its fields, with the overrides
// last. The early returns all come before the component is created, so a refused entry adds
// nothing to the object; later mistakes are recorded and loading continues.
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
    // BuildObject already gives each object its Transform as the first component, so an entry for
    // another one is refused.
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
    // Ownership moves to the world on the next line, so the plain pointer is taken first and used
    // for the rest of the load.
    Component* c = owned.get();
    m_world.attachComponent(go, std::move(owned), *type);
    if (json.contains("enabled")) {
        const Json& e = json["enabled"];
        if (!e.is_boolean()) {
            Error("\"enabled\": expected true or false, got " + DescribeJson(e));
        } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
            b->m_enabled = e.get<bool>();
        } else if (!e.get<bool>()) {
            // Only a Behaviour has an enabled flag. For other components "enabled": true is
            // accepted as having no effect, while false is an error because it could not be
            // honoured.
            Error("\"enabled\": this component cannot be switched off");
        }
    }
    const Json* overrideFields = nullptr;
    // Overrides are looked up by type name, so two components of the same type on the template's
    // root both receive the same override fields.
    if (overrides && overrides->contains(typeName)) overrideFields = &(*overrides)[typeName];
    void* self = nullptr;
    auto loadField = [&](const std::string& key, const Json& value) {
        const TypeInfo* declaring = nullptr;
        const FieldInfo* field = type->FindField(key, &declaring);
        PushField(key);
        if (!field) {
            Error("unknown field");
        } else {
            // An inherited field belongs to a base class, and the pointer its loader needs may
            // differ from the component's own address. FromComponent therefore converts to the
            // class that declares the field.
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
                // An overridden field is skipped entirely, not loaded and then replaced. Loading
                // it would also record the template's reference, which could then fail to resolve
                // although its value is not wanted.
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
    // Later errors of the same object, for instance about its children, would otherwise be
    // reported under this component.
    m_component.clear();
}

// Works recursively in two ways: a placement edits a copy of the template's root JSON and calls
// itself on that, while a plain object is created, linked to its parent and filled before its
// children are built. Null means the entry was refused and an error recorded. An object that is
// returned may still have recorded errors, so callers must check ok().
GameObject* SceneBuilder::BuildObject(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                                      const std::string& parentPath, const Json* overrides, Scope* overrideScope) {
    std::string savedPath = m_objectPath;
    Scope* savedScope = m_scope;
    m_scope = scope;
    m_component.clear();
    m_objectPath = parentPath;
    if (!json.is_object()) {
        Error("expected an object {\"name\": ...}, got " + DescribeJson(json));
        m_objectPath = savedPath;
        m_scope = savedScope;
        return nullptr;
    }
    std::string name;
    if (json.contains("name") && json["name"].is_string()) name = json["name"].get<std::string>();
    m_objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    // A placement may leave out the name, because it then keeps the one in the template's root.
    if (name.empty() && !json.contains("template")) Error("an object needs a \"name\" text");

    // A placement of a template: the template's root, renamed and placed, with its fields overridden.
    if (json.contains("template")) {
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!kObjectKeys.count(it.key()) || it.key() == "components")
                Error("unknown key \"" + it.key() + "\" in a template placement");
        if (!json["template"].is_string()) {
            Error("\"template\": expected a template name");
            m_objectPath = savedPath;
            m_scope = savedScope;
            return nullptr;
        }
        std::string templateName = json["template"].get<std::string>();
        // m_placing holds the templates whose trees are being built right now. If A contains a
        // placement of B and B one of A, the list is A, B when A comes up again, and the entry is
        // refused instead of recursing without end.
        if (std::find(m_placing.begin(), m_placing.end(), templateName) != m_placing.end()) {
            Error("the template " + Quoted(templateName) + " places itself");
            m_objectPath = savedPath;
            m_scope = savedScope;
            return nullptr;
        }
        Json templateJson;
        std::string templateFile = (m_world.dataPath() / "templates" / (templateName + ".json")).string();
        // The name is checked before anything is read; composing the path above does not touch the
        // disk.
        if (!IsSafeRelativePath(templateName)) {
            Error("the template name " + Quoted(templateName) + " is refused");
            m_objectPath = savedPath;
            m_scope = savedScope;
            return nullptr;
        }
        try {
            templateJson = ReadJsonFile(templateFile);
        } catch (const SceneLoadError& e) {
            Error("no template " + Quoted(templateName) + " (" + e.errors().front() + ")");
            m_objectPath = savedPath;
            m_scope = savedScope;
            return nullptr;
        }
        if (!templateJson.is_object() || !templateJson.contains("objects") || !templateJson["objects"].is_array() ||
            templateJson["objects"].size() != 1) {
            ErrorAt(templateFile + ": a template file holds \"objects\" with exactly one root");
            m_objectPath = savedPath;
            m_scope = savedScope;
            return nullptr;
        }
        // A copy, since the placement's values are written into it before it is built.
        Json root = templateJson["objects"][0];
        // Kept from before the rename, because references inside the template use this name to
        // find their root.
        std::string originalName = root.value("name", templateName);
        for (const char* key : {"name", "active", "layer", "tag", "position", "rotation", "scale"})
            if (json.contains(key)) root[key] = json[key];
        // loadTransform prefers "$rotation", so one left over from the template would hide the
        // rotation given by the placement.
        if (json.contains("rotation")) root.erase("$rotation");
        Json overridesJson = json.contains("overrides") ? json["overrides"] : Json::object();
        if (!overridesJson.is_object()) {
            Error("\"overrides\": expected an object of component types");
            overridesJson = Json::object();
        }
        // An override for a component the root does not have is reported, as it would otherwise be
        // dropped silently. Only the root's own components count; overrides do not reach the
        // template's children.
        for (auto it = overridesJson.begin(); it != overridesJson.end(); ++it) {
            bool found = false;
            if (root.contains("components") && root["components"].is_array())
                for (const Json& c : root["components"])
                    if (c.is_object() && c.value("type", "") == it.key()) found = true;
            if (!found) Error("overrides: the template " + Quoted(templateName) + " has no component " +
                              Quoted(it.key()));
        }
        Scope& inner = AddScope();
        // Links the template's names to those of the placing file, so that resolve can go outwards
        // when a reference finds nothing inside the template.
        inner.placer = scope;
        std::string savedLabel = m_label;
        // Errors found inside the template should name the template's file; the placing file's
        // label is put back after the build.
        m_label = templateFile;
        m_placing.push_back(templateName);
        Json rootWithoutName = root;
        // The inner scope serves the template's own references, while the outer scope is passed
        // along for the overrides, which were written in the placing file.
        GameObject* placed = BuildObject(rootWithoutName, parent, scene, &inner, parentPath, &overridesJson, scope);
        m_placing.pop_back();
        m_label = savedLabel;
        if (placed) {
            // Registering the root after its tree is built is early enough, because references are
            // looked up only in ResolveReferences.
            inner.roots.emplace_back(originalName, placed);
            // Children added by the placement belong to the placing file.
            if (json.contains("children")) {
                if (!json["children"].is_array()) Error("\"children\": expected a list");
                else
                    for (const Json& child : json["children"])
                        BuildObject(child, &placed->transform(), scene, scope, m_objectPath);
            }
        }
        m_objectPath = savedPath;
        m_scope = savedScope;
        return placed;
    }

    for (auto it = json.begin(); it != json.end(); ++it)
        if (!kObjectKeys.count(it.key()) || it.key() == "overrides")
            Error("unknown key \"" + it.key() + "\" in an object");

    auto* go = static_cast<GameObject*>(m_world.register_(std::unique_ptr<Object>(new GameObject())));
    go->name = name;
    m_world.attachComponent(*go, std::unique_ptr<Component>(new Transform()), m_world.types().Get<Transform>());
    // Valid because the Transform is the first component attached to the new object. Keep that
    // attachment ahead of the component loading below.
    go->m_transform = static_cast<Transform*>(go->m_components.front());
    // Objects stay inactive in the hierarchy while they are built, whatever "active" says. The
    // callers run activateTree only after fields and references are in place.
    go->m_activeInHierarchy = false;
    go->m_scene = &scene;
    m_created.push_back(go);
    // Added before the children are built, which gives the pre-order numbering that "$local"
    // references count in.
    if (scope) scope->locals.push_back(go);
    if (parent) {
        // Both directions of the link are written by hand, and an object without a parent goes
        // into the scene's root list instead. Instantiate has to undo that last step when it moves
        // a finished copy under a parent.
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
    } else {
        scene.m_roots.push_back(go);
    }

    auto flag = [&](const char* key, auto& target, const char* expected) {
        if (!json.contains(key)) return;
        PushField(key);
        try {
            Codec<std::remove_reference_t<decltype(target)>>::Load(target, json[key], *this);
        } catch (const FieldError& e) {
            Error(e.what());
        }
        Pop();
        (void)expected;
    };
    flag("active", go->m_activeSelf, "a boolean");
    flag("layer", go->layer, "a number");
    flag("tag", go->tag, "a text");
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
            // The call takes the path by reference and overwrites m_objectPath while it runs, so
            // the children are given a copy that stays fixed.
            std::string here = m_objectPath;
            for (const Json& child : json["children"]) BuildObject(child, go->m_transform, scene, scope, here);
        }
    }
    m_objectPath = savedPath;
    m_scope = savedScope;
    return go;
}

// Returns the registered template or builds it from its file into the template scene, where it is
// finished but not activated. Null means failure; file and build errors are passed on through
// ErrorAt, but a refused name adds no message, so callers report that themselves.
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
    Scope& scope = inner.AddScope();
    GameObject* root = inner.BuildObject(json["objects"][0], nullptr, m_world.templateScene(), &scope, "");
    if (root) {
        scope.roots.emplace_back(root->name, root);
        m_world.AddTemplate(name, *root); // visible to references to itself while resolving
    }
    inner.ResolveReferences();
    if (!inner.ok()) {
        // The nested builder's messages already carry the template's file and object path, so they
        // are passed on unchanged.
        for (auto& e : inner.errors()) ErrorAt(e);
        if (root) {
            inner.Discard();
        }
        return nullptr;
    }
    inner.FinishComponents();
    return root;
}

// Handles four forms: "$handle" and "$local" from copies, and "template" and "ref" from files. A
// null result is a failure only when error was filled in; null with an empty error is a valid
// answer.
Object* SceneBuilder::resolve(const Pending& p, std::string& error) {
    const Json& v = p.value;
    GameObject* target = nullptr;
    if (v.contains("$handle")) {
        const Json& h = v["$handle"];
        ObjectHandle handle{h[0].get<uint32_t>(), h[1].get<uint32_t>(), h[2].get<uint32_t>()};
        Object* o = ResolveHandle(handle);
        // The object has been destroyed since the handle was saved. With no error set, the field
        // is simply assigned null.
        if (!o) return nullptr;
        if (p.request.accepts(o)) return o;
        error = "the object is not " + p.request.expected;
        return nullptr;
    }
    if (v.contains("$local")) {
        const Json& l = v["$local"];
        size_t objectIndex = l[0].get<size_t>();
        // -1 stands for the object itself. So [2, -1] is the third object of the copy in pre-order
        // and [2, 0] is that object's first component, its Transform.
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
        // Splits the path at the first slash: "Room/Door/Lock" gives root "Room" and the rest
        // "Door/Lock", while "Room" alone gives an empty rest and means the root itself.
        size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        // A placed template's reference that finds nothing inside it looks in the placing file, then its placer.
        for (const Scope* scope = p.scope; scope && !target; scope = scope->placer)
            for (auto& [n, root] : scope->roots) {
                if (n != rootName) continue;
                Transform* t = rest.empty() ? &root->transform() : root->transform().Find(rest);
                // A root with the right name that lacks the rest of the path does not end the
                // search; later roots of the same name and then the outer scopes are still tried.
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
        // Counts only components that match the type, subclasses included, because the increment
        // sits behind the IsA test. With index 1, the first match compares 0 and moves on, and the
        // second compares 1 and is taken.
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
        // With no component named, the request itself may choose what it needs from the object, so
        // a file can refer to the object alone.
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

// Call it once after all objects are built, so that references can point forwards. Resolving may
// load a template, but that uses a nested builder, so m_pending does not grow during the loop.
// Messages are put together from the stored place, since the builder's current path no longer
// belongs to the reference.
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

void SceneBuilder::FinishComponents() {
    // A component's OnFieldsLoaded may destroy objects or add components. The loop therefore holds
    // Refs, tests the object before each step and reads the component count anew each time.
    std::vector<Ref<GameObject>> created(m_created.begin(), m_created.end());
    for (auto& go : created)
        for (size_t i = 0; go && i < go->m_components.size(); ++i) {
            Component* c = go->m_components[i];
            if (!c->m_dead) m_world.guarded(c, "loading", [&] { c->OnFieldsLoaded(); });
        }
}

void SceneBuilder::Discard() {
    // Destroying a root frees its children at once: hold handles, not pointers.
    std::vector<Ref<GameObject>> created(m_created.begin(), m_created.end());
    for (auto& go : created)
        if (go && !go->transform().parent()) m_world.destroyNow(go.get());
    // Children of surviving parents (a failed template placed under a scene object) go too.
    for (auto& go : created)
        if (go) m_world.destroyNow(go.get());
    // The pointers are dangling now; clearing them keeps a later call from touching freed objects.
    m_created.clear();
}

// --- scenes ---------------------------------------------------------------------------------------------------------

namespace {
// Each valid setting goes straight into the world even when another one is wrong, so the caller
// has to save the old values first and restore them if the load fails.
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

// Builds the new scene next to the existing ones and unloads those only when no error was found,
// so a refused file does not cost the running scene. On failure the objects, the settings and the
// new scene entry are rolled back before the exception is thrown.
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

    // The scene is named after the file without folder or extension, so "scenes/level1.json"
    // becomes "level1".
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
        // The objects go before the scene entry is erased, because they hold pointers to that
        // scene.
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
            // The scene just built, the template scene and the scene of objects kept across loads
            // survive a Single load.
            if (s.get() == &scene || s->m_templates || s.get() == world.m_dontDestroyScene) continue;
            // Refs on a copied list, because destroying a root changes the scene's list and may
            // take other roots with it.
            std::vector<Ref<GameObject>> roots(s->m_roots.begin(), s->m_roots.end());
            for (auto& r : roots)
                if (r) world.destroyNow(r.get());
        }
        auto& scenes = world.m_scenes;
        scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                    [&](auto& s) {
                                        return s.get() != &scene && !s->m_templates &&
                                               s.get() != world.m_dontDestroyScene;
                                    }),
                     scenes.end());
        // Set only for a Single load; with another mode the active scene is not changed here.
        world.m_activeScene = &scene;
    }
    // Every OnFieldsLoaded runs before the first activation, so whatever starts on activation
    // finds all components of the scene loaded.
    builder.FinishComponents();
    world.m_runListsDirty = true;
    // Activating one root can run code that destroys or activates another, so the loop works on
    // Refs and tests each root again before activating it.
    std::vector<Ref<GameObject>> roots(scene.m_roots.begin(), scene.m_roots.end());
    for (auto& r : roots)
        if (r && r->m_activeSelf && !r->m_activeInHierarchy) world.activateTree(*r);
    return scene;
}

Scene& LoadSceneFile(World& world, const std::filesystem::path& file, LoadSceneMode mode) {
    Json json = ReadJsonFile(file);
    return LoadSceneJson(world, json, file.string(), mode);
}

GameObject& LoadTemplate(World& world, std::string_view name) {
    World::Scope current(world);
    SceneBuilder builder(world, (world.dataPath() / "templates" / (std::string(name) + ".json")).string());
    GameObject* root = builder.templateFor(std::string(name));
    if (!root) {
        auto errors = builder.errors();
        // templateFor adds no message when it refuses the name, so one is supplied here to keep
        // the exception from being empty.
        if (errors.empty()) errors.push_back("no template \"" + std::string(name) + "\"");
        throw SceneLoadError(std::move(errors));
    }
    return *root;
}

// --- reading back and copying ---------------------------------------------------------------------------------------

namespace {

// Writes references as names and paths that SceneBuilder can read back from a file.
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
            // Counts the earlier components that resolve would also match, so both sides agree on
            // the number. For the second match 1 is written; 0 is left out because it is what
            // resolve assumes when the key is missing.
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
    // A target inside the copied tree is saved by position, so the copy refers to its own
    // counterpart: the second component of the root's first child becomes [1, 1]. Any other target
    // is saved by handle, so the copy and the original share it.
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
    // Parent first, then children in order; BuildObject fills Scope::locals in the same manner,
    // and "$local" indices depend on the two agreeing.
    void collect(const GameObject& go) {
        m_objects.push_back(&go);
        for (Transform* c : go.transform().children()) collect(c->gameObject());
    }
    World& m_world;
    std::vector<const GameObject*> m_objects;
};

// Recursively writes the JSON that BuildObject reads. Values equal to the loader's defaults, such
// as active, layer 0 or an empty tag, are left out, while position, rotation and scale are always
// written.
Json SaveObject(World& world, const GameObject& go, SaveContext& ctx, bool exactRotation) {
    Json out = Json::object();
    out["name"] = go.name;
    if (!go.activeSelf()) out["active"] = false;
    if (go.layer) out["layer"] = go.layer;
    if (!go.tag.empty()) out["tag"] = go.tag;
    const Transform& t = go.transform();
    Vector3 p = t.localPosition(), s = t.localScale();
    out["position"] = Json::array({p.x, p.y, p.z});
    // Copies keep the quaternion, so no precision is lost by going through Euler angles; files get
    // the angles, which are easier to edit by hand.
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
        // The Transform is left out because its values are already written as object keys, and
        // loadComponent refuses it as a component.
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
    // These values come from the world, not from the scene, so each scene saved from one world
    // carries the same settings.
    out["settings"] = Json{{"fixedDeltaTime", world.time().fixedDeltaTime},
                           {"gravity", Json::array({world.settings.gravity.x, world.settings.gravity.y})}};
    Json objects = Json::array();
    for (GameObject* root : scene.rootObjects()) objects.push_back(SaveObject(world, *root, ctx, false));
    out["objects"] = std::move(objects);
    return out;
}

// Copies by saving the tree to JSON in memory and building it again, which gives a new object for
// each saved one and redirects internal references. The copy is first built as a root and then
// moved under the parent. Throws SceneLoadError, with the partial copy removed, when the rebuild
// reports errors.
GameObject* Instantiate(GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    World& world = original.world();
    World::Scope current(world);
    CopySaveContext saveCtx(world, original);
    Json json = SaveObject(world, original, saveCtx, true);
    json["name"] = original.name + "(Clone)";
    Scene* scene = parent ? parent->gameObject().scene() : &world.activeScene();
    // Without a usable scene, or under a parent that is part of a template, the copy is built in
    // the active scene.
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
        // BuildObject got no parent and so listed the copy among the scene's roots; it must leave
        // that list before it becomes a child.
        world.removeRoot(*copy);
        copy->m_transform->m_parent = parent;
        parent->m_children.push_back(copy->m_transform);
        std::vector<GameObject*> tree = copy->scene() ? std::vector<GameObject*>{} : std::vector<GameObject*>{};
        // Recomputes the local values so that the copy stands where the original does in the
        // world. Otherwise the original's local values stay and now count relative to the new
        // parent.
        if (instantiateInWorldSpace) {
            copy->m_transform->m_localPosition = parent->InverseTransformPoint(worldPos);
            copy->m_transform->m_localRotation = Quaternion::Inverse(parent->rotation()) * worldRot;
            // The scale is divided per axis: a world scale of 3 under a parent scale of 2 gives a
            // local scale of 1.5. An axis on which the parent's scale is 0 gets 0 instead of a
            // division by zero.
            Vector3 ps = parent->lossyScale();
            copy->m_transform->m_localScale =
                Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                        ps.z != 0 ? worldScale.z / ps.z : 0);
        }
        copy->m_transform->markDirty();
    }
    // Runs after the copy has been linked and placed, so OnFieldsLoaded sees the final parent.
    builder.FinishComponents();
    world.m_runListsDirty = true;
    // An active copy under an inactive parent is not activated now; its own flag stays set.
    bool active = copy->m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (active && !copy->isTemplate()) world.activateTree(*copy);
    return copy;
}

GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    World& world = original.world();
    // Place before the handlers run: build inactive, place, then activate as the original is.
    bool wasActive = original.activeSelf();
    bool isTemplate = original.isTemplate();
    // Only the flag changes, and only while the copy is saved: the JSON then says inactive, so the
    // other overload does not activate the copy. The original's place in the running hierarchy is
    // not touched.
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
        // The original must not stay switched off when the copy fails, so the flag is restored
        // before the exception goes on.
        original.m_activeSelf = wasActive;
        throw;
    }
    copy->m_transform->SetPositionAndRotation(position, rotation);
    // Activation comes last, so handlers that run on it already see the requested position and
    // rotation. A copy of an inactive original stays inactive.
    if (wasActive) world.SetActive(*copy, true);
    return copy;
}

// Gives one line per live object, indented by two spaces per level. A child named "Door" that is
// switched off and has two components reads "  Door (inactive) : Hinge, Lock"; the Transform is
// not listed.
std::vector<std::string> DumpHierarchy(const World& world) {
    std::vector<std::string> lines;
    // A std::function and not a plain lambda, because the body has to call itself for the
    // children.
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
    // The scene of objects kept across loads is dumped separately after the others, and only if it
    // exists.
    if (world.m_dontDestroyScene) addScene(*world.m_dontDestroyScene);
    return lines;
}

} // namespace platform
