#include "presentation/mesh/shared_mesh.h"

#include "platform/world.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

using platform::Mesh;

namespace mesh_sharing {

namespace {

/// A listed mesh, with the versions it had when listed: a mesh written since (by code that did not own it first)
/// no longer matches its entry and is dropped from the list.
struct Listed {
    Mesh* mesh = nullptr;
    std::weak_ptr<Mesh> weak;
    uint64_t geometryVersion = 0;
    uint64_t colorVersion = 0;
};

/// The meshes of one world, by the hash of their content.
struct Lists {
    std::unordered_multimap<size_t, Listed> byHash;
};

platform::WorldStatic<std::shared_ptr<Lists>> g_lists;

Lists& CurrentLists() {
    std::shared_ptr<Lists>& lists = g_lists.get();
    if (!lists) lists = std::make_shared<Lists>();
    return *lists;
}

/// Deletes a mesh made here and takes it out of its world's list. Where it is listed lives in the deleter, so that a
/// mesh can be found and unlisted without hashing it again.
struct ListedDeleter {
    std::weak_ptr<Lists> lists;
    size_t hash = 0;
    bool listed = false;

    void Unlist(const Mesh* mesh) {
        if (!listed) return;
        listed = false;
        if (std::shared_ptr<Lists> l = lists.lock()) {
            auto [first, last] = l->byHash.equal_range(hash);
            for (auto it = first; it != last; ++it)
                if (it->second.mesh == mesh) {
                    l->byHash.erase(it);
                    break;
                }
        }
    }

    void operator()(Mesh* mesh) {
        Unlist(mesh);
        delete mesh;
    }
};

std::shared_ptr<Mesh> Adopt(Mesh* mesh) {
    CurrentLists();
    return std::shared_ptr<Mesh>(mesh, ListedDeleter{g_lists.get(), 0, false});
}

template <class T> std::string_view Bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

size_t Combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

size_t ContentHash(const Mesh& mesh) {
    const std::hash<std::string_view> h;
    size_t seed = Combine(h(Bytes(mesh.vertices())), h(Bytes(mesh.uv())));
    seed = Combine(seed, h(Bytes(mesh.colors())));
    for (int i = 0; i < mesh.subMeshCount(); ++i)
        seed = Combine(seed, h(Bytes(mesh.GetTriangles(i))));
    return seed;
}

/// The same bytes everywhere: what the renderer reads and what a saved scene would show.
bool SameContent(const Mesh& a, const Mesh& b) {
    if (a.subMeshCount() != b.subMeshCount() || a.isDynamic() != b.isDynamic() || a.name != b.name) return false;
    if (Bytes(a.vertices()) != Bytes(b.vertices()) || Bytes(a.uv()) != Bytes(b.uv()) ||
        Bytes(a.colors()) != Bytes(b.colors()))
        return false;
    for (int i = 0; i < a.subMeshCount(); ++i)
        if (Bytes(a.GetTriangles(i)) != Bytes(b.GetTriangles(i))) return false;
    const platform::Bounds& ba = a.bounds();
    const platform::Bounds& bb = b.bounds();
    return std::memcmp(&ba, &bb, sizeof(platform::Bounds)) == 0;
}

void Unlist(const std::shared_ptr<Mesh>& mesh) {
    if (auto* deleter = std::get_deleter<ListedDeleter>(mesh)) deleter->Unlist(mesh.get());
}

/// The filter holds the listed mesh of the same content as `mesh` when there is one; else `mesh` is listed (when it
/// was made here, in this world).
void Share(platform::MeshFilter& filter, const std::shared_ptr<Mesh>& mesh) {
    Lists& lists = CurrentLists();
    const size_t hash = ContentHash(*mesh);
    std::shared_ptr<Mesh> found;
    std::vector<std::shared_ptr<Mesh>> stale;
    auto [first, last] = lists.byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        std::shared_ptr<Mesh> other = it->second.weak.lock();
        if (!other || other == mesh) continue;
        if (other->geometryVersion() != it->second.geometryVersion ||
            other->colorVersion() != it->second.colorVersion) {
            stale.push_back(std::move(other));
            continue;
        }
        if (SameContent(*other, *mesh)) {
            found = std::move(other);
            break;
        }
    }
    for (const auto& s : stale)
        Unlist(s);
    if (found) {
        filter.setSharedMesh(std::move(found));
        return;
    }
    auto* deleter = std::get_deleter<ListedDeleter>(mesh);
    if (!deleter || deleter->listed || deleter->lists.lock().get() != &lists) return;
    lists.byHash.emplace(hash, Listed{mesh.get(), mesh, mesh->geometryVersion(), mesh->colorVersion()});
    deleter->hash = hash;
    deleter->listed = true;
}

} // namespace

std::shared_ptr<Mesh> NewMesh() {
    return Adopt(new Mesh());
}

void WriteSharedMesh(platform::MeshFilter& filter, const std::function<void(Mesh&)>& write, int ownReaders) {
    const std::shared_ptr<Mesh>& held = filter.sharedMesh();
    if (!held) return;
    std::shared_ptr<Mesh> mesh;
    if (held.use_count() > 1 + ownReaders) {
        mesh = Adopt(new Mesh(*held));
    } else {
        mesh = held;
        Unlist(mesh);
    }
    write(*mesh);
    if (mesh != filter.sharedMesh()) filter.setSharedMesh(mesh);
    Share(filter, mesh);
}

Mesh* OwnMesh(platform::MeshFilter& filter) {
    const std::shared_ptr<Mesh>& held = filter.sharedMesh();
    if (!held) return nullptr;
    if (held.use_count() > 1) {
        filter.setSharedMesh(Adopt(new Mesh(*held)));
    } else {
        Unlist(held);
    }
    return filter.sharedMesh().get();
}

size_t ListedMeshCount() {
    return CurrentLists().byHash.size();
}

} // namespace mesh_sharing
