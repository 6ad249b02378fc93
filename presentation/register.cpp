/*
 * Fills one type registry with the presentation framework's types by passing the same reference
 * through each area's registration function in turn. The calls run strictly in the written order,
 * and no result comes back or is checked between them.
 */
#include "presentation/register.h"

#include "presentation/atlas/register_atlas.h"
#include "presentation/audio/register_audio.h"
#include "presentation/camera/register_camera.h"
#include "presentation/effects/register_effects.h"
#include "presentation/graphics/graphic_info.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/register_graphics.h"
#include "presentation/graphics/vector_shapes.h"
#include "presentation/mesh/register_mesh.h"
#include "presentation/screen/anchor_manager.h"
#include "presentation/screen/register_screen.h"
#include "presentation/screen/swiper_resolution_modifier.h"
#include "presentation/text/register_text.h"

// Each area of the presentation framework registers its own types beside its classes.
void RegisterPresentationTypes(platform::TypeRegistry& registry) {
    // Including an area's header registers nothing by itself: a new area also needs its call in
    // this list, or this function leaves its types out of the registry.
    RegisterMeshTypes(registry);
    RegisterGraphicTypes(registry);
    RegisterAtlasTypes(registry);
    RegisterSpriteTypes(registry);
    RegisterTextTypes(registry);
    RegisterVectorShapeTypes(registry);
    RegisterGraphicInfoTypes(registry);
    RegisterAnchorManagerTypes(registry);
    RegisterSwiperResolutionModifierTypes(registry);
    RegisterScreenAdaptationTypes(registry);
    RegisterPresentationAudioTypes(registry);
    RegisterCameraUtilityTypes(registry);
    RegisterEffectTypes(registry);
}
