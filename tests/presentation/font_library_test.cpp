// Font libraries and the font manager: letters and texture coordinates read from a library, one entry per font with
// a shared sheet and a material each, the scan switch, the texture path rule, look-ups by exact and partial name, a
// library that fails part-way, and the baked DejaVu library read back as the game reads it.

#include "font_fixture.h"

#include "foundation/util/util.h"
#include "platform/render.h"
#include "presentation/text/font_library.h"
#include "presentation/text/font_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseFontLibraryData;
using marlint::UI::CFontManager;
using namespace font_testing;

namespace {

/// PNG bytes of a small opaque texture.
std::string Png(int width, int height) {
    // The image holds width * height identical opaque white pixels, so a sheet made here can be
    // recognised by its size alone. Png(4, 4) needs 16 pixels.
    Texture2D texture(width, height);
    texture.SetPixels32(std::vector<Color32>(static_cast<size_t>(width * height), Color32(255, 255, 255, 255)));
    texture.Apply();
    // The bytes go into the string by range, which keeps zero bytes inside the PNG data that a C
    // string constructor would stop at.
    const std::vector<uint8_t> bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

TEST(FontLibraryParse, LettersAndTextureCoordinates) {
    const std::string xml = Library(
        {FontElement("Sans", "32", "Bold",
                     {{"A", "10,20,30,40", "1,-2,3,4", "1.5"}, {"&amp;", "0,0,512,256"}, {"\xC3\xA9", "3,5,7,9"}})},
        "a=\"512\" b=\"256\"");
    CBaseFontLibraryData library;
    // The second argument is the zero-based index of the font in the library. The third is the
    // scan switch, without which the text is not parsed.
    library.LoadFontDataFromXml(xml, 0, true);
    // The name is joined from the font, size and style attributes with underscores; the manager's
    // look-ups use this form.
    EXPECT_EQ(library.m_FontName, "Sans_32_Bold");
    EXPECT_EQ(library.m_Data.SheetWidth(), 512);
    EXPECT_EQ(library.m_Data.SheetHeight(), 256);
    ASSERT_EQ(library.m_LetterData.size(), 3u);

    // Expected values are left = x / W, right = (x + w) / W, top = 1 - y / H and bottom = 1 - (y +
    // h) / H, because cells count down from the top of the sheet and v counts up from its bottom.
    // For A on 512 x 256: 10 / 512, 40 / 512, 1 - 20 / 256 and 1 - 60 / 256. The second letter
    // covers the whole sheet, which gives exactly 0 and 1.
    struct Case {
        int code;
        double left, right, top, bottom;
    } cases[] = {
        {'A', 0.01953125, 0.078125, 0.921875, 0.765625},
        {'&', 0, 1, 1, 0},
        {0xE9, 3.0 / 512, 10.0 / 512, 1 - 5.0 / 256, 1 - 14.0 / 256}, // the first UTF-16 unit of "é"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto letter = library.FindLetter(c.code);
        ASSERT_TRUE(letter);
        EXPECT_DOUBLE_EQ(letter->Left(), c.left);
        EXPECT_DOUBLE_EQ(letter->Right(), c.right);
        EXPECT_DOUBLE_EQ(letter->Top(), c.top);
        EXPECT_DOUBLE_EQ(letter->Bottom(), c.bottom);
    }
    const auto a = library.FindLetter('A');
    EXPECT_EQ(a->ActualArea(), Vector4(10, 20, 30, 40));
    // The offsets keep their written order and sign, so a negative one survives the reading.
    EXPECT_EQ(a->m_Offset, Vector4(1, -2, 3, 4));
    EXPECT_EQ(a->OverlapWidth(), 1.5);
    // A character the font lacks gives an empty result rather than an exception, so callers have
    // to test it before use.
    EXPECT_FALSE(library.FindLetter('B'));
}

TEST(FontLibraryParse, MalformedLibrariesFail) {
    // One valid font element is reused in the cases about the surrounding XML, so that the font
    // itself cannot be the reason for their failure. Index 1 fails in a library of one font
    // because indices start at 0.
    const std::string good = FontElement("F", "1", "R", {{"A", "0,0,1,1"}});
    struct Case {
        const char* what;
        std::string xml;
        int id;
    } cases[] = {
        {"not XML", "<Root><Details", 0},
        {"no root element", "<Library><Details a=\"8\" b=\"8\">" + good + "</Details></Library>", 0},
        {"no details element", "<Root><Sheet a=\"8\" b=\"8\">" + good + "</Sheet></Root>", 0},
        {"no sheet size", "<Root><Details a=\"8\">" + good + "</Details></Root>", 0},
        {"no such font", Library({good}), 1},
        {"a number that does not read", Library({FontElement("F", "1", "R", {{"A", "0,0,one,1"}})}), 0},
        {"too few numbers", Library({FontElement("F", "1", "R", {{"A", "0,0,1"}})}), 0},
        {"no character", Library({FontElement("F", "1", "R", {{"", "0,0,1,1"}})}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh library for each case keeps whatever a failed read left behind out of the next
        // one.
        CBaseFontLibraryData library;
        EXPECT_ANY_THROW(library.LoadFontDataFromXml(c.xml, c.id, true));
    }
    // Without the scan switch the library is not read at all.
    CBaseFontLibraryData unscanned;
    // This is the truncated text that throws in the first case above, so the absence of an
    // exception shows that the parser never saw it.
    EXPECT_NO_THROW(unscanned.LoadFontDataFromXml("<Root><Details", 0, false));
    EXPECT_EQ(unscanned.m_FontName, "");
}

// The derived name gives these tests their own suite, and each test still gets a new world and
// shell from the base fixture.
class FontManagerTest : public FontWorld {};

TEST_F(FontManagerTest, OneEntryPerFontSharingTheSheetWithAMaterialEach) {
    // The sheet has to be on disk before MakeManager, which loads at once. The record's default
    // asset name "test" resolves to textures/fonts/test, found under resources/ with the .png
    // extension.
    w.WriteDataFile("resources/textures/fonts/test.png", Png(128, 64));
    const std::string xml = Library({FontElement("Sans", "16", "Regular", {{"A", "0,0,8,16"}}),
                                     FontElement("Sans", "16", "Bold", {{"A", "8,0,9,16"}}),
                                     FontElement("Serif", "24", "Regular", {{"B", "20,0,12,24"}})});
    MakeManager(xml);

    ASSERT_EQ(fonts->m_Fonts.size(), 3u);
    EXPECT_EQ(fonts->m_FontNames, (std::vector<std::string>{"Sans_16_Regular", "Sans_16_Bold", "Serif_24_Regular"}));
    // A set of addresses collapses repeats, so a final size of 3 proves that no two fonts share a
    // material, while the loop shows that they do share one texture.
    std::set<const Material*> materials;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& entry = *fonts->m_Fonts[i];
        EXPECT_EQ(entry.m_Name, fonts->m_FontNames[i]);
        EXPECT_EQ(entry.m_BaseFolder, "fonts");
        ASSERT_TRUE(entry.m_Material);
        materials.insert(entry.m_Material.get());
        ASSERT_TRUE(entry.m_Material->mainTexture());
        EXPECT_EQ(entry.m_Material->mainTexture(), fonts->m_Fonts[0]->m_Material->mainTexture());
        ASSERT_EQ(entry.m_BaseFontData->m_LetterData.size(), 1u);
    }
    EXPECT_EQ(materials.size(), 3u);
    // Both Sans fonts have an A, at x 0 and x 8. Reading 8 here shows that the second entry got
    // the letters of the second font and not those of the first again.
    EXPECT_EQ(fonts->m_Fonts[1]->m_BaseFontData->FindLetter('A')->ActualArea().x, 8);
    EXPECT_TRUE(fonts->m_InitialFontList.empty()) << "a successful reload empties the initial list";

    // Get is exact; Find matches part of the name in any letter case and answers the letters.
    EXPECT_EQ(fonts->Get("Sans_16_Bold"), fonts->m_Fonts[1]);
    EXPECT_FALSE(fonts->Get("sans_16_bold"));
    // A leading part is not enough for Get, even though two of the names begin with this text.
    EXPECT_FALSE(fonts->Get("Sans_16"));
    EXPECT_EQ(fonts->Find("16_bOLD"), fonts->m_Fonts[1]->m_BaseFontData);
    EXPECT_EQ(fonts->Find("serif"), fonts->m_Fonts[2]->m_BaseFontData);
    EXPECT_FALSE(fonts->Find("Mono"));
}

TEST_F(FontManagerTest, WithoutTheScanSwitchEntriesHaveNoLettersAndNoName) {
    // The manager is built by hand because MakeManager turns the scan switch on.
    fonts = w.Create("Fonts")->AddComponent<CFontManager>();
    fonts->m_InitialFontList = {LibraryRecord(TestLibrary())};
    fonts->LoadFontData();
    ASSERT_EQ(fonts->m_Fonts.size(), 1u);
    // An entry takes its name from the scanned library, so without a scan it stays empty and Get
    // cannot find the font by its usual name. The material does not depend on the scan and is
    // still made.
    EXPECT_EQ(fonts->m_Fonts[0]->m_Name, "");
    EXPECT_TRUE(fonts->m_Fonts[0]->m_BaseFontData->m_LetterData.empty());
    EXPECT_TRUE(fonts->m_Fonts[0]->m_Material);
}

TEST_F(FontManagerTest, TheSheetPathComesFromTheRecordNameOrTheAssetName) {
    // The two sheets differ in width, 4 against 8, so the width of the loaded texture tells which
    // file was chosen.
    w.WriteDataFile("resources/textures/fonts/test.png", Png(4, 4));
    w.WriteDataFile("resources/art/textures/fonts/other.png", Png(8, 8));
    struct Case {
        const char* what;
        std::string name;
        std::string asset;
        std::string path;
        int width; // 0: no texture
    } cases[] = {
        {"the asset name under textures/fonts", "", "test", "textures/fonts/test", 4},
        {"a name without the folder is replaced", "sheet", "test", "textures/fonts/test", 4},
        {"a name with the folder is kept", "art/textures/fonts/other", "test", "art/textures/fonts/other", 8},
        {"a path that names nothing", "", "missing", "textures/fonts/missing", 0},
        {"a path that is refused", "textures/fonts/../../secret", "test", "textures/fonts/../../secret", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* manager = w.Create("Fonts")->AddComponent<CFontManager>();
        manager->m_ScanViaInspector = true;
        // The test keeps its own pointer to the record, since a successful load empties the
        // manager's list and the resolved path is read back from the record afterwards.
        auto record = LibraryRecord(TestLibrary(), c.asset);
        record->m_Name = c.name;
        manager->m_InitialFontList = {record};
        manager->LoadFontData();
        EXPECT_EQ(record->m_Name, c.path);
        // A sheet that cannot be loaded does not stop the reload: the entry and its material
        // exist, just without a texture.
        ASSERT_EQ(manager->m_Fonts.size(), 1u);
        const auto texture = manager->m_Fonts[0]->m_Material->mainTexture();
        if (c.width == 0) {
            EXPECT_FALSE(texture);
        } else {
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->width(), c.width);
        }
    }
}

TEST_F(FontManagerTest, ALibraryThatFailsStopsTheReloadThere) {
    fonts = w.Create("Fonts")->AddComponent<CFontManager>();
    fonts->m_ScanViaInspector = true;
    auto broken = LibraryRecord("<MyFontRoot><SheetDetails", "broken");
    auto missing = LibraryRecord("", "missing");
    missing->m_FontXmlFile.reset();
    // The broken library stands between two good ones, so a single remaining entry shows both that
    // the first was kept and that the third was never reached.
    fonts->m_InitialFontList = {LibraryRecord(TestLibrary()), broken, LibraryRecord(TestLibrary(), "later")};
    EXPECT_THROW(fonts->LoadFontData(), std::runtime_error);
    ASSERT_EQ(fonts->m_Fonts.size(), 1u) << "the entries built so far stay";
    EXPECT_EQ(fonts->m_Fonts[0]->m_Name, "Test_10_R");
    // The list is emptied only after the whole reload succeeds, so a failed one leaves its records
    // in place for another attempt.
    EXPECT_EQ(fonts->m_InitialFontList.size(), 3u) << "the initial list is kept";

    fonts->m_InitialFontList = {missing};
    EXPECT_THROW(fonts->LoadFontData(), std::runtime_error) << "a record without XML";
    // The entry from the previous load is gone although this load failed too: old entries are
    // dropped before the first record is processed.
    EXPECT_TRUE(fonts->m_Fonts.empty());

    fonts->Destroy();
    EXPECT_TRUE(fonts->m_Fonts.empty());
}

TEST_F(FontManagerTest, ScanAndBuildIsAMessageAndWithoutTextDoesNothing) {
    MakeManager();
    // MakeManager has already emptied the initial list, so a new record is queued. If the first
    // message did reload, the names would change to Other_8_R at once.
    fonts->m_InitialFontList = {LibraryRecord(Library({FontElement("Other", "8", "R", {{"A", "0,0,1,1"}})}))};
    GameObject& object = fonts->gameObject();
    object.SendMessage("ScanAndBuild");
    EXPECT_EQ(fonts->m_FontNames, (std::vector<std::string>{"Test_10_R"})) << "no argument: nothing";
    object.SendMessage("ScanAndBuild", Arg(std::string("")));
    EXPECT_EQ(fonts->m_FontNames, (std::vector<std::string>{"Other_8_R"}));
}

#ifdef PEGFALL_DATA_DIR
/// The library the build bakes (DejaVu Sans), given to the manager as a game scene gives it, is loaded by the asset
/// registry's start-up chain: every font reads back whole, every letter's texture rectangle lies on the shared sheet,
/// and a label draws with it.
TEST(FontManagerBaked, TheStartUpChainLoadsTheBakedFonts) {
    const std::filesystem::path data = PEGFALL_DATA_DIR;
    // Baking is a separate build step, so an absent library skips the test instead of failing it.
    if (!std::filesystem::exists(platform::GeneratedResourcesRoot() / "generated/fonts/dejavu_sans.xml"))
        GTEST_SKIP() << "run the pegfall_fonts build target to bake the fonts";
    platform::testing::TestWorld w{RegisterAll};
    // The data path is set before the scene is loaded, because the scene names its library by
    // asset path.
    w.world().setDataPath(data);
    w.LoadScene(R"({"objects": [
      {"name": "Shell", "components": [{"type": "Game", "fields": {"m_LogSettings": {"m_OnScreen": false}}}]},
      {"name": "Fonts", "components": [{"type": "marlint.UI.CFontManager", "fields": {
          "m_ScanViaInspector": true,
          "m_InitialFontList": [{"m_FontXmlFile": {"asset": "generated/fonts/dejavu_sans"},
                                 "m_AssetName": "dejavu_sans"}]}}]},
      {"name": "Registry", "components": [{"type": "CAssetBundleManager", "fields": {
          "m_FontManager": {"ref": "Fonts"}}}]},
      {"name": "Title", "components": [{"type": "marlint.UI.CBaseBitmapFont", "fields": {
          "m_Settings": {"m_FontName": "DejaVuSans_48_Bold", "m_UnmodifiedText": "Pegfall 2026!"}}}]}
    ]})");
    // Nothing here calls LoadFontData. The frames run the start-up of the registry, which reaches
    // the manager through its m_FontManager reference.
    w.RunSeconds(0.1);
    auto* manager = w.world().Find("Fonts")->GetComponent<CFontManager>();

    const std::vector<std::string> names = {"DejaVuSans_32_Regular", "DejaVuSans_48_Regular", "DejaVuSans_64_Regular",
                                            "DejaVuSans_32_Bold",    "DejaVuSans_48_Bold",    "DejaVuSans_64_Bold"};
    // The order matters as well as the names, and a mismatch ends the test before the entries are
    // indexed.
    ASSERT_EQ(manager->m_FontNames, names);
    const auto sheet = manager->m_Fonts.at(0)->m_Material->mainTexture();
    ASSERT_TRUE(sheet);
    for (const auto& entry : manager->m_Fonts) {
        SCOPED_TRACE(entry->m_Name);
        EXPECT_EQ(entry->m_Material->mainTexture(), sheet);
        const CBaseFontLibraryData& library = *entry->m_BaseFontData;
        // Texture coordinates are divided by the size the library states, so it must equal the
        // real one. On a sheet twice as wide as stated, a cell at x 10 would be sampled from pixel
        // 20.
        EXPECT_EQ(library.m_Data.SheetWidth(), sheet->width());
        EXPECT_EQ(library.m_Data.SheetHeight(), sheet->height());
        // Codes 32 to 126 are 95 characters and 160 to 255 are 96, together 191. The loop below
        // skips the 33 codes between the two ranges.
        ASSERT_EQ(library.m_LetterData.size(), 95u + 96u) << "the printable ASCII and Latin-1 characters";
        for (int code = 32; code <= 0xFF; ++code) {
            if (code > 126 && code < 0xA0) continue;
            const auto letter = library.FindLetter(code);
            ASSERT_TRUE(letter) << code;
            EXPECT_GE(letter->Left(), 0);
            // Left and right must differ, so even the space has a cell with some width, while
            // touching the edge of the sheet is allowed.
            EXPECT_LT(letter->Left(), letter->Right());
            EXPECT_LE(letter->Right(), 1);
            EXPECT_GT(letter->Top(), letter->Bottom());
            EXPECT_GE(letter->Bottom(), 0);
            EXPECT_LE(letter->Top(), 1);
            EXPECT_EQ(letter->LetterArea().w, letter->ActualArea().w) << "cells of one font are equally high";
            // Cell width less overlap has to equal the width of the letter area: a cell 14 wide
            // with an overlap of 2 needs a letter area 12 wide.
            EXPECT_EQ(letter->ActualArea().z - letter->OverlapWidth(), letter->LetterArea().z)
                << "the pen moves by the advance";
        }
    }

    const auto* title = w.world().Find("Title")->GetComponent<marlint::UI::CBaseBitmapFont>();
    // The label found its font by name and holds the manager's own entry, not a copy.
    EXPECT_EQ(title->m_FontData, manager->Get("DejaVuSans_48_Bold"));
    ASSERT_TRUE(title->m_Components.m_Filter);
    // "Pegfall 2026!" has 13 characters, and the space gets a quad too, so the mesh has 52
    // vertices.
    EXPECT_EQ(title->m_Components.m_Filter->sharedMesh()->vertexCount(), 4 * 13) << "a quad per character";
    EXPECT_EQ(title->m_Components.m_Renderer->sharedMaterial(), title->m_FontData->m_Material);
}
#endif

} // namespace
