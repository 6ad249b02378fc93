// The designer scene of the score tables, run by the game binary: it loads without an error, fills the display with
// its ten rows, and its tab buttons switch the table shown.

#include "platform/render.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kScene = PEGFALL_DATA_DIR "/scenes/scores.json";

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// The brightness of the pixel at x, y from the top left of a screenshot.
int Brightness(const std::string& file, int x, int y) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    platform::Texture2D shot;
    EXPECT_TRUE(shot.LoadImage(bytes)) << file;
    const platform::Color32 c = shot.GetPixel32(x, shot.height() - 1 - y);
    return c.r + c.g + c.b;
}

} // namespace

TEST(ScoresScene, ShowsTenRowsAndItsTabsSwitchTheTable) {
    ScratchFolder scratch("scores_scene");
    // 270 x 480: a quarter of the design size. The weekly tab's middle is at (135, 65), the tabs' left ends at x 22
    // (best) and 107 (weekly).
    const std::string input = scratch.Write("input.json", R"({ "events": [ { "at": 1.0, "tap": [135, 65] } ] })");
    const std::string before = (scratch.path() / "before.png").string();
    const std::string after = (scratch.path() / "after.png").string();
    const RunResult r = RunPegfall(
        "--headless --log --dump --scene " + kScene + " --size 270x480 --frames 90 --input " + input + " --data-dir " +
        scratch.path().string() + " --screenshot-at 0.9:" + before + " --screenshot " + after);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountOf(r.out, "ScoreRow(Clone) : CLocalScorePrefab"), 10) << r.out;
    EXPECT_EQ(CountOf(r.err, "rror"), 0) << r.err;
    EXPECT_GT(Brightness(before, 22, 65), Brightness(before, 107, 65) + 60);
    EXPECT_GT(Brightness(after, 107, 65), Brightness(after, 22, 65) + 60);
}
