#pragma once

#include "platform/reflection.h"

/// Registers the screen adaptation components "CDeviceMargin", "CDeviceTransform", "CScaleViaAspect",
/// "CTransformCameraScaling" (with its record), "CAspectCameraOffset" and "CCameraOrthoScaler".
void RegisterScreenAdaptationTypes(platform::TypeRegistry& registry);
