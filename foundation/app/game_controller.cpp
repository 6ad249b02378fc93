/*
 * Keeps a fixed set of touch slots and moves them through press, swipe and release, fed by the
 * device's touches and, once MouseInput has been called, by mouse button 0. In each enabled frame
 * Update lets the pollers read the platform input; they call back through delegates into the
 * handlers from Pressing to Cancelled, which write the slots. Update then advances the slot states
 * and notes the first slot still down. Start must run before touches can arrive, since it makes
 * the touch poller and connects its delegates.
 */
#include "foundation/app/game_controller.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <stdexcept>

namespace {

using CTouch = CGame_Controller::CTouch;
using _STATE = CGame_Controller::_STATE;

// Both states count because Update turns Pressing into Swiping in the very frame of the press;
// testing for Pressing alone would miss a held slot.
bool IsDown(const CTouch& touch) {
    return touch.m_State == _STATE::Pressing || touch.m_State == _STATE::Swiping;
}

/// The slot at `index`, or nullptr when the index names none.
template <class Slots> auto* SlotAt(Slots& slots, int index) {
    // The deduced pointer type follows the constness of the container, so one template serves both
    // overloads of Touch.
    return index >= 0 && static_cast<std::size_t>(index) < slots.size() ? &slots[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

/// Whole pixels, truncated toward zero.
int Whole(float pixels) {
    return static_cast<int>(pixels);
}

} // namespace

CGame_Controller::CGame_Controller() {
    MakeSlots();
}

CGame_Controller::~CGame_Controller() = default;

// A slot's index is the finger id it serves. m_iID repeats that index so that a handler given only
// the CTouch can find the matching m_ConvertedPos entry, as Cancelled does. Reassigning the arrays
// invalidates references handed out earlier by TouchData.
void CGame_Controller::MakeSlots() {
    m_Touch = kNoSlot;
    m_TouchError = kNoSlot;
    m_TempTouch = kNoSlot;
    m_ClickedPosition.assign(kSlotCount, platform::Vector2{0, 0});
    m_ConvertedPos.assign(kSlotCount, platform::Vector3{0, 0, 0});
    m_BaseTouch.assign(kSlotCount, CTouch{});
    for (int i = 0; i < kSlotCount; ++i)
        m_BaseTouch[static_cast<std::size_t>(i)].m_iID = i;
}

void CGame_Controller::Start() {
    m_Instance = this;
    MakeSlots();
    m_pTouchInput = std::make_unique<::TouchInput>();
    m_pTouchInput->pressDelegate.Add(
        [this](CTouch& touch, int x, int y, bool allowswipe) { Pressing(touch, x, y, allowswipe); });
    m_pTouchInput->pressWithDirectionDelegate.Add([this](CTouch& touch, platform::Vector2 direction, int x, int y) {
        PressingWithDirection(touch, direction, x, y);
    });
    m_pTouchInput->releasedDelegate.Add([this](CTouch& touch, int tapcount) { Released(touch, tapcount); });
    m_pTouchInput->cancelledDelegate.Add([this](CTouch& touch) { Cancelled(touch); });
}

void CGame_Controller::MouseInput() {
    // A second call must not replace the poller or connect its handlers again.
    if (m_pMouseInput) return;
    // The leading :: is needed because inside this class the plain name means this method, not the
    // poller type.
    m_pMouseInput = std::make_unique<::MouseInput>();
    m_pMouseInput->pressDelegate.Add(
        [this](CTouch& touch, int x, int y, bool allowswipe) { Pressing(touch, x, y, allowswipe); });
    m_pMouseInput->releasedDelegate.Add([this](CTouch& touch, int tapcount) { Released(touch, tapcount); });
}

void CGame_Controller::Update() {
    // Cleared ahead of the enabled test, so a slot index from an earlier fault does not linger
    // while input is off.
    m_TouchError = kNoSlot;
    // With input off the slots are frozen, not released: one that was held stays held until
    // polling resumes or something clears it.
    if (!m_InputEnabled) return;

    // The mouse and finger 0 share slot 0. The touch poll comes second and sees what the mouse
    // did, so a finger 0 that begins while the button holds the slot starts no new press.
    if (m_pMouseInput) m_pMouseInput->CheckForInput(m_TempTouch, m_BaseTouch, m_AllowSwipe);
    if (m_pTouchInput) m_pTouchInput->CheckForInput(m_TouchError, m_BaseTouch, m_AllowSwipe);

    m_iTouchCount = HowManyTouches();

    for (std::size_t i = 0; i < m_BaseTouch.size(); ++i) {
        CTouch& touch = m_BaseTouch[i];
        // m_PrevState keeps what the poll left, before the advance below, and is how later readers
        // tell a new press from a hold. A press at (100, 200) ends its frame as Swiping with
        // m_PrevState Pressing; moved to (103, 204) it has both Swiping and m_fDistance 5; on
        // release it ends as None with m_PrevState Released.
        touch.m_PrevState = touch.m_State;
        switch (touch.m_State) {
        case _STATE::Pressing:
            touch.m_State = _STATE::Swiping;
            touch.m_StartPosition = touch.m_vPosition;
            break;
        case _STATE::Swiping:
            touch.m_fDistance = platform::Vector2::Distance(touch.m_StartPosition, touch.m_vPosition);
            break;
        case _STATE::Released:
            touch.m_State = _STATE::None;
            touch.m_fDistance = 0;
            touch.m_vPosition = platform::Vector2{0, 0};
            if (i < m_ConvertedPos.size()) m_ConvertedPos[i] = platform::Vector3{0, 0, 0};
            break;
        case _STATE::None:
        case _STATE::Started:
            break;
        }
    }

    // Taken after the advance, so a slot released this frame is no longer a candidate.
    m_Touch = FirstTouchSlot();
}

void CGame_Controller::Enable(const std::string& text) {
    // Only the exact text "0" switches input off; an empty text or "false" switches it on.
    m_InputEnabled = text != "0";
}

CGame_Controller::CTouch& CGame_Controller::TouchData(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_BaseTouch.size())
        throw std::out_of_range("CGame_Controller.TouchData: no touch slot " + std::to_string(id));
    return m_BaseTouch[static_cast<std::size_t>(id)];
}

void CGame_Controller::GetPosition(int id, platform::Vector2& position) const {
    if (id < 0 || static_cast<std::size_t>(id) >= m_BaseTouch.size())
        throw std::out_of_range("CGame_Controller.GetPosition: no touch slot " + std::to_string(id));
    position = m_BaseTouch[static_cast<std::size_t>(id)].m_vPosition;
}

// Answers from the index stored by the last Update, while GetFirstTouch scans the slots as they
// are now. Both give nullptr when no slot is down.
CGame_Controller::CTouch* CGame_Controller::Touch() {
    return SlotAt(m_BaseTouch, m_Touch);
}

const CGame_Controller::CTouch* CGame_Controller::Touch() const {
    return SlotAt(m_BaseTouch, m_Touch);
}

CGame_Controller::CTouch* CGame_Controller::GetFirstTouch() {
    return SlotAt(m_BaseTouch, FirstTouchSlot());
}

// First means the lowest slot index, not the earliest press.
int CGame_Controller::FirstTouchSlot() const {
    for (std::size_t i = 0; i < m_BaseTouch.size(); ++i)
        if (IsDown(m_BaseTouch[i])) return static_cast<int>(i);
    return kNoSlot;
}

int CGame_Controller::HowManyTouches() const {
    int count = 0;
    for (const CTouch& touch : m_BaseTouch)
        if (IsDown(touch)) ++count;
    return count;
}

bool CGame_Controller::HaveWeAnyTouches() const {
    return HowManyTouches() > 0;
}

// The slot becomes None at the next enabled Update, unless that frame's poll presses it again.
void CGame_Controller::ClearTouch(CTouch& touch) {
    touch.m_State = _STATE::Released;
}

// Leaves m_InputEnabled alone, so polling continues. A finger still on the screen is ignored until
// it begins a new touch, but a mouse button still held counts as a new press at the next poll.
void CGame_Controller::ClearAndDisable(float /*unused*/) {
    m_Touch = kNoSlot;
    for (CTouch& touch : m_BaseTouch) {
        touch.m_State = _STATE::None;
        touch.m_PrevState = _STATE::None;
    }
}

void CGame_Controller::Pressing(CTouch& touch, int x, int y, bool /*allowswipe*/) {
    touch.m_fHeldFor = 0;
    touch.m_vPosition = platform::Vector2{static_cast<float>(x), static_cast<float>(y)};
    // The mouse poller calls this in every frame the button is held, so a slot already down must
    // go to Swiping; Pressing again would make Update reset the start position.
    touch.m_State = IsDown(touch) ? _STATE::Swiping : _STATE::Pressing;
}

void CGame_Controller::PressingWithDirection(CTouch& touch, platform::Vector2 direction, int x, int y) {
    // This state is brief: the touch poller sets Swiping as soon as the delegate returns.
    touch.m_State = _STATE::Pressing;
    touch.m_fHeldFor += platform::Time::deltaTime();
    touch.m_vDirection = direction;
    touch.m_vPosition = platform::Vector2{static_cast<float>(x), static_cast<float>(y)};
}

void CGame_Controller::Released(CTouch& touch, int tapcount) {
    touch.m_fHeldFor = 0;
    touch.m_State = _STATE::Released;
    touch.m_iTapCount = tapcount;
    touch.m_vPosition = platform::Vector2{0, 0};
    touch.m_StartPosition = platform::Vector2{0, 0};
    m_Released = true;
}

void CGame_Controller::Cancelled(CTouch& touch) {
    // Going straight to None skips Update's Released step, so m_PrevState never shows a release.
    // The distance and the world point, which that step would reset, are therefore cleared here.
    touch.m_State = _STATE::None;
    touch.m_fHeldFor = 0;
    touch.m_fDistance = 0;
    touch.m_vPosition = platform::Vector2{0, 0};
    touch.m_StartPosition = platform::Vector2{0, 0};
    if (touch.m_iID >= 0 && static_cast<std::size_t>(touch.m_iID) < m_ConvertedPos.size())
        m_ConvertedPos[static_cast<std::size_t>(touch.m_iID)] = platform::Vector3{0, 0, 0};
}

// --- pollers -----------------------------------------------------------------------------------------------------

void TouchInput::CheckForInput(int& touchcheck, std::vector<CTouch>& touches, bool allowswipe) {
    const int count = platform::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        try {
            const platform::Touch touch = platform::Input::GetTouch(i);
            if (touch.fingerId < 0 || touch.fingerId >= CGame_Controller::kSlotCount) continue;
            CTouch& slot = touches.at(static_cast<std::size_t>(touch.fingerId));
            // Records the slot being handled, so that the catch below can mark it and the caller
            // can see where the poll stopped.
            touchcheck = touch.fingerId;
            const int x = Whole(touch.position.x);
            const int y = Whole(touch.position.y);

            if (touch.phase == platform::TouchPhase::Began &&
                (slot.m_State == _STATE::Released || slot.m_State == _STATE::None))
                pressDelegate(slot, x, y, allowswipe);

            if (allowswipe &&
                (touch.phase == platform::TouchPhase::Moved || touch.phase == platform::TouchPhase::Stationary) &&
                IsDown(slot)) {
                pressWithDirectionDelegate(slot, touch.deltaPosition, x, y);
                // Must follow the delegate, which leaves Pressing behind; otherwise Update would
                // move m_StartPosition to the current point each frame and the swipe distance
                // would never grow.
                slot.m_State = _STATE::Swiping;
            }

            // The IsDown test keeps a finger whose slot was cleared in the meantime from producing
            // a release.
            if (touch.phase == platform::TouchPhase::Ended && IsDown(slot)) releasedDelegate(slot, touch.tapCount);

            // A touch the device took away is no release: nothing clicks for it.
            if (touch.phase == platform::TouchPhase::Canceled && IsDown(slot)) cancelledDelegate(slot);
        } catch (const std::exception& fault) {
            platform::CountDroppedFault(fault);
            if (CTouch* slot = SlotAt(touches, touchcheck)) slot->m_bError = true;
            // The remaining touches are not read this frame, and touchcheck keeps its slot index
            // instead of being reset.
            return;
        }
    }
    touchcheck = CGame_Controller::kNoSlot;
}

void MouseInput::CheckForInput(int& touchcheck, std::vector<CTouch>& touches, bool allowswipe) {
    try {
        CTouch& slot = touches.at(0);
        touchcheck = 0;
        if (platform::Input::GetMouseButton(0)) {
            const platform::Vector3 mouse = platform::Input::mousePosition();
            pressDelegate(slot, Whole(mouse.x), Whole(mouse.y), allowswipe);
        }
        // Comes after the press, so if both tests hold in one frame the slot ends as Released. The
        // mouse reports a tap count of 0.
        if (platform::Input::GetMouseButtonUp(0)) releasedDelegate(slot, 0);
        touchcheck = CGame_Controller::kNoSlot;
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
        if (CTouch* slot = SlotAt(touches, touchcheck)) slot->m_bError = true;
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterControllerTypes(platform::TypeRegistry& reg) {
    using C = CGame_Controller;
    using T = CGame_Controller::CTouch;
    // CTouch gets a record of its own because the component's registered field m_BaseTouch is a
    // list of it.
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
        .method<&C::MouseInput>("MouseInput")
        .method<&C::Enable>("Enable")
        .method<&C::ClearAndDisable>("ClearAndDisable");
}
