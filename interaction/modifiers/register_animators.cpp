/*
 * Gathers the registration of the animator and placement modifiers into one call. Each registrar
 * receives the same registry and adds its own types to it, so this function holds no type details
 * itself. A new modifier of this group needs its header included above and its registrar called
 * below.
 */
#include "interaction/modifiers/register_animators.h"

#include "interaction/modifiers/anchor_position.h"
#include "interaction/modifiers/array_scatter.h"
#include "interaction/modifiers/blend_curve.h"
#include "interaction/modifiers/camera_look_at.h"
#include "interaction/modifiers/force_object_refresh.h"
#include "interaction/modifiers/hide_outside_bounds.h"
#include "interaction/modifiers/linear_graph.h"
#include "interaction/modifiers/movers.h"
#include "interaction/modifiers/object_tracker.h"
#include "interaction/modifiers/percentage_transform.h"
#include "interaction/modifiers/quad_offset_transform.h"
#include "interaction/modifiers/radius_offset.h"
#include "interaction/modifiers/scale_to_fit.h"
#include "interaction/modifiers/sprite_anim.h"
#include "interaction/modifiers/transform_animators.h"

// The hover, link and randomizer registrars are not among these calls, so those types need
// registering separately.
void RegisterAnimatorTypes(platform::TypeRegistry& registry) {
    RegisterTransformAnimatorTypes(registry);
    RegisterBlendCurveTypes(registry);
    RegisterAnchorPositionTypes(registry);
    RegisterPercentageTransformTypes(registry);
    RegisterQuadOffsetTransformTypes(registry);
    RegisterRadiusOffsetTypes(registry);
    RegisterScaleToFitTypes(registry);
    RegisterForceObjectRefreshTypes(registry);
    RegisterHideOutsideBoundsTypes(registry);
    RegisterObjectTrackerTypes(registry);
    RegisterCameraLookAtTypes(registry);
    // No header above carries this registrar's name; its declaration arrives through one of the
    // other includes.
    RegisterFaceCameraTypes(registry);
    RegisterSpriteAnimTypes(registry);
    RegisterArrayScatterTypes(registry);
    RegisterMoverTypes(registry);
    RegisterLinearGraphTypes(registry);
}
