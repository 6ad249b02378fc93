#pragma once

#include "platform/reflection.h"

/// Registers the transform animators ("marlint.UI.Modifiers.CTransformAnimate", "...CRotateTransformAnimate",
/// "...CScaleTransformAnimate", "...CScaleAnim", "...CBaseTransformAnimComp"), the blend curve and their records.
void RegisterAnimatorTypes(platform::TypeRegistry& registry);
