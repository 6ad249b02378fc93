/*
 * Gathers the atlas area's registrations into one call, image records first, so that start-up code
 * needs to know one function only.
 */
#include "presentation/atlas/register_atlas.h"

#include "presentation/atlas/asset_bundle_manager.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/atlas/pre_build_process.h"

void RegisterAtlasTypes(platform::TypeRegistry& registry) {
    RegisterImageDataTypes(registry);
    RegisterAtlasManagerTypes(registry);
    RegisterAssetBundleManagerTypes(registry);
    RegisterPreBuildProcessTypes(registry);
}
