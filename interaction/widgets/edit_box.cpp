/*
 * Drives one text entry from tap to stored result. Edit remembers the label's text, opens the
 * keyboard and sets m_IsFocus; Update mirrors the typing on the label until the keyboard reports
 * Done, then takes the text and calls Finish, which checks, stores and sends it. Load and SetText
 * bring text in without the keyboard and share KeepInRange with Finish, so a numbers-only box
 * applies the same range on the three paths. m_TextSettings.m_Text is the box's value; the label
 * is a display that may hold something else while editing.
 */
#include "interaction/widgets/edit_box.h"

#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "presentation/text/bitmap_font.h"

#include <cmath>
#include <limits>

namespace marlint::UI::Widgets {

namespace {

/// `value` as a whole number kept inside the integers (NaN gives 0), rounded with `round` (std::ceil or std::floor).
int WholeNumber(float value, float (*round)(float)) {
    // Casting NaN to int is undefined, so it is caught before the cast below.
    if (std::isnan(value)) return 0;
    const float whole = round(value);
    if (whole <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // INT_MAX has no exact float: it becomes 2147483648, one past the largest int, so >= must
    // catch that value before the cast.
    if (whole >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

float Ceil(float value) {
    return std::ceil(value);
}

float Floor(float value) {
    return std::floor(value);
}

} // namespace

// --- loading ----------------------------------------------------------------------------------------------------

void CEditBox::FixedUpdate() {
    if (!m_Initialised) Load();
}

void CEditBox::ForceLoad() {
    Load();
}

void CEditBox::Load() {
    using platform::PlayerPrefs;
    if (m_Initialised) return;
    if (!m_PlayerPrefVar.empty()) {
        if (!PlayerPrefs::HasKey(m_PlayerPrefVar)) {
            PlayerPrefs::SetString(m_PlayerPrefVar, m_TextSettings.m_Text);
            PlayerPrefs::Save();
        }
        std::string stored = PlayerPrefs::GetString(m_PlayerPrefVar);
        if (m_TextSettings.m_Type == _Type::NumbersOnly) {
            // A stored number outside the range is clamped; a stored text that is no number gives way to the
            // designer's text. Either way the store is mended.
            if (!KeepInRange(stored)) {
                // With a range of 1 to 10, a stored "50" has already become "10"; a stored "abc"
                // becomes the designer's text, clamped if it is a number and otherwise kept as
                // written.
                stored = m_TextSettings.m_Text;
                KeepInRange(stored);
            }
            if (stored != PlayerPrefs::GetString(m_PlayerPrefVar)) {
                PlayerPrefs::SetString(m_PlayerPrefVar, stored);
                PlayerPrefs::Save();
            }
        }
        m_TextSettings.m_Text = stored;
    }
    if (m_SetTextOnInitialise) ShowOnLabel(m_TextSettings.m_Text);
    m_Initialised = true;
}

// --- editing ----------------------------------------------------------------------------------------------------

void CEditBox::Edit() {
    if (!m_IsEnabled) return;
    m_IsFocus = true;
    CBaseBitmapFont* label = m_Label.get();
    // Taken before the default text is cleared below; Finish falls back on it when the typed
    // number is unusable.
    if (label) m_OriginalText = label->m_Settings.m_DefaultText;
    if (m_ClearEdit && label) label->SetText(" ", false);
    if (label) {
        label->m_Settings.m_DefaultText.clear();
        m_TextSettings.m_Text.clear();
    }
    // With a label the keyboard opens empty, since m_Text was just cleared; without one it opens
    // on the current text.
    m_Keyboard = platform::TouchScreenKeyboard::Open(platform::Input::state(), m_TextSettings.m_Text);
    // Matching the opening text keeps the first Update from redrawing the label before the player
    // has typed.
    m_TypedText = m_TextSettings.m_Text;
    Util::ProcessMessages(m_OnEditMessages, nullptr);
}

void CEditBox::Update() {
    if (!m_IsEnabled || !m_IsFocus || !m_Keyboard) return;
    const platform::KeyboardStatus status = m_Keyboard->status();
    if (status == platform::KeyboardStatus::Visible) {
        // The box shows the text as it is typed, in its own place.
        if (m_Keyboard->text != m_TypedText) {
            m_TypedText = m_Keyboard->text;
            ShowOnLabel(m_TypedText.empty() ? " " : m_TypedText);
        }
        return;
    }
    if (status != platform::KeyboardStatus::Done) return;
    // Focus is dropped before Finish so that a message it runs can call Edit again and keep the
    // new focus.
    m_IsFocus = false;
    m_TextSettings.m_Text = m_Keyboard->text;
    ShowOnLabel(m_TextSettings.m_Text);
    Finish();
}

// Works on m_Text, not on what an open keyboard holds, and leaves m_IsFocus and the keyboard as
// they are.
void CEditBox::ForceOnFinishMessagesMessages() {
    Finish();
}

void CEditBox::Finish() {
    std::string& text = m_TextSettings.m_Text;
    bool failed = false;
    if (m_TextSettings.m_Type == _Type::NumbersOnly) {
        // The typed text is kept for comparison: with a range of 1 to 10, "25" becomes "10" and
        // the label is shown anew, while "7" leaves it alone.
        const std::string typed = text;
        failed = !KeepInRange(text);
        if (!failed && text != typed) ShowOnLabel(text);
    }

    CBaseBitmapFont* label = m_Label.get();
    // Text lays the label's displayed text out again (forced); it never lays out the text it is given.
    if (m_ClearOnFinish && label) label->Text(" ", true);
    if (failed) {
        text = m_OriginalText;
        ShowOnLabel(text);
    }
    // The arguments and the stored text are set before the lists run, so receivers find the final
    // text in either place. Arguments the designer gave these entries are overwritten.
    for (ComponentMessenger::MessageData& entry : m_OnFinishMessages)
        entry.m_Arguments = text;
    if (!m_PlayerPrefVar.empty()) {
        platform::PlayerPrefs::SetString(m_PlayerPrefVar, text);
        platform::PlayerPrefs::Save();
    }
    Util::ProcessMessages(text.empty() ? m_OnEmptyFinishStringMessages : m_OnFinishMessages, nullptr);
}

// --- commands ---------------------------------------------------------------------------------------------------

void CEditBox::SetText(const std::string& given) {
    if (!m_IsEnabled) return;
    std::string text = given;
    if (m_TextSettings.m_Type == _Type::NumbersOnly && !KeepInRange(text)) return;
    m_TextSettings.m_Text = text;
    ShowOnLabel(text);
    if (!m_PlayerPrefVar.empty()) {
        platform::PlayerPrefs::SetString(m_PlayerPrefVar, text);
        platform::PlayerPrefs::Save();
    }
}

// m_Text and the stored text stay, so a later finish still uses them.
void CEditBox::ClearEditBox() {
    ShowOnLabel(" ");
}

// Disabling during editing pauses Update but leaves m_IsFocus and the keyboard, so enabling again
// resumes the same edit.
void CEditBox::isEnabled(bool value) {
    m_IsEnabled = value;
}

bool CEditBox::KeepInRange(std::string& text) const {
    int number = 0;
    if (!platform::TryParseInt(text, number)) return false;
    // For a range of 1.5 to 9.5, 0 becomes 2 and 12 becomes 9. For 2.2 to 2.8, 2 is raised to 3
    // and the second test brings it back down to 2. The default range of -1 to -1 turns whatever
    // number is given into -1.
    const platform::Vector2 range = m_TextSettings.m_MinMaxValues;
    // The range's ends taken inwards to whole numbers; where no whole number lies between them the maximum wins.
    if (static_cast<float>(number) < range.x) {
        number = WholeNumber(range.x, Ceil);
        text = std::to_string(number);
    }
    if (static_cast<float>(number) > range.y) {
        number = WholeNumber(range.y, Floor);
        text = std::to_string(number);
    }
    return true;
}

void CEditBox::ShowOnLabel(const std::string& text) {
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(text, false);
}

} // namespace marlint::UI::Widgets

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterEditBoxTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    reg.record<CEditBox::CTextSettings>("marlint.UI.Widgets.CEditBox.CTextSettings")
        .field("m_Type", &CEditBox::CTextSettings::m_Type)
        .field("m_Text", &CEditBox::CTextSettings::m_Text)
        .field("m_MinMaxValues", &CEditBox::CTextSettings::m_MinMaxValues);
    // The keyboard handle is the device's, made by Edit: no scene can hold one.
    reg.type<CEditBox>("marlint.UI.Widgets.CEditBox")
        .base<CBaseUIComponent>()
        .field("m_IsEnabled", &CEditBox::m_IsEnabled)
        .field("m_ClearEdit", &CEditBox::m_ClearEdit)
        .field("m_ClearOnFinish", &CEditBox::m_ClearOnFinish)
        .field("m_SetTextOnInitialise", &CEditBox::m_SetTextOnInitialise)
        .field("m_PlayerPrefVar", &CEditBox::m_PlayerPrefVar)
        .field("m_Label", &CEditBox::m_Label)
        .field("m_TextSettings", &CEditBox::m_TextSettings)
        .field("m_OnEditMessages", &CEditBox::m_OnEditMessages)
        .field("m_OnFinishMessages", &CEditBox::m_OnFinishMessages)
        .field("m_OnEmptyFinishStringMessages", &CEditBox::m_OnEmptyFinishStringMessages)
        .field("m_OriginalText", &CEditBox::m_OriginalText)
        .field("m_Initialised", &CEditBox::m_Initialised)
        .method<&CEditBox::Edit>("Edit")
        .method<&CEditBox::SetText>("SetText")
        .method<&CEditBox::ClearEditBox>("ClearEditBox")
        .method<&CEditBox::ForceOnFinishMessagesMessages>("ForceOnFinishMessagesMessages")
        .method<&CEditBox::ForceLoad>("ForceLoad")
        .method<&CEditBox::isEnabled>("isEnabled");
}
