#pragma once
// Meshes shared between mesh filters whose content is the same (copy on write).
//
// The mesh builder draws many graphics with the very same quad: every ball of a table shows one image at one size
// and colour. Each of the world's filters written through WriteSharedMesh holds, after the write, the one listed
// mesh of that content when there is one; a write to a mesh other filters hold too goes to a copy of it first, so
// the others keep what they showed. A mesh only this filter holds is written in place (its id stays, so the renderer
// rewrites colours alone after a colour change).
//
// Meshes are listed per world and leave the list when they go or are written. Code that writes a filter's mesh
// directly (not through WriteSharedMesh) must first make it its own with OwnMesh.

#include "platform/render.h"

#include <functional>
#include <memory>

namespace mesh_sharing {

/// A new empty mesh that can be listed for sharing.
std::shared_ptr<platform::Mesh> NewMesh();

/// Applies `write` to the filter's mesh, to a copy of it when other holders share it, then lets the filter hold the
/// listed mesh of the same content when there is one (else lists the written mesh). Nothing without a mesh.
/// `ownReaders` holders of the mesh belong to the writer, which expects them to see what `write` does: they do not
/// count as sharing it.
void WriteSharedMesh(platform::MeshFilter& filter, const std::function<void(platform::Mesh&)>& write,
                     int ownReaders = 0);

/// The filter's mesh, made its own (a copy replaces it when others share it) and out of the list: safe to write
/// directly. Null without a mesh.
platform::Mesh* OwnMesh(platform::MeshFilter& filter);

/// Meshes listed in the current world (for tests and benchmarks).
size_t ListedMeshCount();

} // namespace mesh_sharing
