// The font baker: the library read back the way the font manager reads it (root and details found by name, the
// sheet size by position, letters by attribute name), cells that hold exactly their glyph's pixels with clear
// padding around them, pen steps and heights that agree with FreeType, refused output paths, repeatable output.

#include "tools/font_bake.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;

// The tests read the installed fonts from this folder and do not skip when they are absent: baking
// then throws, or Reference records failures.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

FontFace Regular() {
    return {"DejaVuSans", "Regular", kDejaVu / "DejaVuSans.ttf"};
}
// Shares its family name with Regular(), so only the style part tells the two apart in names such
// as DejaVuSans_24_Bold.
FontFace Bold() {
    return {"DejaVuSans", "Bold", kDejaVu / "DejaVuSans-Bold.ttf"};
}

/// A few letters at one size: a space, characters that need escaping, a negative left bearing (J, j), ink past the
/// pen step (K at 32 px), a descender (g) and a letter outside ASCII. Given out of order and with a repeat.
FontBakeOptions Small() {
    FontBakeOptions options;
    options.faces = {Regular()};
    options.sizes = {32};
    options.characters = {U'j', U'A', U' ', U'"', U'&', U'<', U'J', U'K', U'g', U'\u00E9', U'A'};
    options.padding = 2;
    options.maxSheetSize = 512;
    return options;
}
// The characters of Small() sorted by code with the second A dropped, which is how the baked
// library must list them. Change the two lists together.
const std::vector<char32_t> kSmallCodes = {U' ', U'"', U'&', U'<', U'A', U'J', U'K', U'g', U'j', U'\u00E9'};

// ---- a reader of the library, by the font manager's rules ----------------------------------------------------------

bool ContainsNoCase(std::string name, std::string_view part) {
    // Only the name is lowered, so the part must be passed in lower case. The lambda takes
    // unsigned char because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find(part) != std::string::npos;
}

/// The first character of UTF-8 text.
char32_t FirstCharacter(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
    if (b(0) < 0x80) return b(0);
    // Two-byte form: é is C3 A9, giving (0x03 << 6) | 0x29 = 0xE9. The marker bits of the
    // following bytes are masked off, not checked.
    if ((b(0) & 0xE0) == 0xC0 && text.size() >= 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if ((b(0) & 0xF0) == 0xE0 && text.size() >= 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // Reached by four-byte characters, by sequences cut short and by a stray continuation byte at
    // the start.
    ADD_FAILURE() << "not a character of the Basic Multilingual Plane: " << text;
    return 0;
}

// Reads the whole text as one number; leftover characters, a leading space or a plus sign count as
// errors. A failure is recorded but does not stop the test, and the caller still gets 0 or the
// part that was read.
double Decimal(std::string_view text) {
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(!text.empty() && error == std::errc{} && end == text.data() + text.size())
        << "not a number: \"" << text << "\"";
    return v;
}

// Splits on commas and expects exactly four numbers. After the last number, start is one past the
// text's length, and both checks rely on that. For "1,2,3,4", of length 7, start goes 0, 2, 4, 6
// and then 8. A fifth number or a trailing comma leaves start within the length and fails the
// final check.
std::array<double, 4> Four(std::string_view text) {
    std::array<double, 4> out{};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // Without a further comma, find returns npos; the clamp to the text's length makes the
        // last number end there and keeps comma + 1 from wrapping to 0.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        EXPECT_LE(start, text.size()) << "fewer than four numbers in \"" << text << "\"";
        // Too few numbers: the failure is already recorded, and leaving now keeps substr from
        // throwing on a start beyond the text. The remaining entries stay 0.
        if (start > text.size()) break;
        out[static_cast<std::size_t>(i)] = Decimal(text.substr(start, comma - start));
        start = comma + 1;
    }
    EXPECT_GT(start, text.size()) << "more than four numbers in \"" << text << "\"";
    return out;
}

struct ReadLetter {
    char32_t code = 0;
    std::array<double, 4> actualArea{}, letterArea{}, offsets{};
    double previousOverlap = 0, overlapWidth = 0;
    double left = 0, right = 0, top = 0, bottom = 0; // texture coordinates, v upward
};

struct ReadFont {
    std::string name;
    std::vector<ReadLetter> letters;
};

struct ReadLibrary {
    int width = 0, height = 0;
    // Counts nodes of any kind, unlike fonts, which holds elements only. The two agree only when
    // nothing lies between the font elements.
    std::size_t fontCount = 0; // child nodes of the details element
    std::vector<ReadFont> fonts;
};

// Parses the text, finds the details element below the root and turns its children into fonts and
// letters. The checks are non-fatal, so broken input still returns a partly filled result, and
// callers should assert the counts before indexing.
ReadLibrary Read(const std::string& xml) {
    ReadLibrary out;
    pugi::xml_document doc;
    // Whitespace text is kept, so that text between the fonts would show in the count.
    EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    pugi::xml_node root;
    // The first top-level element whose name contains "root" in any case wins, so FontRoot
    // matches.
    for (const pugi::xml_node& child : doc.children())
        if (child.type() == pugi::node_element && ContainsNoCase(child.name(), "root")) {
            root = child;
            break;
        }
    pugi::xml_node details;
    for (const pugi::xml_node& child : root.children())
        if (child.type() == pugi::node_element && ContainsNoCase(child.name(), "details")) {
            details = child;
            break;
        }
    EXPECT_TRUE(root && details);
    // Width and height are taken as the first and second attribute, whatever their names, so
    // swapping the order in the library would swap the sheet's sides.
    const pugi::xml_attribute first = details.first_attribute();
    out.width = static_cast<int>(Decimal(first.value()));
    out.height = static_cast<int>(Decimal(first.next_attribute().value()));
    out.fontCount = static_cast<std::size_t>(std::distance(details.children().begin(), details.children().end()));
    // The reciprocals are floats. For power-of-two sides they are exact, such as 1/256, so the
    // texture coordinates carry no rounding error and CellOf can demand whole pixels.
    const float invW = 1.0f / static_cast<float>(out.width), invH = 1.0f / static_cast<float>(out.height);
    for (const pugi::xml_node& font : details.children()) {
        if (font.type() != pugi::node_element) continue;
        ReadFont f;
        // Joins family, size and style, as in DejaVuSans_32_Regular. The tests compare this name,
        // so the attribute values must appear in exactly this form.
        f.name = std::string(font.attribute("font").value()) + "_" + font.attribute("size").value() + "_" +
                 font.attribute("style").value();
        for (const pugi::xml_node& e : font.children()) {
            if (e.type() != pugi::node_element) continue;
            ReadLetter l;
            // pugixml has already resolved the escapes here, so a letter stored as &amp; arrives
            // as a plain ampersand.
            l.code = FirstCharacter(e.attribute("ascii").value());
            l.actualArea = Four(e.attribute("actualArea").value());
            l.letterArea = Four(e.attribute("letterArea").value());
            l.offsets = Four(e.attribute("positionalOffsets").value());
            l.previousOverlap = Decimal(e.attribute("previousOverlap").value());
            l.overlapWidth = Decimal(e.attribute("overlapWidth").value());
            const auto& a = l.actualArea;
            l.left = a[0] * static_cast<double>(invW);
            l.right = (a[0] + a[2]) * static_cast<double>(invW);
            // Areas count rows downward from the top while v runs upward, hence the subtraction.
            // On a sheet 256 high, a cell at row 64 with height 32 gets top 0.75 and bottom 0.625.
            l.top = 1.0 - a[1] * static_cast<double>(invH);
            l.bottom = 1.0 - (a[1] + a[3]) * static_cast<double>(invH);
            f.letters.push_back(l);
        }
        out.fonts.push_back(std::move(f));
    }
    return out;
}

/// A cell on the sheet in pixels, taken back from the texture coordinates, which must sit on pixel edges.
struct Cell {
    int x, y, width, height; // y from the top
};
// Undoes the conversion in Read: top 0.75 on a sheet 256 high gives row 64 again. The floor
// comparisons reject edges inside a pixel, so the casts to int lose nothing when they pass.
Cell CellOf(const ReadLetter& l, const ReadLibrary& library) {
    const double x0 = l.left * library.width, x1 = l.right * library.width;
    const double y0 = (1.0 - l.top) * library.height, y1 = (1.0 - l.bottom) * library.height;
    EXPECT_EQ(x0, std::floor(x0));
    EXPECT_EQ(x1, std::floor(x1));
    EXPECT_EQ(y0, std::floor(y0));
    EXPECT_EQ(y1, std::floor(y1));
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// ---- FreeType's own view of a glyph ---------------------------------------------------------------------------

struct Glyph {
    // top is the distance from the baseline up to the bitmap's first row, so rows - top is how far
    // the ink reaches below the baseline.
    int left = 0, top = 0, width = 0, rows = 0; // bitmap bearing and size, pixels
    // Counted in 1/64 pixel: 1344 means 21 pixels.
    long advance = 0;                           // 26.6
    // One byte per pixel, row after row, exactly width bytes to a row.
    std::vector<std::uint8_t> coverage;
};

// Owns a FreeType library and one face set to a pixel size, and serves as the independent measure
// for the baked output. Copying is deleted because two objects would release the same handles.
class Reference {
public:
    Reference(const fs::path& file, int size) {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, file.string().c_str(), 0, &m_face), 0) << file;
        // A width of 0 tells FreeType to use the height for both directions.
        EXPECT_EQ(FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(size)), 0);
    }
    ~Reference() {
        // The face goes before the library that owns it. It is still null when the font could not
        // be opened.
        if (m_face) FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // Ascent rounds up and Descent rounds down, both away from the baseline, so a partly covered
    // row counts as a whole one. An ascender of 1900/64 = 29.7 gives 30, and a descender of
    // -484/64 = -7.6 gives -8.
    int Ascent() const { return static_cast<int>(std::ceil(m_face->size->metrics.ascender / 64.0)); }
    int Descent() const { return static_cast<int>(std::floor(m_face->size->metrics.descender / 64.0)); }

    // Copies everything out of the face's glyph slot, because the next load overwrites it. The
    // pixel comparisons hold only while the baker renders with the same load flags as this call.
    Glyph Load(char32_t code) {
        Glyph g;
        EXPECT_EQ(FT_Load_Char(m_face, code, GlyphLoadFlags()), 0);
        const FT_GlyphSlot slot = m_face->glyph;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.advance = slot->advance.x;
        // FreeType's rows lie pitch bytes apart, which can be more than width; the copy drops that
        // gap.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.coverage.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
        return g;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

/// The rows above the baseline and below it that every cell of a font spans: the ascent and descent, or the ink
/// of a letter that reaches further.
struct Extent {
    int above, below;
};
// Needs the font's full character list, since one tall or deep letter changes the height of all
// its cells. FreeType's descent is negative below the baseline, so it is negated to make both
// parts row counts.
Extent CellExtent(Reference& reference, const std::vector<char32_t>& codes) {
    Extent e{reference.Ascent(), -reference.Descent()};
    for (char32_t code : codes) {
        const Glyph g = reference.Load(code);
        // A glyph without ink, such as the space, has no say in the height.
        if (g.rows == 0) continue;
        e.above = std::max(e.above, g.top);
        // A bitmap of 24 rows with top 17 reaches 7 rows below the baseline. A glyph that floats
        // above it gives a negative number, which max ignores.
        e.below = std::max(e.below, g.rows - g.top);
    }
    return e;
}

// ---- files ----------------------------------------------------------------------------------------------------

struct TempFolder {
    fs::path path;
    TempFolder() {
        // The folder is named after the running test, so this may be built only inside a test,
        // where current_test_info is not null. The suite name is left out, so equal test names in
        // two suites would share a folder.
        path = fs::temp_directory_path() /
               ("pegfall_font_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, so a test cannot pass on old
        // files.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::string ReadFile(const fs::path& file) {
    // Binary mode keeps the bytes as written, which the PNG and the byte comparison need.
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The small font baked and written once, then read back from its files.
struct Baked {
    // Declared first, so the folder exists before the constructor body writes to it, and is
    // removed when the Baked object goes. Paths in files are usable only while that object lives.
    TempFolder temp;
    std::vector<fs::path> files;
    ReadLibrary library;
    Image sheet;
    Baked() {
        files = WriteFontFiles(BakeFonts(Small()), temp.path, FontOutput{"small"});
        library = Read(ReadFile(temp.path / "generated/fonts/small.xml"));
        sheet = ReadPng(temp.path / "textures/fonts/small.png", "small");
    }
};

// ---- tests ------------------------------------------------------------------------------------------------------

TEST(FontLibrary, ReadByTheManagersRulesItNamesTheFontAndEveryLetterOnceInCodeOrder) {
    Baked baked;
    // The sheet comes first and the library second; files[1] below depends on that order.
    EXPECT_EQ(baked.files, (std::vector<fs::path>{baked.temp.path / "textures/fonts/small.png",
                                                  baked.temp.path / "generated/fonts/small.xml"}));
    const std::string xml = ReadFile(baked.files[1]);
    // Searching backward from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(xml.rfind("<FontRoot>", 0), 0u) << "nothing may come before the root";
    const ReadLibrary& library = baked.library;
    EXPECT_EQ(library.width, baked.sheet.width);
    EXPECT_EQ(library.height, baked.sheet.height);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 384 & 383 is
    // 256.
    EXPECT_EQ(library.width & (library.width - 1), 0);
    EXPECT_EQ(library.height & (library.height - 1), 0);
    ASSERT_EQ(library.fontCount, 1u);
    ASSERT_EQ(library.fonts.size(), 1u);
    EXPECT_EQ(library.fonts[0].name, "DejaVuSans_32_Regular");
    std::vector<char32_t> codes;
    for (const ReadLetter& l : library.fonts[0].letters)
        codes.push_back(l.code);
    EXPECT_EQ(codes, kSmallCodes);
}

TEST(FontSheet, EachCellHoldsExactlyItsGlyphOnItsBaselineWithClearPaddingAround) {
    Baked baked;
    Reference reference(Regular().file, 32);
    const Image& sheet = baked.sheet;
    const int pad = Small().padding;
    // Taken over all the letters, so the loop below checks each one against the same baseline row.
    const int baseline = CellExtent(reference, kSmallCodes).above; // rows from a cell's top
    for (const ReadLetter& l : baked.library.fonts.at(0).letters) {
        SCOPED_TRACE(static_cast<int>(l.code));
        const Cell cell = CellOf(l, baked.library);
        EXPECT_EQ(cell.x, static_cast<int>(l.actualArea[0]));
        EXPECT_EQ(cell.y, static_cast<int>(l.actualArea[1]));
        // These four are fatal because the loops below read the cell and its padding ring, and
        // must stay inside the sheet.
        ASSERT_GE(cell.x, pad);
        ASSERT_GE(cell.y, pad);
        ASSERT_LE(cell.x + cell.width + pad, sheet.width);
        ASSERT_LE(cell.y + cell.height + pad, sheet.height);

        // The glyph starts at its left bearing (at the pen when the bearing is negative) and its top row lies as
        // far above a baseline that every letter of the font shares.
        const Glyph g = reference.Load(l.code);
        // A bearing of 3 puts the ink in cell column 3; a bearing of -2 is raised to 0, so the
        // whole bitmap shifts right instead of being cut off.
        const int inkLeft = std::max(0, g.left);
        if (g.rows > 0) {
            const int inkTop = baseline - g.top;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x) {
                    // Turns a cell pixel into a bitmap position. With the baseline at 30 and a top
                    // of 23, the ink starts at row 7, so cell row 10 is bitmap row 3. Positions
                    // outside the bitmap must be clear.
                    const int c = x - inkLeft, r = y - inkTop;
                    const bool inside = c >= 0 && c < g.width && r >= 0 && r < g.rows;
                    const int want = inside ? g.coverage[static_cast<std::size_t>(r * g.width + c)] : 0;
                    ASSERT_EQ(sheet.at(cell.x + x, cell.y + y)[3], want) << "cell pixel " << x << "," << y;
                }
            // Guards the comparison itself: a blank reference bitmap would match a blank cell and
            // prove nothing.
            EXPECT_GT(*std::max_element(g.coverage.begin(), g.coverage.end()), 0);
        } else {
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    ASSERT_EQ(sheet.at(cell.x + x, cell.y + y)[3], 0) << "an empty glyph's cell is clear";
        }
        // The padding ring around the cell is clear.
        for (int y = cell.y - pad; y < cell.y + cell.height + pad; ++y)
            for (int x = cell.x - pad; x < cell.x + cell.width + pad; ++x) {
                // The loops run over the padded rectangle; pixels of the cell itself, already
                // compared above, are left out.
                const bool ring = x < cell.x || x >= cell.x + cell.width || y < cell.y || y >= cell.y + cell.height;
                if (ring) {
                    ASSERT_EQ(sheet.at(x, y)[3], 0) << "padding pixel " << x << "," << y;
                }
            }
    }
    // Covers the whole sheet, so fully transparent pixels and unused space must be white as well.
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            ASSERT_TRUE(sheet.at(x, y)[0] == 255 && sheet.at(x, y)[1] == 255 && sheet.at(x, y)[2] == 255)
                << "the sheet is white; only alpha carries the glyphs";
}

TEST(FontMetrics, PenStepsAndCellHeightsAgreeWithFreeType) {
    Baked baked;
    Reference reference(Regular().file, 32);
    const std::vector<ReadLetter>& letters = baked.library.fonts.at(0).letters;
    bool sawNegativeBearing = false, sawOverhang = false;
    const Extent extent = CellExtent(reference, kSmallCodes);
    for (const ReadLetter& l : letters) {
        SCOPED_TRACE(static_cast<int>(l.code));
        const Glyph g = reference.Load(l.code);
        // The advance is compared in whole pixels, rounded to the nearest.
        const double advance = std::round(static_cast<double>(g.advance) / 64.0);
        // A label moves the pen by the cell width less both overlaps: exactly FreeType's advance.
        EXPECT_EQ(l.actualArea[2] - l.previousOverlap - l.overlapWidth, advance);
        EXPECT_EQ(l.previousOverlap, 0);
        // The cell is as wide as the pen step or the right end of the ink, whichever is larger.
        // With a bearing of 2, a width of 20 and an advance of 21, the cell is 22 wide and
        // overlapWidth must be 1.
        EXPECT_EQ(l.actualArea[2], std::max(advance, static_cast<double>(std::max(0, g.left) + g.width)));
        EXPECT_EQ(l.letterArea, (std::array<double, 4>{0, 0, advance, l.actualArea[3]}));
        EXPECT_EQ(l.offsets, (std::array<double, 4>{0, 0, 0, 0}));
        // One height for every cell: from the highest ink or the ascent down to the lowest ink or the descent.
        EXPECT_EQ(l.actualArea[3], extent.above + extent.below);
        // These flags record that the letters really exercised both special cases; without them, a
        // change of font or characters could quietly empty the test.
        sawNegativeBearing = sawNegativeBearing || (g.rows > 0 && g.left < 0);
        sawOverhang = sawOverhang || l.overlapWidth > 0;
    }
    EXPECT_TRUE(sawNegativeBearing && sawOverhang) << "the fixture must hold both kinds of letter";
}

TEST(FontSheet, SeveralFacesAndSizesComeInOrderOnOneSheetWithoutOverlap) {
    FontBakeOptions options = Small();
    options.faces = {Regular(), Bold()};
    options.sizes = {24, 16};
    options.characters = {U'A', U'W', U'g'};
    const FontSheet sheet = BakeFonts(options);
    // Works on the library text in memory, so this test needs no folder or files.
    const ReadLibrary library = Read(WriteFontLibrary(sheet, "textures/fonts/x"));
    ASSERT_EQ(library.fontCount, 4u);
    std::vector<std::string> names;
    for (const ReadFont& f : library.fonts)
        names.push_back(f.name);
    // Faces form the outer order and sizes the inner one, both as given in the options: 24 stays
    // ahead of 16 and is not sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"DejaVuSans_24_Regular", "DejaVuSans_16_Regular", "DejaVuSans_24_Bold",
                                               "DejaVuSans_16_Bold"}));
    EXPECT_GT(library.fonts[0].letters[0].actualArea[3], library.fonts[1].letters[0].actualArea[3]);
    // Letters are in code order A, W, g, so index 1 is W; fonts 2 and 0 are Bold and Regular at
    // 24.
    EXPECT_GT(library.fonts[2].letters[1].actualArea[2], library.fonts[0].letters[1].actualArea[2]) << "bold W";

    std::vector<Cell> padded;
    for (const ReadFont& f : library.fonts)
        for (const ReadLetter& l : f.letters) {
            const Cell c = CellOf(l, library);
            // Each cell is grown by its own padding, so two neighbours may touch but not share a
            // padding strip.
            padded.push_back({c.x - options.padding, c.y - options.padding, c.width + 2 * options.padding,
                              c.height + 2 * options.padding});
        }
    for (std::size_t i = 0; i < padded.size(); ++i)
        for (std::size_t j = i + 1; j < padded.size(); ++j) {
            const Cell &a = padded[i], &b = padded[j];
            // Two rectangles are apart when one ends at or before the start of the other in x or
            // in y. The <= lets edges touch.
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap with their padding";
        }
}

TEST(FontOutput, TwoRunsWriteIdenticalBytesWhateverTheCharacterOrder) {
    TempFolder temp;
    FontBakeOptions reversed = Small();
    std::reverse(reversed.characters.begin(), reversed.characters.end());
    WriteFontFiles(BakeFonts(Small()), temp.path / "one", FontOutput{"small"});
    WriteFontFiles(BakeFonts(reversed), temp.path / "two", FontOutput{"small"});
    for (const char* file : {"textures/fonts/small.png", "generated/fonts/small.xml"}) {
        const std::string one = ReadFile(temp.path / "one" / file), two = ReadFile(temp.path / "two" / file);
        // Keeps two unreadable or empty files from passing as identical.
        EXPECT_FALSE(one.empty()) << file;
        // Compared as a bool, so a failure names the file without printing the PNG's bytes.
        EXPECT_TRUE(one == two) << file;
    }
}

TEST(FontOutput, RefusesNamesAndFoldersThatLeaveTheResourcesFolder) {
    TempFolder temp;
    const FontSheet sheet = BakeFonts(Small());
    // Each case spoils one part of an otherwise accepted call. The path textures/../../fonts
    // begins inside the root but resolves to ../fonts, so looking at the first part alone would
    // miss it.
    const struct {
        const char* what;
        fs::path root;
        FontOutput output;
    } cases[] = {
        {"name ..", temp.path, {"..", "textures/fonts", "generated/fonts"}},
        {"name with a folder", temp.path, {"a/b", "textures/fonts", "generated/fonts"}},
        {"name climbing out", temp.path, {"../x", "textures/fonts", "generated/fonts"}},
        {"empty name", temp.path, {"", "textures/fonts", "generated/fonts"}},
        {"sheet folder climbing out", temp.path, {"x", "../textures", "generated/fonts"}},
        {"sheet folder climbing back", temp.path, {"x", "textures/../../fonts", "generated/fonts"}},
        {"absolute xml folder", temp.path, {"x", "textures/fonts", "/tmp/fonts"}},
        {"xml folder ..", temp.path, {"x", "textures/fonts", ".."}},
        {"empty part", temp.path, {"x", "textures//fonts", "generated/fonts"}},
        {"backslash", temp.path, {"x", "textures\\..\\fonts", "generated/fonts"}},
        {"root with ..", temp.path / "inner" / "..", {"x", "textures/fonts", "generated/fonts"}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(WriteFontFiles(sheet, c.root, c.output), FontBakeError) << c.what;
    // Must run before the accepted write below, which fills the folder.
    EXPECT_TRUE(fs::is_empty(temp.path)) << "a refused output writes nothing";
    // Shows that the refusals are not too broad: digits, a hyphen and an underscore are allowed in
    // a name, and two files come back.
    EXPECT_EQ(WriteFontFiles(sheet, temp.path, FontOutput{"ok-name_1"}).size(), 2u);
}

TEST(FontBake, RefusesWhatCannotBeBaked) {
    TempFolder temp;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // case opens the file.
    std::ofstream(temp.path / "not_a_font.ttf") << "plain text";
    const struct {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so the folder is handed
        // in as an argument.
        void (*change)(FontBakeOptions&, const fs::path&);
    } cases[] = {
        {"a character the font lacks", [](FontBakeOptions& o, const fs::path&) { o.characters.push_back(0x4E00); }},
        {"a control character", [](FontBakeOptions& o, const fs::path&) { o.characters.push_back(0x07); }},
        {"a surrogate", [](FontBakeOptions& o, const fs::path&) { o.characters.push_back(0xD800); }},
        {"a missing file", [](FontBakeOptions& o, const fs::path& t) { o.faces[0].file = t / "none.ttf"; }},
        {"a file that is no font",
         [](FontBakeOptions& o, const fs::path& t) { o.faces[0].file = t / "not_a_font.ttf"; }},
        {"no style", [](FontBakeOptions& o, const fs::path&) { o.faces[0].style.clear(); }},
        {"two fonts of one name", [](FontBakeOptions& o, const fs::path&) { o.faces.push_back(o.faces[0]); }},
        {"size 0", [](FontBakeOptions& o, const fs::path&) { o.sizes = {0}; }},
        {"no characters", [](FontBakeOptions& o, const fs::path&) { o.characters.clear(); }},
        {"a sheet too small", [](FontBakeOptions& o, const fs::path&) { o.maxSheetSize = 32; }},
        {"a sheet size not a power of two", [](FontBakeOptions& o, const fs::path&) { o.maxSheetSize = 1000; }},
    };
    for (const auto& c : cases) {
        // Starts from fresh options for each case, so one change cannot cause the refusal expected
        // from the next.
        FontBakeOptions options = Small();
        c.change(options, temp.path);
        EXPECT_THROW(BakeFonts(options), FontBakeError) << c.what;
    }
}

TEST(CharacterList, ReadsCodesAndRangesAndRefusesWhatALibraryCannotHold) {
    // Both ends of a range are included: 126 - 32 + 1 = 95 characters.
    const std::vector<char32_t> ascii = ParseCharacterList("32-126");
    EXPECT_EQ(ascii, AsciiCharacters());
    ASSERT_EQ(ascii.size(), 95u);
    EXPECT_EQ(ascii.front(), U' ');
    EXPECT_EQ(ascii.back(), U'~');
    // Mixes hex, decimal, a space after a comma and a range. The items give 67, 65 and 65 to 66;
    // the result is sorted and holds 65 once.
    EXPECT_EQ(ParseCharacterList("0x43, 65,0x41-0x42"), (std::vector<char32_t>{U'A', U'B', U'C'}));
    EXPECT_EQ(ParseCharacterList("0xE9,0x20AC"), (std::vector<char32_t>{U'\u00E9', U'\u20AC'}));
    // Covers malformed items, a reversed range, control codes on both sides of printable ASCII, a
    // surrogate, a noncharacter and the first code beyond the Basic Multilingual Plane, which
    // FirstCharacter could not read back either.
    for (const char* bad : {"", "x", "65,", "66-65", "65-", "31", "127", "0x9F", "0xD800", "0xFFFF", "0x10000"})
        EXPECT_THROW(ParseCharacterList(bad), FontBakeError) << '"' << bad << '"';
}

} // namespace
} // namespace tools
