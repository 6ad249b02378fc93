/*
 * Gathers the registration functions of the device types behind one call, handing the same
 * registry to each in turn. A type added to this group becomes known through this call only once
 * its own function is included and listed here.
 */
#include "foundation/device/register_device.h"

#include "foundation/device/android_quit.h"
#include "foundation/device/build_date.h"
#include "foundation/device/debug_data_display.h"
#include "foundation/device/guid_generator.h"
#include "foundation/device/icon_resize.h"
#include "foundation/device/locale_graphic_data.h"
#include "foundation/device/network_test.h"
#include "foundation/device/screenshot_manager.h"
#include "foundation/device/vibrate.h"

void RegisterDeviceTypes(platform::TypeRegistry& registry) {
    RegisterScreenShotManagerTypes(registry);
    RegisterLocaleGraphicDataTypes(registry);
    RegisterVibrateTypes(registry);
    RegisterNetworkTestTypes(registry);
    RegisterAndroidQuitTypes(registry);
    RegisterDebugDataDisplayTypes(registry);
    RegisterBuildDateTypes(registry);
    RegisterGuidGeneratorTypes(registry);
    RegisterIconResizeTypes(registry);
}
