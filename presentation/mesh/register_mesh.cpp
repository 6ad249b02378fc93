/*
 * Hands the caller's registry straight to the quad object registration.
 */
#include "presentation/mesh/register_mesh.h"

#include "presentation/mesh/quad_object.h"

void RegisterMeshTypes(platform::TypeRegistry& registry) {
    RegisterQuadObjectTypes(registry);
}
