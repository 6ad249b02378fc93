// The world's drawing settings and sorting layers, and the mesh components with their registration.

#include "platform/render/render_internal.h"

#include "platform/camera.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {

using namespace detail;

// --- settings -------------------------------------------------------------------------------------------------------

namespace {

const char kFog = 0;
const char kSortingLayers = 0;

std::vector<std::string>& SortingLayers() {
    auto& layers = World::Current().Static<std::vector<std::string>>(&kSortingLayers);
    // The first access puts "Default" at index 0. The functions below rely on the list never being
    // empty: they fall back to index 0 or to front().
    if (layers.empty()) layers.emplace_back("Default");
    return layers;
}

} // namespace

bool RenderSettings::fog() {
    return World::Current().Static<bool>(&kFog);
}

void RenderSettings::setFog(bool enabled) {
    World::Current().Static<bool>(&kFog) = enabled;
}

const std::vector<std::string>& detail::SortingLayerNames() {
    return SortingLayers();
}

// An id is the position in the list, in order of adding. The first new name gets 1, and adding it
// again returns 1. Nothing here removes or reorders names, so ids stay valid.
int SortingLayer::Add(std::string_view name) {
    auto& layers = SortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    layers.emplace_back(name);
    return static_cast<int>(layers.size() - 1);
}

// An unknown name gives 0, the same as "Default", so the result cannot tell whether the layer
// exists.
int SortingLayer::NameToID(std::string_view name) {
    const auto& layers = SortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    const auto& layers = SortingLayers();
    return id >= 0 && static_cast<size_t>(id) < layers.size() ? layers[static_cast<size_t>(id)] : layers.front();
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& layers = SortingLayers();
    // The id doubles as the layer's value, so layers added later have higher values; an id out of
    // range counts as the default layer.
    return id >= 0 && static_cast<size_t>(id) < layers.size() ? id : 0;
}

// --- components ---------------------------------------------------------------------------------------------------

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    // Asking for the mesh creates an empty one and stores it, so a filter that had none holds one
    // afterwards.
    if (!m_mesh) m_mesh = std::make_shared<Mesh>();
    return m_mesh;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    // Null stands both for a renderer without slots and for an empty first slot.
    return m_materials.empty() ? nullptr : m_materials.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    // Only the first slot is replaced; any further materials stay.
    if (m_materials.empty()) m_materials.resize(1);
    m_materials.front() = std::move(material);
}

// Gives the slot a material that belongs to this renderer alone, copying the shared one on first
// request. Changes to the result therefore do not reach other users of the original.
std::shared_ptr<Material> Renderer::ownCopy(size_t index) {
    if (m_materials.size() <= index) m_materials.resize(index + 1);
    std::shared_ptr<Material>& slot = m_materials[index];
    // Ownership is recorded by material id, not by slot. Repeated calls return the same copy,
    // while a shared material assigned later has an unrecorded id and is copied anew.
    if (slot && std::find(m_ownCopies.begin(), m_ownCopies.end(), slot->id()) != m_ownCopies.end()) return slot;
    auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    // A material named "Red" yields "Red (Instance)"; an empty slot gets a new material with no
    // such name.
    if (slot) copy->name = slot->name + " (Instance)";
    slot = copy;
    m_ownCopies.push_back(copy->id());
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    return ownCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    // Each index is below the size, so ownCopy never grows the list during the loop. Empty slots
    // are filled with new materials on the way.
    for (size_t i = 0; i < m_materials.size(); ++i)
        out.push_back(ownCopy(i));
    return out;
}

Bounds detail::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // Taking absolute values gives the axis-aligned box around the turned one without visiting its
    // eight corners. For a quarter turn about z, extents (2, 1, 0) become (1, 2, 0). Translation
    // affects only the center.
    const Vector3 extents{std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
                          std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
                          std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z};
    Bounds out;
    out.center = c;
    out.extents = extents;
    return out;
}

Bounds Renderer::bounds() const {
    return Bounds(transform().position(), Vector3::zero());
}

const Mesh* Renderer::WorldGeometry(const Camera&) {
    return nullptr;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    // A missing filter and a filter without a mesh both give a box of no size at the object's
    // position.
    if (!mesh) return Bounds(transform().position(), Vector3::zero());
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void RegisterRenderTypes(TypeRegistry& registry) {
    // Runs before the early return, so the world's texture assets are registered even if the types
    // already were. It applies only when the registry is the current world's own.
    if (World* world = World::TryCurrent(); world && &world->types() == &registry)
        RegisterTextureAssets(world->assets());
    if (registry.Find("MeshRenderer")) return; // registered already
    registry.type<MeshFilter>("MeshFilter")
        .property<std::shared_ptr<Mesh>>(
            "sharedMesh", [](const MeshFilter& f) { return f.sharedMesh(); },
            [](MeshFilter& f, std::shared_ptr<Mesh> mesh) { f.setSharedMesh(std::move(mesh)); });
    // Registered ahead of MeshRenderer, which names it as its base and thereby shares these
    // properties.
    registry.type<Renderer>("Renderer")
        .property<std::shared_ptr<Material>>(
            "sharedMaterial", [](const Renderer& r) { return r.sharedMaterial(); },
            [](Renderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); })
        .property<std::vector<std::shared_ptr<Material>>>(
            "sharedMaterials", [](const Renderer& r) { return r.sharedMaterials(); },
            [](Renderer& r, std::vector<std::shared_ptr<Material>> m) { r.setSharedMaterials(std::move(m)); })
        .field("sortingOrder", &Renderer::sortingOrder)
        .property<std::string>(
            "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
            [](Renderer& r, std::string name) { r.setSortingLayerName(std::move(name)); });
    registry.type<MeshRenderer>("MeshRenderer").base<Renderer>();
    RegisterGuiTypes(registry);
}

} // namespace platform
