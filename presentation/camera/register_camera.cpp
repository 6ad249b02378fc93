/*
 * Gathers the registration of the camera, particle and scene helpers behind one call, passing the
 * same registry to each function.
 */
#include "presentation/camera/register_camera.h"

#include "presentation/camera/camera_effects.h"
#include "presentation/camera/camera_modifier.h"
#include "presentation/camera/particle_components.h"
#include "presentation/camera/scene_utility.h"

// A new component in this group needs its own registration function and a call here to be
// registered along with the others.
void RegisterCameraUtilityTypes(platform::TypeRegistry& registry) {
    RegisterCameraModifierTypes(registry);
    RegisterFaceCameraComponentTypes(registry);
    RegisterFogPerCameraTypes(registry);
    RegisterBlurTextureSettingsTypes(registry);
    RegisterDontDestroyOnLoadTypes(registry);
    RegisterAutoDestroyParticleSystemTypes(registry);
    RegisterParticleSystemSortingLayerTypes(registry);
    RegisterCameraTrackerTypes(registry);
    RegisterEnableDisableObjectsTypes(registry);
    RegisterNetworkSendMessageTypes(registry);
}
