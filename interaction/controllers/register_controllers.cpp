/*
 * Passes one type registry to the register function of each controller type in turn, so the caller
 * needs a single call for the whole group. It keeps no state and checks no result; a new
 * controller type joins the group by adding its header and its call here.
 */
#include "interaction/controllers/register_controllers.h"

#include "interaction/controllers/character_controllers.h"
#include "interaction/controllers/click_list_3d.h"
#include "interaction/controllers/orbit_camera.h"
#include "interaction/controllers/pan_pinch_zoom_controller.h"
#include "interaction/controllers/touch_controller.h"
#include "interaction/controllers/touch_controller_manager.h"

void RegisterInteractionControllerTypes(platform::TypeRegistry& registry) {
    RegisterTouchControllerTypes(registry);
    RegisterTouchControllerTrackerTypes(registry);
    RegisterPanPinchZoomControllerTypes(registry);
    RegisterTouchControllerManagerTypes(registry);
    Register3DClickListTypes(registry);
    RegisterControllersCameraLookAtTypes(registry);
    RegisterBaseControllerTypes(registry);
    RegisterFirstPersonControllerTypes(registry);
    RegisterThirdPersonControllerTypes(registry);
    RegisterBaseCharacterTypes(registry);
    RegisterCharacterControllerTypes(registry);
}
