#pragma once
// Baking TrueType fonts into one bitmap-font sheet and the font library the font manager reads.
//
// Every letter is a cell on the sheet that a text label draws as one quad with its left edge at the pen and its
// bottom on the line: the cell is as wide as the pen step (wider only when the ink runs past it) and, within one
// font, every cell is equally high, from the highest ink or ascent down to the lowest ink or descent, so that the
// baselines of a line agree without any vertical offset. Sheet pixels are white; only the alpha channel carries
// the glyph coverage, so bilinear filtering never darkens an edge.

#include "tools/atlas_pack.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

/// Thrown when a font cannot be read, a character is missing from it, the sheet overflows or an output path is
/// refused.
class FontBakeError : public std::runtime_error {
public:
    explicit FontBakeError(const std::string& what) : std::runtime_error(what) {}
};

/// One typeface file and the two words that, with a size, make the font's name ("DejaVuSans", "Bold").
struct FontFace {
    std::string font;
    std::string style;
    std::filesystem::path file;
};

struct FontBakeOptions {
    /// The typefaces, each baked at every size, in this order (typeface by typeface, sizes as listed): the order of
    /// the fonts in the library.
    std::vector<FontFace> faces;
    /// Em sizes in pixels (FreeType pixel sizes).
    std::vector<int> sizes;
    /// The characters to bake; sorted and made unique by the baker. Each must be a printable character of the
    /// Basic Multilingual Plane (the library stores one UTF-16 code unit per letter).
    std::vector<char32_t> characters;
    /// Transparent pixels kept around every cell on the sheet (pixels, each side), so bilinear filtering at a cell's
    /// edge never picks up a neighbour.
    int padding = 2;
    /// Largest sheet side in pixels; the sheet is the smallest power-of-two size that takes every cell.
    int maxSheetSize = 2048;
};

/// The printable ASCII characters, 32 (space) to 126.
std::vector<char32_t> AsciiCharacters();

/// Characters from a list of decimal or 0x-hexadecimal codes and inclusive ranges: "32-126,0xA1-0xFF,0x20AC".
/// Throws FontBakeError for text that does not read or a code that cannot be baked.
std::vector<char32_t> ParseCharacterList(std::string_view text);

/// Whether a character can be a letter of a library: printable, in the Basic Multilingual Plane, not a surrogate.
bool IsBakeableCharacter(char32_t code);

/// The FreeType load flags every glyph is rendered with (light hinting, 8-bit coverage).
std::int32_t GlyphLoadFlags();

/// One letter: its cell on the sheet and how the pen moves over it. Pixels throughout.
struct BakedLetter {
    char32_t code = 0;
    int x = 0;               ///< left of the cell on the sheet
    int y = 0;               ///< top of the cell on the sheet, rows from the top
    int width = 0;           ///< cell width: the pen step plus overlapWidth
    int height = 0;          ///< cell height, the same for every letter of a font
    int advance = 0;         ///< the pen step: FreeType's advance rounded to whole pixels
    int previousOverlap = 0; ///< always 0: a cell never reaches back before its pen position
    int overlapWidth = 0;    ///< how far the cell runs past the pen step (ink overhanging into the next letter)
    /// The ink inside the cell (FreeType's bitmap): its left column and top row in the cell, and its size. A glyph
    /// whose ink starts before the pen (negative left bearing) is moved right to start at the pen.
    int inkLeft = 0;
    int inkTop = 0;
    int inkWidth = 0;
    int inkHeight = 0;
};

/// One font of the library: a typeface at a size.
struct BakedFont {
    std::string font;
    std::string style;
    int size = 0;                     ///< em size, pixels
    int cellHeight = 0;               ///< height of every cell, pixels
    int baseline = 0;                 ///< rows from a cell's top down to the baseline
    std::vector<BakedLetter> letters; ///< in character order

    /// The name the font manager gives the entry: font + "_" + size + "_" + style.
    std::string Name() const;
};

struct FontSheet {
    Image pixels; ///< RGBA, white, alpha = coverage
    std::vector<BakedFont> fonts;
};

/// Renders every face at every size and packs all cells onto one sheet. Deterministic: the same options and font
/// files give the same sheet. Throws FontBakeError.
FontSheet BakeFonts(const FontBakeOptions& options);

/// The font library XML. The root's name contains "root" and its first child, whose name contains "details",
/// carries the sheet width and height as its first two attributes (then the sheet's resource path, which the game
/// does not read); the details element's children are the fonts, written without text between them so that its
/// child count is its font count; each font's children are its letters.
std::string WriteFontLibrary(const FontSheet& sheet, std::string_view sheetResource);

/// Where the baked files go below the resources root.
struct FontOutput {
    /// The library's name: the sheet is "<sheetFolder>/<name>.png", the library "<xmlFolder>/<name>.xml".
    std::string name;
    std::string sheetFolder = "textures/fonts";
    std::string xmlFolder = "generated/fonts";
};

/// Whether text is a relative path that stays below its root: no empty, "." or ".." parts, no backslash.
bool IsSafeResourcePath(std::string_view path);

/// Refuses (FontBakeError) a library name that is not plain (letters, digits, '_' and '-' only), folders that are
/// not safe resource paths and a resources root that is empty or has a ".." part.
void CheckFontOutput(const std::filesystem::path& resourcesRoot, const FontOutput& output);

/// Writes the sheet and the library below the resources root (folders are created), after CheckFontOutput.
/// Returns the files written: the sheet, then the library.
std::vector<std::filesystem::path> WriteFontFiles(const FontSheet& sheet, const std::filesystem::path& resourcesRoot,
                                                  const FontOutput& output);

} // namespace tools
