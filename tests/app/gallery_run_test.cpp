// The demo gallery driven from outside as a player would: scripted taps on the 3D page's empty space and both of its
// cards, the hot-spot page's circle, polygon and graphic spots, its link and mail buttons, and the bank page's Stake
// and Collect; the dump shows exactly the lamps and markers those taps lit, the summary counts the links opened,
// and the last frame matches its reference.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

/// The lamps and markers under the hot-spot and bank pages in the dump: those whose own active flag is on, and in
/// `unlit` those whose flag is off.
std::set<std::string> LitMarkers(const std::string& dump, std::set<std::string>& unlit) {
    std::set<std::string> lit;
    std::istringstream lines(dump);
    std::size_t pageDepth = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t depth = line.find_first_not_of(' ');
        const std::size_t end = line.find(" : ");
        if (depth == std::string::npos) continue;
        std::string name = line.substr(depth, end == std::string::npos ? std::string::npos : end - depth);
        const bool inactive = name.ends_with(" (inactive)");
        if (inactive) name.resize(name.size() - std::string(" (inactive)").size());
        if (pageDepth != std::string::npos && depth <= pageDepth) pageDepth = std::string::npos;
        if (name == "HotSpotsPage" || name == "BankPage") {
            pageDepth = depth;
            continue;
        }
        if (pageDepth == std::string::npos || (!name.ends_with("Lamp") && !name.ends_with("Marker"))) continue;
        (inactive ? unlit : lit).insert(name);
    }
    return lit;
}

/// Whether the 3D page's lamp `lamp` shows its "On" child in the dump.
bool LampOn(const std::string& dump, const std::string& lamp) {
    std::istringstream lines(dump);
    std::size_t lampDepth = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t depth = line.find_first_not_of(' ');
        if (depth == std::string::npos) continue;
        const std::string name = line.substr(depth, line.find(" : ") - depth);
        if (lampDepth == std::string::npos) {
            if (name == lamp) lampDepth = depth;
            continue;
        }
        if (depth <= lampDepth) break;
        if (name == "On") return true;
        if (name == "On (inactive)") return false;
    }
    ADD_FAILURE() << "no lamp " << lamp << " with an On child in the dump";
    return false;
}

TEST(GalleryRun, TapsLightTheirMarkersOpenTwoLinksAndCollectThePot) {
    ScratchFolder scratch("gallery-run");
    const std::string shot = (scratch.path() / "bank.png").string();
    const RunResult r = RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/demo.json --size 270x480 "
                                   "--frames 420 --dump --data-dir " +
                                   scratch.path().string() +
                                   " --input " PEGFALL_SOURCE_DIR "/tests/app/gallery_input.json --screenshot " + shot);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> unlit;
    const std::set<std::string> lit = LitMarkers(r.out, unlit);
    EXPECT_EQ(lit, (std::set<std::string>{"CircleLamp", "DiamondLamp", "TargetLamp", "LinkMarker", "MailMarker",
                                          "StakeMarker", "CollectMarker"}))
        << r.out;
    EXPECT_EQ(unlit, (std::set<std::string>{"AddMarker"})) << "Add was never tapped";
    // The ball card was tapped last: its lamp is lit and the box card's went out.
    EXPECT_TRUE(LampOn(r.out, "BallLamp"));
    EXPECT_FALSE(LampOn(r.out, "BoxLamp"));
    EXPECT_NE(r.out.find("\nlinks opened: 2\n"), std::string::npos) << r.out;
    EXPECT_TRUE(MatchesReference(shot, "gallery_run_bank"));
}

} // namespace
