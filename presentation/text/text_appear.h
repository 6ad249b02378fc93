#pragma once
// CTextAppear: a typewriter on a bitmap-font label. It reveals a text letter by letter or word by word through the
// label's SetText, on the fixed step, starting at once or when resumed.
//
// Letters are counted as labels count them: UTF-16 code units of the UTF-8 text, so "é" is one letter.
// Units: times are seconds.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}

namespace marlint::UI::Font::Modifers {

class CTextAppear : public platform::Behaviour {
public:
    /// Letter: one more letter per m_Timer seconds; Word: one more word; Scroll: nothing is revealed.
    enum class _Type { Letter = 0, Word = 1, Scroll = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Letter, Word, Scroll)

    // --- fields, in declaration order ------------------------------------------------------------------------------
    _Type m_Type = _Type::Letter;
    /// The label.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Font;
    /// The full text (UTF-8).
    std::string m_TextToScroll;
    /// Seconds between two reveals.
    float m_Timer = 0.25f;
    /// Not used.
    float m_MaxWidth = 100;
    /// Start revealing at once; otherwise wait for Pause(false).
    bool m_AutoStart = false;
    /// Run-time: the revealed part.
    std::string m_CurrentText;
    bool m_Initialised = false;
    bool m_Finished = false;
    bool m_Paused = false;
    /// Run-time: seconds since the last reveal.
    float m_InternalTimer = 0;
    /// Not used.
    std::string m_CalculatedString;
    /// Not used.
    int m_TextOffset = 0;
    /// Run-time: the words still to reveal.
    std::vector<std::string> m_Words;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Not initialised, not finished, timer 0, nothing revealed.
    void OnEnable() override;
    /// Timer 0, not finished, not paused.
    void Start() override;
    /// The first step resets the words; later steps reveal while neither finished nor paused.
    void FixedUpdate() override;

    // --- control ---------------------------------------------------------------------------------------------------
    /// Message target: the full text, then the reveal restarts from nothing.
    void SetText(const std::string& text);
    /// Message target: pauses (true) or resumes (false).
    void Pause(bool value);

private:
    /// Not finished, paused unless m_AutoStart, nothing revealed, timer 0; the words are the full text split at
    /// every single space (empty words included).
    void ResetWords();
    /// Reveals the next word (and a space when more remain); finished when none remain.
    void AddWord();
    /// Reveals one more letter; finished when the whole text is revealed.
    void AddLetter();
    /// The revealed text to the label, when there is one.
    void Show();
};

} // namespace marlint::UI::Font::Modifers

/// Registers "marlint.UI.Font.Modifers.CTextAppear".
void RegisterTextAppearTypes(platform::TypeRegistry& registry);
