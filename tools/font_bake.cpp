// Baking TrueType fonts into a bitmap-font sheet and writing the font library.
//
// The library (an XML text asset) is read by element and attribute names below the details element, and by
// attribute position on the details element itself. Layout:
//
//   <FontRoot>                                            first child whose name contains "root"
//     <FontDetails width="1024" height="512" sheet="textures/fonts/dejavu_sans"><Font ...>...</Font><Font ...>
//                                                         first child of the root whose name contains "details";
//                                                         attribute 0: sheet width, attribute 1: sheet height
//     ...</Font></FontDetails>                            no text between the fonts: every child node is a font
//   </FontRoot>
//
//   <Font font="DejaVuSans" size="32" style="Bold">       the entry "DejaVuSans_32_Bold"
//     <Letter ascii="A" actualArea="x,y,w,h" letterArea="0,0,advance,h" positionalOffsets="0,0,0,0"
//             previousOverlap="0" overlapWidth="0"/>
//
// Letter attributes (by name), in the order the font manager takes them:
//   ascii              the character itself (UTF-8); its first character is the code
//   actualArea         the cell on the sheet: left, top (rows from the top edge), width, height; the width is what a
//                      label advances and draws, the height the quad height
//   letterArea         the letter's box in its cell: 0, 0, the pen step, the cell height (the width is what the
//                      scrolling text slides per letter)
//   positionalOffsets  all 0: every cell of a font already has its baseline at the same row
//   previousOverlap    0: no cell reaches back before its pen position
//   overlapWidth       cell width minus the pen step, so the pen moves by exactly FreeType's advance

#include "tools/font_bake.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <type_traits>
#include <utility>

namespace tools {

namespace {

// FT_Library is itself a pointer type, so the handle below is declared over the type it points to,
// with this deleter in place of delete.
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;

// A face has to be released before its library, because FT_Done_FreeType destroys the faces that
// are still open. BakeFonts ensures this by keeping each face handle inside its loop.
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

/// 26.6 fixed point to whole pixels.
int FloorPixels(FT_Pos value) {
    // Integer division cuts toward zero, so negative values are turned positive, rounded up and
    // negated. For -70, (70 + 63) / 64 is 2, giving -2; plain division would give -1.
    return static_cast<int>(value >= 0 ? value / 64 : -((-value + 63) / 64));
}
int CeilPixels(FT_Pos value) {
    // Rounding up is rounding down mirrored: 70 becomes -FloorPixels(-70) = 2.
    return -FloorPixels(-value);
}
int RoundPixels(FT_Pos value) {
    // Adding half a pixel before flooring sends halves upward: 96 (1.5 pixels) gives 2 and -96
    // (-1.5 pixels) gives -1.
    return FloorPixels(value + 32);
}

std::string CodeText(char32_t code) {
    char hex[16];
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned long>(code), 16).ptr;
    std::string digits(hex, end);
    for (char& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Short codes are padded to the usual four digits, so 0xE9 is shown as U+00E9; longer ones
    // keep all their digits.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "U+" + digits;
}

void AppendUtf8(std::string& out, char32_t code) {
    // Three bytes are the longest form needed, because IsBakeableCharacter, which BakeFonts
    // applies to its characters, ends below 0xFFFE. U+20AC becomes E2 82 AC. Raising that limit
    // past 0xFFFF would need a four-byte branch here.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Numbers(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

bool IsPlainName(std::string_view name) {
    // Needs its own test, since all_of is true for an empty range.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

/// A glyph as rendered, before it has a place on the sheet.
struct Rendered {
    // Filled in three stages: ink size and advance while rendering, cell measures once the whole
    // font is known, and the sheet position in BakeFonts.
    BakedLetter letter;
    // Columns from the pen position to the first ink column; may be negative.
    int bitmapLeft = 0;
    // Rows from the baseline up to the top ink row, counted upward.
    int bitmapTop = 0;
    std::vector<std::uint8_t> coverage; ///< inkWidth x inkHeight, rows top first
};

// The glyphs are kept apart from font.letters, which BakeFonts fills only when each letter has its
// final place.
struct RenderedFont {
    BakedFont font;
    std::vector<Rendered> glyphs;
};

// Needs two passes: the first renders each glyph and finds how far the ink reaches above and below
// the baseline, the second gives all letters the same cell height and baseline from those
// extremes.
RenderedFont RenderFont(FT_Face face, const FontFace& source, int size, const std::vector<char32_t>& characters) {
    const std::string what = source.file.string() + " at " + std::to_string(size) + " px";
    // A width of 0 tells FreeType to use the same value as for the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
        throw FontBakeError(what + ": the size cannot be set");

    RenderedFont out;
    out.font.font = source.font;
    out.font.style = source.style;
    out.font.size = size;
    // The font's own ascender and descender are the starting extent, so the cell does not shrink
    // when only low characters are baked. Heights count upward from the baseline, and the
    // descender is normally negative.
    int top = CeilPixels(face->size->metrics.ascender);
    int bottom = FloorPixels(face->size->metrics.descender);

    for (char32_t code : characters) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the font's "missing glyph". Stopping here keeps its placeholder shape from
        // being baked as the character.
        if (index == 0) throw FontBakeError(what + ": the font has no glyph for " + CodeText(code));
        if (FT_Load_Glyph(face, index, GlyphLoadFlags()) != 0)
            throw FontBakeError(what + ": the glyph for " + CodeText(code) + " cannot be rendered");
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A space has an advance but no bitmap, so the format test and the copy are skipped for
        // it.
        const bool inked = bitmap.width > 0 && bitmap.rows > 0;
        // The row copy below relies on one byte per pixel and rows running top to bottom, which a
        // negative pitch would reverse. A pitch smaller than the width would make it read beyond
        // the row.
        if (inked && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256 || bitmap.pitch < 0 ||
                      static_cast<unsigned>(bitmap.pitch) < bitmap.width))
            throw FontBakeError(what + ": the glyph for " + CodeText(code) + " is not an 8-bit coverage bitmap");

        Rendered glyph;
        glyph.letter.code = code;
        // Advances are in 1/64 pixel and the pen moves in whole pixels: 611 (about 9.55) becomes
        // 10.
        glyph.letter.advance = RoundPixels(slot->advance.x);
        if (glyph.letter.advance < 0)
            throw FontBakeError(what + ": the glyph for " + CodeText(code) + " moves the pen backward");
        if (inked) {
            glyph.bitmapLeft = slot->bitmap_left;
            glyph.bitmapTop = slot->bitmap_top;
            glyph.letter.inkWidth = static_cast<int>(bitmap.width);
            glyph.letter.inkHeight = static_cast<int>(bitmap.rows);
            // The coverage is copied because the next FT_Load_Glyph reuses the slot's bitmap.
            // FreeType's rows may be longer than the width, so each is copied alone and the rest
            // dropped.
            glyph.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
            for (unsigned row = 0; row < bitmap.rows; ++row)
                std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(row) * bitmap.width,
                            bitmap.buffer + static_cast<std::size_t>(row) * static_cast<unsigned>(bitmap.pitch),
                            bitmap.width);
            // Ink may go beyond the font's stated metrics, so the extent grows to hold it. A
            // bitmap top of 12 with 15 rows ends at 12 - 15 = -3.
            top = std::max(top, glyph.bitmapTop);
            bottom = std::min(bottom, glyph.bitmapTop - glyph.letter.inkHeight);
        }
        out.glyphs.push_back(std::move(glyph));
    }

    // With top 14 and bottom -4 the cell is 18 rows high and its baseline lies 14 rows below the
    // cell's top.
    out.font.cellHeight = top - bottom;
    out.font.baseline = top;
    for (Rendered& glyph : out.glyphs) {
        BakedLetter& l = glyph.letter;
        if (l.inkWidth > 0) {
            // Ink that starts before the pen (a negative left bearing) starts at the pen instead: a label draws a
            // cell from its pen position onward.
            l.inkLeft = std::max(0, glyph.bitmapLeft);
            // Turns a height above the baseline into a row within the cell: with top 14 and a
            // bitmap top of 10, the ink starts at row 4. It cannot be negative, since top is at
            // least as high as each inked glyph.
            l.inkTop = top - glyph.bitmapTop;
        }
        l.height = out.font.cellHeight;
        // The cell covers both the pen step and the ink. With advance 9, ink offset 1 and ink
        // width 10 the cell is 11 wide and the overlap is 2, so 11 - 2 gives back the advance of
        // 9. With advance 12 the cell is 12 wide and the overlap 0.
        l.width = std::max(l.advance, l.inkLeft + l.inkWidth);
        l.previousOverlap = 0;
        l.overlapWidth = l.width - l.advance;
    }
    return out;
}


// One padded cell to place. PackShelves sets x and y, which mean something only after it has
// returned true.
struct Slot {
    int width;
    int height;
    int x = 0;
    int y = 0;
};

/// Rows of slots, left to right, top to bottom, in the given order; whether all fitted.
bool PackShelves(std::vector<Slot>& slots, const std::vector<std::size_t>& order, SheetSize sheet) {
    // x and y mark the next free spot, and shelf is the height of the tallest slot in the current
    // row, which decides how far the next row moves down.
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        Slot& s = slots[i];
        // Without this test a slot wider than the sheet would just wrap to a new row and still
        // stick out.
        if (s.width > sheet.width) return false;
        // On a sheet 64 wide, slots of 30x20 go to x = 0 and 30; the third would end at 90, so it
        // starts a new row at x = 0, y = 20.
        if (x + s.width > sheet.width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // A failed attempt leaves some slots with new positions. That does no harm, because the
        // next attempt starts over and writes all of them if it succeeds.
        if (y + s.height > sheet.height) return false;
        s.x = x;
        s.y = y;
        x += s.width;
        shelf = std::max(shelf, s.height);
    }
    return true;
}

} // namespace

std::vector<char32_t> AsciiCharacters() {
    std::vector<char32_t> out;
    // From the space to the tilde, both included: 95 characters.
    for (char32_t c = 32; c <= 126; ++c)
        out.push_back(c);
    return out;
}

bool IsBakeableCharacter(char32_t code) {
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) return false; // control characters
    if (code >= 0xD800 && code <= 0xDFFF) return false;                              // UTF-16 surrogates
    // Leaves out U+FFFE, U+FFFF and everything above, which is also what keeps AppendUtf8 within
    // three bytes.
    return code < 0xFFFE;
}

// Accepts single codes and ranges separated by commas, decimal or with 0x, as in "32-126,0xE9".
// The result is sorted and free of duplicates because it is gathered in a set, so overlapping
// ranges are fine.
std::vector<char32_t> ParseCharacterList(std::string_view text) {
    auto readCode = [&](std::string_view item) -> char32_t {
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        int base = 10;
        // Needs a digit after the prefix. A bare "0x" is therefore read as decimal, stops at the
        // "x" and is refused below.
        if (item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) {
            base = 16;
            item.remove_prefix(2);
        }
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value, base);
        if (item.empty() || error != std::errc{} || end != item.data() + item.size())
            throw FontBakeError("\"" + std::string(text) + "\": not a character code list");
        // The range is tested on the wide value first, because the cast to 32 bits could otherwise
        // turn a huge number into a valid-looking code.
        if (value > 0x10FFFF || !IsBakeableCharacter(static_cast<char32_t>(value)))
            throw FontBakeError(CodeText(static_cast<char32_t>(value)) + " is not a printable character a font "
                                                                         "library can hold");
        return static_cast<char32_t>(value);
    };

    std::set<char32_t> codes;
    std::size_t start = 0;
    // Running while start <= size also reads what follows a last comma, so "65," and an empty text
    // end in an empty item, which readCode refuses.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        // Without a dash the position is npos and substr takes the whole item, making a range of
        // one code. "65-67" gives 65, 66 and 67.
        const std::size_t dash = item.find('-');
        const char32_t first = readCode(item.substr(0, dash));
        const char32_t last = dash == std::string_view::npos ? first : readCode(item.substr(dash + 1));
        if (last < first) throw FontBakeError("\"" + std::string(item) + "\": the range runs backward");
        for (char32_t c = first; c <= last; ++c) {
            // Valid ends do not make a valid range: 0x7E and 0xA0 are both accepted, but the
            // control characters from 0x7F to 0x9F lie between them.
            if (!IsBakeableCharacter(c))
                throw FontBakeError("\"" + std::string(item) + "\" holds " + CodeText(c) +
                                    ", which is not a printable character a font library can hold");
            codes.insert(c);
        }
        start = comma + 1;
    }
    return std::vector<char32_t>(codes.begin(), codes.end());
}

std::int32_t GlyphLoadFlags() {
    // Loading also renders, so the slot holds a bitmap right after FT_Load_Glyph. The light target
    // gives the 8-bit gray coverage that RenderFont insists on.
    return FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
}

std::string BakedFont::Name() const {
    return font + "_" + std::to_string(size) + "_" + style;
}

// Renders every typeface at every size, packs all cells onto one sheet and then copies the ink
// into place. Options are checked before FreeType starts.
FontSheet BakeFonts(const FontBakeOptions& options) {
    if (options.faces.empty() || options.sizes.empty() || options.characters.empty())
        throw FontBakeError("a font sheet needs at least one typeface, one size and one character");
    if (!IsPowerOfTwo(options.maxSheetSize) || options.maxSheetSize < 32)
        throw FontBakeError("the largest sheet size must be a power of two of at least 32, got " +
                            std::to_string(options.maxSheetSize));
    if (options.padding < 0) throw FontBakeError("the padding must not be negative");
    for (int size : options.sizes)
        if (size < 1 || size > 1024)
            throw FontBakeError("font sizes run from 1 to 1024 pixels, got " + std::to_string(size));
    std::vector<char32_t> characters = options.characters;
    // Sorting and removing duplicates gives one cell per character and makes the letter order
    // independent of the order in the options.
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    for (char32_t c : characters)
        if (!IsBakeableCharacter(c))
            throw FontBakeError(CodeText(c) + " is not a printable character a font library can hold");

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) throw FontBakeError("FreeType cannot be started");
    // Wrapped at once, so that any throw below still releases the library.
    const LibraryHandle library(rawLibrary);

    std::vector<RenderedFont> fonts;
    std::set<std::string> names;
    for (const FontFace& source : options.faces) {
        if (source.font.empty() || source.style.empty())
            throw FontBakeError(source.file.string() + ": a typeface needs a font name and a style");
        FT_Face rawFace = nullptr;
        if (FT_New_Face(library.get(), source.file.string().c_str(), 0, &rawFace) != 0)
            throw FontBakeError(source.file.string() + ": cannot be read as a font");
        // Closed at the end of each turn. The rendered fonts keep their own copies of the
        // coverage, so nothing points into the face afterward.
        const FaceHandle face(rawFace);
        // Fonts made only of fixed bitmaps cannot be set to a freely chosen pixel size.
        if (!FT_IS_SCALABLE(face.get())) throw FontBakeError(source.file.string() + ": not a scalable font");
        for (int size : options.sizes) {
            fonts.push_back(RenderFont(face.get(), source, size, characters));
            // The name joins font, size and style, so giving a size twice, or two files with the
            // same font and style, ends here.
            if (!names.insert(fonts.back().font.Name()).second)
                throw FontBakeError("two fonts are named " + fonts.back().font.Name());
        }
    }

    // One slot per cell with its padding; packed tallest first, so that a row holds cells of one height.
    const int pad = options.padding;
    // Slots are listed font by font and glyph by glyph. The copy loop at the end walks in the same
    // order with a plain counter, so the two loops must stay in step.
    std::vector<Slot> slots;
    long long area = 0;
    int widest = 0, tallest = 0;
    for (const RenderedFont& font : fonts)
        for (const Rendered& glyph : font.glyphs) {
            slots.push_back({glyph.letter.width + 2 * pad, glyph.letter.height + 2 * pad});
            area += 1LL * slots.back().width * slots.back().height;
            widest = std::max(widest, slots.back().width);
            tallest = std::max(tallest, slots.back().height);
        }
    // Only this index list is sorted, and the slots keep their places so that the counter below
    // still matches. The stable sort makes the layout repeatable for equal heights.
    std::vector<std::size_t> order(slots.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return slots[a].height > slots[b].height; });

    SheetSize chosen{0, 0};
    for (const SheetSize& size : SheetSizes(options.maxSheetSize)) {
        // A quick rejection before trying the layout. Shelves waste some space, so a sheet with
        // enough area may still fail and a larger one is tried.
        if (1LL * size.width * size.height < area || size.width < widest || size.height < tallest) continue;
        if (PackShelves(slots, order, size)) {
            chosen = size;
            break;
        }
    }
    // A font library names a single sheet, so letters cannot spill onto a second one as images do
    // in PackAtlas.
    if (chosen.width == 0)
        throw FontBakeError("the letters do not fit on a sheet of " + std::to_string(options.maxSheetSize) + " x " +
                            std::to_string(options.maxSheetSize) + " pixels");

    FontSheet sheet;
    sheet.pixels = Image("font sheet", chosen.width, chosen.height);
    for (std::size_t i = 0; i < sheet.pixels.rgba.size(); i += 4)
        std::memset(&sheet.pixels.rgba[i], 255, 3); // white everywhere; alpha stays 0 outside the ink
    std::size_t slot = 0;
    for (RenderedFont& font : fonts) {
        for (Rendered& glyph : font.glyphs) {
            BakedLetter& l = glyph.letter;
            // The stored position is that of the cell itself, without its padding, and it goes
            // into actualArea unchanged.
            l.x = slots[slot].x + pad;
            l.y = slots[slot].y + pad;
            ++slot;
            // Coverage goes into the alpha byte alone. With the cell at (2,2), ink offset 1 and
            // ink row 4, the first ink pixel lands at (3,6).
            for (int row = 0; row < l.inkHeight; ++row)
                for (int col = 0; col < l.inkWidth; ++col)
                    sheet.pixels.at(l.x + l.inkLeft + col, l.y + l.inkTop + row)[3] =
                        glyph.coverage[static_cast<std::size_t>(row) * l.inkWidth + col];
            font.font.letters.push_back(l);
        }
        // The font is moved only after its letters have been added; its glyph list is not needed
        // any more.
        sheet.fonts.push_back(std::move(font.font));
    }
    return sheet;
}

// The numbers come straight from the baked sheet, so the sheet's image file must be written from
// the same FontSheet.
std::string WriteFontLibrary(const FontSheet& sheet, std::string_view sheetResource) {
    // The root is the document's first element: no declaration or comment comes before it.
    std::string out = "<FontRoot>\n  <FontDetails";
    AppendAttribute(out, "width", std::to_string(sheet.pixels.width));
    AppendAttribute(out, "height", std::to_string(sheet.pixels.height));
    AppendAttribute(out, "sheet", sheetResource);
    // No newline here, nor after a closing Font tag, because a parser may report such white space
    // as a child node of the details element.
    out += ">";
    for (const BakedFont& font : sheet.fonts) {
        out += "<Font";
        AppendAttribute(out, "font", font.font);
        AppendAttribute(out, "size", std::to_string(font.size));
        AppendAttribute(out, "style", font.style);
        out += ">\n";
        for (const BakedLetter& l : font.letters) {
            std::string character;
            // Characters such as "<" or the quote are escaped by AppendAttribute, so they can be
            // passed as they are.
            AppendUtf8(character, l.code);
            out += "    <Letter";
            AppendAttribute(out, "ascii", character);
            AppendAttribute(out, "actualArea", Numbers({l.x, l.y, l.width, l.height}));
            // Uses the advance, not the cell width: a cell 11 wide with a step of 9 is written
            // with 9 here and 11 in actualArea.
            AppendAttribute(out, "letterArea", Numbers({0, 0, l.advance, l.height}));
            AppendAttribute(out, "positionalOffsets", "0,0,0,0");
            AppendAttribute(out, "previousOverlap", std::to_string(l.previousOverlap));
            AppendAttribute(out, "overlapWidth", std::to_string(l.overlapWidth));
            out += "/>\n";
        }
        out += "  </Font>";
    }
    out += "</FontDetails>\n</FontRoot>\n";
    return out;
}

bool IsSafeResourcePath(std::string_view path) {
    // An empty path is refused. A leading slash would make the path absolute, and joining it to
    // the resources root would then replace the root.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) return false;
        start = slash + 1;
    }
    return true;
}

// Touches no files, so it can be called early to check the settings before any font is baked.
void CheckFontOutput(const std::filesystem::path& resourcesRoot, const FontOutput& output) {
    if (!IsPlainName(output.name))
        throw FontBakeError("\"" + output.name + "\": a library name takes letters, digits, '_' and '-' only");
    for (const std::string* folder : {&output.sheetFolder, &output.xmlFolder})
        if (!IsSafeResourcePath(*folder))
            throw FontBakeError("\"" + *folder + "\": an output folder must be a relative path without \".\" or " +
                                "\"..\" parts");
    if (resourcesRoot.empty()) throw FontBakeError("no resources folder given");
    // Compares whole path parts, so a folder named "a..b" passes and only a part that is exactly
    // ".." is refused.
    for (const std::filesystem::path& part : resourcesRoot)
        if (part == "..") throw FontBakeError(resourcesRoot.string() + ": the resources folder has a \"..\" part");
}

std::vector<std::filesystem::path> WriteFontFiles(const FontSheet& sheet, const std::filesystem::path& resourcesRoot,
                                                  const FontOutput& output) {
    // Comes first, so that unsuitable names throw before any folder is created.
    CheckFontOutput(resourcesRoot, output);

    const std::filesystem::path sheetFile = resourcesRoot / output.sheetFolder / (output.name + ".png");
    const std::filesystem::path xmlFile = resourcesRoot / output.xmlFolder / (output.name + ".xml");
    // Errors from the image writer and the file system are rethrown as FontBakeError with the same
    // text, so callers need to handle just one type.
    try {
        std::filesystem::create_directories(sheetFile.parent_path());
        std::filesystem::create_directories(xmlFile.parent_path());
        WritePng(sheet.pixels, sheetFile);
        // The library gets the sheet's path without its extension: "textures/fonts" and
        // "dejavu_sans" give "textures/fonts/dejavu_sans", while the file on disk ends in .png.
        WriteTextFile(xmlFile, WriteFontLibrary(sheet, output.sheetFolder + "/" + output.name));
    } catch (const std::exception& e) {
        throw FontBakeError(e.what());
    }
    return {sheetFile, xmlFile};
}

} // namespace tools
