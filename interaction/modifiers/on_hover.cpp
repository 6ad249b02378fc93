/*
 * Turns the pointer's position into an Outside or Inside state and runs message lists as that
 * state changes. Update() decides whether to look this frame, Check() does the hit test and the
 * move to Inside, and Exit() makes the move back. FixedUpdate() never tests the pointer; it reads
 * the state the last Update() left and repeats the matching list on a timer.
 */
#include "interaction/modifiers/on_hover.h"

#include "foundation/app/game.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "presentation/mesh/quad_object.h"

namespace marlint::UI::Modifiers {

namespace {

using _STATE = CGame_Controller::_STATE;

/// Slot 0 of the registered controller, or nullptr without one.
const CGame_Controller::CTouch* FirstSlot() {
    // The result points into the controller's own vector, so it must not be kept; Update() copies
    // the slot into m_CurrentTouch instead.
    const CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller || controller->m_BaseTouch.empty()) return nullptr;
    return &controller->m_BaseTouch.front();
}

/// Whether the built mesh of the quad covers the point; a sprite without its mesh yet covers nothing.
bool Covers(const UIQuadObject* quad, const platform::Vector3& point) {
    if (!quad) return false;
    const platform::GameObject* object = quad->m_GameObject.get();
    if (!object || !object->GetComponent<platform::MeshRenderer>()) return false;
    return quad->IsClickWithinArea(point);
}

// A null slot counts as not held, so losing the controller while Inside ends the hover just as
// lifting the finger does.
bool Held(const CGame_Controller::CTouch* slot) {
    return slot && slot->m_PrevState != _STATE::None;
}

} // namespace

void COnHover::Update() {
    if (!m_TouchOnly) {
        Check();
        return;
    }
    const CGame_Controller::CTouch* slot = FirstSlot();
    if (Held(slot)) {
        m_CurrentTouch = *slot;
        Check();
    }
    // The slot is fetched again instead of reusing the pointer above, because the lists run by
    // Check() may have changed the controller in between.
    if (m_State == _State::Inside && !Held(FirstSlot())) Exit();
}

void COnHover::FixedUpdate() {
    if (m_SendMessageEvery <= 0) return;
    m_InternalTimer -= platform::Time::deltaTime();
    if (m_InternalTimer > 0) return;
    // Restarted from the full interval, so overshoot is dropped: at 0.5 s a timer that reached
    // -0.01 goes back to 0.5, not 0.49. Since the timer begins at 0, the first step with a
    // positive interval runs a list at once.
    m_InternalTimer = m_SendMessageEvery;
    Run(m_State == _State::Outside ? m_OnExistedAreaMessages : m_OnEnteredAreaMessages);
}

void COnHover::Check() {
    const Game* shell = Game::Instance();
    platform::Camera* camera =
        shell && !shell->m_2DCameraArray.empty() ? shell->m_2DCameraArray.front().m_Camera.get() : nullptr;
    marlint::UI::CSprite* sprite = m_Sprite.get();
    if (!camera || !sprite) {
        platform::LogWarningOnce("COnHover: no 2D camera or sprite",
                                 "[ COnHover ] needs the shell's first 2D camera and its sprite", &gameObject());
        // Leaves m_State as it was: without a camera or sprite, Check() reports neither an entry
        // nor an exit.
        return;
    }
    const platform::Vector3 pointer = platform::Input::mousePosition();
    m_MousePosition = camera->ScreenToWorldPoint(platform::Vector3(pointer.x, pointer.y, 0));
    if (Covers(sprite->InternalQuadData(), m_MousePosition)) {
        // The frame of entry runs only the entered list; the hover list starts with the next
        // covered frame.
        if (m_State == _State::Inside) {
            Run(m_OnHoverMessages);
        } else {
            // Set before the list runs, so a receiver that reads m_State already sees Inside.
            m_State = _State::Inside;
            Run(m_OnEnteredAreaMessages);
        }
    } else if (!m_TouchOnly && m_State == _State::Inside) {
        Exit();
    }
}

void COnHover::Exit() {
    // The touch and the state are both cleared before the exit list runs, so its receivers see the
    // finished move.
    m_CurrentTouch.reset();
    m_State = _State::Outside;
    Run(m_OnExistedAreaMessages);
}

void COnHover::Run(std::vector<ComponentMessenger::MessageData>& messages) {
    Util::ProcessMessages(messages, m_Sprite.get());
}

} // namespace marlint::UI::Modifiers

void RegisterOnHoverTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::COnHover;
    reg.type<COnHover>("marlint.UI.Modifiers.COnHover")
        .field("m_TouchOnly", &COnHover::m_TouchOnly)
        .field("m_SendMessageEvery", &COnHover::m_SendMessageEvery)
        .field("m_Sprite", &COnHover::m_Sprite)
        .field("m_OnEnteredAreaMessages", &COnHover::m_OnEnteredAreaMessages)
        .field("m_OnHoverMessages", &COnHover::m_OnHoverMessages)
        .field("m_OnExistedAreaMessages", &COnHover::m_OnExistedAreaMessages)
        .field("m_State", &COnHover::m_State)
        .field("m_InternalTimer", &COnHover::m_InternalTimer)
        .field("m_MousePosition", &COnHover::m_MousePosition);
}
