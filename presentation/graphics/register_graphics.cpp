/*
 * Registers the graphics component types through one call that hands the same registry to each
 * group's own register function, so a new group becomes known to reflection by adding its function
 * here.
 */
#include "presentation/graphics/register_graphics.h"

#include "presentation/graphics/alignment.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/base_graphic_list.h"
#include "presentation/graphics/node_bases.h"
#include "presentation/graphics/quad_modifier_kinds.h"
#include "presentation/graphics/quad_modifiers.h"
#include "presentation/graphics/snap_to.h"
#include "presentation/graphics/sprite_uv_modifiers.h"
#include "presentation/graphics/uv_modifier.h"
#include "presentation/graphics/vector_anim.h"

void RegisterGraphicTypes(platform::TypeRegistry& registry) {
    RegisterBaseGraphicTypes(registry);
    RegisterNodeBaseTypes(registry);
    // The base modifier and its record; the ring, grid and stretch kinds derived from it come
    // next.
    RegisterQuadModifierTypes(registry);
    RegisterQuadModifierKindTypes(registry);
    RegisterVectorAnimTypes(registry);
    RegisterAlignmentTypes(registry);
    RegisterSnapToTypes(registry);
    RegisterUVModifierTypes(registry);
    RegisterSpriteUVOffsetModifierTypes(registry);
    RegisterUVCropTypes(registry);
    RegisterBaseGraphicListTypes(registry);
}
