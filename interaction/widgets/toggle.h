#pragma once
// CToggle: a sliding on/off switch kept under a designer-named preference key. A click starts the knob moving
// between the switch's off and on points; the switch's state lists run when it starts and again when it arrives.
//
// The switch draws nothing itself: the knob and the two points are scene objects the designer places. It reloads its
// stored value on every enable, and applies its state again on each of its first five fixed steps.

#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace marlint::UI::Widgets {

class CToggle : public platform::Behaviour {
public:
    enum class _State { Idle = 0, On = 1, Off = 2, AnimatingOn = 3, AnimatingOff = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Idle, On, Off, AnimatingOn, AnimatingOff)

    /// The switch state; the designer sets On or Off as the default.
    _State m_State = _State::Idle;
    /// While clear the switch ignores Toggle and Set.
    bool m_IsEnabled = true;
    /// Fraction of the knob's travel covered per second.
    float m_Speed = 1;
    /// World z given to the knob.
    float m_ZDepth = 0;
    /// The knob's end positions.
    platform::Ref<platform::GameObject> m_OnPoint;
    platform::Ref<platform::GameObject> m_OffPoint;
    /// The knob; a switch without one keeps and reports its state all the same.
    platform::Ref<platform::GameObject> m_Toggle;
    /// Preference key of the stored value ("1" or "0"); used even when empty.
    std::string m_PlayerPrefVar;
    /// Run when the switch turns on.
    std::vector<ComponentMessenger::MessageData> m_OnToggleOnMesages;
    /// Run when the switch turns off.
    std::vector<ComponentMessenger::MessageData> m_OnToggleOffMesages;
    /// Run after either of the two.
    std::vector<ComponentMessenger::MessageData> m_OnToggleMessages;
    /// Off point minus on point in world x and y; z is m_ZDepth.
    platform::Vector3 m_OnOffDirection{0, 0, 0};
    /// The last knob position written, world units.
    platform::Vector3 m_TempPositon{0, 0, 0};
    /// The knob's travel from the on point, 0 to 1.
    float m_InternalTimer = 0;
    /// Fixed steps left in which the state is applied again.
    int32_t m_SetCounter = 5;

    /// The player's click (the text is not read): from Off the knob starts towards the on point, from On towards
    /// the off point; ignored while the knob travels or the switch is disabled.
    void Toggle(const std::string& unused);
    /// Applies the current state (the text is not read): runs the state's list and the common list, places the
    /// knob and stores the value. Nothing while disabled or while the state is neither On nor Off.
    void Set(const std::string& unused);
    /// Reloads the stored value, as an enable does.
    void ForceLoad();
    /// On, or travelling towards on.
    bool isToggleEnabled() const noexcept;
    void isEnabled(bool value);

    void OnEnable() override;
    /// Holds the knob at its point, moves it while it travels, and applies the state on the first five steps.
    void FixedUpdate() override;

private:
    /// The enable step: the stored value (or the designer state, stored) decides the state; places the knob and
    /// applies the state.
    void Load();
    /// Places the knob at x and y of `point`, z = m_ZDepth; nothing without a knob.
    void PlaceKnobAt(const platform::Ref<platform::GameObject>& point);
    /// Places the knob along its travel, m_InternalTimer from the on point; nothing without a knob.
    void PlaceKnobOnTravel();
    void MoveKnob(const platform::Vector3& position);
    void Store(const char* value);
};

} // namespace marlint::UI::Widgets

/// Registers "marlint.UI.Widgets.CToggle".
void RegisterToggleTypes(platform::TypeRegistry& registry);
