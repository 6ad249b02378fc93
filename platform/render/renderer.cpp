// The renderer: every camera's view of the world, projected and clipped on the CPU, sorted, batched and handed to the
// drawing backend; screenshots.

#include "platform/render/render_internal.h"

#include "platform/scene/scene_internal.h"

#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

using namespace detail;

// --- the renderer ---------------------------------------------------------------------------------------------------

namespace {

/// A renderer part queued for one camera.
struct DrawItem {
    RendererCache::Part* part;
    const Material* material;
    const Texture* texture; // the material's main texture; null: untextured
    BlendMode blend;
    int layer;
    int order;
    int queue;
    float distance;
    size_t sequence; // hierarchy order, then sub-mesh
};

const char kCameraTargets = 0;

using CameraTargets = std::vector<std::pair<Ref<Camera>, std::shared_ptr<RenderTexture>>>;

CameraTargets& Targets(World& world) {
    return world.Static<CameraTargets>(&kCameraTargets);
}

/// Bit for bit (a compare of words the compiler keeps in registers, no call).
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    uint64_t wa[8], wb[8];
    std::memcpy(wa, a.m, sizeof wa);
    std::memcpy(wb, b.m, sizeof wb);
    uint64_t differ = 0;
    for (int k = 0; k < 8; ++k)
        differ |= wa[k] ^ wb[k];
    return differ == 0;
}

/// The names are equal; short names (as sorting layers' are) are compared without a call.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

} // namespace

Renderer::Cache::Part& Renderer::Cache::Part::operator=(Part&& other) noexcept {
    if (this == &other) return *this;
    PartRecord::operator=(other);
    m_capacity = other.m_capacity;
    m_heap = std::move(other.m_heap);
    if (m_capacity <= kInlineBytes) std::memcpy(m_inline, other.m_inline, other.bytes());
    other.m_capacity = kInlineBytes;
    other.vertexCount = other.indexCount = 0;
    return *this;
}

void Renderer::Cache::Part::Store(const std::vector<float>& xyIn, const std::vector<Color32>& colorsIn,
                                  const std::vector<float>& uvIn, const std::vector<int>& indicesIn) {
    vertexCount = static_cast<int>(colorsIn.size());
    indexCount = static_cast<int>(indicesIn.size());
    const size_t n = colorsIn.size();
    const size_t need = bytes();
    if (need <= kInlineBytes) {
        m_heap.reset();
        m_capacity = kInlineBytes;
    } else if (need > m_capacity || need < m_capacity / 2) {
        m_heap = std::make_unique<std::byte[]>(need);
        m_capacity = static_cast<uint32_t>(need);
    }
    if (!need) return;
    std::byte* at = block();
    std::memcpy(at, xyIn.data(), sizeof(float) * 2 * n);
    std::memcpy(at + colorsAt(), colorsIn.data(), sizeof(Color32) * n);
    if (textured) std::memcpy(at + uvAt(), uvIn.data(), sizeof(float) * 2 * n);
    std::memcpy(at + indicesAt(), indicesIn.data(), sizeof(int) * indicesIn.size());
}

Renderer::Cache::Part& Renderer::Cache::Add() {
    ++m_count;
    if (m_count == 1) return m_first;
    if (!m_more) m_more = std::make_unique<std::vector<Part>>();
    return m_more->emplace_back();
}

void Renderer::Cache::Reserve(size_t count) {
    if (count <= 1) return;
    if (!m_more) m_more = std::make_unique<std::vector<Part>>();
    m_more->reserve(count - 1);
}

void Renderer::Cache::Remove(size_t i) {
    if (i + 1 < m_count) (*this)[i] = std::move((*this)[m_count - 1]);
    if (m_count > 1)
        m_more->pop_back();
    else
        m_first = Part();
    --m_count;
}

RenderModule::RenderModule(Engine& engine, RenderTarget target)
    : m_engine(engine), m_backend(MakeSdlBackend(target)), m_draw(std::make_unique<CameraDraw>()) {
    RegisterTextureAssets(engine.world().assets());
}

RenderModule::~RenderModule() = default;

void RenderModule::SetTargetTexture(Camera& camera, std::shared_ptr<RenderTexture> texture) {
    CameraTargets& targets = Targets(camera.world());
    std::erase_if(targets, [&](const auto& entry) { return !entry.first || entry.first.handle() == camera.handle(); });
    if (texture) targets.emplace_back(Ref<Camera>(&camera), std::move(texture));
}

std::shared_ptr<RenderTexture> RenderModule::TargetTexture(const Camera& camera) {
    for (const auto& [ref, texture] : Targets(camera.world()))
        if (ref.handle() == camera.handle() && ref) return texture;
    return nullptr;
}

/// One camera's draw: where it lands this frame, the parts it queued, and working buffers kept from camera to camera
/// to spare allocations.
struct RenderModule::CameraDraw {
    int height = 0;        // the target's, pixels
    uint64_t targetId = 0; // 0: the screen
    Viewport viewport{};
    PixelRect pixels; // the viewport in target pixels from the top left
    Matrix4x4 view;
    Matrix4x4 viewProjection;

    /// A listed renderer: the mesh filter it draws (the first live one on its object; null for renderers that build
    /// their own geometry or have none), and whether it builds its geometry in world units (not a mesh renderer).
    struct Listed {
        Renderer* renderer;
        const GameObject* object;
        const MeshFilter* filter;
        bool inWorld;
    };
    /// What Collect reads of a renderer drawn this frame: its mesh filter, its object's transform and layer.
    struct Live {
        const MeshFilter* filter;
        const Transform* transform;
        int layer;
        bool inWorld;
    };

    std::vector<DrawItem> items;
    /// Working lists of Sort: where the runs in order start, and the merged queue.
    std::vector<size_t> runs;
    std::vector<DrawItem> sorted;
    /// Sort's groups of items of one sorting layer, order, queue and distance, and each item's group.
    struct SortGroup {
        int layer, order, queue;
        float distance;
        uint32_t count;
    };
    static constexpr size_t kMaxGroups = 32;
    std::vector<SortGroup> groups;
    std::vector<uint8_t> groupOf;
    /// Every renderer of the scenes in hierarchy order, active or not, as of `structureVersion` (the moment runner's
    /// count of hierarchy changes and renderers or mesh filters coming or going: none of them has been destroyed while
    /// it holds). Filters coming or going list the renderers again.
    std::vector<Listed> allRenderers;
    uint64_t structureVersion = 0;
    /// Every listed object in hierarchy order, and the renderers it gave (`begin` to `end` in allRenderers).
    struct ListedObject {
        const GameObject* object;
        ObjectHandle handle;
        uint32_t begin, end;
    };
    std::vector<ListedObject> listedObjects;
    /// The lists as they were before the last change, and the objects noted as changed since.
    std::vector<Listed> previousRenderers;
    std::vector<ListedObject> previousObjects;
    std::vector<const GameObject*> changedObjects;
    /// How many places past the last object found an object is looked for in the previous list.
    static constexpr size_t kSearch = 16;
    /// The component types met while listing them, and whether each is a renderer.
    std::unordered_map<const TypeInfo*, bool> drawsByType;
    /// The ones of them drawn this frame, and what Collect reads of each.
    std::vector<Renderer*> liveRenderers;
    std::vector<Live> live;
    /// The live list is worked out again at the start of a frame and after camera handlers ran (they may switch
    /// objects and renderers on or off); `liveVersion` is the structure it was worked out from.
    bool liveStale = true;
    uint64_t liveVersion = 0;
    /// The materials met by the camera being collected.
    std::vector<MaterialLook> looks;
    /// The lists of the batch being handed over (the backend may keep them and give others back).
    PartLists batchLists;
    PartScratch scratch;

    /// Lists the scenes' renderers again when a renderer or an object came or went, or the hierarchy changed.
    void UpdateRenderers(World& world);
    /// The listed renderers that are alive, enabled and on active objects now (listed again first if any came or
    /// went).
    std::vector<Renderer*>& LiveRenderers(World& world);
    /// The camera's part of a target of this size (pixels), and its view; false when it shows nothing.
    bool Place(const Camera& camera, int width, int targetHeight, uint64_t target);
    /// Queues every part of the renderers that the camera sees, rebuilding what changed since it was last drawn.
    /// `renderers` is the list LiveRenderers gave.
    void Collect(const Camera& camera, const std::vector<Renderer*>& renderers, uint64_t frame, RenderStats& stats);
    /// Puts the queue in drawing order: sorting layer, sorting order, render queue, back to front, hierarchy.
    void Sort();
    /// Hands the queue to the backend, one call per run of parts with one texture and blend mode.
    void Submit(Backend& backend, RenderStats& stats);

private:
    void QueueRenderer(const Camera& camera, Renderer& renderer, const Mesh& mesh, const Matrix4x4& model, int layer,
                       size_t& sequence, uint64_t frame, RenderStats& stats);
    /// What the material gives its parts, looked up once per camera.
    const MaterialLook& Look(const Material& material);
    /// Brings the part up to date with its mesh, material and placement.
    void Refresh(RendererCache::Part& part, const Mesh& mesh, int subMesh, const MaterialLook& look,
                 const Matrix4x4& model, RenderStats& stats);
};

void RenderModule::CallCameraHandlers(Camera& camera, bool before) {
    std::vector<Ref<Component>> components;
    for (Component* c : camera.gameObject().components())
        if (!c->isDead()) components.emplace_back(c);
    const uint32_t moment = before ? kMomentPreRender : kMomentPostRender;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c || c->isDead() || !(c->type().moments() & moment) || !c->isEnabledSelf()) continue;
        m_draw->liveStale = true;
        try {
            if (before)
                c->OnPreRender();
            else
                c->OnPostRender();
        } catch (...) {
            c->world().ReportFault(c, before ? "OnPreRender" : "OnPostRender", std::current_exception());
        }
    }
}

namespace {

/// How many renderers ahead the lists' walks ask for the memory they will read.
constexpr size_t kAhead = 16;

/// Asks for the first `lines` cache lines of an object, to be read soon (none: nothing).
void Prefetch(const void* object, int lines = 1) {
    if (!object) return;
    const char* at = static_cast<const char*>(object);
    for (int k = 0; k < lines; ++k)
        __builtin_prefetch(at + 64 * k);
}

/// The components the renderer list holds or reads: renderers and the mesh filters they draw. The moment runner notes
/// the objects of those that come or go, for the list to read again.
bool IsRendererOrFilter(const Component& c) {
    return typeid(c) == typeid(MeshFilter) || dynamic_cast<const Renderer*>(&c) != nullptr;
}
} // namespace

void RenderModule::CameraDraw::UpdateRenderers(World& world) {
    const uint64_t version = WorldInternals::moments(world).changeVersion(&IsRendererOrFilter);
    if (version == structureVersion) return;
    const bool first = structureVersion == 0;
    structureVersion = version;
    // The objects of this world whose renderers or filters came or went are listed from their components again; the
    // others keep what they listed.
    changedObjects.clear();
    const bool complete = WorldInternals::moments(world).TakeChangedObjects(&IsRendererOrFilter, changedObjects);
    const bool reuse = !first && complete;
    std::sort(changedObjects.begin(), changedObjects.end());
    previousRenderers.swap(allRenderers);
    previousObjects.swap(listedObjects);
    allRenderers.clear();
    listedObjects.clear();
    if (!reuse) previousObjects.clear();
    // Renderers are found by their registered type, which is quicker than a cast per component: mesh renderers by
    // their own (the class is final), the others (trails, particles) by deriving from Renderer.
    const TypeInfo* meshRendererType = &world.types().Get<MeshRenderer>();
    const TypeInfo* rendererType = &world.types().Get<Renderer>();
    const TypeInfo* meshFilterType = &world.types().Get<MeshFilter>();
    auto isRenderer = [&](const TypeInfo* type) {
        if (type == meshRendererType) return true;
        auto [known, added] = drawsByType.try_emplace(type, false);
        if (added) known->second = type->IsA(*rendererType);
        return known->second;
    };
    size_t next = 0; // where the search in the previous objects goes on
    for (GameObject* go : WorldInternals::moments(world).HierarchyOrder()) {
        const uint32_t begin = static_cast<uint32_t>(allRenderers.size());
        // The object listed before, within a few places of where the last one was found, alive as it was then.
        const ListedObject* before = nullptr;
        if (!std::binary_search(changedObjects.begin(), changedObjects.end(), go))
            for (size_t k = next; k < previousObjects.size() && k < next + kSearch; ++k)
                if (previousObjects[k].object == go) {
                    if (previousObjects[k].handle == go->handle()) {
                        before = &previousObjects[k];
                        next = k + 1;
                    }
                    break;
                }
        if (before) {
            allRenderers.insert(allRenderers.end(), previousRenderers.begin() + before->begin,
                                previousRenderers.begin() + before->end);
            listedObjects.push_back({go, go->handle(), begin, static_cast<uint32_t>(allRenderers.size())});
            continue;
        }
        const MeshFilter* filter = nullptr;
        bool filterFound = false;
        for (Component* c : go->components()) {
            if (c->isDead() || !isRenderer(&c->type())) continue;
            if (&c->type() == meshRendererType && !filterFound) {
                filterFound = true;
                for (const Component* f : go->components())
                    if (&f->type() == meshFilterType && !f->isDead()) {
                        filter = static_cast<const MeshFilter*>(f);
                        break;
                    }
            }
            const bool inWorld = &c->type() != meshRendererType;
            allRenderers.push_back({static_cast<Renderer*>(c), go, inWorld ? nullptr : filter, inWorld});
        }
        listedObjects.push_back({go, go->handle(), begin, static_cast<uint32_t>(allRenderers.size())});
    }
}

std::vector<Renderer*>& RenderModule::CameraDraw::LiveRenderers(World& world) {
    UpdateRenderers(world);
    if (!liveStale && liveVersion == structureVersion) return liveRenderers;
    liveStale = false;
    liveVersion = structureVersion;
    liveRenderers.clear();
    live.clear();
    const size_t n = allRenderers.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            Prefetch(allRenderers[i + kAhead].renderer, 2);
            Prefetch(allRenderers[i + kAhead].object, 3);
        }
        if (i + kAhead / 2 < n && allRenderers[i + kAhead / 2].inWorld)
            Prefetch(allRenderers[i + kAhead / 2].renderer->m_materials.data());
        const Listed& listed = allRenderers[i];
        Renderer* r = listed.renderer;
        if (r->isDead() || !r->enabled()) continue;
        const GameObject& go = *listed.object;
        if (!go.activeInHierarchy()) continue;
        // Geometry built per camera is built only when there is a material to draw it with (camera handlers that
        // change materials run before the list is worked out again).
        if (listed.inWorld &&
            std::none_of(r->m_materials.begin(), r->m_materials.end(), [](const auto& m) { return m != nullptr; }))
            continue;
        liveRenderers.push_back(r);
        live.push_back({listed.filter, &go.transform(), go.layer, listed.inWorld});
    }
    return liveRenderers;
}

bool RenderModule::CameraDraw::Place(const Camera& camera, int width, int targetHeight, uint64_t target) {
    height = targetHeight;
    const Rect r = camera.rect;
    const float x0 = Mathf::Clamp01(r.x), x1 = Mathf::Clamp01(r.x + r.width);
    const float y0 = Mathf::Clamp01(r.y), y1 = Mathf::Clamp01(r.y + r.height);
    viewport = Viewport{x0 * width, y0 * height, (x1 - x0) * width, (y1 - y0) * height, height};
    if (viewport.width <= 0 || viewport.height <= 0) return false;

    pixels.x = static_cast<int>(std::lround(viewport.x));
    pixels.y = static_cast<int>(std::lround(height - (viewport.y + viewport.height)));
    pixels.width = static_cast<int>(std::lround(viewport.x + viewport.width)) - pixels.x;
    pixels.height = static_cast<int>(std::lround(height - viewport.y)) - pixels.y;

    const float aspect = viewport.width / viewport.height;
    Matrix4x4 projection;
    if (camera.orthographic) {
        const float half = camera.orthographicSize;
        projection =
            Matrix4x4::Ortho(-half * aspect, half * aspect, -half, half, camera.nearClipPlane, camera.farClipPlane);
    } else {
        projection = Matrix4x4::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
    }
    view = camera.worldToCameraMatrix();
    viewProjection = projection * view;
    targetId = target;
    return true;
}

void RenderModule::CameraDraw::Collect(const Camera& camera, const std::vector<Renderer*>& renderers, uint64_t frame,
                                       RenderStats& stats) {
    items.clear();
    looks.clear();
    const std::vector<std::string>& sortingLayers = SortingLayerNames();
    const Matrix4x4 worldModel = Matrix4x4::identity();
    const uint32_t mask = static_cast<uint32_t>(camera.cullingMask);
    size_t sequence = 0;
    const size_t n = renderers.size();
    const auto shown = [&](size_t i) {
        const int layer = live[i].layer;
        return layer >= 0 && layer <= 31 && ((mask >> layer) & 1u);
    };
    for (size_t i = 0; i < n; ++i) {
        // The renderers a few places ahead: their objects, then their meshes and parts, then what those hold.
        if (i + kAhead < n && shown(i + kAhead)) {
            Prefetch(renderers[i + kAhead], 3);
            Prefetch(live[i + kAhead].filter);
            Prefetch(live[i + kAhead].transform, 3);
        }
        if (i + kAhead / 2 < n && shown(i + kAhead / 2)) {
            const size_t j = i + kAhead / 2;
            if (live[j].filter) Prefetch(live[j].filter->sharedMesh().get(), 3);
            Prefetch(renderers[j]->m_cache.get(), 3);
            Prefetch(renderers[j]->m_materials.data());
            if (!live[j].inWorld) Prefetch(live[j].transform->parent(), 3);
        }
        if (i + kAhead / 4 < n && shown(i + kAhead / 4)) {
            const size_t j = i + kAhead / 4;
            if (const Mesh* mesh = live[j].filter ? live[j].filter->sharedMesh().get() : nullptr) {
                Prefetch(mesh->vertices().data());
                Prefetch(&mesh->GetTriangles(0));
            }
            if (const RendererCache* cache = renderers[j]->m_cache.get()) Prefetch(cache->front().xy(), 2);
        }
        if (!shown(i)) continue;
        const Live& entry = live[i];
        Renderer* renderer = renderers[i];
        const Mesh* mesh = nullptr;
        if (entry.inWorld) {
            // Listed only with a material to draw its geometry with.
            mesh = renderer->WorldGeometry(camera);
        } else if (entry.filter) {
            mesh = entry.filter->sharedMesh().get();
        }
        if (!mesh || mesh->vertexCount() == 0) continue;
        const Matrix4x4& model = entry.inWorld ? worldModel : entry.transform->localToWorldMatrix();
        // The sorting layer's id: the index of its name, 0 for names not added.
        int layer = 0;
        for (size_t k = 0; k < sortingLayers.size(); ++k)
            if (SameName(sortingLayers[k], renderer->m_sortingLayerName)) {
                layer = static_cast<int>(k);
                break;
            }
        QueueRenderer(camera, *renderer, *mesh, model, layer, sequence, frame, stats);
    }
}

const MaterialLook& RenderModule::CameraDraw::Look(const Material& material) {
    for (const MaterialLook& look : looks)
        if (look.material == &material && look.id == material.id() && look.version == material.version()) return look;
    MaterialLook& look = looks.emplace_back();
    look.material = &material;
    look.id = material.id();
    look.version = material.version();
    if (material.shader()->textured()) {
        // The material holds the texture while its version stands.
        const std::shared_ptr<Texture> texture = material.mainTexture();
        if (texture && texture->width() != 0 && texture->height() != 0) look.texture = texture.get();
    }
    look.wrap = look.texture ? look.texture->wrapMode : TextureWrapMode::Clamp;
    look.blend = material.shader()->blendMode();
    look.queue = material.renderQueue();
    look.tint = material.color();
    look.scale = material.mainTextureScale();
    look.offset = material.mainTextureOffset();
    return look;
}

void RenderModule::CameraDraw::QueueRenderer(const Camera& camera, Renderer& renderer, const Mesh& mesh,
                                             const Matrix4x4& model, int layer, size_t& sequence, uint64_t frame,
                                             RenderStats& stats) {
    const float distance = -view.MultiplyPoint3x4(model.MultiplyPoint3x4(mesh.bounds().center)).z;
    // The cache is made when the renderer first queues something.
    if (!renderer.m_cache) renderer.m_cache = std::make_unique<RendererCache>();
    RendererCache& parts = *renderer.m_cache;
    for (size_t i = parts.size(); i-- > 0;)
        if (parts[i].lastFrame + 2 < frame) parts.Remove(i);
    const ObjectHandle eye = camera.handle();
    auto find = [&](int sub) -> RendererCache::Part* {
        for (size_t i = 0; i < parts.size(); ++i) {
            RendererCache::Part& p = parts[i];
            if (p.camera == eye && p.target == targetId && p.subMesh == sub) return &p;
        }
        return nullptr;
    };
    const auto& materials = renderer.m_materials;
    const int subMeshes = mesh.subMeshCount();
    // Draw items point into the cache: no part moves while this renderer's parts are added. Room is made for the
    // parts still missing only, so that a renderer drawn by one camera keeps one part. A renderer of one sub-mesh adds
    // at most one part, before any item points at its cache.
    if (subMeshes > 1) {
        size_t missing = 0;
        for (int sub = 0; sub < subMeshes && static_cast<size_t>(sub) < materials.size(); ++sub)
            if (materials[static_cast<size_t>(sub)] && !mesh.GetTriangles(sub).empty() && !find(sub)) ++missing;
        parts.Reserve(parts.size() + missing);
    }

    for (int sub = 0; sub < subMeshes; ++sub, ++sequence) {
        if (static_cast<size_t>(sub) >= materials.size()) break;
        const Material* material = materials[static_cast<size_t>(sub)].get();
        if (!material || mesh.GetTriangles(sub).empty()) continue;
        const MaterialLook& look = Look(*material);

        RendererCache::Part* found = find(sub);
        if (!found) {
            found = &parts.Add();
            found->camera = eye;
            found->target = targetId;
            found->subMesh = sub;
        }
        RendererCache::Part& part = *found;
        part.lastFrame = frame;
        Refresh(part, mesh, sub, look, model, stats);
        if (part.indexCount == 0) continue;
        items.push_back(DrawItem{&part, material, look.texture, look.blend, layer, renderer.sortingOrder, look.queue,
                                 distance, sequence});
    }
}

void RenderModule::CameraDraw::Refresh(RendererCache::Part& part, const Mesh& mesh, int subMesh,
                                       const MaterialLook& look, const Matrix4x4& model, RenderStats& stats) {
    const TextureWrapMode wrap = look.wrap;
    const Matrix4x4 mvp = viewProjection * model;
    const bool samePlace = part.targetHeight == height && SameMatrix(part.modelViewProjection, mvp) &&
                           part.viewport[0] == viewport.x && part.viewport[1] == viewport.y &&
                           part.viewport[2] == viewport.width && part.viewport[3] == viewport.height;
    const bool sameSource = part.mesh == mesh.id() && part.geometryVersion == mesh.geometryVersion() &&
                            part.material == look.id && part.materialVersion == look.version && part.wrap == wrap &&
                            part.textured == (look.texture != nullptr);
    // Notes where the part is now placed.
    auto placeAt = [&] {
        part.modelViewProjection = mvp;
        part.viewport[0] = viewport.x;
        part.viewport[1] = viewport.y;
        part.viewport[2] = viewport.width;
        part.viewport[3] = viewport.height;
        part.targetHeight = height;
    };
    if (samePlace && sameSource && part.colorVersion == mesh.colorVersion()) {
        // Nothing changed: drawn as built.
    } else if (samePlace && sameSource && part.direct) {
        const Color tint = look.tint;
        Color32* colors = part.colors();
        for (size_t i = 0; i < static_cast<size_t>(part.vertexCount); ++i)
            colors[i] = Color32(VertexColor(mesh, i, tint));
        part.colorVersion = mesh.colorVersion();
        ++stats.colorRewrites;
    } else if (sameSource && part.colorVersion == mesh.colorVersion() &&
               Reproject(part, mesh, mvp, viewport, scratch)) {
        // Moved only: the positions are placed anew, colours, UVs and triangles stay.
        placeAt();
        ++stats.meshesRebuilt;
    } else if (sameSource && part.colorVersion == mesh.colorVersion() && StaysCulled(part, mesh, mvp)) {
        // Moved, and still wholly beyond one edge of the view: nothing to draw, as before.
        placeAt();
        ++stats.meshesRebuilt;
    } else {
        BuildPart(part, mesh, subMesh, look, mvp, viewport, scratch);
        part.mesh = mesh.id();
        part.geometryVersion = mesh.geometryVersion();
        part.colorVersion = mesh.colorVersion();
        part.material = look.id;
        part.materialVersion = look.version;
        part.wrap = wrap;
        placeAt();
        ++stats.meshesRebuilt;
    }
}

void RenderModule::CameraDraw::Sort() {
    const auto before = [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance; // back to front
        return a.sequence < b.sequence;
    };
    // The queue comes in hierarchy order, mostly in drawing order already. Most of it falls in a few groups of one
    // sorting layer, order, queue and distance: items are then placed group by group, each group in queue order. With
    // more groups, the runs in order are found and merged. Sequences are unique and rise along the queue, so with
    // every distance a number the order is total and either way equals the stable sort's.
    runs.assign(1, 0);
    groups.clear();
    groupOf.resize(items.size());
    bool numbers = true, rising = true, few = true;
    size_t group = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        numbers = numbers && !std::isnan(item.distance);
        if (i > 0) {
            if (before(item, items[i - 1])) runs.push_back(i);
            rising = rising && items[i - 1].sequence < item.sequence;
        }
        if (!few) continue;
        const auto same = [&item](const SortGroup& g) {
            return g.layer == item.layer && g.order == item.order && g.queue == item.queue &&
                   g.distance == item.distance;
        };
        if (group >= groups.size() || !same(groups[group])) {
            group = 0;
            while (group < groups.size() && !same(groups[group]))
                ++group;
            if (group == groups.size()) {
                if (groups.size() == kMaxGroups) {
                    few = false;
                    continue;
                }
                groups.push_back({item.layer, item.order, item.queue, item.distance, 0});
            }
        }
        ++groups[group].count;
        groupOf[i] = static_cast<uint8_t>(group);
    }
    if (!numbers) {
        std::stable_sort(items.begin(), items.end(), before);
        return;
    }
    if (runs.size() == 1) return;
    if (few && rising) {
        // Each group's first place: the groups before it in drawing order hold the places ahead.
        uint32_t starts[kMaxGroups];
        for (size_t g = 0; g < groups.size(); ++g) {
            uint32_t start = 0;
            for (size_t h = 0; h < groups.size(); ++h) {
                const SortGroup& a = groups[h];
                const SortGroup& b = groups[g];
                const bool ahead = a.layer != b.layer     ? a.layer < b.layer
                                   : a.order != b.order   ? a.order < b.order
                                   : a.queue != b.queue   ? a.queue < b.queue
                                                          : a.distance > b.distance;
                if (ahead) start += a.count;
            }
            starts[g] = start;
        }
        sorted.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            sorted[starts[groupOf[i]]++] = items[i];
        items.swap(sorted);
        return;
    }
    runs.push_back(items.size());
    while (runs.size() > 2) {
        sorted.resize(items.size());
        size_t kept = 1;
        for (size_t k = 0; k + 1 < runs.size(); k += 2) {
            const size_t begin = runs[k], middle = runs[k + 1], end = k + 2 < runs.size() ? runs[k + 2] : middle;
            std::merge(
                items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(middle),
                items.begin() + static_cast<std::ptrdiff_t>(middle), items.begin() + static_cast<std::ptrdiff_t>(end),
                sorted.begin() + static_cast<std::ptrdiff_t>(begin), before);
            runs[kept++] = end;
        }
        runs.resize(kept);
        items.swap(sorted);
    }
}

void RenderModule::CameraDraw::Submit(Backend& backend, RenderStats& stats) {
    std::vector<float>& xy = batchLists.xy;
    std::vector<Color32>& colors = batchLists.colors;
    std::vector<float>& uv = batchLists.uv;
    std::vector<int>& indices = batchLists.indices;
    size_t i = 0;
    while (i < items.size()) {
        const DrawItem& first = items[i];
        // The run of parts with this texture and blend mode, and the room its lists take.
        size_t j = i, vertices = 0, triangles = 0;
        for (; j < items.size(); ++j) {
            const DrawItem& item = items[j];
            if (item.texture != first.texture || item.blend != first.blend) break;
            vertices += static_cast<size_t>(item.part->vertexCount);
            triangles += static_cast<size_t>(item.part->indexCount);
        }
        xy.resize(2 * vertices);
        colors.resize(vertices);
        uv.resize(first.texture ? 2 * vertices : 0);
        indices.resize(triangles);
        size_t at = 0, indexAt = 0;
        for (size_t k = i; k < j; ++k) {
            const auto& part = *items[k].part;
            const size_t n = static_cast<size_t>(part.vertexCount);
            std::memcpy(xy.data() + 2 * at, part.xy(), sizeof(float) * 2 * n);
            std::memcpy(colors.data() + at, part.colors(), sizeof(Color32) * n);
            if (first.texture) {
                // Parts of one texture are all textured.
                if (const float* partUv = part.uv()) std::memcpy(uv.data() + 2 * at, partUv, sizeof(float) * 2 * n);
            }
            const int base = static_cast<int>(at);
            const int* partIndices = part.indices();
            int* out = indices.data() + indexAt;
            for (size_t q = 0; q < static_cast<size_t>(part.indexCount); ++q)
                out[q] = base + partIndices[q];
            at += n;
            indexAt += static_cast<size_t>(part.indexCount);
        }
        DrawBatch batch;
        const std::shared_ptr<Texture> texture = first.texture ? first.material->mainTexture() : nullptr;
        batch.texture = texture ? &texture : nullptr;
        batch.blend = first.blend;
        batch.xy = xy.data();
        batch.colors = colors.data();
        batch.uv = first.texture ? uv.data() : nullptr;
        batch.vertexCount = static_cast<int>(xy.size() / 2);
        batch.indices = indices.data();
        batch.indexCount = static_cast<int>(indices.size());
        batch.lists = &batchLists;
        backend.Draw(batch);
        ++stats.batches;
        stats.triangles += batch.indexCount / 3;
        stats.drawn += static_cast<int>(j - i);
        i = j;
    }
}

void RenderModule::Render(Engine& engine) {
    World& world = engine.world();
    ++m_frame;
    m_stats = RenderStats{};
    m_backend->BeginFrame(engine.input().screenWidth(), engine.input().screenHeight());

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
    // Renderers are found by their registered type, which is quicker than a cast per component: mesh renderers by
    // their own (the class is final), the others (trails, particles) by deriving from Renderer.
    m_draw->UpdateRenderers(world);
    m_draw->liveStale = true;
    for (const Ref<Camera>& ref : refs) {
        Camera* camera = ref.get();
        if (!camera || camera->isDead() || !camera->isActiveAndEnabled()) continue;
        CallCameraHandlers(*camera, true);
        camera = ref.get();
        if (!camera || camera->isDead() || !camera->isActiveAndEnabled()) continue;
        m_stats.cameraFog.push_back(RenderSettings::fog());
        ++m_stats.cameras;
        // The handlers before it may have switched objects and renderers on or off.
        std::vector<Renderer*>& renderers = m_draw->LiveRenderers(world);
        try {
            DrawCamera(*camera, renderers);
        } catch (...) {
            m_backend->SetTarget(nullptr);
            world.ReportFault(camera, "Render", std::current_exception());
        }
        CallCameraHandlers(*camera, false);
    }
    GUI::BeginPass();
}

void RenderModule::DrawCamera(Camera& camera, const std::vector<Renderer*>& renderers) {
    std::shared_ptr<RenderTexture> target = TargetTexture(camera);
    int width = m_engine.input().screenWidth(), height = m_engine.input().screenHeight();
    if (target) {
        if (!target->IsCreated() && !target->Create()) return;
        width = target->width();
        height = target->height();
    }
    CameraDraw& draw = *m_draw;
    if (!draw.Place(camera, width, height, target ? target->id() : 0)) return;
    m_backend->SetTarget(target);
    m_backend->SetClip(draw.pixels);
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
        m_backend->Clear(draw.pixels, Color32(camera.backgroundColor));

    draw.Collect(camera, renderers, m_frame, m_stats);
    draw.Sort();
    draw.Submit(*m_backend, m_stats);

    // Read back what was drawn into a texture, for the materials that show it.
    if (target) {
        Image picture = m_backend->ReadTarget();
        if (picture.width == target->m_width && picture.height == target->m_height) {
            target->m_pixels = std::move(picture.pixels);
            ++target->m_pixelsVersion;
        }
        m_backend->SetTarget(nullptr);
    }
}

void RenderModule::EndFrame(Engine& engine) {
    const std::shared_ptr<TouchScreenKeyboard> keyboard = engine.input().keyboard();
    if (keyboard && keyboard->visible()) {
        // The open keyboard's edit line, over everything: the text being typed and a caret, near the bottom.
        std::vector<GUIDrawnLabel> labels = GUI::labels();
        const float width = static_cast<float>(engine.input().screenWidth());
        const float height = static_cast<float>(engine.input().screenHeight());
        GUIDrawnLabel line;
        line.style.fontSize = std::max(13, static_cast<int>(height / 24));
        line.style.alignment = TextAnchor::MiddleCenter;
        line.style.normal.textColor = Color(1, 1, 0.6f, 1);
        line.position = Rect(0, height - 3.0f * static_cast<float>(line.style.fontSize), width,
                             2.0f * static_cast<float>(line.style.fontSize));
        line.text = "> " + keyboard->text + "_";
        labels.push_back(std::move(line));
        m_stats.labels = m_backend->DrawLabels(labels);
    } else {
        m_stats.labels = m_backend->DrawLabels(GUI::labels());
    }
    m_backend->EndFrame();
    const double now = engine.world().time().time;
    for (auto it = m_pendingShots.begin(); it != m_pendingShots.end();) {
        if (it->first <= now + 1e-9) {
            Screenshot(it->second);
            it = m_pendingShots.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderModule::Shutdown(Engine&) {}

Image RenderModule::ReadPixels() const {
    if (m_frame == 0) {
        Image black{m_engine.input().screenWidth(), m_engine.input().screenHeight(), {}};
        black.pixels.assign(static_cast<size_t>(black.width) * static_cast<size_t>(black.height),
                            Color32(0, 0, 0, 255));
        return black;
    }
    return m_backend->ReadPixels();
}

bool RenderModule::Screenshot(const std::filesystem::path& file) const {
    const std::vector<uint8_t> png = EncodePng(ReadPixels());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!png.empty() && out)
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        m_engine.world().log().Write(LogLevel::Error, "screenshot: cannot write " + file.string());
        return false;
    }
    return true;
}

void RenderModule::ScreenshotAt(double gameSeconds, std::filesystem::path file) {
    m_pendingShots.emplace_back(gameSeconds, std::move(file));
}

RenderModule& InstallRenderer(Engine& engine, RenderTarget target) {
    if (RenderModule* existing = engine.module<RenderModule>()) return *existing;
    auto module = std::make_unique<RenderModule>(engine, target);
    RenderModule& ref = *module;
    engine.AddModule(std::move(module));
    return ref;
}

} // namespace platform
