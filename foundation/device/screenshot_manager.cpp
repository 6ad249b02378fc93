#include "foundation/device/screenshot_manager.h"

void RegisterScreenShotManagerTypes(platform::TypeRegistry& reg) {
    reg.type<ScreenShotManager>("ScreenShotManager");
}
