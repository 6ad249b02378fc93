/*
 * Gathers the type registration of the whole foundation behind one call, so a caller needs a
 * single function and one registry. The registry is passed by reference to one function per area,
 * in a fixed sequence.
 */
#include "foundation/register.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/device/register_device.h"
#include "foundation/logging/logging.h"
#include "foundation/pools/register_pools.h"
#include "foundation/services/mobile_name_entry.h"
#include "foundation/services/share_app.h"
#include "foundation/services/splash.h"
#include "foundation/services/store_review.h"
#include "foundation/services/theme_manager.h"

// Each area of the foundation registers its own types beside its classes.
void RegisterCoreTypes(platform::TypeRegistry& registry);
// These areas are declared here by hand instead of through a header, so a signature that differs
// from its definition shows up at link time, not while compiling this file.
void RegisterMessageTypes(platform::TypeRegistry& registry);
void RegisterUtilTypes(platform::TypeRegistry& registry);
void RegisterStorageTypes(platform::TypeRegistry& registry);

void RegisterFoundationTypes(platform::TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterMessageTypes(registry);
    RegisterLoggingTypes(registry);
    RegisterUtilTypes(registry);
    RegisterStorageTypes(registry);
    RegisterControllerTypes(registry);
    RegisterDeviceTypes(registry);
    RegisterGameTypes(registry);
    RegisterPoolTypes(registry);
    RegisterSplashTypes(registry);
    RegisterThemeManagerTypes(registry);
    RegisterStoreReviewTypes(registry);
    RegisterShareAppTypes(registry);
    RegisterMobileNameEntryTypes(registry);
}
