/*
 * Turns the first touch slot into click and release messages for 3D objects on a chosen layer.
 * Each update that finds a press casts a ray from the first active 3D camera through the touch
 * position. The first hit sets m_Clicked, which holds back further click messages until the
 * release has been reported.
 */
#include "interaction/controllers/click_list_3d.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics3d.h"

namespace Controller {

namespace {

using _STATE = CGame_Controller::_STATE;

/// The first camera of the shell's 3D camera list that is enabled on an active object: the list may name the
/// cameras of several views of which only some are shown.
const platform::Camera* First3DCamera() {
    const Game* shell = Game::Instance();
    if (!shell) return nullptr;
    // List order decides when several cameras are active; empty entries are skipped.
    for (const platform::Ref<platform::Camera>& ref : shell->m_3DCameraArray)
        if (const platform::Camera* camera = ref.get(); camera && camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

} // namespace

void C3DClickList::Update() {
    // Cleared before the early return, so a hit from an earlier frame does not linger.
    m_Collided = false;
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller || controller->m_BaseTouch.empty()) {
        platform::LogOnce("C3DClickList: no touch slots", "C3DClickList: no CGame_Controller with touch slots", this);
        return;
    }
    const CGame_Controller::CTouch& slot = controller->m_BaseTouch.front();
    const _STATE state = slot.m_PrevState;

    // With swiping allowed, a finger that lands beside the target and slides onto it still clicks.
    if (state == _STATE::Pressing || (m_SwipingAllowed && state == _STATE::Swiping)) {
        const platform::Camera* camera = First3DCamera();
        if (!camera) {
            platform::LogOnce("C3DClickList: no 3D camera",
                              "C3DClickList: the shell's 3D camera list has no camera on an active object", this);
        } else {
            platform::RaycastHit hit;
            m_Collided =
                platform::Physics::RaycastFromCamera(*camera, slot.m_vPosition, hit, kRayLength, m_3DClickLayer);
        }
        // A press held on the target for ten frames sends the click messages once.
        if (m_Collided && !m_Clicked) {
            m_Clicked = true;
            Util::ProcessMessages(m_OnClickMessages, nullptr);
        }
    }
    // No ray is cast for the release: a finger that has slid off the target still sends it, while
    // a press that never hit sends nothing.
    if (m_Clicked && state == _STATE::Released) {
        m_Clicked = false;
        Util::ProcessMessages(m_OnReleasedMessages, nullptr);
    }
}

} // namespace Controller

void Register3DClickListTypes(platform::TypeRegistry& reg) {
    using T = Controller::C3DClickList;
    reg.type<T>("Controller.C3DClickList")
        .field("m_SwipingAllowed", &T::m_SwipingAllowed)
        .field("m_3DClickLayer", &T::m_3DClickLayer)
        .field("m_OnClickMessages", &T::m_OnClickMessages)
        .field("m_OnReleasedMessages", &T::m_OnReleasedMessages)
        .field("m_Collided", &T::m_Collided)
        .field("m_Clicked", &T::m_Clicked);
}
