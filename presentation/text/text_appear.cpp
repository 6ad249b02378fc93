/*
 * Reveals a text on a label piece by piece: the fixed step gathers time and, once m_Timer seconds
 * are reached, appends one word or one letter to m_CurrentText and hands the whole revealed part
 * to the label. ResetWords puts the reveal back to its start; the first fixed step after enabling
 * and SetText both go through it. Word mode uses up the m_Words queue, while letter mode works out
 * its place from m_CurrentText each time and keeps no index.
 */
#include "presentation/text/text_appear.h"

#include "platform/time.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/text_units.h"

#include <algorithm>
#include <string>

namespace marlint::UI::Font::Modifers {

void CTextAppear::OnEnable() {
    m_Initialised = false;
    m_Finished = false;
    m_InternalTimer = 0;
    m_CurrentText.clear();
}

void CTextAppear::Start() {
    m_InternalTimer = 0;
    m_Finished = false;
    m_Paused = false;
}

void CTextAppear::FixedUpdate() {
    if (!m_Initialised) {
        // Start clears m_Paused, so this reset is what makes m_AutoStart count: without auto-start
        // the reveal waits here for Pause(false). This step reveals nothing.
        ResetWords();
        m_Initialised = true;
        return;
    }
    if (m_Finished || m_Paused) return;
    if (m_Type != _Type::Word && m_Type != _Type::Letter) return;
    m_InternalTimer += platform::Time::deltaTime();
    if (m_InternalTimer < m_Timer) return;
    if (m_Type == _Type::Word)
        AddWord();
    else
        AddLetter();
    // Time beyond m_Timer is not carried over: with m_Timer 0.25 and steps of 0.1 a reveal comes
    // at 0.3, and the extra 0.05 is lost.
    m_InternalTimer = 0;
}

// The label keeps its old text until the next reveal, because the reset does not call Show. The
// pause is also set again from m_AutoStart.
void CTextAppear::SetText(const std::string& text) {
    m_TextToScroll = text;
    ResetWords();
}

void CTextAppear::Pause(bool value) {
    m_Paused = value;
}

void CTextAppear::ResetWords() {
    m_Finished = false;
    m_Paused = !m_AutoStart;
    m_CurrentText.clear();
    m_InternalTimer = 0;
    m_Words.clear();
    std::size_t start = 0;
    // "a  b" with two spaces gives "a", "" and "b", so joining with single spaces restores the
    // text exactly. An empty text gives one empty word.
    for (;;) {
        const std::size_t space = m_TextToScroll.find(' ', start);
        m_Words.push_back(m_TextToScroll.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
}

void CTextAppear::AddWord() {
    if (!m_Words.empty()) {
        m_CurrentText += m_Words.front();
        m_Words.erase(m_Words.begin());
    }
    if (m_Words.empty())
        m_Finished = true;
    else
        m_CurrentText += ' ';
    Show();
}

void CTextAppear::AddLetter() {
    const std::u16string full = TextUnits::FromUtf8(m_TextToScroll);
    // Half a surrogate pair is held as U+FFFD for one reveal; that still counts as one unit, so
    // the next reveal completes the pair.
    const std::size_t shown = TextUnits::FromUtf8(m_CurrentText).size();
    // A full text changed to a shorter one ends the reveal at its own length.
    const std::size_t next = std::min(shown + 1, full.size());
    m_CurrentText = TextUnits::ToUtf8(full.substr(0, next));
    // An empty text finishes without touching the label.
    if (!full.empty()) Show();
    if (next >= full.size()) m_Finished = true;
}

void CTextAppear::Show() {
    if (m_Font) m_Font->SetText(m_CurrentText, false);
}

} // namespace marlint::UI::Font::Modifers

void RegisterTextAppearTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Font::Modifers::CTextAppear;
    reg.type<T>("marlint.UI.Font.Modifers.CTextAppear")
        .field("m_Type", &T::m_Type)
        .field("m_Font", &T::m_Font)
        .field("m_TextToScroll", &T::m_TextToScroll)
        .field("m_Timer", &T::m_Timer)
        .field("m_MaxWidth", &T::m_MaxWidth)
        .field("m_AutoStart", &T::m_AutoStart)
        .field("m_CurrentText", &T::m_CurrentText)
        .field("m_Initialised", &T::m_Initialised)
        .field("m_Finished", &T::m_Finished)
        .field("m_Paused", &T::m_Paused)
        .field("m_InternalTimer", &T::m_InternalTimer)
        .field("m_CalculatedString", &T::m_CalculatedString)
        .field("m_TextOffset", &T::m_TextOffset)
        .field("m_Words", &T::m_Words)
        .method<&T::SetText>("SetText")
        .method<&T::Pause>("Pause");
}
