// The atlas packer: the description read back the way the atlas manager reads it (by attribute position), UV
// rectangles that land on the right sheet pixels, trim records, several sheets, and repeatable output.

#include "tools/atlas_pack.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;

// ---- images made in the test -------------------------------------------------------------------------------------

/// A colour unique to every (image, x, y) below 256 x 256, so a pixel copied from the wrong place shows.
std::array<std::uint8_t, 4> Probe(int imageId, int x, int y) {
    // Red and green hold the position and blue the image, so image 2 at (3, 5) is 3, 5, 50, 255.
    // IDs up to 12 keep blue below 256; 13 would wrap to 14.
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(10 + imageId * 20),
            255};
}

struct Rect {
    int left, top, right, bottom; // inclusive, rows from the top
};

/// Transparent except for the probe colours inside `opaque` (when given).
Image Make(const std::string& name, int id, int w, int h, std::optional<Rect> opaque) {
    Image image(name, w, h);
    if (!opaque) return image;
    for (int y = opaque->top; y <= opaque->bottom; ++y)
        for (int x = opaque->left; x <= opaque->right; ++x) {
            const auto c = Probe(id, x, y);
            std::copy(c.begin(), c.end(), image.at(x, y));
        }
    return image;
}

// Covers the trimming cases: no margin, a margin on every side, nothing visible, a single faint
// pixel, and a name with a folder. The images are out of name order, so a test that expects sorted
// output does check the sorting.
std::vector<Image> Fixture() {
    std::vector<Image> images;
    images.push_back(Make("solid.png", 1, 10, 6, Rect{0, 0, 9, 5}));
    images.push_back(Make("framed.png", 2, 20, 20, Rect{3, 5, 14, 17}));
    images.push_back(Make("empty.png", 3, 4, 4, std::nullopt));
    images.push_back(Make("tall.png", 4, 8, 40, Rect{0, 0, 7, 39}));
    Image faint = Make("faint.png", 5, 8, 8, std::nullopt);
    faint.at(0, 0)[3] = 1; // barely visible still counts as visible
    images.push_back(faint);
    images.push_back(Make("ui/nested.png", 6, 12, 12, Rect{2, 2, 9, 9}));
    return images;
}

PackOptions Options() {
    PackOptions options;
    options.atlasName = "test";
    options.resourceFolder = "generated/test";
    return options;
}

// ---- a reader of the description, as the atlas manager reads it ---------------------------------------------

std::vector<float> Numbers(const char* text) {
    // Splits at commas: "3,2,14,14" gives four numbers. The last search finds no comma, so min
    // turns npos into the text's length, and start then passes the end. An empty field, as after a
    // trailing comma, fails the expectation and still adds a 0.
    std::vector<float> out;
    const std::string s = text;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t comma = std::min(s.find(',', start), s.size());
        float v = 0;
        const auto [end, error] = std::from_chars(s.data() + start, s.data() + comma, v);
        // from_chars must use up the whole field, so "12px" is refused though it starts with a
        // number.
        EXPECT_TRUE(error == std::errc{} && end == s.data() + comma) << "not a number in \"" << s << "\"";
        out.push_back(v);
        start = comma + 1;
    }
    return out;
}

// Attributes are found by their place, counted from 0, and not by name, so a writer that reorders
// them breaks the tests. Null comes back when the element has too few.
const char* AttributeAt(const pugi::xml_node& node, int position) {
    int i = 0;
    for (const pugi::xml_attribute& a : node.attributes())
        if (i++ == position) return a.value();
    return nullptr;
}

// size and trimSize hold width and height; trim holds left, bottom, right, top with rows from the
// bottom; position is left and top on the sheet.
struct ReadImage {
    std::string file;
    std::vector<float> size, trimSize, trim, position, uv; // uv as stored: left, top, right, bottom, v downward
    int rotated = -1;
    int sheet = -1;
};

struct ReadAtlas {
    std::vector<std::string> sheetPaths; // ".png" removed
    std::vector<ReadImage> images;
};

// The first element under Settings states the sheet count; its children are the sheets, and their
// children the images. Checks here are EXPECT, as the ASSERT forms return without a value and
// cannot be used in a function that returns one.
ReadAtlas Read(const std::string& xml) {
    ReadAtlas out;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    const pugi::xml_node root = doc.child("Settings");
    const pugi::xml_node first = root.first_child();
    EXPECT_TRUE(root && first);
    const int sheets = std::stoi(AttributeAt(first, 0));
    pugi::xml_node sheet = first.first_child();
    for (int i = 0; i < sheets; ++i, sheet = sheet.next_sibling()) {
        EXPECT_TRUE(sheet) << "sheet element " << i;
        std::string path = AttributeAt(sheet, 1);
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0) path.resize(path.size() - 4);
        out.sheetPaths.push_back(path);
        for (const pugi::xml_node& e : sheet.children()) {
            ReadImage r;
            r.size = Numbers(AttributeAt(e, 1));
            r.trimSize = Numbers(AttributeAt(e, 2));
            r.trim = Numbers(AttributeAt(e, 3));
            r.rotated = std::stoi(AttributeAt(e, 4));
            r.position = Numbers(AttributeAt(e, 5));
            r.file = AttributeAt(e, 6);
            r.uv = Numbers(AttributeAt(e, 9));
            r.sheet = i;
            out.images.push_back(r);
        }
    }
    return out;
}

// The reference points into atlas, so the caller has to keep that object alive; a missing name
// throws and fails the test.
const ReadImage& Find(const ReadAtlas& atlas, const std::string& file) {
    const auto it =
        std::find_if(atlas.images.begin(), atlas.images.end(), [&](const ReadImage& r) { return r.file == file; });
    if (it == atlas.images.end()) throw std::runtime_error("no image " + file);
    return *it;
}

/// The sheet pixel rectangle a UV rectangle names; the UVs must sit on pixel edges exactly.
Rect PixelsOf(const ReadImage& r, const Image& sheet) {
    // Fractions of a power-of-two side are exact in a float. On a 64 wide sheet a 10 pixel image
    // at column 2 has u from 0.03125 to 0.1875, which gives 2 and 12.
    const float x0 = r.uv[0] * static_cast<float>(sheet.width), y0 = r.uv[1] * static_cast<float>(sheet.height);
    const float x1 = r.uv[2] * static_cast<float>(sheet.width), y1 = r.uv[3] * static_cast<float>(sheet.height);
    EXPECT_EQ(x0, std::floor(x0)) << r.file;
    EXPECT_EQ(y0, std::floor(y0)) << r.file;
    EXPECT_EQ(x1, std::floor(x1)) << r.file;
    EXPECT_EQ(y1, std::floor(y1)) << r.file;
    // The far UV edge lies one past the last pixel, hence the - 1: an edge at 12 means column 11.
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1) - 1, static_cast<int>(y1) - 1};
}

/// Every image's UV rectangle holds exactly its kept source pixels; the padding ring beyond the repeated edge
/// is clear, so no neighbour overlaps it.
void ExpectSheetsHoldTheirImages(const Atlas& atlas, const std::vector<Image>& sources) {
    const ReadAtlas read = Read(WriteDescription(atlas));
    ASSERT_EQ(read.sheetPaths.size(), atlas.sheets.size());
    std::vector<Image> sheets;
    // Encoding and decoding first means the comparison sees what a written file would hold, not
    // the packer's buffer.
    for (const Sheet& s : atlas.sheets)
        sheets.push_back(DecodePng(EncodePng(s.pixels), s.fileName));
    // Equal counts, with each source found by its own name below, rule out extra or missing
    // entries.
    ASSERT_EQ(read.images.size(), sources.size());
    for (const Image& source : sources) {
        SCOPED_TRACE(source.name);
        const ReadImage& r = Find(read, source.name);
        const Image& sheet = sheets.at(static_cast<std::size_t>(r.sheet));
        const Rect p = PixelsOf(r, sheet);
        // A wrong size stops here, before the loop below would read source pixels outside the kept
        // part.
        ASSERT_EQ(p.right - p.left + 1, static_cast<int>(r.trimSize[0]));
        ASSERT_EQ(p.bottom - p.top + 1, static_cast<int>(r.trimSize[1]));
        EXPECT_EQ(p.left, static_cast<int>(r.position[0]));
        EXPECT_EQ(p.top, static_cast<int>(r.position[1]));
        // The kept part starts at the trim's left and, counted from the top, at height - 1 - trim top.
        const int srcLeft = static_cast<int>(r.trim[0]);
        // For framed.png this is 20 - 1 - 14 = 5, the first visible row from the top.
        const int srcTop = source.height - 1 - static_cast<int>(r.trim[3]);
        for (int y = p.top; y <= p.bottom; ++y)
            for (int x = p.left; x <= p.right; ++x) {
                const std::uint8_t* got = sheet.at(x, y);
                const std::uint8_t* want = source.at(srcLeft + x - p.left, srcTop + y - p.top);
                ASSERT_TRUE(std::equal(got, got + 4, want)) << "sheet pixel " << x << "," << y;
            }
        // One pixel of repeated edge, then clear padding (the sheet's own border is padding too).
        ASSERT_GE(p.left, 2);
        // These two bounds keep the reads at p.left - 2 and p.bottom + 2 below inside the sheet.
        ASSERT_LT(p.bottom + 2, sheet.height);
        const std::uint8_t* edge = sheet.at(p.left, p.top);
        EXPECT_TRUE(std::equal(edge, edge + 4, sheet.at(p.left - 1, p.top)));
        EXPECT_TRUE(
            std::equal(sheet.at(p.left, p.bottom), sheet.at(p.left, p.bottom) + 4, sheet.at(p.left, p.bottom + 1)));
        EXPECT_EQ(sheet.at(p.left - 2, p.top)[3], 0);
        EXPECT_EQ(sheet.at(p.left, p.bottom + 2)[3], 0);
    }
}

// ---- tests -----------------------------------------------------------------------------------------------------

TEST(AtlasDescription, ReadByPositionItNamesTheSheetsAndEveryImageOnce) {
    const Atlas atlas = PackAtlas(Fixture(), Options());
    const ReadAtlas read = Read(WriteDescription(atlas));
    ASSERT_EQ(read.sheetPaths.size(), 1u);
    EXPECT_EQ(read.sheetPaths[0], "generated/test/test_sheet_0");
    std::vector<std::string> names;
    for (const ReadImage& r : read.images) {
        names.push_back(r.file);
        EXPECT_EQ(r.rotated, 0) << r.file;
    }
    // Name order, although Fixture lists solid.png first.
    EXPECT_EQ(names, (std::vector<std::string>{"empty.png", "faint.png", "framed.png", "solid.png", "tall.png",
                                               "ui/nested.png"}));
    EXPECT_EQ(Find(read, "tall.png").size, (std::vector<float>{8, 40}));
    // A power of two has one bit set: 64 & 63 is 0, while 48 & 47 is 32.
    const int side = atlas.sheets[0].pixels.width, other = atlas.sheets[0].pixels.height;
    EXPECT_TRUE((side & (side - 1)) == 0 && (other & (other - 1)) == 0) << side << "x" << other;
}

TEST(AtlasDescription, EscapesNamesAndHasNothingBeforeTheRoot) {
    // The ampersand and quotes would break an attribute if written raw; the parser must turn them
    // back into the same name.
    std::vector<Image> images{Make("a&b \"c\".png", 1, 2, 2, Rect{0, 0, 1, 1})};
    const std::string xml = WriteDescription(PackAtlas(images, Options()));
    // rfind from position 0 can match only at 0, so this holds just when the text begins with the
    // root tag, with no XML declaration ahead of it.
    EXPECT_EQ(xml.rfind("<Settings>", 0), 0u);
    EXPECT_EQ(Read(xml).images.at(0).file, "a&b \"c\".png");
}

TEST(AtlasSheets, UvRectanglesCoverExactlyTheKeptPixels) {
    const std::vector<Image> sources = Fixture();
    ExpectSheetsHoldTheirImages(PackAtlas(sources, Options()), sources);
}

TEST(AtlasSheets, WithoutTrimTheWholeImageIsKept) {
    PackOptions options = Options();
    options.trim = false;
    const std::vector<Image> sources = Fixture();
    const Atlas atlas = PackAtlas(sources, options);
    ExpectSheetsHoldTheirImages(atlas, sources);
    const ReadAtlas read = Read(WriteDescription(atlas));
    const ReadImage& framed = Find(read, "framed.png");
    EXPECT_EQ(framed.trimSize, (std::vector<float>{20, 20}));
    // The ends are inclusive, so the full 20 columns and rows are 0 to 19.
    EXPECT_EQ(framed.trim, (std::vector<float>{0, 0, 19, 19}));
}

TEST(AtlasTrim, RecordsTheVisibleBoxWithRowsCountedFromTheBottom) {
    const ReadAtlas read = Read(WriteDescription(PackAtlas(Fixture(), Options())));
    const struct {
        const char* file;
        std::vector<float> size, trimSize, trim;
    } cases[] = {
        {"solid.png", {10, 6}, {10, 6}, {0, 0, 9, 5}},
        // visible columns 3..14, rows 5..17 from the top of 20: rows 2..14 from the bottom
        {"framed.png", {20, 20}, {12, 13}, {3, 2, 14, 14}},
        {"empty.png", {4, 4}, {4, 4}, {0, 0, 3, 3}}, // nothing visible: the whole image
        {"faint.png", {8, 8}, {1, 1}, {0, 7, 0, 7}}, // one pixel of alpha 1 in the top-left corner
    };
    // Each size follows from its box: framed.png has 14 - 3 + 1 = 12 columns and 14 - 2 + 1 = 13
    // rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadImage& r = Find(read, c.file);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.trimSize, c.trimSize);
        EXPECT_EQ(r.trim, c.trim);
    }
}

TEST(AtlasSheets, WhatDoesNotFitGoesOnFurtherSheetsEachAsSmallAsItCanBe) {
    std::vector<Image> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(Make("box" + std::to_string(i) + ".png", i, 28, 28, Rect{0, 0, 27, 27}));
    PackOptions options = Options();
    options.maxSheetSize = 64; // 28 + 2 x 2 padding = 32: four to a full sheet
    const Atlas atlas = PackAtlas(sources, options);
    ASSERT_EQ(atlas.sheets.size(), 2u);
    EXPECT_EQ(atlas.sheets[0].pixels.width, 64);
    EXPECT_EQ(atlas.sheets[0].pixels.height, 64);
    // The two boxes left over take 32 x 32 each. Comparing the area accepts 64 x 32 and 32 x 64
    // alike.
    EXPECT_EQ(atlas.sheets[1].pixels.width * atlas.sheets[1].pixels.height, 64 * 32);
    EXPECT_EQ(atlas.sheets[1].resourcePath, "generated/test/test_sheet_1.png");
    ExpectSheetsHoldTheirImages(atlas, sources);
}

TEST(AtlasSheets, RefusesWhatCannotBePacked) {
    PackOptions options = Options();
    // With 2 pixels of padding on each side the 61 wide image needs 65, one more than this limit.
    // The two a.png images differ in size, so their shared name is what is refused.
    options.maxSheetSize = 64;
    const struct {
        const char* what;
        std::vector<Image> images;
    } cases[] = {
        {"larger than a sheet with its padding", {Make("big.png", 1, 61, 10, Rect{0, 0, 60, 9})}},
        {"two of one name", {Make("a.png", 1, 2, 2, std::nullopt), Make("a.png", 2, 3, 3, std::nullopt)}},
        {"no name", {Make("", 1, 2, 2, std::nullopt)}},
        {"no pixels", {Image("zero.png", 0, 5)}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(PackAtlas(c.images, options), AtlasError) << c.what;
}

// Keyed by file name, so the order in which the directory lists its files does not matter.
// Subfolders are not entered.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Named after the running test, so that tests of different names do not share a folder. It can
// only be made while a test runs, as current_test_info is null otherwise. Removing the path first
// clears what an aborted run left.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("pegfall_atlas_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(AtlasOutput, TwoRunsWriteIdenticalBytesWhateverTheInputOrder) {
    TempFolder temp;
    std::vector<Image> reversed = Fixture();
    std::reverse(reversed.begin(), reversed.end());
    // The folders one and two do not exist yet, so writing has to create them.
    const auto first = WriteAtlasFiles(PackAtlas(Fixture(), Options()), temp.path / "one");
    const auto second = WriteAtlasFiles(PackAtlas(reversed, Options()), temp.path / "two");
    EXPECT_EQ(first.size(), 2u); // test.xml and test_sheet_0.png
    const auto one = FilesIn(temp.path / "one"), two = FilesIn(temp.path / "two");
    // Without this, two empty folders would compare equal as well.
    ASSERT_EQ(one.size(), 2u);
    EXPECT_TRUE(one == two);
}

TEST(AtlasOutput, AFolderOfPngsIsReadInNameOrderWithSubfoldersInTheNames) {
    TempFolder temp;
    fs::create_directories(temp.path / "icons");
    // The names given to Make differ from the paths, so the checks below show that names come from
    // the files: the image made as a is read as icons/a.png.
    WritePng(Make("b", 1, 3, 2, Rect{0, 0, 2, 1}), temp.path / "b.png");
    WritePng(Make("a", 2, 2, 2, Rect{1, 1, 1, 1}), temp.path / "icons" / "a.png");
    WritePng(Make("c", 3, 1, 1, Rect{0, 0, 0, 0}), temp.path / "a.png");
    // Must be skipped: the count below stays at 3.
    std::ofstream(temp.path / "notes.txt") << "not an image";
    const std::vector<Image> images = ReadPngFolder(temp.path);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].name, "a.png");
    EXPECT_EQ(images[1].name, "b.png");
    EXPECT_EQ(images[2].name, "icons/a.png");
    // Pixels are compared without the name, which is b here and b.png when read. Made again from
    // the same arguments, the image shows that writing and reading keep each byte.
    const Image expected = Make("b", 1, 3, 2, Rect{0, 0, 2, 1});
    EXPECT_EQ(images[1].width, 3);
    EXPECT_TRUE(images[1].rgba == expected.rgba);
}

TEST(BundleInfo, TheFirstElementIsTheListWithOneAtlasChildPerDescription) {
    const std::string xml =
        WriteBundleInfo("pegfall art", {{"game", "generated/atlases/game", "generated/atlases"}, {"ui", "ui", ""}});
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    const pugi::xml_node list = doc.first_child();
    ASSERT_EQ(list.type(), pugi::node_element);
    EXPECT_STREQ(AttributeAt(list, 0), "pegfall art");
    std::vector<std::array<std::string, 3>> atlases;
    // Children of other names are passed over, so only atlas elements count towards the two.
    for (const pugi::xml_node& child : list.children())
        if (std::string(child.name()) == "atlas")
            atlases.push_back({AttributeAt(child, 0), AttributeAt(child, 1), AttributeAt(child, 2)});
    ASSERT_EQ(atlases.size(), 2u);
    EXPECT_EQ(atlases[0], (std::array<std::string, 3>{"game", "generated/atlases/game", "generated/atlases"}));
    EXPECT_EQ(atlases[1], (std::array<std::string, 3>{"ui", "ui", ""}));
}

} // namespace
} // namespace tools
