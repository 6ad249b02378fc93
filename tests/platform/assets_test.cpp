// The resource store's two roots: the data folder's own resources first, then the ones the build generates.

#include "platform/assets.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace platform;
namespace fs = std::filesystem;

/// Two resource roots of the test's own: "own" as a data folder's resources, "generated" as the build's.
struct TwoRoots {
    pegfall::testing::ScratchFolder scratch{"assets"};
    fs::path own = scratch.path() / "own";
    fs::path generated = scratch.path() / "generated";
    Assets assets{own, generated};
    void Write(const fs::path& root, const std::string& path, const std::string& text) {
        scratch.Write((root.filename() / path).string(), text);
    }
    std::string Text(const std::string& path) { return assets.Load<TextAsset>(path)->text; }
};

} // namespace

TEST(AssetRoots, TheOwnRootComesFirstThenTheGeneratedOne) {
    TwoRoots r;
    r.Write(r.own, "both.xml", "own");
    r.Write(r.generated, "both.xml", "generated");
    // A later extension under the own root still beats the first one under the generated root.
    r.Write(r.own, "later.txt", "own txt");
    r.Write(r.generated, "later.xml", "generated xml");
    r.Write(r.generated, "generated/atlases/game.xml", "<Settings/>");
    EXPECT_EQ(r.Text("both"), "own");
    EXPECT_EQ(r.Text("later"), "own txt");
    EXPECT_EQ(r.Text("generated/atlases/game"), "<Settings/>");
}

TEST(AssetRoots, WithoutAGeneratedRootOnlyTheOwnRootIsSearched) {
    TwoRoots r;
    r.Write(r.generated, "only_generated.xml", "generated");
    r.assets.setGeneratedRoot({});
    try {
        r.assets.Load<TextAsset>("only_generated");
        FAIL() << "found under a root that is not searched";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), "no resource \"only_generated\" (tried .xml, .txt, .json, .bytes, .csv)");
    }
    // Paths that leave their root are refused under either root.
    r.assets.setGeneratedRoot(r.generated);
    EXPECT_EQ(r.assets.TryLoad<TextAsset>("../generated/only_generated"), nullptr);
    EXPECT_NE(r.assets.TryLoad<TextAsset>("only_generated"), nullptr);
}

#ifdef PEGFALL_DATA_DIR
TEST(AssetRoots, TheBuildWritesItsResourcesUnderItsOwnFolderNotTheDataFolder) {
    const fs::path data = fs::path(PEGFALL_DATA_DIR) / "resources";
    for (const char* file : {"bundleinfo.xml", "generated/atlases/game.xml", "generated/fonts/dejavu_sans.xml",
                             "textures/fonts/dejavu_sans.png", "generated/audio/click1.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(GeneratedResourcesRoot() / file));
        EXPECT_FALSE(fs::exists(data / file));
    }
    // A store made with the default roots finds them from the shipped data folder's resources.
    Assets shipped(data);
    EXPECT_NE(shipped.TryLoad<TextAsset>("bundleinfo"), nullptr);
}
#endif
