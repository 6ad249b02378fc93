/*
 * Describes the touch controller and its slot record to the type registry, so that their fields
 * and three of the controller's methods can be reached by name. The slot record goes in ahead of
 * the controller, whose m_BaseTouch is a list of that record. The pollers and slot indexes such as
 * m_Touch are not registered.
 */
#include "foundation/app/game_controller.h"
#include "platform/reflection.h"

void RegisterControllerTypes(platform::TypeRegistry& reg) {
    using C = CGame_Controller;
    using T = CGame_Controller::CTouch;
    // The names are plain strings, so renaming a member in C++ leaves its registered name
    // unchanged until the string is edited too.
    reg.record<T>("CGame_Controller.CTouch")
        .field("m_iID", &T::m_iID)
        .field("m_vPosition", &T::m_vPosition)
        .field("m_fLife", &T::m_fLife)
        .field("m_State", &T::m_State)
        .field("m_PrevState", &T::m_PrevState)
        .field("m_bError", &T::m_bError)
        .field("m_fHeldFor", &T::m_fHeldFor)
        .field("m_fDistance", &T::m_fDistance)
        .field("m_vDirection", &T::m_vDirection)
        .field("m_iTapCount", &T::m_iTapCount)
        .field("m_StartPosition", &T::m_StartPosition);
    // The poll runs before every other component's frame handler, so the shell, sprites and buttons all read the
    // slots of this frame.
    reg.type<C>("CGame_Controller")
        .order(-100)

        .field("m_iTouchCount", &C::m_iTouchCount)
        .field("m_AllowSwipe", &C::m_AllowSwipe)
        .field("m_BaseTouch", &C::m_BaseTouch)
        .field("m_InputEnabled", &C::m_InputEnabled)
        .field("m_ClickedPosition", &C::m_ClickedPosition)
        .field("m_ConvertedPos", &C::m_ConvertedPos)
        .field("m_Released", &C::m_Released)
        .method("MouseInput", &C::MouseInput)
        .method("Enable", &C::Enable)
        .method("ClearAndDisable", &C::ClearAndDisable);
}
