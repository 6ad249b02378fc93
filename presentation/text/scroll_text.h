#pragma once
// CScrollText: a marquee on a bitmap-font label. It shows, through the label's SetText, a window of a longer text
// that wraps around: by whole letters (the window steps one letter per interval) or smoothly (the object slides left
// and the window steps each time a letter has passed). It runs on the fixed step.
//
// Letters are counted as labels count them: UTF-16 code units of the UTF-8 text, so "é" is one letter.
// Units: times are seconds; slide distances and widths are the label's layout units.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/text/font_library.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>

namespace marlint::UI {
class CBaseBitmapFont;
}

namespace marlint::UI::Font::Modifers {

class CScrollText : public platform::Behaviour {
public:
    /// Letter: the window steps one letter per m_ScrollSpeed seconds; Pixel: the object slides m_ScrollSpeed layout
    /// units per second and the window steps when the leaving letter has passed.
    enum class _Type { Letter = 0, Pixel = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Letter, Pixel)

    /// The longest window shown, in letters: a label lays out no more.
    static constexpr int kMaxWindow = 500;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    _Type m_Type = _Type::Letter;
    /// The label that shows the window.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_Font;
    /// The whole text (UTF-8); the window wraps around it.
    std::string m_TextToScroll;
    /// Window length in letters (at most kMaxWindow are shown; 0 or less shows an empty window).
    int m_MaxCharacters = 10;
    /// Letter: seconds per step; Pixel: layout units per second.
    float m_ScrollSpeed = 0.25f;
    /// Local position around which the object slides (Pixel).
    platform::Vector3 m_Offset{0, 0, 0};
    /// Run-time.
    bool m_Initialised = false;
    /// Run-time: the letter index of the window's first letter.
    int m_StringOffset = 0;
    /// Run-time: seconds left to the next step.
    float m_InternalTimer = 0;
    /// Run-time: width of the letter that leaves next.
    float m_LetterPixelSize = -1;
    /// Run-time: first-line widths of the label before and after a step.
    float m_PreviousWidth = 0;
    float m_CurrentWidth = 0;
    /// Run-time: the window text.
    std::string m_TempString;
    /// Run-time: the object's world position at the first step.
    platform::Vector3 m_OriginalPosition{0, 0, 0};
    /// Run-time: x is the slide distance; zeroed when enabled.
    platform::Vector3 m_CurrentPosition{0, 0, 0};
    /// Run-time: no slide has happened yet.
    bool m_FirstLetter = true;
    /// Run-time: half the width change of a step.
    float m_Difference = 0;
    /// Run-time: the letter that leaves next.
    std::shared_ptr<CBaseFontLibraryData::Letter> m_Letter;
    /// Run-time: the local position last set.
    platform::Vector3 m_TempPosition{0, 0, 0};

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Slide distance 0.
    void OnEnable() override;
    /// The first step records the position and starts the timer; later steps count the timer down, step a Letter
    /// window when it runs out, and slide a Pixel scroller. An empty text shows nothing and does not step.
    void FixedUpdate() override;

private:
    /// Shows the window at m_StringOffset on the label and advances the offset, wrapping at the text's end.
    void StepWindow();
    /// One smooth slide of `dt` seconds.
    void Slide(float dt);
};

} // namespace marlint::UI::Font::Modifers

/// Registers "marlint.UI.Font.Modifers.CScrollText".
void RegisterScrollTextTypes(platform::TypeRegistry& registry);
