/*
 * Scrolls a text through a label by showing a window of it that starts one letter further on at
 * each step and wraps round at the end. In Letter mode a timer in FixedUpdate triggers StepWindow;
 * in Pixel mode Slide moves the transform left and calls StepWindow once the first letter's width
 * has been covered. The first FixedUpdate only records the start state, so scrolling begins with
 * the second.
 */
#include "presentation/text/scroll_text.h"

#include "platform/time.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/text_units.h"

#include <algorithm>
#include <string>

namespace marlint::UI::Font::Modifers {

// Only the slide distance restarts; m_StringOffset is kept, so the text goes on from the letter it
// had reached.
void CScrollText::OnEnable() {
    m_CurrentPosition.x = 0;
}

void CScrollText::FixedUpdate() {
    if (!m_Initialised) {
        m_OriginalPosition = transform().position();
        m_InternalTimer = m_ScrollSpeed;
        m_Initialised = true;
        return;
    }
    // An empty text has no letter to show or to slide by.
    if (m_TextToScroll.empty()) return;
    const float dt = platform::Time::deltaTime();
    m_InternalTimer -= dt;
    // m_ScrollSpeed is the seconds per step here, but units per second in Slide. The timer
    // restarts in full, so steps fall on whole updates: with 0.05 and a dt of 0.02 it runs 0.03,
    // 0.01, -0.01 and steps every third update.
    if (m_InternalTimer <= 0) {
        if (m_Type == _Type::Letter) StepWindow();
        m_InternalTimer = m_ScrollSpeed;
    }
    if (m_Type == _Type::Pixel) Slide(dt);
}

void CScrollText::StepWindow() {
    const std::u16string text = TextUnits::FromUtf8(m_TextToScroll);
    // Keeps the modulo below from dividing by zero.
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    // The offset stays within the text also when the text was changed to a shorter one.
    if (m_StringOffset < 0 || m_StringOffset >= length) m_StringOffset = 0;
    // A negative m_MaxCharacters becomes 0 and gives an empty window; unclamped, the cast for
    // reserve would turn it into a huge size.
    const int count = std::clamp(m_MaxCharacters, 0, kMaxWindow);
    std::u16string window;
    window.reserve(static_cast<std::size_t>(count));
    // The window may be longer than the text, which then repeats: "ABC" at offset 2 with a count
    // of 5 gives "CABCA".
    for (int i = 0; i < count; ++i)
        window += text[static_cast<std::size_t>((m_StringOffset + i) % length)];
    m_TempString = TextUnits::ToUtf8(window);
    if (m_Font) m_Font->SetText(m_TempString, true);
    ++m_StringOffset;
    if (m_StringOffset >= length) m_StringOffset = 0;
}

void CScrollText::Slide(float dt) {
    m_CurrentPosition.x += dt * m_ScrollSpeed;
    if (m_FirstLetter || m_CurrentPosition.x >= m_LetterPixelSize) {
        StepWindow();
        marlint::UI::CBaseBitmapFont* label = m_Font.get();
        const float width = label ? label->GetStringPixelWidth() : 0.0f;
        // Must run before m_CurrentWidth is overwritten. The first window has no predecessor, so
        // it is compared with itself and starts exactly at m_Offset.
        m_PreviousWidth = m_FirstLetter ? width : m_CurrentWidth;
        m_CurrentWidth = width;
        m_Difference = (m_CurrentWidth - m_PreviousWidth) / 2;
        const int first = TextUnits::FirstUnit(m_TempString);
        m_Letter = label && first >= 0 ? label->FindLetter(first) : nullptr;
        // A first character without a glyph in the font, such as a blank, is slid by the space
        // width instead.
        if (m_Letter)
            m_LetterPixelSize = m_Letter->m_LetterArea.z;
        else
            m_LetterPixelSize = label ? label->GetSpaceWidth() : 0.0f;
        // Half the width change keeps the remaining letters in place on a label centred on its
        // position: from width 100 to 96 the difference is -2, so the slide restarts at 2 and the
        // label sits 2 left of m_Offset.
        m_CurrentPosition.x = -m_Difference;
        m_FirstLetter = false;
    }
    m_TempPosition = platform::Vector3(m_Offset.x - m_CurrentPosition.x, m_Offset.y, m_Offset.z);
    transform().setLocalPosition(m_TempPosition);
}

} // namespace marlint::UI::Font::Modifers

void RegisterScrollTextTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Font::Modifers::CScrollText;
    reg.type<T>("marlint.UI.Font.Modifers.CScrollText")
        .field("m_Type", &T::m_Type)
        .field("m_Font", &T::m_Font)
        .field("m_TextToScroll", &T::m_TextToScroll)
        .field("m_MaxCharacters", &T::m_MaxCharacters)
        .field("m_ScrollSpeed", &T::m_ScrollSpeed)
        .field("m_Offset", &T::m_Offset)
        .field("m_Initialised", &T::m_Initialised)
        .field("m_StringOffset", &T::m_StringOffset)
        .field("m_InternalTimer", &T::m_InternalTimer)
        .field("m_LetterPixelSize", &T::m_LetterPixelSize)
        .field("m_PreviousWidth", &T::m_PreviousWidth)
        .field("m_CurrentWidth", &T::m_CurrentWidth)
        .field("m_TempString", &T::m_TempString)
        .field("m_OriginalPosition", &T::m_OriginalPosition)
        .field("m_CurrentPosition", &T::m_CurrentPosition)
        .field("m_FirstLetter", &T::m_FirstLetter)
        .field("m_Difference", &T::m_Difference)
        .field("m_Letter", &T::m_Letter)
        .field("m_TempPosition", &T::m_TempPosition);
}
