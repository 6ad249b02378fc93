// The demo scene, run by the game binary as a player would: its start-up chain loads the game atlas, its sprites,
// nine-slice panel and buttons draw as the reference pictures show, and scripted taps on its buttons change other
// sprites in the next frame drawn.

#include "platform/render.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kDemo = PEGFALL_DATA_DIR "/scenes/demo.json";

platform::Texture2D ReadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    platform::Texture2D texture;
    EXPECT_TRUE(texture.LoadImage(bytes)) << file;
    return texture;
}

/// The pixel at x, y from the top left of a 270 x 480 screenshot.
platform::Color32 At(const platform::Texture2D& shot, int x, int y) { return shot.GetPixel32(x, shot.height() - 1 - y); }

// Screen points of the 270 x 480 demo: the ball's centre, the middle light, the buttons.
constexpr int kBallX = 135, kBallY = 135;
constexpr int kLightX = 135, kLightY = 220;

TEST(DemoScene, DrawsLikeItsReference) {
    ScratchFolder scratch("demo");
    const std::string shot = (scratch.path() / "demo.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 30 --data-dir " +
                                   scratch.path().string() + " --screenshot " + shot);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MatchesReference(shot, "demo_start"));
    const platform::Texture2D frame = ReadPng(shot);
    const platform::Color32 ball = At(frame, kBallX, kBallY);
    EXPECT_GT(ball.r, ball.b + 40) << "the ball starts red";
}

TEST(DemoScene, ScriptedTapsOnButtonsChangeOtherSprites) {
    ScratchFolder scratch("demo-taps");
    const std::string input = scratch.Write("taps.json", R"({ "events": [
        { "at": 0.5, "tap": [60, 352] },
        { "at": 1.0, "tap": [210, 352] }
    ] })");
    const std::string before = (scratch.path() / "before.png").string();
    const std::string afterBlue = (scratch.path() / "blue.png").string();
    const std::string after = (scratch.path() / "after.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 90 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 0.4:" + before +
                                   " --screenshot-at 0.6:" + afterBlue + " --screenshot " + after);
    ASSERT_EQ(r.status, 0) << r.err;

    const platform::Texture2D first = ReadPng(before), second = ReadPng(afterBlue), last = ReadPng(after);
    EXPECT_GT(At(first, kBallX, kBallY).r, At(first, kBallX, kBallY).b + 40) << "red before the tap";
    EXPECT_GT(At(second, kBallX, kBallY).b, At(second, kBallX, kBallY).r + 40) << "blue after the blue button";
    const platform::Color32 unlit = At(second, kLightX, kLightY), lit = At(last, kLightX, kLightY);
    EXPECT_GT(lit.r + lit.g, unlit.r + unlit.g + 150) << "the lights button lit the stars";
    EXPECT_TRUE(MatchesReference(after, "demo_after_taps"));
}

} // namespace
