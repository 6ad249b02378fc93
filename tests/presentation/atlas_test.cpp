// The atlas manager: reading atlas descriptions (UVs turned v-up, file names normalised), the lookups by exact and
// case-insensitive name, sheets with their shared materials over several descriptions, and descriptions that fail.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "platform/xml.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/register_atlas.h"
#include "presentation/register.h"
#include "presentation/text/font_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using ostrik::CAtlasManager;
using ostrik::CImageData;
using platform::testing::TestWorld;

namespace {

// The atlas and font manager types are added here only if RegisterPresentationTypes has not
// already done so.
void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    if (!reg.Find("ostrik.CAtlasManager")) RegisterAtlasTypes(reg);
    if (!reg.Find("marlint.UI.CFontManager")) RegisterFontManagerTypes(reg);
}

/// One image element in the description's attribute order (the names are only for reading; positions count).
struct ImageRow {
    // Has no default, so each test names its image. The other fields have defaults that fit
    // together, and a test sets only those it is about.
    std::string file;
    std::string size = "64,32";
    std::string trimSize = "60,30";
    // Left, top, right and bottom, with both edges counted in: 61 - 2 + 1 = 60 wide and 30 - 1 + 1
    // = 30 high, which is trimSize.
    std::string trim = "2,1,61,30";
    std::string rotated = "0";
    std::string position = "10,20";
    std::string uv = "0.25,0.1,0.5,0.3";
};

// The values go into the XML as they are, without escaping, so a quote, an ampersand or an angle
// bracket in a row would spoil the description.
std::string ImageElement(const ImageRow& r) {
    return "<Image id=\"0\" size=\"" + r.size + "\" trimsize=\"" + r.trimSize + "\" trim=\"" + r.trim +
           "\" rotated=\"" + r.rotated + "\" position=\"" + r.position + "\" file=\"" + r.file +
           "\" sheet=\"0\" area=\"1\" uv=\"" + r.uv + "\"/>";
}

/// A description with one entry per sheet: the sheet's texture path and its images.
std::string Description(const std::vector<std::pair<std::string, std::vector<ImageRow>>>& sheets,
                        int declaredSheets = -1) {
    // A negative declaredSheets writes the true number of sheets. Any other value is written as
    // given, so a test can declare more sheets than it holds.
    std::string out = "<Settings><Sheets count=\"" +
                      std::to_string(declaredSheets < 0 ? static_cast<int>(sheets.size()) : declaredSheets) + "\">";
    for (const auto& [path, images] : sheets) {
        out += "<Sheet id=\"0\" file=\"" + path + "\">";
        for (const ImageRow& r : images)
            out += ImageElement(r);
        out += "</Sheet>";
    }
    return out + "</Sheets></Settings>";
}

// Gives the asset the name that a loaded one would have, its resource path. The manager uses it as
// the sheet's name and in its error lines.
std::shared_ptr<TextAsset> Text(std::string name, std::string text) {
    auto asset = std::make_shared<TextAsset>();
    asset->name = std::move(name);
    asset->text = std::move(text);
    return asset;
}

/// PNG bytes of a small texture of one colour.
std::string Png(int width, int height) {
    Texture2D texture(width, height);
    std::vector<Color32> pixels(static_cast<size_t>(width * height), Color32(200, 100, 50, 255));
    texture.SetPixels32(pixels);
    texture.Apply();
    const std::vector<uint8_t> bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// Works on a bare manager without a scene or a registry. Nothing is read until a test calls
// LoadAtlasData, so entries can be added and changed freely before that.
class AtlasTest : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    CAtlasManager* atlas = nullptr;

    void SetUp() override { atlas = w.Create("Atlas")->AddComponent<CAtlasManager>(); }

    // The entry keeps the short name while its asset is called "atlases/" plus that name; error
    // lines show both. The returned reference points into the vector, so the next Add may make it
    // invalid.
    CAtlasManager::AtlasData& Add(std::string name, std::string text) {
        CAtlasManager::AtlasData entry;
        entry.m_Name = name;
        entry.m_AtlasData = Text("atlases/" + name, std::move(text));
        atlas->m_AtlasData.push_back(entry);
        return atlas->m_AtlasData.back();
    }
};

TEST_F(AtlasTest, ReadsImageRecordsWithUVsTurnedUpward) {
    ImageRow button{.file = "/../gfx/ui/button.png"};
    ImageRow icon{.file = "//icon",
                  .size = "16,8",
                  .trimSize = "14,6",
                  .trim = "1,1,14,6",
                  .rotated = "90",
                  .position = "100,200",
                  .uv = "0,0.5,0.125,0.625"};
    Add("ui", Description({{"atlases/ui_sheet_0.png", {button, icon}}}));
    atlas->LoadAtlasData();

    ASSERT_EQ(atlas->m_ImageData.size(), 2u);
    // This list runs parallel to m_ImageData and holds the stored names, not the ones written in
    // the description.
    EXPECT_EQ(atlas->m_Filenames, (std::vector<std::string>{"ui/button.png", "icon"}));
    const CImageData& b = *atlas->m_ImageData[0];
    EXPECT_EQ(b.m_Filename, "ui/button.png");
    EXPECT_EQ(b.m_MetaData.m_Size, Vector2(64, 32));
    EXPECT_EQ(b.m_MetaData.m_TrimSize, Vector2(60, 30));
    EXPECT_EQ(b.m_MetaData.m_TrimPosition, Vector4(2, 1, 61, 30));
    EXPECT_EQ(b.m_MetaData.m_Rotated, 0);
    EXPECT_EQ(b.m_MetaData.m_Position, Vector2(10, 20));
    // (u left, v top, u right, v bottom) with v downward becomes (u left, v bottom, u right, v top) with v upward.
    EXPECT_FLOAT_EQ(b.m_MetaData.m_UV.x, 0.25f);
    // The bottom edge 0.3, counted from the top, becomes 1 - 0.3 = 0.7. In the same way the top
    // edge 0.1 becomes 1 - 0.1 = 0.9 and ends up in w.
    EXPECT_FLOAT_EQ(b.m_MetaData.m_UV.y, 0.7f);
    EXPECT_FLOAT_EQ(b.m_MetaData.m_UV.z, 0.5f);
    EXPECT_FLOAT_EQ(b.m_MetaData.m_UV.w, 0.9f);
    const CImageData& i = *atlas->m_ImageData[1];
    EXPECT_EQ(i.m_MetaData.m_Rotated, 90);
    // From 0.5 and 0.625 come 1 - 0.625 = 0.375 and 1 - 0.5 = 0.5. A float holds these values
    // exactly, so plain equality works here, unlike for the button.
    EXPECT_EQ(i.m_MetaData.m_UV, Vector4(0, 0.375f, 0.125f, 0.5f));

    ASSERT_EQ(atlas->m_MaterialData.size(), 1u);
    const auto& sheet = atlas->m_MaterialData[0];
    EXPECT_EQ(b.m_SheetData, sheet);
    EXPECT_EQ(i.m_SheetData, sheet);
    // The sheet carries the name of the description asset, not that of its texture file.
    EXPECT_EQ(sheet->m_Name, "atlases/ui");
    ASSERT_TRUE(sheet->m_Material);
    // Material names count from 1, while sheet indices count from 0.
    EXPECT_EQ(sheet->m_Material->name, "Sheet_1");
    // This test creates no Game, so the manager falls back on its own shader.
    EXPECT_EQ(sheet->m_Material->shader()->name(), "Particles/Alpha Blended");
    EXPECT_EQ(atlas->m_SheetFilename, (std::vector<std::string>{"atlases/ui_sheet_0"}));
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalSheets, 1);
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalImages, 2);
    EXPECT_FALSE(atlas->m_AtlasData[0].m_Error);
    EXPECT_EQ(CAtlasManager::Instance(), atlas);
}

TEST(AtlasNames, StoredFileNames) {
    // Two rules apply: everything up to and including the first "../gfx/" goes, and so do leading
    // slashes. The letter case stays, and a name made only of slashes ends up empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/../gfx/ui/button.png", "ui/button.png"},
        {"//icon", "icon"},
        {"art/../gfx/pins/pin.png", "pins/pin.png"},
        {"a/../gfx/b/../gfx/c.png", "b/../gfx/c.png"}, // only the first "../gfx/" and what precedes it
        {"ball.png", "ball.png"},
        {"ui/Ball.PNG", "ui/Ball.PNG"},
        {"///", ""},
    };
    for (const auto& [given, stored] : cases)
        EXPECT_EQ(ostrik::NormaliseImageFilename(given), stored) << given;
}

TEST_F(AtlasTest, LookupsByExactAndCaseInsensitiveName) {
    // The names differ only in letter case. The images lie side by side: the first covers x from 0
    // to 10, the second from 10 to 20.
    Add("ui", Description({{"atlases/ui_sheet_0.png",
                            {ImageRow{.file = "a.png", .trimSize = "10,10", .position = "0,0"},
                             ImageRow{.file = "A.png", .trimSize = "10,10", .position = "10,0"}}}}));
    atlas->LoadAtlasData();
    ASSERT_EQ(atlas->m_ImageData.size(), 2u);
    const auto first = atlas->m_ImageData[0];
    const auto second = atlas->m_ImageData[1];

    EXPECT_EQ(atlas->Get("A.png"), second);
    EXPECT_EQ(atlas->Get("a.png"), first);
    // Get compares letter case, so a third spelling finds nothing, while DoesImageExist below
    // accepts it.
    EXPECT_EQ(atlas->Get("a.PNG"), nullptr);
    EXPECT_TRUE(atlas->DoesImageExist("a.PNG"));
    EXPECT_FALSE(atlas->DoesImageExist("b.png"));
    // Both images match when case is ignored; the one with the lower index is returned.
    EXPECT_EQ(atlas->GetImageIDFromFilename("A.PNG"), 0);
    EXPECT_EQ(atlas->GetImageIDFromFilename("b.png"), -1);
    EXPECT_EQ(atlas->GetImageDataFromID(1), second);
    // An unknown name gives null or -1, but an index out of range throws, so callers must check
    // the -1 from GetImageIDFromFilename before passing it on.
    EXPECT_THROW(atlas->GetImageDataFromID(2), std::out_of_range);
    EXPECT_THROW(atlas->GetImageDataFromID(-1), std::out_of_range);

    EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(second->m_SheetData->m_Material), 0);
    EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(std::make_shared<Material>()), -1);
    // Rectangles from the position to the position plus the trimmed size, edges included.
    EXPECT_EQ(atlas->FindImageViaSheetPosition({0, 0}, 0), first);
    EXPECT_EQ(atlas->FindImageViaSheetPosition({10, 10}, 0), first); // the shared edge: the first image wins
    EXPECT_EQ(atlas->FindImageViaSheetPosition({15, 5}, 0), second);
    EXPECT_EQ(atlas->FindImageViaSheetPosition({20, 10}, 0), second);
    // The second image ends at x = 10 + 10 = 20, so 20.5 lies just outside it.
    EXPECT_EQ(atlas->FindImageViaSheetPosition({20.5f, 5}, 0), nullptr);
    EXPECT_EQ(atlas->FindImageViaSheetPosition({5, 10.5f}, 0), nullptr);
    // The second argument is the index of the sheet. There is one sheet, so 1 is already past the
    // end.
    EXPECT_THROW(atlas->FindImageViaSheetPosition({0, 0}, 1), std::out_of_range);
}

TEST_F(AtlasTest, DescriptionWithoutSettingsRootLoadsNothing) {
    // Everything below the root is well formed, so the root's name alone is the reason that
    // nothing loads.
    Add("other", "<Atlas><Sheets count=\"1\"><Sheet id=\"0\" file=\"x.png\">" + ImageElement({.file = "x.png"}) +
                     "</Sheet></Sheets></Atlas>");
    atlas->LoadAtlasData();
    EXPECT_TRUE(atlas->m_ImageData.empty());
    EXPECT_TRUE(atlas->m_MaterialData.empty());
    // A foreign root is not an error: the flag stays clear. The document is still recorded, with
    // an empty root.
    EXPECT_FALSE(atlas->m_AtlasData[0].m_Error);
    EXPECT_EQ(atlas->m_Documents.size(), 1u);
    EXPECT_FALSE(atlas->m_Documents[0].m_pRoot);
}

TEST_F(AtlasTest, MissingSheetElementIsSkippedAndLeavesAnEmptySheet) {
    // Two sheets declared, one given: the second sheet exists, with its material, but has no texture or images.
    Add("ui", Description({{"atlases/ui_sheet_0.png", {ImageRow{.file = "a.png"}}}}, 2));
    atlas->LoadAtlasData();
    ASSERT_EQ(atlas->m_MaterialData.size(), 2u);
    EXPECT_EQ(atlas->m_MaterialData[1]->m_Material->name, "Sheet_2");
    EXPECT_EQ(atlas->m_MaterialData[1]->m_Texture, nullptr);
    EXPECT_EQ(atlas->m_ImageData.size(), 1u);
    // Holds the declared number of sheets, not the number found, whereas m_TotalImages counts the
    // images really read.
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalSheets, 2);
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalImages, 1);
}

// Up to 256 declared sheets may go beyond those held. Above that, every declared sheet must be
// present, so a bad count cannot make the manager create a huge number of materials.
TEST_F(AtlasTest, DeclaredSheetsFarPastThoseHeldAreRefusedBeforeAnyIsMade) {
    const ImageRow image{.file = "a.png"};
    const struct {
        int declared;
        size_t held;
        // The cases sit on both sides of the limit: 256 declared with 1 held passes, 257 with 1 is
        // refused, and 300 passes because all 300 are there.
        bool error;
    } cases[] = {{256, 1, false}, {257, 1, true}, {100000000, 0, true}, {300, 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        atlas->m_AtlasData.clear();
        Add("ui",
            Description(std::vector<std::pair<std::string, std::vector<ImageRow>>>(c.held, {"", {image}}), c.declared));
        atlas->LoadAtlasData();
        EXPECT_EQ(atlas->m_AtlasData[0].m_Error, c.error);
        // A refused description leaves no sheet at all, not a part of them. The exact counts also
        // show that each pass starts afresh, since the 256 sheets of the first case are gone in
        // the next.
        EXPECT_EQ(atlas->m_MaterialData.size(), c.error ? 0u : static_cast<size_t>(c.declared));
        EXPECT_EQ(atlas->m_ImageData.size(), c.error ? 0u : c.held);
    }
    EXPECT_TRUE(w.log().Contains("could not be loaded: declares 100000000 sheets but holds 0; more than 256 must all "
                                 "be present"));
}

TEST_F(AtlasTest, SeveralDescriptionsInOnePassKeepEverySheetsMaterialAndTexture) {
    // Three different widths, so each sheet can be traced back to its own file.
    w.WriteDataFile("resources/atlases/a_sheet_0.png", Png(8, 8));
    w.WriteDataFile("resources/atlases/a_sheet_1.png", Png(16, 8));
    w.WriteDataFile("resources/atlases/b_sheet_0.png", Png(4, 4));
    Add("a", Description({{"atlases/a_sheet_0.png", {ImageRow{.file = "a0.png", .position = "0,0"}}},
                          {"atlases/a_sheet_1.png", {ImageRow{.file = "a1.png", .position = "0,0"}}}}));
    Add("b", Description({{"atlases/b_sheet_0.png", {ImageRow{.file = "b0.png", .position = "0,0"}}}}));

    // The second pass must replace the results of the first: 3 sheets and 3 images again, not 6.
    for (int pass = 0; pass < 2; ++pass) {
        atlas->LoadAtlasData();
        ASSERT_EQ(atlas->m_MaterialData.size(), 3u) << "pass " << pass;
        const int widths[] = {8, 16, 4};
        for (size_t s = 0; s < 3; ++s) {
            const auto& sheet = atlas->m_MaterialData[s];
            ASSERT_TRUE(sheet->m_Material) << "sheet " << s;
            ASSERT_TRUE(sheet->m_Texture) << "sheet " << s;
            EXPECT_EQ(sheet->m_Texture->width(), widths[s]);
            EXPECT_EQ(sheet->m_Material->mainTexture(), sheet->m_Texture) << "sheet " << s;
        }
        ASSERT_EQ(atlas->m_ImageData.size(), 3u);
        // Every image finds its own sheet, whichever description it came from.
        for (int s = 0; s < 3; ++s) {
            // Each description starts its sheet ids at 0, so the images must be tied to the
            // sheet's place in the whole list: the only sheet of "b" is number 2 here.
            const auto& image = atlas->m_ImageData[static_cast<size_t>(s)];
            EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(image->m_SheetData->m_Material), s);
            // All three images start at 0,0 and so cover the point 1,1; only the sheet index tells
            // them apart.
            EXPECT_EQ(atlas->FindImageViaSheetPosition({1, 1}, s), image);
        }
        EXPECT_EQ(atlas->m_SheetFilename,
                  (std::vector<std::string>{"atlases/a_sheet_0", "atlases/a_sheet_1", "atlases/b_sheet_0"}));
        EXPECT_EQ(atlas->m_AtlasData[0].m_TotalSheets, 2);
        EXPECT_EQ(atlas->m_AtlasData[1].m_TotalSheets, 1);
    }
}

// Failing descriptions stand both before and after the good one, so neither an early nor a late
// failure may touch what it loaded.
TEST_F(AtlasTest, FailingDescriptionEndsItsOwnLoadOnly) {
    Add("broken", "<Settings><Sheets");
    Add("good", Description({{"atlases/good_sheet_0.png", {ImageRow{.file = "good.png"}}}}));
    // A size that is no number fails while the image is being read, after its sheet element was
    // found.
    ImageRow noNumber{.file = "bad.png", .size = "wide,tall"};
    Add("bad", Description({{"atlases/bad_sheet_0.png", {noNumber}}}));
    // This image has only attributes 0 and 1, so the reader fails at attribute 2, counting from 0.
    // That is the number the log line below names.
    Add("short", "<Settings><Sheets count=\"1\"><Sheet id=\"0\" file=\"s.png\"><Image id=\"0\" size=\"1,1\"/>"
                 "</Sheet></Sheets></Settings>");
    Add("nocount", "<Settings><Sheets/></Settings>");

    atlas->LoadAtlasData();

    EXPECT_NE(atlas->Get("good.png"), nullptr);
    // Only the image of "good" is left; the failed descriptions add none.
    EXPECT_EQ(atlas->m_ImageData.size(), 1u);
    const bool errors[] = {true, false, true, true, true};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(atlas->m_AtlasData[i].m_Error, errors[i]) << atlas->m_AtlasData[i].m_Name;
    EXPECT_EQ(w.log().Count("[ ERROR ] [ CAtlasManager.LoadSheetData ]"), 4);
    EXPECT_TRUE(w.log().Contains("\"atlases/broken\" (broken) could not be loaded"));
    EXPECT_TRUE(w.log().Contains("attribute 2 is needed"));

    // The next pass clears the flags and reports again.
    atlas->m_AtlasData.erase(atlas->m_AtlasData.begin());
    atlas->LoadAtlasData();
    EXPECT_FALSE(atlas->m_AtlasData[0].m_Error);
    // The 4 errors of the first pass plus 3 from the second make 7.
    EXPECT_EQ(w.log().Count("[ ERROR ] [ CAtlasManager.LoadSheetData ]"), 7);
}

TEST_F(AtlasTest, SheetTexturePathsOutsideTheResourcesAreRefused) {
    // Placed beside the resources folder, so "../outside" leads to a real image. A null texture
    // then means that the path was refused, not that the file was missing.
    std::ofstream(w.dataDir() / "outside.png", std::ios::binary) << Png(2, 2);
    // The cases are a step up from the folder, an absolute path, and a path that goes into a
    // subfolder first and then two levels up. The log shows each path without its extension.
    const std::pair<const char*, const char*> cases[] = {
        {"../outside.png", "\"../outside\""},
        {"/etc/outside.png", "\"/etc/outside\""},
        {"atlases/../../outside.png", "\"atlases/../../outside\""},
    };
    for (const auto& [path, logged] : cases) {
        atlas->m_AtlasData.clear();
        Add("ui", Description({{path, {ImageRow{.file = "a.png"}}}}));
        atlas->LoadAtlasData();
        ASSERT_EQ(atlas->m_MaterialData.size(), 1u);
        EXPECT_EQ(atlas->m_MaterialData[0]->m_Texture, nullptr) << path;
        EXPECT_TRUE(w.log().Contains(std::string("the sheet texture path ") + logged + " is refused")) << path;
        EXPECT_EQ(atlas->m_ImageData.size(), 1u) << path; // the images still load
    }
}

TEST_F(AtlasTest, SheetShaderIsTheShellsDefaultShader) {
    Game* game = w.Create("Game")->AddComponent<Game>();
    game->m_TextureSettings.m_DefaultShader = "Sprites/Default";
    // Set before LoadAtlasData, because that call creates the sheet materials and picks their
    // shader from the settings of this instance.
    Game::m_Instance = game;
    Add("ui", Description({{"atlases/ui_sheet_0.png", {ImageRow{.file = "a.png"}}}}));
    atlas->LoadAtlasData();
    ASSERT_EQ(atlas->m_MaterialData.size(), 1u);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Material->shader()->name(), "Sprites/Default");
}

TEST_F(AtlasTest, AddSheetDataNormalisesTheBaseFolder) {
    // Only adds the entry and loads nothing. Backslashes in the folder become slashes and the
    // letters become small, while the asset keeps its own name.
    atlas->AddSheetData(Text("atlases/ui", Description({})), "Assets\\Resources\\UI");
    ASSERT_EQ(atlas->m_AtlasData.size(), 1u);
    EXPECT_EQ(atlas->m_AtlasData[0].m_BaseFolder, "assets/resources/ui");
    EXPECT_EQ(atlas->m_AtlasData[0].m_AtlasData->name, "atlases/ui");
}

#ifdef PEGFALL_DATA_DIR
/// The generated game atlas, read as the game reads it, agrees with what the packer wrote.
TEST_F(AtlasTest, GeneratedGameAtlas) {
    const std::filesystem::path data = PEGFALL_DATA_DIR;
    if (!std::filesystem::exists(platform::GeneratedResourcesRoot() / "generated/atlases/game.xml"))
        GTEST_SKIP() << "run the pegfall_art build target to generate the game atlas";
    // Has to be set before the description is loaded, since the resource path is looked up under
    // this folder.
    w.world().setDataPath(data);
    atlas->m_AtlasData.push_back({});
    atlas->m_AtlasData[0].m_Name = "game";
    atlas->m_AtlasData[0].m_AtlasData = w.world().assets().Load<TextAsset>("generated/atlases/game");
    atlas->LoadAtlasData();

    XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(atlas->m_AtlasData[0].m_AtlasData->text));
    // Parses the same text a second time, apart from the manager, to get numbers to compare with.
    // The first child of Settings holds the sheets, and the children of each sheet are its images.
    const std::vector<XmlNode> sheets = doc.SelectSingleNode("Settings").Children().front().Children();
    size_t imageCount = 0;
    for (const XmlNode& s : sheets)
        imageCount += s.Children().size();

    EXPECT_FALSE(atlas->m_AtlasData[0].m_Error);
    ASSERT_EQ(atlas->m_MaterialData.size(), sheets.size());
    ASSERT_EQ(atlas->m_ImageData.size(), imageCount);
    // Without this check an empty atlas would pass, since the loops below would have nothing to
    // test.
    ASSERT_GT(imageCount, 0u);
    for (size_t s = 0; s < sheets.size(); ++s) {
        const auto& sheet = atlas->m_MaterialData[s];
        ASSERT_TRUE(sheet->m_Texture) << "sheet " << s;
        EXPECT_EQ(sheet->m_Material->mainTexture(), sheet->m_Texture);
    }
    for (const auto& image : atlas->m_ImageData) {
        SCOPED_TRACE(image->m_Filename);
        EXPECT_FALSE(image->m_Filename.empty());
        // Getting back the same record also proves that no two images in the atlas share a stored
        // name.
        EXPECT_EQ(atlas->Get(image->m_Filename), image);
        const auto& texture = image->m_SheetData->m_Texture;
        const float w = static_cast<float>(texture->width());
        const float h = static_cast<float>(texture->height());
        const Vector4 uv = image->m_MetaData.m_UV;
        const auto& m = image->m_MetaData;
        // v counts upward: the top edge lies above the bottom one, and the rectangle covers the trimmed pixels
        // whose top-left corner the position gives (y from the top of the sheet).
        EXPECT_LT(uv.y, uv.w);
        EXPECT_FLOAT_EQ(uv.x * w, m.m_Position.x);
        // Turns v back to count from the top. On a sheet 100 pixels high, a top edge of 0.9 gives
        // (1 - 0.9) * 100 = 10 pixels down, and with a bottom edge of 0.7 the height below is (0.9
        // - 0.7) * 100 = 20.
        EXPECT_FLOAT_EQ((1.0f - uv.w) * h, m.m_Position.y);
        EXPECT_FLOAT_EQ((uv.z - uv.x) * w, m.m_TrimSize.x);
        EXPECT_FLOAT_EQ((uv.w - uv.y) * h, m.m_TrimSize.y);
    }
}
#endif

} // namespace
