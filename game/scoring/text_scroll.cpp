/*
 * Turns a name into a marquee by moving a window along a prepared text. SetAndResetName builds
 * that text and restarts offset and timer, FixedUpdate advances the offset with time, and both end
 * in ShowWindow, which puts the visible part on the label.
 */
#include "game/scoring/text_scroll.h"

#include "platform/culture.h"
#include "platform/time.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>

namespace {
/// The working text scrolls only when it is at least this long.
constexpr std::size_t kMinScrollLength = 10;
} // namespace

void CTextScroll::SetAndResetName(const std::string& text) {
    m_TextToScroll = text;
    const std::string name = platform::ToUpperInvariant(text);
    const int length = static_cast<int>(name.size());
    m_InternalTimer = 0;
    m_TextOffset = 0;
    // Must equal the length of one padded copy: 5 characters get 7 spaces on each side, so 7 + 5 +
    // 7 = 19 = 3 x 5 + 4. The second copy fills the window while it runs over the end of the
    // first.
    m_TotalStringWidth = 3 * length + 4;
    m_PrePostSpaces = length + 2;
    const std::string spaces(static_cast<std::size_t>(m_PrePostSpaces), ' ');
    const std::string padded = spaces + name + spaces;
    m_CalculatedText = padded + padded;
    ShowWindow();
}

void CTextScroll::FixedUpdate() {
    // An empty name gives 8 spaces and stays still; one character gives 14 and scrolls.
    if (m_CalculatedText.size() < kMinScrollLength) return;
    m_InternalTimer += platform::Time::deltaTime() * m_Speed;
    if (m_InternalTimer < m_UpdateTimer) return;
    // Time beyond the step is dropped, so one call moves at most one character.
    m_InternalTimer = 0;
    ++m_TextOffset;
    if (m_TextOffset >= m_TotalStringWidth) m_TextOffset = 0;
    ShowWindow();
}

void CTextScroll::ShowWindow() {
    // The clamp matters because substr throws when the start lies past the end.
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(m_TextOffset, 0)), m_CalculatedText.size());
    const std::size_t count = static_cast<std::size_t>(std::max(m_MaxTextLength, 0));
    m_BitmapFont->SetText(m_CalculatedText.substr(start, count), true);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterTextScrollTypes(platform::TypeRegistry& reg) {
    using T = CTextScroll;
    reg.type<T>("CTextScroll")
        .field("m_BitmapFont", &T::m_BitmapFont)
        .field("m_MaxTextLength", &T::m_MaxTextLength)
        .field("m_Speed", &T::m_Speed)
        .field("m_UpdateTimer", &T::m_UpdateTimer)
        .field("m_CalculatedText", &T::m_CalculatedText)
        .field("m_InternalTimer", &T::m_InternalTimer)
        .field("m_TextOffset", &T::m_TextOffset)
        .field("m_TotalStringWidth", &T::m_TotalStringWidth)
        .field("m_PrePostSpaces", &T::m_PrePostSpaces)
        .field("m_TextToScroll", &T::m_TextToScroll)
        .method<&T::SetAndResetName>("SetAndResetName");
}
