#include "interaction/modifiers/register_animators.h"

#include "interaction/modifiers/blend_curve.h"
#include "interaction/modifiers/transform_animators.h"

void RegisterAnimatorTypes(platform::TypeRegistry& registry) {
    RegisterTransformAnimatorTypes(registry);
    RegisterBlendCurveTypes(registry);
}
