/*
 * Flips the screen side held by every pad in the list, in place on the pad itself, so calling it
 * twice restores the first arrangement.
 */
#include "interaction/controllers/touch_controller_manager.h"

#include "interaction/controllers/touch_controller.h"
#include "interaction/messages/click_list.h"

namespace Controllers {

void CTouchControllerManager::SwapHands() {
    using Side = CTouchController::_ScreenSide;
    // Empty references are skipped. A pad listed twice is flipped twice and so keeps its side.
    for (const platform::Ref<CTouchController>& ref : m_TouchControllers)
        if (CTouchController* pad = ref.get())
            pad->m_ScreenSide = pad->m_ScreenSide == Side::Left ? Side::Right : Side::Left;
}

} // namespace Controllers

void RegisterTouchControllerManagerTypes(platform::TypeRegistry& reg) {
    using T = Controllers::CTouchControllerManager;
    reg.type<T>("Controllers.CTouchControllerManager")
        .field("m_ClickList", &T::m_ClickList)
        .field("m_TouchControllers", &T::m_TouchControllers)
        .method<&T::SwapHands>("SwapHands");
}
