#pragma once
// CCheckBox: an on/off setting shown by a tick object and kept under a designer-named preference key, with
// CRadioButton, the group in which checking one box unchecks the others.
//
// The box draws nothing itself: it shows or hides its tick and tells its message lists the value. Clicks reach it
// through message lists that call Toggle. It loads its stored value once, on its first fixed step or an earlier
// ForceLoad; after that only its operations change it.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CRadioButton;

namespace marlint::UI::Widgets {

class CCheckBox : public platform::Behaviour {
public:
    /// Shown while checked, hidden while not; a box without it shows, stores and reports nothing when redrawn.
    platform::Ref<platform::GameObject> m_Tick;
    /// The radio group the box belongs to, if any.
    platform::Ref<CRadioButton> m_RadioButtonComp;
    /// Preference key of the stored value ("1" or "0"); empty: the value is not stored.
    std::string m_PlayerPrefVar;
    /// The checked state; the designer's value until a stored one is loaded.
    bool m_InitialValue = false;
    /// Run after each redraw while checked.
    std::vector<ComponentMessenger::MessageData> m_OnCheckedMessages;
    /// Run after each redraw while unchecked.
    std::vector<ComponentMessenger::MessageData> m_OnUnCheckedMessages;
    /// Run with "1" or "0" when the player toggles the box.
    std::vector<ComponentMessenger::MessageData> m_OnToggleMessages;
    /// The stored value has been loaded.
    bool m_Initialised = false;

    bool Checked() const noexcept { return m_InitialValue; }

    /// The player's click: inverts the state (a member of a radio group always ends checked), redraws, writes the
    /// preference registry's entry of the key and runs the toggle list with the new value.
    void Toggle();
    /// The state becomes Util::ParseBool(value) (a member of a radio group ends checked), then the box redraws.
    /// Neither the registry nor the toggle list is involved.
    void SetToggle(const std::string& value);
    /// Sets the state and redraws (the radio group's call).
    void IsChecked(bool value);
    /// Loads the stored value now unless the box has already loaded; then, when asked, runs the toggle list.
    void ForceLoad(bool processMessages);

    /// Loads the stored value on the first fixed step.
    void FixedUpdate() override;

private:
    /// Reads the stored value ("1" checks, "0" unchecks, anything else keeps the designer's), or stores the
    /// designer's when the key holds nothing; then redraws.
    void Load();
    /// Shows or hides the tick, stores the value, tells both value lists' receivers the value and runs the list of
    /// the current state.
    void Redraw();
};

} // namespace marlint::UI::Widgets

/// A group of check boxes of which one is checked.
class CRadioButton : public platform::Behaviour {
public:
    std::vector<platform::Ref<marlint::UI::Widgets::CCheckBox>> m_CheckBoxArray;

    /// Unchecks every member in list order, then checks `checkBox`.
    void CheckAndSelect(marlint::UI::Widgets::CCheckBox& checkBox);
};

/// Registers "marlint.UI.Widgets.CCheckBox" and its radio group "CRadioButton".
void RegisterCheckBoxTypes(platform::TypeRegistry& registry);
