#pragma once
// CBaseFontLibraryData: the letters of one bitmap font, parsed from a font library.
//
// A font library is an XML text asset describing one texture sheet that holds one or more fonts:
//
//   <FontRoot>                              the document's first child whose name contains "root" (any case)
//     <FontDetails width="512" height="256"> the root's first child whose name contains "details" (any case);
//                                           attribute 0 is the sheet width, attribute 1 the sheet height (pixels,
//                                           by position whatever their names)
//       <Font font="DejaVuSans" size="32" style="Bold">   child node i is font i: "DejaVuSans_32_Bold"
//         <Letter ascii="A" actualArea="x,y,w,h" letterArea="a,b,c,d" positionalOffsets="a,b,c,d"
//                 previousOverlap="0" overlapWidth="0"/>  every child element of a font is one letter
//
// Element names below the details element are free; letter attributes are found by name. "actualArea" is the
// glyph's cell on the sheet in pixels with y counted from the top edge; its width is what a label advances and
// draws, its height the quad height. The texture coordinates follow from it: left = x / W, right = (x + w) / W,
// top = 1 - y / H, bottom = 1 - (y + h) / H, with 1/W and 1/H taken in single precision and the products in double
// precision.

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/xml.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marlint::UI {

class CBaseFontLibraryData {
public:
    /// The sheet and the characters found on it.
    class CharacterData {
    public:
        /// Sprite-atlas mode: the characters found among the atlas images (UTF-8).
        std::string m_UsableCharacters;
        /// Pixels.
        int m_SheetWidth = 0;
        int m_SheetHeight = 0;
        /// Not used.
        int m_Amount = 0;

        const std::string& UsableCharacters() const noexcept { return m_UsableCharacters; }
        int SheetWidth() const noexcept { return m_SheetWidth; }
        int SheetHeight() const noexcept { return m_SheetHeight; }
    };

    /// One letter: where its glyph lies on the sheet and how the pen moves over it.
    class Letter {
    public:
        /// The character (a UTF-16 code unit); -1 for none.
        int m_Code = -1;
        /// Positional offsets, pixels; y is added to the letter's vertical position (times the label's scale).
        platform::Vector4 m_Offset{0, 0, 0, 0};
        /// x, y, width, height of the glyph's cell on the sheet, pixels, y from the top; the width is the advance
        /// and the height the quad height.
        platform::Vector4 m_ActualArea{0, 0, 0, 0};
        /// The letter's box; z is the pixel width the scrolling text slides per letter.
        platform::Vector4 m_LetterArea{0, 0, 0, 0};
        /// Not used.
        float m_Scale = 1;
        /// Texture coordinates of the glyph (v counted upward).
        double m_Top = 0;
        double m_Bottom = 0;
        double m_Left = 0;
        double m_Right = 0;
        /// Both are taken off the pen after the letter (times the label's scale), pixels.
        double m_PreviousOverlap = 0;
        double m_OverlapWidth = 0;

        void setCode(int code) noexcept { m_Code = code; }
        void setOffset(const platform::Vector4& offset) noexcept { m_Offset = offset; }
        const platform::Vector4& ActualArea() const noexcept { return m_ActualArea; }
        void setActualArea(const platform::Vector4& area) noexcept { m_ActualArea = area; }
        const platform::Vector4& LetterArea() const noexcept { return m_LetterArea; }
        void setLetterArea(const platform::Vector4& area) noexcept { m_LetterArea = area; }
        double Top() const noexcept { return m_Top; }
        double Bottom() const noexcept { return m_Bottom; }
        double Left() const noexcept { return m_Left; }
        double Right() const noexcept { return m_Right; }
        void setPreviousOverlap(double value) noexcept { m_PreviousOverlap = value; }
        double OverlapWidth() const noexcept { return m_OverlapWidth; }
        void setOverlapWidth(double value) noexcept { m_OverlapWidth = value; }
    };

    /// font + "_" + size + "_" + style of the font parsed.
    std::string m_FontName;
    CharacterData m_Data;
    /// Shared letter records: a label keeps the one it looked up last.
    std::vector<std::shared_ptr<Letter>> m_LetterData;

    /// Parses the library text into the transient document. Throws std::runtime_error when the text is no XML
    /// document.
    void LoadXmlDataFile(const std::string& xml);
    /// The number of child nodes of the details element of the transient document. Throws std::runtime_error when
    /// no document is loaded or it has no root or details element.
    int FontCount() const;
    /// Fills this library from font number `id` of the library text, only when `scanViaInspector` is set; the
    /// transient document is dropped in every case. Throws std::runtime_error when the text is no font library or
    /// has no font `id`, and std::invalid_argument or std::out_of_range when a letter's numbers do not read.
    void LoadFontDataFromXml(const std::string& xml, int id, bool scanViaInspector);

    /// The first letter with that code, or null.
    std::shared_ptr<Letter> FindLetter(int code) const;

private:
    /// Dropped after parsing.
    std::shared_ptr<platform::XmlDocument> m_XmlDocument;
};

} // namespace marlint::UI

/// "marlint.UI.CBaseFontLibraryData" and its records ".CharacterData" and ".Letter".
void RegisterFontLibraryTypes(platform::TypeRegistry& registry);
