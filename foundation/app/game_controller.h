#pragma once
// CGame_Controller: the platform's touches (and, when switched on, the left mouse button) as ten touch slots with a
// small state machine, polled once per frame before the application shell converts them.
//
// After a poll a new press reads previous state Pressing and state Swiping; a held finger reads Swiping and Swiping;
// a released finger reads Released and None for exactly one frame. Consumers test m_PrevState.

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TouchInput;
class MouseInput;

class CGame_Controller : public platform::Behaviour {
public:
    /// Slot states. `Started` is never entered.
    enum class _STATE {
        Pressing = 0,
        Released = 1,
        Started = 2,
        Swiping = 3,
        None = 4,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_STATE, Pressing, Released, Started, Swiping, None)

    /// One touch slot; created with both states None and every vector zero.
    struct CTouch {
        /// Slot number 0 to 9, equal to the platform's finger id.
        int m_iID = 0;
        /// Screen pixels (whole numbers, origin bottom left); zero when released.
        platform::Vector2 m_vPosition{0, 0};
        /// Not used.
        float m_fLife = 0;
        _STATE m_State = _STATE::None;
        /// The state the latest poll left before the controller's own transitions: what consumers test.
        _STATE m_PrevState = _STATE::None;
        /// Set when polling this slot failed.
        bool m_bError = false;
        /// Seconds held, accumulated while the finger moves or rests.
        float m_fHeldFor = 0;
        /// Pixels from m_StartPosition while swiping.
        float m_fDistance = 0;
        /// Pixels the finger moved since the last frame, as the platform reports it.
        platform::Vector2 m_vDirection{0, 0};
        /// Tap count reported at release.
        int m_iTapCount = 0;
        /// Screen pixels at which the press was taken.
        platform::Vector2 m_StartPosition{0, 0};
    };

    /// A list of handlers of one delegate type, added and removed by handle (the pollers' events).
    template <class Delegate> class DelegateEvent {
    public:
        using Handle = int;
        Handle Add(Delegate handler) {
            m_handlers.emplace_back(m_next, std::move(handler));
            return m_next++;
        }
        void Remove(Handle handle) {
            for (std::size_t i = 0; i < m_handlers.size(); ++i)
                if (m_handlers[i].first == handle) {
                    m_handlers.erase(m_handlers.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        }
        /// Calls every handler in the order added; a handler removed by an earlier one is not called.
        template <class... A> void operator()(A&&... args) const {
            for (std::size_t i = 0; i < m_handlers.size(); ++i)
                if (m_handlers[i].second) m_handlers[i].second(args...);
        }
        bool empty() const noexcept { return m_handlers.empty(); }
        std::size_t size() const noexcept { return m_handlers.size(); }

    private:
        std::vector<std::pair<Handle, Delegate>> m_handlers;
        Handle m_next = 1;
    };

    /// (touch, x, y, allowswipe); positions in whole screen pixels.
    using PressingDelegate = std::function<void(CTouch& touch, int x, int y, bool allowswipe)>;
    /// (touch, direction, x, y); direction in pixels since the last frame.
    using PressingWithDirectionDelegate = std::function<void(CTouch& touch, platform::Vector2 direction, int x, int y)>;
    using ReleasedDelegate = std::function<void(CTouch& touch, int tapcount)>;
    /// (touch): the device took the touch away.
    using CancelledDelegate = std::function<void(CTouch& touch)>;

    /// Number of touch slots (finger ids 0 to 9): the one count every reader of the slots uses.
    static constexpr int kSlotCount = 10;
    /// A slot index that names no slot.
    static constexpr int kNoSlot = -1;

    CGame_Controller();
    ~CGame_Controller() override;

    static inline platform::WorldStatic<platform::Ref<CGame_Controller>> m_Instance;
    /// The registered controller, or nullptr.
    static CGame_Controller* Instance() { return m_Instance.get().get(); }

    /// Slots in Pressing or Swiping after the latest poll.
    int m_iTouchCount = 0;
    int TouchCount() const { return m_iTouchCount; }

    /// Pass finger movement to the slots.
    bool m_AllowSwipe = true;
    bool AllowSwipe() const { return m_AllowSwipe; }
    void setAllowSwipe(bool value) { m_AllowSwipe = value; }

    /// The pollers; the mouse poller only once MouseInput() has been called.
    std::unique_ptr<::MouseInput> m_pMouseInput;
    std::unique_ptr<::TouchInput> m_pTouchInput;

    /// The 10 slots, index = id.
    std::vector<CTouch> m_BaseTouch;
    std::vector<CTouch>& TouchArray() { return m_BaseTouch; }

    /// When false the poll stops at once: slots keep their states and positions.
    bool m_InputEnabled = true;

    /// 10 entries, screen pixels; filled by the application shell.
    std::vector<platform::Vector2> m_ClickedPosition;
    std::vector<platform::Vector2>& ClickedPosition() { return m_ClickedPosition; }
    /// 10 entries, world points; filled by the application shell, entry i zeroed when slot i is released.
    std::vector<platform::Vector3> m_ConvertedPos;
    std::vector<platform::Vector3>& ConvertedPos() { return m_ConvertedPos; }

    /// Scratch: the index of the slot the touch poller is reading (left on the slot whose read failed), else kNoSlot.
    int m_TouchError = kNoSlot;
    /// Scratch: the index of the slot the mouse poller is reading (left on it when the read failed), else kNoSlot.
    int m_TempTouch = kNoSlot;

    /// The current touch: the index of the lowest slot in Pressing or Swiping after the latest poll, or kNoSlot.
    int m_Touch = kNoSlot;
    /// The current touch's slot, or nullptr; valid until the slots are made again (keep the index, not the pointer).
    CTouch* Touch();
    const CTouch* Touch() const;
    /// Sets the current touch by slot index (kNoSlot for none).
    void setTouch(int slot) { m_Touch = slot; }

    /// Set when any slot is released; cleared by the application shell.
    bool m_Released = false;
    bool TouchReleased() const { return m_Released; }
    void setTouchReleased(bool value) { m_Released = value; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Registers m_Instance, makes the position arrays and the 10 slots, and the touch poller with its handlers.
    void Start() override;
    /// The poll.
    void Update() override;

    // --- operations and message targets ------------------------------------------------------------------------------
    /// Switches the left mouse button on as a touch of slot 0 (makes the mouse poller; a second call does nothing).
    void MouseInput();
    /// Input on unless the text is "0".
    void Enable(const std::string& text);
    /// The slot with this id (0 to 9); throws std::out_of_range for any other id.
    CTouch& TouchData(int id);
    /// The slot's pixel position; throws std::out_of_range for an id outside 0 to 9.
    void GetPosition(int id, platform::Vector2& position) const;
    /// The lowest slot in Pressing or Swiping, or nullptr.
    CTouch* GetFirstTouch();
    /// The index of the lowest slot in Pressing or Swiping, or kNoSlot.
    int FirstTouchSlot() const;
    /// Slots in Pressing or Swiping.
    int HowManyTouches() const;
    bool HaveWeAnyTouches() const;
    /// The slot becomes Released (the next poll reports the release).
    void ClearTouch(CTouch& touch);
    /// Drops the current touch and puts every slot, previous state too, into None. The number is not used.
    void ClearAndDisable(float unused);

    // --- the pollers' handlers ---------------------------------------------------------------------------------------
    /// m_fHeldFor 0, position (x, y); Swiping when it was Pressing or Swiping, else Pressing.
    void Pressing(CTouch& touch, int x, int y, bool allowswipe);
    /// Pressing, m_fHeldFor += frame delta, direction and position taken.
    void PressingWithDirection(CTouch& touch, platform::Vector2 direction, int x, int y);
    /// Released with the tap count; position and start position zero; m_Released set.
    void Released(CTouch& touch, int tapcount);
    /// The device took the touch away: the slot goes straight to None with no release (m_Released untouched, no
    /// Released state for consumers to broadcast); position, start, distance, held time and converted point zero.
    void Cancelled(CTouch& touch);

private:
    void MakeSlots();
};

/// Polls the platform's touches into the slots: finger id = slot, ids of 10 and above ignored.
class TouchInput {
public:
    CGame_Controller::DelegateEvent<CGame_Controller::PressingDelegate> pressDelegate;
    CGame_Controller::DelegateEvent<CGame_Controller::PressingWithDirectionDelegate> pressWithDirectionDelegate;
    CGame_Controller::DelegateEvent<CGame_Controller::ReleasedDelegate> releasedDelegate;
    CGame_Controller::DelegateEvent<CGame_Controller::CancelledDelegate> cancelledDelegate;

    /// One pass over this frame's touches in the platform's order. `touchcheck` holds the index of the slot being
    /// read and is set to kNoSlot after the last touch; a fault marks that slot's m_bError and ends the pass
    /// (touchcheck stays on it).
    void CheckForInput(int& touchcheck, std::vector<CGame_Controller::CTouch>& touches, bool allowswipe);
};

/// Polls the left mouse button into slot 0.
class MouseInput {
public:
    CGame_Controller::DelegateEvent<CGame_Controller::PressingDelegate> pressDelegate;
    CGame_Controller::DelegateEvent<CGame_Controller::ReleasedDelegate> releasedDelegate;

    /// While the button is held, a press at the whole-pixel mouse position every frame; in the frame it goes up, a
    /// release with tap count 0. A fault marks slot 0's m_bError. `touchcheck` holds slot 0's index while it is
    /// read and kNoSlot afterwards.
    void CheckForInput(int& touchcheck, std::vector<CGame_Controller::CTouch>& touches, bool allowswipe);
};

void RegisterControllerTypes(platform::TypeRegistry& registry);
