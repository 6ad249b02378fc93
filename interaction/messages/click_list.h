#pragma once
// Click routing: a click list stands for a group of click receivers and either relays each "ProcessGenericClicks" to
// them or hit-tests them itself and runs one message list per completed click; the click-message trigger runs a list
// at an interval while any touch is held.
//
// Screens switch whole lists off and on with short commands: "0" off, "1" on, "1,0.25" off now and on a quarter of a
// second later, so that the tap that closes a dialog cannot fall through to the screen beneath.

#include "foundation/app/game_controller.h"
#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class CGenericClickList : public platform::Behaviour {
public:
    /// When the list reacts to a touch.
    enum class _ClickType { SingleClick = 0, DoubleClick = 1, OnRelease = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_ClickType, SingleClick, DoubleClick, OnRelease)

    // --- the data model, in declaration order -----------------------------------------------------------------------
    /// The list handles clicks only while set.
    bool m_Enable = true;
    /// Set: collect mode (the list hit-tests its objects itself); clear: relay mode.
    bool m_AddToClickList = false;
    /// Collect mode with DoubleClick: the window for the second press, seconds.
    float m_DoubleClickTimer = 0.05f;
    _ClickType m_ClickType = _ClickType::SingleClick;
    /// Relay mode: the receivers; collect mode: the hit areas.
    std::vector<platform::Ref<platform::GameObject>> m_ProcessGenericClicks;
    /// Run time: the listed objects found under the touch by the last collect-mode hit test.
    std::vector<platform::Ref<platform::GameObject>> m_ObjectsClicked;
    /// Run when a collect-mode click completes.
    std::vector<ComponentMessenger::MessageData> m_OnClickedObjectsListCreateMessages;
    /// Run time: what is left of the double-click window, seconds.
    float m_InternalTimer = 0;
    /// Run time: what is left of a delayed switch, seconds.
    float m_EnableTimer = 0;
    /// Run time: the value m_Enable takes when the delayed switch ends.
    bool m_StoredEnable = true;
    /// Run time: a collect-mode click (or the first press of a double click) has been taken and no touch has ended
    /// since.
    bool m_HasClicked = false;

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Clears the latch when a touch slot reports a release, or has lost its touch without one; counts the
    /// double-click window down.
    void Update() override;
    /// Counts a delayed switch down while the list is off; when it ends the list takes m_StoredEnable.
    void FixedUpdate() override;
    /// Forgets which slots were seen held: touches are followed again from the next frame.
    void OnDisable() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// The click entry point (the shell always passes false). Does nothing while the list is off or its object is
    /// inactive. A fault ends the handling of the call silently.
    void ProcessGenericClicks(bool doubleClicked);
    /// The switch command: "0"/"false" off, "1"/"true" on (any letter case), any other first field keeps the flag;
    /// a second field switches the list off now and gives it the first field's flag after that many seconds;
    /// further fields are ignored. A second field that is not a number changes nothing and throws
    /// std::invalid_argument (std::out_of_range for a number too large for a float).
    void Enable(const std::string& command);
    /// Switches the list off for good: off now, stored flag off, m_EnableTimer the given seconds. A text that is
    /// not a number changes nothing and throws as Enable does.
    void DisableTime(const std::string& seconds);
    /// Appends the object unless it is already listed.
    void Add(platform::Ref<platform::GameObject> item);
    /// Removes the first entry that is the object; nothing when none is.
    void Remove(platform::Ref<platform::GameObject> item);
    void Clear();

private:
    void Relay(bool doubleClicked);
    void Collect();

    /// Per slot: the slot read Pressing or Swiping at the last frame this list ran.
    std::array<bool, CGame_Controller::kSlotCount> m_SlotHeld{};
    /// "ProcessGenericClicks" interned in this world, taken on first use.
    std::optional<platform::MethodId> m_ProcessMethod;
};

class CGenericClickMessages : public platform::Behaviour {
public:
    /// The trigger runs only while set.
    bool m_AllowClick = true;
    /// Interval between two runs while a touch is held, seconds.
    float m_ClickTimer = 0.5f;
    /// Rule entries that must all pass before a run.
    std::vector<ComponentMessenger::MessageData> m_Rules;
    /// The list that is run.
    std::vector<ComponentMessenger::MessageData> m_OnClickMessages;
    /// Run time: time left until the next run is allowed, seconds.
    float m_InternalClickTimer = 0;

    void OnEnable() override;
    /// While any touch is held and the interval has passed: restarts the interval, checks the rules and runs the
    /// list when they all pass.
    void FixedUpdate() override;

    /// "0" clears m_AllowClick, "1" sets it (after lower-casing); any other text changes nothing.
    void AllowClick(const std::string& value);
};

} // namespace marlint::UI::Modifiers

/// "marlint.UI.Modifiers.CGenericClickList" and "marlint.UI.Modifiers.CGenericClickMessages".
void RegisterClickListTypes(platform::TypeRegistry& registry);
