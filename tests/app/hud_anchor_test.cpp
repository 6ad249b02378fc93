// The HUD's pause and video buttons keep their corner insets on screens of other shapes than the 1080 x 1920 design:
// the shipped game is played to its first table at each size, and the picture of each button, measured at its inset
// from its bottom corner (in screen pixels scaled with the screen height, as the cameras fit the height), matches the
// one at the design size.

#include "platform/render.h"

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

/// The design's insets of the buttons' centres from their bottom corner, and the radius measured, in design pixels.
constexpr float kInsetX = 70;
constexpr float kInsetY = 80;
constexpr float kRadius = 40;

/// Taps of the playthrough script (tests/app/playthrough_input.json, made for 270 x 480: the first start's tutorial
/// paged through, then the title) up to the first table,
/// moved to a screen of `width` x `height` whose cameras show the design's 1920 units of height.
std::string InputFor(int width, int height) {
    struct Tap {
        float at;
        float x, y; // in the 270 x 480 script
    };
    const Tap taps[] = {{0.7f, 180, 315}, {1.1f, 90, 315},  {2.0f, 135, 210}, {3.5f, 210, 417},
                        {4.0f, 210, 395}, {5.0f, 135, 240}, {6.5f, 135, 290}};
    const float k = static_cast<float>(height) / 1920;
    std::string events;
    for (const Tap& t : taps) {
        const float worldX = t.x * 4 - 540;
        const float worldY = 960 - t.y * 4;
        char line[128];
        std::snprintf(line, sizeof line, R"({"at": %.1f, "tap": [%d, %d]},)", static_cast<double>(t.at),
                      static_cast<int>(width / 2 + worldX * k + 0.5f),
                      static_cast<int>(height / 2 - worldY * k + 0.5f));
        events += line;
        if (t.at == 4.0f) events += R"({"at": 4.3, "text": "10"},)";
    }
    events.pop_back();
    return std::string("{\"events\": [") + events + "]}";
}

struct Mean {
    float r = 0, g = 0, b = 0;
};

/// The mean colour of the disc of `radius` pixels about (x, y), pixels from the bottom left.
Mean DiscMean(const platform::Texture2D& picture, float x, float y, float radius) {
    Mean mean;
    int count = 0;
    for (int py = static_cast<int>(y - radius); py <= static_cast<int>(y + radius); ++py) {
        for (int px = static_cast<int>(x - radius); px <= static_cast<int>(x + radius); ++px) {
            const float dx = static_cast<float>(px) - x, dy = static_cast<float>(py) - y;
            if (dx * dx + dy * dy > radius * radius) continue;
            const platform::Color32 c = picture.GetPixel32(px, py);
            mean.r += c.r;
            mean.g += c.g;
            mean.b += c.b;
            ++count;
        }
    }
    mean.r /= static_cast<float>(count);
    mean.g /= static_cast<float>(count);
    mean.b /= static_cast<float>(count);
    return mean;
}

struct Buttons {
    Mean pause, video;
};

/// Plays to the first table at that size and measures both buttons at their corner insets.
Buttons PlayAndMeasure(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ScratchFolder scratch(std::string("hud-anchor-") + size);
    const std::string input = scratch.Write("input.json", InputFor(width, height));
    const std::string shot = (scratch.path() / "table.png").string();
    const RunResult r = RunPegfall(std::string("--headless --size ") + size + " --frames 600 --standins " +
                                   pegfall::testing::kNoConsentFormStandIns + " --data-dir " +
                                   (scratch.path() / "data").string() + " --input " + input + " --screenshot " + shot);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(shot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    platform::Texture2D picture;
    EXPECT_TRUE(picture.LoadImage(bytes)) << shot;
    EXPECT_EQ(picture.width(), width);
    const float k = static_cast<float>(height) / 1920;
    return {DiscMean(picture, kInsetX * k, kInsetY * k, kRadius * k),
            DiscMean(picture, static_cast<float>(width) - kInsetX * k, kInsetY * k, kRadius * k)};
}

void ExpectSame(const Mean& got, const Mean& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 8) << what;
    EXPECT_NEAR(got.g, want.g, 8) << what;
    EXPECT_NEAR(got.b, want.b, 8) << what;
}

} // namespace

TEST(HudAnchors, TheButtonsKeepTheirCornerInsetsOnWiderAndTallerScreens) {
    const Buttons design = PlayAndMeasure(1080, 1920);
    // What is measured at the design size is the blue buttons themselves.
    EXPECT_GT(design.pause.b, design.pause.r + 60);
    EXPECT_GT(design.video.b, design.video.r + 60);
    for (const auto& [width, height] : {std::pair{1440, 1920}, std::pair{1080, 2400}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const Buttons got = PlayAndMeasure(width, height);
        ExpectSame(got.pause, design.pause, size + " pause button, bottom left");
        ExpectSame(got.video, design.video, size + " video button, bottom right");
    }
}
