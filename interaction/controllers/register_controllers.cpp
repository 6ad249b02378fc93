#include "interaction/controllers/register_controllers.h"

#include "interaction/controllers/pan_pinch_zoom_controller.h"
#include "interaction/controllers/touch_controller.h"
#include "interaction/controllers/touch_controller_manager.h"

void RegisterInteractionControllerTypes(platform::TypeRegistry& registry) {
    RegisterTouchControllerTypes(registry);
    RegisterTouchControllerTrackerTypes(registry);
    RegisterPanPinchZoomControllerTypes(registry);
    RegisterTouchControllerManagerTypes(registry);
}
