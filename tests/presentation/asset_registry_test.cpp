// The asset registry: its start-up chain (cache, pre-load, fonts and atlases, messages), which finishes once whatever
// the pre-load files and descriptions hold; the lookups by name (FindAsset matching whole names only, GetItem by
// group); the "bundleinfo" asset list of its bundle state; asset groups in scene files; the build component.

#include "foundation/register.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/asset_bundle_manager.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/pre_build_process.h"
#include "presentation/atlas/register_atlas.h"
#include "presentation/register.h"
#include "presentation/text/font_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using ostrik::CAtlasManager;
using platform::testing::TestWorld;
using State = CAssetBundleManager::_State;

namespace {

/// Counts the registry's messages.
class RegistryProbe : public Behaviour {
public:
    // Goes up each time the message in m_OnPreAssetsLoadedMessages runs, so a chain that finished
    // twice would show here as 2.
    int preLoaded = 0;
    int bundlesLoaded = 0;
    // No code calls this directly. The scene names it as text through ToProbe, and RegisterAll
    // binds that text to the method, so a rename has to be made in all three places.
    void PreLoaded() { ++preLoaded; }
    void BundlesLoaded() { ++bundlesLoaded; }
};

// The two Find checks come after RegisterPresentationTypes because that call may already have
// added the atlas and font manager types; each is registered here only if it is still unknown.
void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    if (!reg.Find("ostrik.CAtlasManager")) RegisterAtlasTypes(reg);
    if (!reg.Find("marlint.UI.CFontManager")) RegisterFontManagerTypes(reg);
    reg.type<RegistryProbe>("Test.RegistryProbe")
        .method<&RegistryProbe::PreLoaded>("PreLoaded")
        .method<&RegistryProbe::BundlesLoaded>("BundlesLoaded");
}

// Builds one message entry aimed at the probe object. It lists a single method, so the selected
// index 0 can only mean that one.
std::string ToProbe(const std::string& method) {
    return R"({"m_Script": {"ref": "Probe", "component": "Test.RegistryProbe"}, "m_Methods": [")" + method +
           R"("], "m_SelectedID": 0})";
}

/// PNG bytes of a small opaque texture.
std::string Png(int width, int height) {
    // The pixel size is what matters to the tests: each picks sizes that tell one file's texture
    // from another's by its width.
    Texture2D texture(width, height);
    texture.SetPixels32(std::vector<Color32>(static_cast<size_t>(width * height), Color32(10, 20, 30, 255)));
    texture.Apply();
    const std::vector<uint8_t> bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

/// A description of one sheet at `sheetPath` with one image named `image`.
std::string Description(const std::string& sheetPath, const std::string& image) {
    // The order of the attributes must stay as it is, since the atlas reader goes by position. The
    // uv from 0 to 0.5 covers 8 of 16 pixels, which fits the 16 by 16 sheet of SetUp; no test here
    // checks the uv, so the same text also serves smaller sheets.
    return R"(<Settings><Sheets count="1"><Sheet id="0" file=")" + sheetPath + R"(">)" +
           R"(<Image id="0" size="8,8" trimsize="8,8" trim="0,0,7,7" rotated="0" position="0,0" file=")" + image +
           R"(" sheet="0" area="64" uv="0,0,0.5,0.5"/></Sheet></Sheets></Settings>)";
}

/// A scene with the registry, an atlas manager, a font manager, a sprite and the probe.
/// `registryFields` and `atlasEntries` are JSON fragments: further fields of the registry (each ending in a comma)
/// and the atlas manager's description list.
std::string Scene(const std::string& registryFields, const std::string& atlasEntries) {
    // Atlas refers to Registry, which comes later in the list, and Registry refers back to Atlas,
    // so the scene relies on references that may point forward. The further fields go in front of
    // m_AtlasManager, which is why they have to end in a comma.
    return R"({"objects": [
      {"name": "Probe", "components": [{"type": "Test.RegistryProbe"}]},
      {"name": "Fonts", "components": [{"type": "marlint.UI.CFontManager"}]},
      {"name": "Button", "components": [{"type": "marlint.UI.CSprite"}]},
      {"name": "Atlas", "components": [{"type": "ostrik.CAtlasManager", "fields": {
         "m_AssetBundleManager": {"ref": "Registry"}, "m_AtlasData": [)" +
           atlasEntries + R"(]}}]},
      {"name": "Registry", "components": [{"type": "CAssetBundleManager", "fields": {)" +
           registryFields +
           R"("m_AtlasManager": {"ref": "Atlas"}, "m_FontManager": {"ref": "Fonts"},
         "m_OnPreAssetsLoadedMessages": [)" +
           ToProbe("PreLoaded") + R"(], "m_OnAssetBundlesLoadedMessages": [)" + ToProbe("BundlesLoaded") +
           R"(]}}]}
    ]})";
}

// The asset path has no extension and stands for resources/atlases/ui.xml, which SetUp writes
// before any scene is loaded.
const char* kUiAtlas = R"({"m_Name": "ui", "m_AtlasData": {"asset": "atlases/ui"}})";

// The three pointers stay null until a test calls Load. Files that a scene names must be written
// before that call, because assets are looked up while the scene loads and a missing one makes the
// load fail.
class AssetRegistryTest : public ::testing::Test {
protected:
    // The pointers below refer to components that live in this world, so they are of use only as
    // long as it exists.
    TestWorld w{RegisterAll};
    CAssetBundleManager* registry = nullptr;
    CAtlasManager* atlas = nullptr;
    RegistryProbe* probe = nullptr;

    void SetUp() override {
        // The image is named button.png, the name ExpectFinishedOnce looks up to tell that the
        // atlases were loaded. The sheet is 16 pixels wide, which sets it apart from the 4 pixel
        // textures used in the sheet name test.
        w.WriteDataFile("resources/atlases/ui.xml", Description("atlases/ui_sheet_0.png", "button.png"));
        w.WriteDataFile("resources/atlases/ui_sheet_0.png", Png(16, 16));
    }

    // Loads the scene and finds the three components but runs no step. A test then either drives
    // the registry by hand or calls RunFrames, and can look at the state before anything has
    // happened.
    void Load(const std::string& registryFields, const std::string& atlasEntries = kUiAtlas) {
        w.LoadScene(Scene(registryFields, atlasEntries));
        registry = w.world().Find("Registry")->GetComponent<CAssetBundleManager>();
        atlas = w.world().Find("Atlas")->GetComponent<CAtlasManager>();
        probe = w.world().Find("Probe")->GetComponent<RegistryProbe>();
    }

    /// The chain has finished, once: the state is at its end, the fonts and atlases were rebuilt and the messages
    /// ran, and many further steps change nothing.
    void ExpectFinishedOnce() {
        // Disabled is the end of the pre-load path. The bundle path ends in Finished and sends the
        // other message, so the bundle tests cannot use this helper.
        EXPECT_EQ(registry->m_State, State::Disabled);
        EXPECT_EQ(probe->preLoaded, 1);
        // The fonts were reloaded once (the scene gives the manager no libraries).
        const auto* fonts = w.world().Find("Fonts")->GetComponent<marlint::UI::CFontManager>();
        EXPECT_EQ(fonts->ReloadCount(), 1u);
        // A failing ASSERT leaves only this helper, not the test that called it, so checks after
        // the call still run.
        ASSERT_NE(atlas->Get("button.png"), nullptr);
        // Kept to compare after the extra second: a reload builds new image records, so the same
        // name would then lead to a different pointer.
        const auto image = atlas->Get("button.png");
        w.RunSeconds(1);
        EXPECT_EQ(registry->m_State, State::Disabled);
        EXPECT_EQ(probe->preLoaded, 1);
        EXPECT_EQ(atlas->Get("button.png"), image) << "the atlases were loaded again";
        // The pre-load path must not send the message of the bundle path.
        EXPECT_EQ(probe->bundlesLoaded, 0);
    }
};

// Calls FixedUpdate by hand instead of running frames, so that the state between the two steps can
// be checked.
TEST_F(AssetRegistryTest, EmptyPreLoadListFinishesOnTheSecondFixedStep) {
    Load("");
    w.RunPendingStarts();
    EXPECT_EQ(CAssetBundleManager::Instance.get().get(), registry);

    // The first step only moves the state on. No message has been sent and no atlas has been read
    // yet.
    registry->FixedUpdate();
    EXPECT_EQ(registry->m_State, State::LoadAssetsFromStreamingFolder);
    EXPECT_EQ(probe->preLoaded, 0);
    EXPECT_TRUE(atlas->m_ImageData.empty());

    // With 0 assets to load there is nothing to wait for, so the step that starts the pre-load
    // also ends it: fonts, atlases and the message all follow within this one call.
    registry->FixedUpdate();
    EXPECT_EQ(registry->m_AssetsToLoad, 0);
    EXPECT_EQ(registry->m_PreAssetLoadedCounter, 0);
    ExpectFinishedOnce();
    // The ordinary pass gives the sheet's material its texture.
    ASSERT_EQ(atlas->m_MaterialData.size(), 1u);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Material->mainTexture(), atlas->m_MaterialData[0]->m_Texture);
    // The comparison above would also hold for two null textures; this check rules that out.
    EXPECT_NE(atlas->m_MaterialData[0]->m_Texture, nullptr);
}

// Three entries cover a file that is absent, one that loads and one whose path is refused. Each is
// given a valid texture by the scene, so a null afterwards means that the registry cleared it.
TEST_F(AssetRegistryTest, MissingPreLoadFileClearsItsTextureAndTheChainFinishes) {
    w.WriteDataFile("streaming/textures/here.png", Png(2, 2));
    Load(R"("m_PreLoadAssets": [
          {"m_Name": "gone", "m_Resource": "textures/gone.png", "m_Texture": {"asset": "atlases/ui_sheet_0"}},
          {"m_Name": "here", "m_Resource": "textures/here.png", "m_Texture": {"asset": "atlases/ui_sheet_0"}},
          {"m_Name": "outside", "m_Resource": "../resources/atlases/ui.xml",
           "m_Texture": {"asset": "atlases/ui_sheet_0"}}],)");
    w.RunFrames(10);

    // Failed and refused entries count as done as well. The counter reaches 3 of 3 although only
    // one file was loaded; if failures were left out, it would stop at 1 and the chain would not
    // end.
    EXPECT_EQ(registry->m_AssetsToLoad, 3);
    EXPECT_EQ(registry->m_PreAssetLoadedCounter, 3);
    EXPECT_EQ(registry->m_PreLoadAssets[0].m_Texture, nullptr);
    EXPECT_NE(registry->m_PreLoadAssets[1].m_Texture, nullptr);
    // A path that leaves the streaming-assets folder is refused, not read.
    EXPECT_EQ(registry->m_PreLoadAssets[2].m_Texture, nullptr);
    EXPECT_TRUE(w.log().Contains("the pre-load of \"textures/gone.png\" failed"));
    // The file at this path exists, as SetUp wrote it, but it is no image, so a null texture could
    // also come from failed decoding. The log line is what tells the refusal apart.
    EXPECT_TRUE(w.log().Contains("the pre-load path \"../resources/atlases/ui.xml\" is refused"));
    ExpectFinishedOnce();
}

// The sheet count "many" is no number. The bad entry stands first in the list, so finding
// button.png shows that the manager went on to the next description.
TEST_F(AssetRegistryTest, BadDescriptionIsReportedOnceAndTheChainFinishes) {
    w.WriteDataFile("resources/atlases/bad.xml", R"(<Settings><Sheets count="many"/></Settings>)");
    Load("", std::string(R"({"m_Name": "bad", "m_AtlasData": {"asset": "atlases/bad"}}, )") + kUiAtlas);
    w.RunFrames(10);
    ExpectFinishedOnce();
    // Counted after ExpectFinishedOnce, which runs another second, so a report repeated on later
    // steps would raise the count above 1.
    EXPECT_EQ(w.log().Count("[ ERROR ] [ CAtlasManager.LoadSheetData ] the atlas description \"atlases/bad\""), 1);
    EXPECT_TRUE(atlas->m_AtlasData[0].m_Error);
    EXPECT_FALSE(atlas->m_AtlasData[1].m_Error);
}

// Disabled is also where a finished chain ends, so the state alone proves nothing here. The probe
// still at 0 and the empty image list show that no step ran.
TEST_F(AssetRegistryTest, StateSetByTheSceneDecidesWhatRuns) {
    Load(R"("m_State": "Disabled",)");
    w.RunFrames(10);
    EXPECT_EQ(registry->m_State, State::Disabled);
    EXPECT_EQ(probe->preLoaded, 0);
    EXPECT_TRUE(atlas->m_ImageData.empty());
}

TEST_F(AssetRegistryTest, SheetTakesOnlyThePreLoadEntryOfItsOwnName) {
    // "atlases/ui_sheet_00" contains the sheet's name but is another file: the sheet loads its own texture.
    w.WriteDataFile("streaming/atlases/ui_sheet_00.png", Png(4, 4));
    // The scene needs a texture it can resolve for m_Texture. It is 4 pixels wide like the
    // streaming file, so a wrong match would give width 4 from either source.
    w.WriteDataFile("resources/other.png", Png(4, 4));
    Load(R"("m_PreLoadAssets": [
          {"m_Resource": "atlases/ui_sheet_00.png", "m_Texture": {"asset": "other"}}],)");
    w.RunFrames(10);
    ASSERT_EQ(atlas->m_MaterialData.size(), 1u);
    ASSERT_NE(atlas->m_MaterialData[0]->m_Texture, nullptr);
    // Only the sheet's own file from SetUp is 16 pixels wide.
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Texture->width(), 16);

    // An entry of the sheet's own name (any letter case) gives the sheet that entry's texture.
    registry->m_PreLoadAssets.push_back({});
    // The chain has already finished, so this entry is never read from disk. It gets its texture
    // by hand, at index 1 behind the one entry from the scene.
    registry->m_PreLoadAssets.back().m_Resource = "Atlases/UI_Sheet_0.png";
    registry->m_PreLoadAssets.back().m_Texture = std::make_shared<Texture2D>(3, 3);
    // Runs only the texture step again, without the chain, so the new entry is looked up at once.
    atlas->LoadTexturesFromAssetBundleManager("");
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Texture, registry->m_PreLoadAssets[1].m_Texture);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Material->mainTexture(), registry->m_PreLoadAssets[1].m_Texture);
}

TEST(AssetRegistryLookups, FindAssetMatchesWholeNamesOnly) {
    TestWorld w(RegisterAll);
    auto* registry = w.Create("Registry")->AddComponent<CAssetBundleManager>();
    // The order sets traps: sheet_10 stands before Sheet_1 and xsheet_2 before sheet_2, so a
    // search for part of a name would return the wrong, earlier entry.
    for (const char* resource : {"textures/sheet_10.png", "textures/Sheet_1.png", "other/xsheet_2.png", "sheet_2",
                                 "deep/dir.v2/sheet_3", "sheet_4.tar.gz"}) {
        registry->m_PreLoadAssets.push_back({});
        registry->m_PreLoadAssets.back().m_Resource = resource;
    }
    // Pairs a name with the index of the entry it must find, or with -1 where nothing may match.
    const std::pair<const char*, int> cases[] = {
        {"sheet_1", 1},           // not sheet_10, although it comes first; any letter case
        {"SHEET_10", 0},          //
        {"textures/sheet_10", 0}, // the whole resource without its extension
        {"sheet_2", 3},           // not xsheet_2: only a whole last part of the path
        {"heet_1", -1},           //
        {"sheet", -1},            //
        {"textures", -1},         //
        {"sheet_10.png", -1},     // the name has no extension
        {"sheet_3", 4},           // a dot in a folder is no extension
        {"sheet_4.tar", 5},       // only the last extension goes
        {"", -1},                 //
    };
    for (const auto& [name, index] : cases) {
        // The result points into m_PreLoadAssets itself, so the list is filled before this loop: a
        // later push_back could move the entries and leave the pointer dangling.
        const CAssetBundleManager::CAsset* found = registry->FindAsset(name);
        if (index < 0)
            EXPECT_EQ(found, nullptr) << name;
        else
            EXPECT_EQ(found, &registry->m_PreLoadAssets[static_cast<size_t>(index)]) << name;
    }
}

TEST(AssetRegistryLookups, GetItemByGroup) {
    TestWorld w(RegisterAll);
    auto* registry = w.Create("Registry")->AddComponent<CAssetBundleManager>();
    using T = CAssetBundleManager::_Type;
    // With no bundle at all both lookups throw. Once a bundle exists, a missing group or item
    // gives null or false instead, as the checks further down show.
    EXPECT_THROW(registry->GetItem(T::TextAsset, "bundleinfo"), std::out_of_range);
    EXPECT_THROW(registry->AnyAudioClips(), std::out_of_range);

    // Assets made in code carry no resource path as their name, so the name that GetItem compares
    // is set by hand.
    auto named = [](std::shared_ptr<Asset> asset, const char* name) {
        asset->name = name;
        return asset;
    };
    registry->m_Bundles.push_back({});
    // A reference into the first bundle, valid only while no further bundle is pushed.
    auto& groups = registry->m_Bundles[0].m_Assets;
    EXPECT_EQ(registry->GetItem(T::Texture2D, "sheet"), nullptr);
    EXPECT_FALSE(registry->AnyAudioClips());

    const auto sheet = named(std::make_shared<Texture2D>(2, 2), "sheet");
    const auto list = named(std::make_shared<TextAsset>(), "bundleinfo");
    // The null item comes before the sheet, so the lookup has to step over it to find the match.
    groups.push_back({T::Texture2D, {nullptr, sheet}});
    groups.push_back({T::AudioClip, {}});
    // True although the group is empty: it is enough that the audio group is there, no clip is
    // needed.
    EXPECT_TRUE(registry->AnyAudioClips());
    EXPECT_EQ(registry->GetItem(T::Texture2D, "sheet"), sheet);
    // Names must match in letter case here, unlike in FindAsset.
    EXPECT_EQ(registry->GetItem(T::Texture2D, "Sheet"), nullptr);
    EXPECT_EQ(registry->GetItem(T::TextAsset, "bundleinfo"), nullptr); // two groups: no text assets
    groups.push_back({T::TextAsset, {list}});
    EXPECT_EQ(registry->GetItem(T::TextAsset, "bundleinfo"), list);
    EXPECT_EQ(registry->GetItem(T::TextAsset, "sheet"), nullptr);
    EXPECT_EQ(registry->GetItem(T::AudioClip, "sheet"), nullptr);
    // A kind that has no group gives null and does not throw.
    EXPECT_EQ(registry->GetItem(T::Model3D, "sheet"), nullptr);
}

/// The registry started in its bundle state, with the bundle's groups as a scene gives them.
std::string BundleFields(const std::string& textAssets, const std::string& textures) {
    // The state Loading starts the bundle path instead of the pre-load, and the text ends in the
    // comma that Scene needs. In the last group m_Items comes before m_Type, so the kind of the
    // items has to be taken from a key that follows them.
    return R"("m_State": "Loading", "m_Bundles": [{"m_Name": "main", "m_Assets": [
              {"m_Type": "Texture2D", "m_Items": [)" +
           textures + R"(]},
              {"m_Type": "AudioClip", "m_Items": []},
              {"m_Items": [)" +
           textAssets + R"(], "m_Type": "TextAsset"}]}],)";
}

TEST_F(AssetRegistryTest, BundleInfoNamesAtlasDescriptions) {
    // The readme element carries the same attributes as an atlas but must not be taken for one,
    // which is why two atlases are expected below and not three.
    w.WriteDataFile("resources/bundleinfo.xml", R"(<bundleinfo description="test pack">
        <atlas name="extra" resource="atlases/extra" folder="atlases"/>
        <readme name="x" resource="y" folder="z"/>
        <atlas name="ui" resource="atlases/ui" folder="atlases"/>
      </bundleinfo>)");
    w.WriteDataFile("resources/atlases/extra.xml", Description("atlases/extra_sheet_0.png", "star.png"));
    w.WriteDataFile("resources/atlases/extra_sheet_0.png", Png(8, 8));
    // Only the sheet of "extra" is among the bundle's textures. The sheet of "ui" is left out on
    // purpose, so both outcomes of the texture lookup can be checked in one run.
    Load(BundleFields(R"({"asset": "bundleinfo"}, {"asset": "atlases/extra"}, {"asset": "atlases/ui"})",
                      R"({"asset": "atlases/extra_sheet_0"})"));
    w.RunFrames(10);

    EXPECT_EQ(registry->m_State, State::Finished);
    EXPECT_TRUE(CAssetBundleManager::DataLoaded());
    EXPECT_EQ(probe->bundlesLoaded, 1);
    EXPECT_EQ(probe->preLoaded, 0);
    const auto& bundle = registry->m_Bundles[0];
    EXPECT_EQ(bundle.m_Location, CAssetBundleManager::_Location::Downloading);
    EXPECT_EQ(bundle.m_Description, "test pack");
    ASSERT_EQ(bundle.m_Atlases.size(), 2u);
    EXPECT_EQ(bundle.m_Atlases[0].m_Name, "extra");
    EXPECT_EQ(bundle.m_Atlases[0].m_Resource, "atlases/extra");
    EXPECT_EQ(bundle.m_Atlases[0].m_BaseFolder, "atlases");
    // The resource attribute "atlases/extra" equals the name of an item in the text group, and
    // that is the asset stored here.
    ASSERT_NE(bundle.m_Atlases[0].m_Asset, nullptr);
    EXPECT_EQ(bundle.m_Atlases[0].m_Asset->name, "atlases/extra");

    // "ui" takes the bundle's asset, "extra" is appended; both load, their sheets taking the bundle's textures.
    ASSERT_EQ(atlas->m_AtlasData.size(), 2u);
    EXPECT_EQ(atlas->m_AtlasData[1].m_Name, "extra");
    EXPECT_EQ(atlas->m_AtlasData[1].m_BaseFolder, "atlases");
    EXPECT_NE(atlas->Get("button.png"), nullptr);
    EXPECT_NE(atlas->Get("star.png"), nullptr);
    EXPECT_FALSE(atlas->m_LoadingFromBundle);
    // The order follows m_AtlasData, where "ui" stands first from the scene, and not the asset
    // list, which names "extra" first.
    EXPECT_EQ(atlas->m_SheetFilename, (std::vector<std::string>{"atlases/ui_sheet_0", "atlases/extra_sheet_0"}));
    ASSERT_EQ(atlas->m_MaterialData.size(), 2u);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Texture, nullptr); // not among the bundle's textures
    EXPECT_EQ(atlas->m_MaterialData[1]->m_Texture, bundle.m_Assets[0].m_Items[0]);
    EXPECT_EQ(atlas->m_MaterialData[1]->m_Material->mainTexture(), nullptr); // given in the ordinary pass
}

// The text group exists but holds no "bundleinfo". The error is logged once, and the state and the
// message still reach their end.
TEST_F(AssetRegistryTest, MissingBundleInfoIsReportedAndTheChainFinishes) {
    Load(BundleFields(R"({"asset": "atlases/ui"})", ""));
    w.RunFrames(10);
    EXPECT_EQ(registry->m_State, State::Finished);
    EXPECT_EQ(probe->bundlesLoaded, 1);
    EXPECT_EQ(w.log().Count("[ ERROR ] [ CAssetBundleManager.GetAndProcessBundleInfo ]"), 1);
}

// With no bundle the state still gets to Finished, but the message is not sent, unlike with a
// bundle that lacks its asset list.
TEST_F(AssetRegistryTest, BundleStateWithoutBundlesFinishes) {
    Load(R"("m_State": "Loading",)");
    w.RunFrames(5);
    EXPECT_EQ(registry->m_State, State::Finished);
    EXPECT_EQ(probe->bundlesLoaded, 0);
}

#ifdef PEGFALL_DATA_DIR
/// The asset list the build writes names the generated game atlas; read in the bundle state and then reloaded as at
/// the end of the pre-load, the atlas has its sheets textured.
TEST(AssetRegistryShipped, GeneratedBundleInfoNamesTheGameAtlas) {
    const std::filesystem::path data = PEGFALL_DATA_DIR;
    // Both files come from a separate build target, so the test is skipped, not failed, where that
    // target has not been run.
    if (!std::filesystem::exists(platform::GeneratedResourcesRoot() / "bundleinfo.xml") ||
        !std::filesystem::exists(platform::GeneratedResourcesRoot() / "generated/atlases/game.xml"))
        GTEST_SKIP() << "run the pegfall_art build target to generate the asset list and the game atlas";
    TestWorld w(RegisterAll);
    // Must come before LoadScene, which looks up the generated assets while it reads the scene.
    w.world().setDataPath(data);
    // The atlas manager starts with an empty description list, so its one entry below can only
    // come from the asset list.
    w.LoadScene(Scene(BundleFields(R"({"asset": "bundleinfo"}, {"asset": "generated/atlases/game"})",
                                   R"({"asset": "generated/atlases/game_sheet_0"})"),
                      ""));
    auto* registry = w.world().Find("Registry")->GetComponent<CAssetBundleManager>();
    auto* atlas = w.world().Find("Atlas")->GetComponent<CAtlasManager>();
    w.RunFrames(10);

    EXPECT_EQ(registry->m_State, State::Finished);
    const auto& bundle = registry->m_Bundles[0];
    EXPECT_EQ(bundle.m_Description, "pegfall");
    ASSERT_EQ(bundle.m_Atlases.size(), 1u);
    EXPECT_EQ(bundle.m_Atlases[0].m_Name, "game");
    ASSERT_NE(bundle.m_Atlases[0].m_Asset, nullptr);
    ASSERT_EQ(atlas->m_AtlasData.size(), 1u);
    EXPECT_FALSE(atlas->m_AtlasData[0].m_Error);
    EXPECT_GT(atlas->m_ImageData.size(), 0u);
    ASSERT_GE(atlas->m_MaterialData.size(), 1u);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Texture, bundle.m_Assets[0].m_Items[0]);

    // The bundle pass leaves the materials without a texture; this pass gives them one. The loop
    // asks it of each sheet, including sheets beyond the first, which the bundle's texture group
    // does not list.
    atlas->LoadTexturesFromAssetBundleManager("");
    for (const auto& sheet : atlas->m_MaterialData) {
        ASSERT_NE(sheet->m_Texture, nullptr);
        EXPECT_EQ(sheet->m_Material->mainTexture(), sheet->m_Texture);
    }
}
#endif

// Two files share the path "list". The kind of the group decides which is loaded: the PNG for
// Texture2D, the XML for TextAsset.
TEST(AssetGroups, ItemsLoadAsTheGroupsKind) {
    TestWorld w(RegisterAll);
    w.WriteDataFile("resources/list.xml", "<list/>");
    w.WriteDataFile("resources/list.png", Png(2, 2));
    w.LoadScene(R"({"objects": [{"name": "Registry", "components": [{"type": "CAssetBundleManager", "fields": {
        "m_Bundles": [{"m_Assets": [{"m_Items": [{"asset": "list"}, null], "m_Type": "Texture2D"},
                                    {"m_Type": "TextAsset", "m_Items": [{"asset": "list"}]}]}]}}]}]})");
    auto* registry = w.world().Find("Registry")->GetComponent<CAssetBundleManager>();
    const auto& groups = registry->m_Bundles.at(0).m_Assets;
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].m_Items.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<Texture2D>(groups[0].m_Items[0]), nullptr);
    // A null in the scene stays as an empty slot, so the items after it keep their index.
    EXPECT_EQ(groups[0].m_Items[1], nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TextAsset>(groups[1].m_Items.at(0)), nullptr);

    // In order: a kind that cannot be loaded, items without a kind, an unknown field and an asset
    // that is absent. Each must stop the whole scene load, not leave a half-filled group.
    for (const char* bad : {R"({"m_Type": "Model3D", "m_Items": [{"asset": "list"}]})",
                            R"({"m_Items": [{"asset": "list"}]})", R"({"m_Type": "TextAsset", "m_Colour": 1})",
                            R"({"m_Type": "TextAsset", "m_Items": [{"asset": "missing"}]})"}) {
        // A fresh world for each case, so nothing from one failed load reaches the next. The file
        // "list" exists in it, so only the last case fails over a missing asset.
        TestWorld other(RegisterAll);
        other.WriteDataFile("resources/list.xml", "<list/>");
        EXPECT_THROW(other.LoadScene(std::string(R"({"objects": [{"name": "R", "components": [{"type":
            "CAssetBundleManager", "fields": {"m_Bundles": [{"m_Assets": [)") +
                                     bad + "]}]}}]}]}"),
                     SceneLoadError)
            << bad;
    }
}

// Both objects start inactive, so Show has something to change. The null between them must be
// skipped, and reaching B shows that the loop went on past it.
TEST(PreBuildProcess, ShowAndHideSwitchTheListedObjects) {
    TestWorld w(RegisterAll);
    w.LoadScene(R"({"objects": [
        {"name": "A", "active": false}, {"name": "B", "active": false},
        {"name": "Build", "components": [{"type": "CPreBuildProcess", "fields": {
            "m_EnableOnPreBuild": [{"ref": "A"}, null, {"ref": "B"}]}}]}]})");
    auto* build = w.world().Find("Build")->GetComponent<CPreBuildProcess>();
    const auto& list = build->m_EnableOnPreBuild;
    build->Show();
    EXPECT_TRUE(list[0]->activeSelf());
    EXPECT_TRUE(list[2]->activeSelf());
    build->Hide();
    EXPECT_FALSE(list[0]->activeSelf());
    EXPECT_FALSE(list[2]->activeSelf());
}

} // namespace
