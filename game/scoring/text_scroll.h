#pragma once
// CTextScroll: a marquee that scrolls a name, upper-cased and padded with spaces, through a fixed window of
// characters on a label, one character per step.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>

namespace marlint::UI {
class CBaseBitmapFont;
}

class CTextScroll : public platform::Behaviour {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BitmapFont;
    /// Width of the window, characters.
    int m_MaxTextLength = 10;
    /// Multiplies the step's delta time.
    float m_Speed = 1;
    /// Seconds per one-character step.
    float m_UpdateTimer = 0.15f;
    /// Run-time: the working text (the padded name, twice).
    std::string m_CalculatedText;
    /// Run-time: seconds since the last step.
    float m_InternalTimer = 0;
    /// Run-time: index of the window's first character in the working text.
    int m_TextOffset = 0;
    /// Run-time: the offset wraps to 0 when it would reach this (one padded name, 3 x length + 4).
    int m_TotalStringWidth = 0;
    /// Run-time: spaces on each side of the name (length + 2).
    int m_PrePostSpaces = 10;
    /// Run-time: the name as given.
    std::string m_TextToScroll;

    /// Starts scrolling `text` from its beginning: the label shows the first window of the working text.
    void SetAndResetName(const std::string& text);

    void FixedUpdate() override;

private:
    /// The label shows at most m_MaxTextLength characters of the working text from the offset on.
    void ShowWindow();
};

/// Registers "CTextScroll".
void RegisterTextScrollTypes(platform::TypeRegistry& registry);
