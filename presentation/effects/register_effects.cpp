/*
 * Passes the registry on to the metaball renderer's own registration function.
 */
#include "presentation/effects/register_effects.h"

#include "presentation/effects/metaball_renderer.h"

void RegisterEffectTypes(platform::TypeRegistry& registry) {
    RegisterMetaballRendererTypes(registry);
}
