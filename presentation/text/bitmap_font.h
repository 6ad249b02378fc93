#pragma once
// CBaseBitmapFont: a text label drawn from a bitmap font, one textured quad per character through the graphic's
// mesh builder.
//
// The label takes its font entry from the font manager by name (or, in sprite-atlas mode, builds its letters from
// single images of the texture atlas), localises its text, strips the colour tags out of it, lays it out in lines
// and places one quad per character. Texts use three kinds of markup:
//   - "|" or a newline starts a new line;
//   - "[#r,g,b#]" (each 0 to 255, or -1,-1,-1 for the label's own colour) colours the letters that follow;
//   - a text that begins with "@" waits, on the label's first generation, until the localisation table is loaded
//     and then shows the translation of the rest as a key.
//
// Layout units: the font's pixels times the label's scale (CBaseGraphic::m_Scale) times m_PercentageScale. A line's
// letters stand on y = 0 of the line; line i is moved by m_LetterSpacing.y times i (unscaled). The quad of character
// i of the displayed text is quad i of the mesh builder; characters without a place or without a letter (line
// breaks, a space where a line wraps, characters past the layout's limits) have disabled quads.
//
// A label holds its font entry as a shared record, so an entry that a font reload drops stays whole for as long as
// the label holds it; at its next generation the label takes the manager's new entry of its font name.

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/reflection.h"
#include "presentation/graphics/node_bases.h"
#include "presentation/text/font_library.h"
#include "presentation/text/font_manager.h"

#include <memory>
#include <string>
#include <vector>

class CBaseFontModifier;
class Game;

namespace marlint::UI {

class CBaseBitmapFont : public Sorvane::Components::CBitmapFontNode {
public:
    using Letter = CBaseFontLibraryData::Letter;

    /// Layout settings and texts.
    class CFontSettings {
    public:
        /// The font entry's name, e.g. font, size and style joined by "_" ("DejaVuSans_32_Regular").
        std::string m_FontName;
        /// The text as set: a localisation key or plain text, possibly with colour tags.
        std::string m_UnmodifiedText;
        enums::_Alignment m_Alignment = enums::_Alignment::CENTER;
        /// Run-time: the displayed text (localised, tags removed).
        std::string m_DefaultText;
        /// Extra advance after every character, font pixels (scaled).
        float m_Padding = 0;
        /// Advance of a space or underscore, font pixels (scaled).
        float m_SpaceMultiplier = 3;
        /// Wrap width, layout units; 0 or less: no wrapping. Also the scale-to-fit width.
        float m_MaxWordWrapWidth = 0;
        /// Greatest number of line breaks taken; 0 or less: no limit.
        float m_MaxSplitLines = -1;
        /// Not used by the layout.
        float m_LetterScaleX = 1;
        /// Multiplies the letter height.
        float m_LetterScaleY = 1;
        /// y: vertical distance from one line to the next, local units (added once per line index, unscaled).
        /// x is not used.
        platform::Vector2 m_LetterSpacing{-1, -1};
        /// Shrink the object so that the first line fits m_MaxWordWrapWidth; disables word wrapping.
        bool m_ScaleToFit = false;
    };

    /// Sprite-atlas mode.
    class CTextureFontOverrides {
    public:
        /// Take the letters from atlas images instead of the font entry.
        bool m_ScanSpriteAtlas = false;
        /// The image-name prefix of those letters: the letter "A" is the image m_FontFolder + "A.png".
        std::string m_FontFolder;
    };

    /// One laid-out line.
    class CStringData {
    public:
        std::string m_Text;
        /// Characters (UTF-16 code units).
        int m_Length = 0;
        /// Layout units.
        float m_PixelWidth = 0;
    };

    /// One colour tag found in the text.
    class CColourPositionID {
    public:
        /// Spaces before the tag.
        int m_SpaceOffset = 0;
        /// Index of the tag's "[" in the text with its tags.
        int m_StartID = -1;
        /// Index of the tag's "]" plus two.
        int m_EndID = -1;
        /// The tag's length plus one.
        int m_Length = 0;
        /// The index, in the text without tags, of the character after the tag, less m_SpaceOffset.
        int m_CalculatedStart = 0;
        platform::Color m_Colour{1, 1, 1, 1};
    };

    /// Characters laid out at most; the rest of a longer text is not placed.
    static constexpr int kMaxLayoutCharacters = 500;

    CBaseBitmapFont();

    // --- fields, in declaration order ------------------------------------------------------------------------------
    CFontSettings m_Settings;
    CTextureFontOverrides m_TextureFontOverride;
    /// Run by SetText with the new text as argument.
    std::vector<ComponentMessenger::MessageData> m_OnSetTextMessages;
    /// The font entry in use (letters and material). A new label holds an empty entry of its own, which its first
    /// generation replaces by the manager's entry of its font name.
    std::shared_ptr<CFontManager::CFontData> m_FontData;
    /// Sprite-atlas mode: the letters built from atlas images and their sheet material.
    std::shared_ptr<CFontManager::CFontData> m_CustomFontData;
    /// Only the first is used: symbol widths during the layout, CheckAndUpdate after it.
    std::vector<platform::Ref<CBaseFontModifier>> m_FontModifiers;
    /// Not used at run time.
    int m_SelectedIndex = 0;
    /// Run-time: first generations still to do.
    int m_FreshInstall = 1;
    /// Run-time: the colour tags of the displayed text.
    std::vector<CColourPositionID> m_ColourChangePositionIDs;
    /// The scale restored when the text changes; also the default percentage scale.
    float m_OriginalScale = 1;
    /// Run-time: the laid-out lines.
    std::vector<CStringData> m_Strings;
    /// Not used at run time.
    std::string m_TextureName;
    /// Run-time: set by Text, cleared by the quad placement; the line layout runs only while it is set.
    bool m_Dirty = false;
    /// Not used.
    float m_ZOverride = 0;
    /// x multiplies each letter's advance width.
    platform::Vector2 m_SizeScale{1, 1};
    /// Run-time: the screen-height factor of the layout scale.
    float m_PercentageScale = 1;
    /// Run-time: the pen position (x, 0, 0) of every placed character, layout units.
    std::vector<platform::Vector3> m_StoredPositions;
    /// Run-time: (advance width, height) of every placed character, layout units.
    std::vector<platform::Vector2> m_StoredSizes;
    /// Run-time: the letter just looked up and the one before.
    std::shared_ptr<Letter> m_TempLetter;
    std::shared_ptr<Letter> m_PreviousLetter;
    /// Run-time: the scale-to-fit factor, applied as the object's local scale.
    float m_FitToScaleScale = 1;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// One first generation is due.
    void Start() override;
    /// While a first generation is due: asks the shell to check the orientation, generates (a text that begins with
    /// "@" waits for the localisation table and shows the translation of the rest) and enables the mesh renderer.
    /// Needs the application shell (throws platform::MissingReference without it).
    void FixedUpdate() override;

    // --- the text --------------------------------------------------------------------------------------------------
    /// Shows `text`: stores it as the unmodified text, lays out, regenerates and runs m_OnSetTextMessages with the
    /// text as every entry's argument. The label's scale is kept. `forceUpdate` has no effect.
    void SetText(const std::string& text, bool forceUpdate);
    /// Message target: SetText(text, false).
    void SetText(const std::string& text);
    /// Lays out the displayed text (never `text` itself): nothing when `text` equals the displayed text and
    /// `forceUpdate` is false; a different text first restores m_Scale to m_OriginalScale.
    void Text(const std::string& text, bool forceUpdate);
    /// Resolves the font, localises and strips the text, makes one quad per character, lays out, colours, places
    /// the object by its anchor and rebuilds the mesh (with `stripColourData`), then runs m_OnUpdateMessages.
    /// `updateUV` is not used.
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;

    // --- queries ---------------------------------------------------------------------------------------------------
    const std::string& DefaultText() const noexcept { return m_Settings.m_DefaultText; }
    const std::vector<CStringData>& Strings() const noexcept { return m_Strings; }
    const std::vector<platform::Vector3>& StoredPositions() const noexcept { return m_StoredPositions; }
    /// The index in StoredPositions of the laid-out text's code unit `unit`, or -1 when that unit got no stored
    /// position (a line break, a wrapping space, a unit past the layout's limits).
    int StoredPositionIndex(int unit) const noexcept {
        return unit >= 0 && unit < static_cast<int>(m_PlacedIndex.size()) ? m_PlacedIndex[static_cast<std::size_t>(unit)]
                                                                           : -1;
    }
    platform::Vector2 SizeScale() const noexcept { return m_SizeScale; }
    void setSizeScale(platform::Vector2 value) noexcept { m_SizeScale = value; }
    bool IsIntialised() const noexcept { return m_FreshInstall <= 0; }
    /// The letter of that code among the letters in use (the atlas letters in sprite-atlas mode, else the font
    /// entry's); null without a font entry (in either mode) or when no letter has that code.
    std::shared_ptr<Letter> FindLetter(int code) const;
    /// m_MaxSplitLines is less than the number of lines.
    bool MaxSplitLinesReached() const;
    /// The advance of a space, layout units.
    float GetSpaceWidth() const;
    /// The first line's width, layout units; 0 without lines.
    float GetStringPixelWidth() const;
    /// Font pixels to layout units: m_Scale times m_PercentageScale.
    float LayoutScale() const noexcept { return m_Scale * m_PercentageScale; }

private:
    /// Library mode: takes the manager's entry of the font name when needed (see Generate).
    void ResolveLibraryFont(const CFontManager& manager, bool forceUpdate);
    /// Sprite-atlas mode: the letters from the atlas images named m_FontFolder + character + ".png".
    void BuildSpriteAtlasLetters();
    /// Finds the colour tags of the displayed text and removes them from it.
    void StripColourTags();
    /// The line layout (while dirty and the text is not empty), then the quad placement.
    void PlaceQuads();
    void LayOutLines(const std::u16string& text);
    void PositionQuads(const std::u16string& text);
    /// Per-quad colours from the colour tags.
    void ApplyColours();
    /// Places the object by its anchor.
    void PlaceObject(Game& shell);
    /// The missing letter is logged the first time this label meets it with the font in use.
    void ReportMissingLetter(int code);
    /// Empties the drawn mesh, when there is one.
    void ClearDrawnMesh();

    /// Per character of the laid-out text: the index of its stored position, or -1 when it was not placed.
    std::vector<int> m_PlacedIndex;
    /// Per line of m_Strings: the index of its first character in the laid-out text.
    std::vector<int> m_LineStarts;
    /// The missing letters already logged, and the font they were logged with.
    std::vector<int> m_ReportedMissing;
    std::weak_ptr<CFontManager::CFontData> m_ReportedFont;
};

} // namespace marlint::UI

/// "marlint.UI.CBaseBitmapFont" with its records ".CFontSettings", ".CTextureFontOverrides", ".CStringData" and
/// ".CColourPositionID".
void RegisterBitmapFontTypes(platform::TypeRegistry& registry);
