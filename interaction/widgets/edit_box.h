#pragma once
// CEditBox: a label that, when tapped, opens the on-screen keyboard and takes the typed text when the player
// confirms it. The text is kept under a designer-named preference key; a numbers-only box clamps the number to a
// range before it takes it.
//
// The box loads its stored text once, on its first fixed step or an earlier ForceLoad. Editing runs idle -> focused
// (keyboard open) -> idle when the keyboard reports done; a keyboard closed any other way (cancelled, focus lost)
// leaves the box focused with the label as Edit left it, and the next Edit starts over.

#include "foundation/messages/message_data.h"
#include "interaction/widgets/base_ui_component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TouchScreenKeyboard;
}
namespace marlint::UI {
class CBaseBitmapFont;
}

namespace marlint::UI::Widgets {

class CEditBox : public CBaseUIComponent {
public:
    /// What the box accepts; only NumbersOnly changes its behaviour.
    enum class _Type { Default = 0, LettersAndNumbers = 1, LettersOnly = 2, NumbersOnly = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Default, LettersAndNumbers, LettersOnly, NumbersOnly)

    /// Entry type, text and range.
    struct CTextSettings {
        _Type m_Type = _Type::Default;
        /// The box's text; the designer's default until a stored one is loaded.
        std::string m_Text;
        /// Minimum (x) and maximum (y) of a numbers-only box's number.
        platform::Vector2 m_MinMaxValues{-1, -1};
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// While clear the box ignores Edit, SetText and the keyboard.
    bool m_IsEnabled = true;
    /// Blank the label when editing starts.
    bool m_ClearEdit = true;
    /// Blank the label when editing ends.
    bool m_ClearOnFinish = false;
    /// Show the loaded text on the label at load.
    bool m_SetTextOnInitialise = true;
    /// Preference key of the text; empty: the text is not stored.
    std::string m_PlayerPrefVar;
    /// Shows the text.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Label;
    CTextSettings m_TextSettings;
    /// Run when the keyboard opens.
    std::vector<ComponentMessenger::MessageData> m_OnEditMessages;
    /// Run when editing ends with a non-empty text; each entry's argument text becomes the text.
    std::vector<ComponentMessenger::MessageData> m_OnFinishMessages;
    /// Run when editing ends with an empty text.
    std::vector<ComponentMessenger::MessageData> m_OnEmptyFinishStringMessages;
    /// Run-time: the label's displayed text when editing started.
    std::string m_OriginalText;
    /// Run-time: the stored text has been loaded.
    bool m_Initialised = false;
    /// Run-time: the keyboard Edit opened.
    std::shared_ptr<platform::TouchScreenKeyboard> m_Keyboard;
    /// Run-time: the typed text the label shows while the keyboard is open.
    std::string m_TypedText;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// The load, until it has run.
    void FixedUpdate() override;
    /// Takes the text when the keyboard reports done.
    void Update() override;

    // --- operations and message targets ----------------------------------------------------------------------------
    /// Opens the keyboard (nothing while disabled).
    void Edit();
    /// Sets, shows and stores the text (nothing while disabled); a numbers-only box clamps a number to its range and
    /// ignores a text that is no whole number.
    void SetText(const std::string& text);
    /// Sets the label to " ".
    void ClearEditBox();
    /// Runs the finish step now.
    void ForceOnFinishMessagesMessages();
    /// Runs the load now (nothing once loaded).
    void ForceLoad();
    void isEnabled(bool value);

private:
    /// Loads the stored text; a numbers-only box clamps a stored number to its range and replaces a stored text that
    /// is no whole number with the designer's text, and stores what it took.
    void Load();
    /// Clamps a number, restores the text of a failed number, stores the text and runs the finish lists.
    void Finish();
    /// A whole number in `text` is clamped to the range (the minimum rounded up, the maximum down) and written back
    /// as digits; false, and `text` untouched, when it is no whole number.
    bool KeepInRange(std::string& text) const;
    /// Shows `text` on the label when there is one.
    void ShowOnLabel(const std::string& text);
};

} // namespace marlint::UI::Widgets

/// Registers "marlint.UI.Widgets.CEditBox" and its record "marlint.UI.Widgets.CEditBox.CTextSettings".
void RegisterEditBoxTypes(platform::TypeRegistry& registry);
