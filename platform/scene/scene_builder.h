#pragma once
// The scene room's builder: scene and template JSON into objects, shared by loading and copying.

#include "platform/scene.h"
#include "platform/scene/scene_internal.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

/// Builds objects from scene JSON into a world; collects every error; resolves references once the tree stands.
class SceneBuilder : public LoadContext {
public:
    struct Scope {
        std::vector<std::pair<std::string, GameObject*>> roots;
        /// Objects of a copy in pre-order, for its internal references.
        std::vector<GameObject*> locals;
        /// The scope of the file placing this template, where a reference found nothing here looks next.
        Scope* placer = nullptr;
    };

    /// The most levels of objects, roots included, that one build makes.
    static constexpr size_t kMaxTreeDepth = 256;

    SceneBuilder(World& world, std::string label) : m_world(world), m_label(std::move(label)) {}

    TypeRegistry& types() override { return m_world.types(); }
    World& world() override { return m_world; }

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
    void ErrorAt(const std::string& message) { m_errors.push_back(message); }

    std::shared_ptr<Asset> LoadAsset(std::string_view path, const std::type_info& kind) override {
        try {
            return m_world.assets().Load(path, kind);
        } catch (const AssetError& e) {
            throw FieldError(e.what());
        }
    }

    void Reference(const Json& value, ReferenceRequest request) override {
        if (!value.is_object()) throw FieldError("expected a reference, got " + DescribeJson(value));
        Pending p;
        p.value = value;
        p.request = std::move(request);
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
        // Copies write these two; a file that holds them gets them checked as well.
        auto wholeNumbers = [&](const char* key, size_t count, bool lastMayBeNegative) {
            if (!value.contains(key)) return;
            const Json& v = value[key];
            bool fits = v.is_array() && v.size() == count;
            for (size_t i = 0; fits && i < count; ++i) {
                int64_t least = lastMayBeNegative && i + 1 == count ? -1 : 0;
                fits = v[i].is_number_integer() && v[i].template get<int64_t>() >= least &&
                       v[i].template get<int64_t>() <= int64_t{UINT32_MAX};
            }
            if (!fits)
                throw FieldError(std::string("\"") + key + "\": expected " + std::to_string(count) +
                                 " whole numbers, got " + DescribeJson(v));
        };
        wholeNumbers("$handle", 3, false);
        wholeNumbers("$local", 2, true);
        if (value.contains("template")) {
            if (!value["template"].is_string()) throw FieldError("expected a template name");
            // Templates load now, so their own errors surface with this scene's.
            std::string name = value["template"].get<std::string>();
            if (!templateFor(name)) throw FieldError("no template \"" + name + "\"");
        }
        m_pending.push_back(std::move(p));
    }

    /// Builds one object (a placement when it names a template) under `parent` into `scene`.
    GameObject* BuildObject(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                            const std::string& parentPath, const Json* overrides = nullptr,
                            Scope* overrideScope = nullptr);

    /// Builds a copy of `original` and its tree under `parent` into `scene`, each field copied directly from its
    /// source (no scene text): the copy's objects and components are made first, then every field is copied with
    /// references into the tree pointing into the copy. The root keeps the original's name.
    GameObject* CopyTree(const GameObject& original, Transform* parent, Scene& scene);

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
    Scope& AddScope() {
        m_scopes.push_back(std::make_unique<Scope>());
        return *m_scopes.back();
    }

    void setLabel(std::string label) { m_label = std::move(label); }

private:
    struct Pending {
        Json value;
        ReferenceRequest request;
        Scope* scope = nullptr;
        std::string label, objectPath, component, field;
    };

    class StateGuard;
    /// A template file read once per load: its JSON, or the reason it could not be read.
    struct TemplateFile {
        Json json;
        std::optional<std::string> error;
    };
    using TemplateFiles = std::map<std::string, TemplateFile>;

    const TemplateFile& ReadTemplateFile(const std::string& file);
    /// The root object of the template a placement names, or nullptr after an error.
    const Json* PlacedTemplateRoot(const std::string& templateName, const std::string& templateFile);
    Json PlacementOverrides(const Json& json, const Json& root, const std::string& templateName);
    GameObject* BuildPlacement(const Json& json, Transform* parent, Scene& scene, Scope* scope,
                               const std::string& parentPath);
    GameObject* BuildPlain(const Json& json, const std::string& name, Transform* parent, Scene& scene, Scope* scope,
                           const Json* overrides, Scope* overrideScope);
    GameObject* NewObject(const std::string& name, Transform* parent, Scene& scene, Scope* scope);
    struct CopiedComponent {
        Component* copy;
        const Component* original;
    };
    GameObject* CopySkeleton(const GameObject& original, Transform* parent, Scene& scene,
                             std::unordered_map<const Object*, Object*>& counterparts,
                             std::vector<CopiedComponent>& components);
    void loadTransform(const Json& json, Transform& t);
    /// Loads `json[key]` into `target` when the key is there; a bad value is an error naming the key.
    template <class T> void loadKey(const Json& json, const char* key, T& target) {
        if (!json.contains(key)) return;
        PushField(key);
        try {
            Codec<T>::Load(target, json[key], *this);
        } catch (const FieldError& e) {
            Error(e.what());
        }
        Pop();
    }
    void loadComponent(const Json& json, GameObject& go, const Json* overrides, Scope* overrideScope);
    Object* resolve(const Pending& p, std::string& error);

    World& m_world;
    std::string m_label;
    std::string m_objectPath;
    std::string m_component;
    Scope* m_scope = nullptr;
    std::vector<std::unique_ptr<Scope>> m_scopes;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_errors;
    std::vector<GameObject*> m_created;
    std::vector<std::string> m_placing; // templates being placed, to refuse cycles
    /// Template files read during this load, shared with the builders of the templates it loads; made at the first
    /// template read (a copy reads none).
    std::shared_ptr<TemplateFiles> m_templateFiles;
    TemplateFiles& templateFiles() {
        if (!m_templateFiles) m_templateFiles = std::make_shared<TemplateFiles>();
        return *m_templateFiles;
    }
};

} // namespace platform
