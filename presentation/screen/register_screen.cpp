/*
 * Gathers the registration of the screen adaptation components behind one call: the same registry
 * is handed to each component's own register function in turn, and no state is kept between calls.
 */
#include "presentation/screen/register_screen.h"

#include "presentation/screen/aspect_camera_offset.h"
#include "presentation/screen/camera_ortho_scaler.h"
#include "presentation/screen/device_margin.h"
#include "presentation/screen/device_transform.h"
#include "presentation/screen/scale_via_aspect.h"
#include "presentation/screen/transform_camera_scaling.h"

void RegisterScreenAdaptationTypes(platform::TypeRegistry& registry) {
    RegisterDeviceMarginTypes(registry);
    RegisterDeviceTransformTypes(registry);
    RegisterScaleViaAspectTypes(registry);
    RegisterTransformCameraScalingTypes(registry);
    RegisterAspectCameraOffsetTypes(registry);
    RegisterCameraOrthoScalerTypes(registry);
}
