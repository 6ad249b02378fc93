// The demo scene, run by the game binary as a player would: its start-up chain loads the game atlas, its sprites,
// nine-slice panel and buttons draw as the reference pictures show, scripted taps on its buttons change other
// sprites in the next frame drawn, and its settings panel fades on over a switched-off click list and keeps the
// values of its widgets across a restart; its gallery of component pages opens from the star button, switches pages
// from its tabs and gives the screen back when it closes.

#include "platform/culture.h"
#include "platform/render.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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
platform::Color32 At(const platform::Texture2D& shot, int x, int y) {
    return shot.GetPixel32(x, shot.height() - 1 - y);
}

// Screen points of the 270 x 480 demo: the ball's centre, the middle light, the buttons.
constexpr int kBallX = 135, kBallY = 135;
constexpr int kLightX = 135, kLightY = 220;
constexpr int kTickX = 85, kTickY = 125;
constexpr int kKnobOnX = 192, kKnobOffX = 152, kKnobY = 125;
constexpr int kListX = 135, kListY = 288; // the middle of the third row before any scroll

int Brightness(platform::Color32 c) {
    return c.r + c.g + c.b;
}

// The gallery's pages in the order of their tabs. The tabs share the row from world x -420 to 420 (screen y 37 of
// the 270 x 480 demo), one per page.
constexpr std::string_view kGalleryPageNames[] = {
    "Triggers", "Modifiers", "Shapes", "Quads", "Placement", "Screen", "ScrollList", "Services",
    "Alignment", "Storage", "Pads", "Camera", "Effects", "Device", "Metaballs", "Bars",
    "Movers", "Grid", "SpriteAnim", "Clicks3D", "Social", "HotSpots", "Bank"};
constexpr int kGalleryPages = static_cast<int>(std::size(kGalleryPageNames));

/// The tab number (from 1) of the gallery page `name`.
int TabOf(std::string_view name) {
    const auto it = std::find(std::begin(kGalleryPageNames), std::end(kGalleryPageNames), name);
    EXPECT_NE(it, std::end(kGalleryPageNames)) << name;
    return static_cast<int>(it - std::begin(kGalleryPageNames)) + 1;
}

/// A tap, as scripted-input JSON, on the centre of gallery tab `tab` (1 to kGalleryPages) at game second `at`. More
/// than nine tabs stand in two rows, the first row holding the larger half.
std::string TabTap(double at, int tab) {
    const int rows = kGalleryPages <= 9 ? 1 : 2;
    const int perRow = (kGalleryPages + rows - 1) / rows;
    const int row = (tab - 1) / perRow, column = (tab - 1) % perRow;
    const double worldX = -420 + column * 840.0 / (perRow - 1);
    const int x = static_cast<int>(std::lround(135 + worldX / 4));
    const int y = rows == 1 ? 37 : (row == 0 ? 29 : 52);
    return std::string(R"({ "at": )") + platform::FormatFloat(static_cast<float>(at)) + R"(, "tap": [)" +
           std::to_string(x) + ", " + std::to_string(y) + "] }";
}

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

TEST(DemoScene, TheSettingsPanelLocksTheScreenBelowAndKeepsItsValuesAcrossARestart) {
    ScratchFolder scratch("demo-settings");
    const std::string data = (scratch.path() / "data").string();
    // Open the panel; a tap where the blue button lies beneath it is refused while it is open; uncheck the box,
    // switch the toggle on, drag the list up, drag the slider, type 420 into the numbers box (kept to 99); close
    // the panel; the blue button works again a quarter of a second after the panel has gone.
    const std::string first = scratch.Write("first.json", R"({ "events": [
        { "at": 0.5, "tap": [230, 35] },
        { "at": 0.9, "tap": [60, 362] },
        { "at": 1.0, "tap": [85, 125] },
        { "at": 1.2, "tap": [172, 125] },
        { "at": 1.3, "drag": { "from": [135, 340], "to": [135, 240], "seconds": 0.4 } },
        { "at": 1.8, "drag": { "from": [135, 160], "to": [165, 160], "seconds": 0.2 } },
        { "at": 2.1, "tap": [135, 200] },
        { "at": 2.3, "text": "420" },
        { "at": 2.8, "tap": [135, 410] },
        { "at": 3.6, "tap": [60, 362] }
    ] })");
    const std::string opened = (scratch.path() / "opened.png").string();
    const std::string fresh = (scratch.path() / "fresh.png").string();
    const std::string set = (scratch.path() / "set.png").string();
    const std::string closed = (scratch.path() / "closed.png").string();
    const std::string reopened = (scratch.path() / "screen.png").string();
    RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 260 --data-dir " + data +
                             " --input " + first + " --screenshot-at 0.95:" + fresh + " --screenshot-at 2.6:" + set +
                             " --screenshot-at 3.4:" + reopened + " --screenshot " + closed);
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::Texture2D before = ReadPng(fresh), after = ReadPng(set), screen = ReadPng(reopened),
                              end = ReadPng(closed);
    EXPECT_GT(At(before, kTickX, kTickY).g, At(before, kTickX, kTickY).r + 50) << "checked by the designer";
    EXPECT_GT(Brightness(At(before, kKnobOffX, kKnobY)), Brightness(At(before, kKnobOnX, kKnobY)) + 150)
        << "the knob starts off";
    EXPECT_GT(Brightness(At(after, kTickX, kTickY)), 600) << "unchecked: the box is blank";
    EXPECT_GT(Brightness(At(after, kKnobOnX, kKnobY)), Brightness(At(after, kKnobOffX, kKnobY)) + 150)
        << "the knob went on";
    const platform::Color32 rowBefore = At(before, kListX, kListY), rowAfter = At(after, kListX, kListY);
    EXPECT_GT(std::abs(rowBefore.r - rowAfter.r) + std::abs(rowBefore.g - rowAfter.g) +
                  std::abs(rowBefore.b - rowAfter.b),
              60)
        << "the drag scrolled the list";
    EXPECT_TRUE(MatchesReference(set, "demo_settings"));
    EXPECT_GT(At(screen, kBallX, kBallY).r, At(screen, kBallX, kBallY).b + 40)
        << "the tap while the panel was open was refused";
    EXPECT_GT(At(end, kBallX, kBallY).b, At(end, kBallX, kBallY).r + 40) << "the screen took taps again";

    // A second start on the same data: the panel opens with the player's values, not the designer's.
    const std::string second = scratch.Write("second.json", R"({ "events": [ { "at": 0.5, "tap": [230, 35] } ] })");
    r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 90 --data-dir " + data + " --input " +
                   second + " --screenshot " + opened);
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::Texture2D again = ReadPng(opened);
    EXPECT_GT(Brightness(At(again, kTickX, kTickY)), 600) << "still unchecked";
    EXPECT_GT(Brightness(At(again, kKnobOnX, kKnobY)), Brightness(At(again, kKnobOffX, kKnobY)) + 150) << "still on";
    EXPECT_TRUE(MatchesReference(opened, "demo_settings_restarted"));
    // The widgets' part of the panel (the check box, the toggle, the slider with its value, the numbers box) looks
    // as it did when the first run left it.
    int differing = 0;
    for (int y = 95; y < 215; ++y)
        for (int x = 20; x < 250; ++x) {
            const platform::Color32 a = At(after, x, y), b = At(again, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++differing;
        }
    EXPECT_LT(differing, 20);
}

TEST(DemoScene, TheGalleryShowsOnePageAtATimeAndItsComponentsAtWork) {
    ScratchFolder scratch("demo-gallery");
    // Open the gallery (page 1, the message triggers); tap the toggle and the third value; switch to page 2 (the
    // modifiers), invert the lamps and tap inside the hover box; close the gallery and tap the blue button.
    const std::string input = scratch.Write("gallery.json", R"({ "events": [
        { "at": 0.5, "tap": [40, 35] },
        { "at": 1.6, "tap": [85, 275] },
        { "at": 1.8, "tap": [120, 347] },
        )" + TabTap(2.3, 2) + R"(,
        { "at": 2.6, "tap": [122, 197] },
        { "at": 3.0, "tap": [85, 385] },
        { "at": 3.5, "tap": [135, 447] },
        { "at": 4.0, "tap": [60, 352] }
    ] })");
    const std::string early = (scratch.path() / "early.png").string();
    const std::string triggers = (scratch.path() / "triggers.png").string();
    const std::string modifiers = (scratch.path() / "modifiers.png").string();
    const std::string closed = (scratch.path() / "closed.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 270 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 1.0:" + early +
                                   " --screenshot-at 2.1:" + triggers + " --screenshot-at 3.3:" + modifiers +
                                   " --screenshot " + closed);
    ASSERT_EQ(r.status, 0) << r.err;

    const platform::Texture2D before = ReadPng(early), first = ReadPng(triggers), second = ReadPng(modifiers),
                              end = ReadPng(closed);
    // The delayed star (screen 135, 137) lights a second after the page opened.
    const platform::Color32 unlit = At(before, 135, 137), lit = At(first, 135, 137);
    EXPECT_GT(lit.r + lit.g, unlit.r + unlit.g + 150) << "the delayed send lit the star";
    const platform::Color32 ball = At(first, 190, 347);
    EXPECT_GT(ball.r, ball.b + 60) << "the third value showed the gold ball";
    EXPECT_TRUE(MatchesReference(triggers, "demo_gallery_triggers"));

    // Page 2 replaced page 1; the inverted toggle hid the round lamp (180, 197) and showed the square one (217, 197).
    EXPECT_LT(Brightness(At(second, 180, 197)) + 150, Brightness(At(second, 217, 197)));
    EXPECT_TRUE(MatchesReference(modifiers, "demo_gallery_modifiers"));

    EXPECT_GT(At(end, kBallX, kBallY).b, At(end, kBallX, kBallY).r + 40) << "the screen took taps again";
}

TEST(DemoScene, TheGalleryPagesFromShapesToStorageShowTheirComponents) {
    ScratchFolder scratch("demo-gallery-pages");
    // Open the gallery, then show pages 3 to 10 in turn; each is pictured a second after its tab was tapped.
    std::string events = R"({ "events": [ { "at": 0.5, "tap": [40, 35] })";
    for (int tab = 3; tab <= 10; ++tab)
        events += std::string(", ") + TabTap(1.0 + 1.5 * (tab - 3), tab);
    const std::string input = scratch.Write("pages.json", events + " ] }");
    const char* names[] = {"demo_gallery_shapes",    "demo_gallery_quads",       "demo_gallery_placement",
                           "demo_gallery_screen",    "demo_gallery_scroll_list", "demo_gallery_services",
                           "demo_gallery_alignment", "demo_gallery_storage"};
    std::string flags = "--headless --scene " + kDemo + " --size 270x480 --frames 780 --data-dir " +
                        scratch.path().string() + " --input " + input;
    for (int i = 0; i < 8; ++i)
        flags += " --screenshot-at " + std::to_string(2.0 + 1.5 * i) + ":" +
                 (scratch.path() / (std::string(names[i]) + ".png")).string();
    const RunResult r = RunPegfall(flags);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : names)
        EXPECT_TRUE(MatchesReference((scratch.path() / (std::string(name) + ".png")).string(), name)) << name;
}

TEST(DemoScene, TheGalleryPagesOfPadsCameraAndEffectsShowTheirComponents) {
    ScratchFolder scratch("demo-gallery-periphery");
    // Open the gallery and the pads page; hold a finger on each half, then drag both (the right pad's y is locked);
    // show the camera page and tap Shake and Burst; show the effects page.
    std::string events = R"({ "events": [ { "at": 0.5, "tap": [40, 35] }, )" + TabTap(1.0, 11) + R"(,
        { "at": 1.5, "touch": { "id": 0, "down": [60, 300] } },
        { "at": 1.5, "touch": { "id": 1, "down": [200, 300] } },
        { "at": 1.75, "touch": { "id": 0, "move": [20, 220] } },
        { "at": 1.75, "touch": { "id": 1, "move": [250, 200] } },
        { "at": 2.0, "touch": { "id": 0, "up": [20, 220] } },
        { "at": 2.0, "touch": { "id": 1, "up": [250, 200] } }, )" +
                         TabTap(2.3, 12) + R"(,
        { "at": 3.0, "tap": [72, 282] },
        { "at": 3.05, "tap": [197, 282] }, )" +
                         TabTap(3.6, 13) + " ] }";
    const std::string input = scratch.Write("periphery.json", events);
    const std::string pads = (scratch.path() / "pads.png").string();
    const std::string camera = (scratch.path() / "camera.png").string();
    const std::string effects = (scratch.path() / "effects.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 300 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 1.9:" + pads +
                                   " --screenshot-at 3.2:" + camera + " --screenshot " + effects);
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::Texture2D padShot = ReadPng(pads), effectsShot = ReadPng(effects);
    // The green marker followed the left finger up and left from (67, 240); the silver one went right only.
    const platform::Color32 green = At(padShot, 27, 160), start = At(padShot, 67, 240);
    EXPECT_GT(green.g, green.r + 25) << "the left marker moved";
    EXPECT_LT(Brightness(start), 250) << "and left its start";
    EXPECT_GT(Brightness(At(padShot, 252, 240)), 450) << "the right marker moved sideways";
    EXPECT_GT(Brightness(At(padShot, 20, 220)), 600) << "the left knob shows under the finger";
    // The blur window shows the red ball its camera draws into the render target.
    const platform::Color32 ball = At(effectsShot, 165, 185);
    EXPECT_GT(ball.r, ball.b + 50) << "the render target reached the screen";
    EXPECT_TRUE(MatchesReference(pads, "demo_gallery_pads"));
    EXPECT_TRUE(MatchesReference(camera, "demo_gallery_camera"));
    EXPECT_TRUE(MatchesReference(effects, "demo_gallery_effects"));
}

TEST(DemoScene, TheDevicePageVibratesShowsItsOverlayAndQuitsOnEscape) {
    ScratchFolder scratch("demo-gallery-device");
    // Open the gallery and the device page; press Vibrate, Pattern, Cancel and New GUID; show the metaball page,
    // back to the device page, and press Escape.
    std::string events = R"({ "at": 0.5, "tap": [40, 35] }, )" + TabTap(1.0, 14);
    const int buttons[][2] = {{50, 145}, {135, 145}, {220, 145}, {135, 215}};
    for (int i = 0; i < 4; ++i)
        events += R"(, { "at": )" + std::to_string(1.5 + 0.5 * i) + R"(, "tap": [)" + std::to_string(buttons[i][0]) +
                  ", " + std::to_string(buttons[i][1]) + "] }";
    events += ", " + TabTap(4.0, 15) + ", " + TabTap(6.0, 14);
    events += R"(, { "at": 6.5, "key": "Escape" })";
    const std::string input = scratch.Write("device.json", R"({ "events": [ )" + events + " ] }");
    const std::string device = (scratch.path() / "device.png").string();
    const std::string metaballs = (scratch.path() / "metaballs.png").string();
    // Without --frames the run ends when the game quits.
    const RunResult r =
        RunPegfall("--headless --log --scene " + kDemo + " --size 270x480 --data-dir " + scratch.path().string() +
                   " --input " + input + " --screenshot-at 1.4:" + device + " --screenshot-at 5.5:" + metaballs);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string calls[] = {"[ CVibrate: vibrate 200 ms ]",
                                 "[ CVibrate: vibrate pattern \"Heartbeat\" (0,120,80,200), repeat -1 ]",
                                 "[ CVibrate: cancel ]"};
    std::size_t at = 0;
    for (const std::string& call : calls) {
        at = r.err.find(call, at);
        EXPECT_NE(at, std::string::npos) << call << " in order, in\n" << r.err;
    }
    EXPECT_NE(r.err.find("no probe address"), std::string::npos) << "the page's probe has no address";
    EXPECT_NE(r.out.find("frames: 390\n"), std::string::npos) << "Escape quit at 6.5 s\n" << r.out;
    EXPECT_TRUE(MatchesReference(device, "demo_gallery_device"));
    EXPECT_TRUE(MatchesReference(metaballs, "demo_gallery_metaballs"));
}

TEST(DemoScene, TheClicks3DPageLightsOnlyTheLampOfTheCardTapped) {
    ScratchFolder scratch("demo-gallery-clicks3d");
    // Open the gallery and the 3D clicks page; tap empty space in the view (above the cards), then the box card on
    // the left, then the ball card on the right.
    const std::string input =
        scratch.Write("clicks3d.json", R"({ "events": [ { "at": 0.5, "tap": [40, 35] }, )" +
                                           TabTap(1.0, TabOf("Clicks3D")) + R"(,
        { "at": 1.6, "tap": [135, 190] },
        { "at": 2.0, "tap": [100, 265] },
        { "at": 2.4, "tap": [196, 276] }
    ] })");
    const std::string empty = (scratch.path() / "empty.png").string();
    const std::string box = (scratch.path() / "box.png").string();
    const std::string ball = (scratch.path() / "ball.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 170 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 1.8:" + empty +
                                   " --screenshot-at 2.2:" + box + " --screenshot " + ball);
    ASSERT_EQ(r.status, 0) << r.err;
    // The lamps stand under the view, the box's on the left and the ball's on the right.
    constexpr int kBoxLampX = 72, kBallLampX = 197, kLampY = 402, kLitBrightness = 450;
    struct Shot {
        const char* file;
        bool boxLit, ballLit;
    } shots[] = {{"empty", false, false}, {"box", true, false}, {"ball", false, true}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        const platform::Texture2D shot = ReadPng((scratch.path() / (std::string(s.file) + ".png")).string());
        EXPECT_EQ(Brightness(At(shot, kBoxLampX, kLampY)) > kLitBrightness, s.boxLit);
        EXPECT_EQ(Brightness(At(shot, kBallLampX, kLampY)) > kLitBrightness, s.ballLit);
    }
    EXPECT_TRUE(MatchesReference(box, "demo_gallery_clicks3d"));
}

TEST(DemoScene, TheGalleryPagesOfBarsMoversGridAndSpriteAnimationShowTheirComponents) {
    ScratchFolder scratch("demo-gallery-motion");
    // Open the gallery and show the bars page; the movers page, where Replay sends the glider back to its start;
    // the grid page, where Add one puts an eleventh item in the third row; the sprite animation page.
    const std::string events = R"({ "events": [ { "at": 0.5, "tap": [40, 35] }, )" + TabTap(1.0, TabOf("Bars")) +
                               ", " + TabTap(2.5, TabOf("Movers")) + R"(, { "at": 3.6, "tap": [210, 182] }, )" +
                               TabTap(4.5, TabOf("Grid")) + R"(, { "at": 5.3, "tap": [175, 260] }, )" +
                               TabTap(6.0, TabOf("SpriteAnim")) + " ] }";
    const std::string input = scratch.Write("motion.json", events);
    const std::string bars = (scratch.path() / "bars.png").string();
    const std::string movers = (scratch.path() / "movers.png").string();
    const std::string grid = (scratch.path() / "grid.png").string();
    const std::string anim = (scratch.path() / "sprite_anim.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 440 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 2.2:" + bars +
                                   " --screenshot-at 3.7:" + movers + " --screenshot-at 5.5:" + grid +
                                   " --screenshot " + anim);
    ASSERT_EQ(r.status, 0) << r.err;
    const platform::Texture2D moversShot = ReadPng(movers), gridShot = ReadPng(grid);
    const platform::Color32 glider = At(moversShot, 61, 182);
    EXPECT_GT(glider.g, glider.r + 25) << "Replay put the green ball back at its start";
    EXPECT_GT(Brightness(At(gridShot, 152, 210)), 350) << "the eleventh item stands in the third row";
    EXPECT_LT(Brightness(At(gridShot, 187, 210)), 250) << "and no twelfth";
    EXPECT_TRUE(MatchesReference(bars, "demo_gallery_bars"));
    EXPECT_TRUE(MatchesReference(movers, "demo_gallery_movers"));
    EXPECT_TRUE(MatchesReference(grid, "demo_gallery_grid"));
    EXPECT_TRUE(MatchesReference(anim, "demo_gallery_sprite_anim"));
}

TEST(DemoScene, TheSocialPageShowsItsProfileAndChatAndQueuesANotification) {
    ScratchFolder scratch("demo-gallery-social");
    // Open the gallery and the social page (its chat shows three messages), then press Queue: the banner says what
    // was queued.
    const std::string events =
        R"({ "at": 0.5, "tap": [40, 35] }, )" + TabTap(1.0, TabOf("Social")) + R"(, { "at": 2.0, "tap": [135, 212] })";
    const std::string input = scratch.Write("social.json", R"({ "events": [ )" + events + " ] }");
    const std::string page = (scratch.path() / "social.png").string();
    const std::string queued = (scratch.path() / "queued.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 150 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 1.8:" + page +
                                   " --screenshot " + queued);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MatchesReference(page, "demo_gallery_social"));
    EXPECT_TRUE(MatchesReference(queued, "demo_gallery_social_queued"));
}

TEST(DemoScene, TheGalleryPagesOfHotSpotsAndTheBankShowTheirComponents) {
    ScratchFolder scratch("demo-gallery-links");
    // Open the gallery and the hot-spot page, then the bank page; each is pictured a second after its tab was tapped.
    const std::string input =
        scratch.Write("links.json", R"({ "events": [ { "at": 0.5, "tap": [40, 35] }, )" +
                                        TabTap(1.0, TabOf("HotSpots")) + ", " + TabTap(2.5, TabOf("Bank")) + " ] }");
    const std::string hotSpots = (scratch.path() / "hot_spots.png").string();
    const std::string bank = (scratch.path() / "bank.png").string();
    const RunResult r = RunPegfall("--headless --scene " + kDemo + " --size 270x480 --frames 210 --data-dir " +
                                   scratch.path().string() + " --input " + input + " --screenshot-at 2.0:" + hotSpots +
                                   " --screenshot " + bank);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MatchesReference(hotSpots, "demo_gallery_hot_spots"));
    EXPECT_TRUE(MatchesReference(bank, "demo_gallery_bank"));
}

} // namespace
