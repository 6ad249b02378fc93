// The slider and the edit box: stored values against designer values (also across a restart), slider values from
// touches on the bar along both axes with the disc's place, the range the value keeps to (touches at and past the
// bar's ends, stored values outside it), the value table, the value label, the double-click window a keyed slider
// sets, and the edit box's load, typing through the on-screen keyboard, the numbers-only clamp of typed and stored
// numbers, empty and cancelled entries.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "interaction/register.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/slider.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "platform/time.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"
#include "tests/presentation/font_fixture.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CFontManager;
using marlint::UI::CSprite;
using marlint::UI::Widgets::CEditBox;
using marlint::UI::Widgets::CSlider;
using ostrik::CAtlasManager;
using pegfall::testing::Call;
using platform::testing::TestWorld;
using Calls = std::vector<std::string>;

namespace {

/// Records what the widgets' lists call, as "Method" or "Method(text)".
class Probe : public Behaviour {
public:
    Calls calls;

    void Changed(Arg) { calls.push_back("Changed"); }
    void Edited(Arg) { calls.push_back("Edited"); }
    void Finished(const std::string& text) { calls.push_back("Finished(" + text + ")"); }
    void Empty(Arg) { calls.push_back("Empty"); }
};

void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    reg.type<Probe>("Test.Probe")
        .method<&Probe::Changed>("Changed")
        .method<&Probe::Edited>("Edited")
        .method<&Probe::Finished>("Finished")
        .method<&Probe::Empty>("Empty");
}

std::optional<std::string> Stored(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return PlayerPrefs::GetString(key);
}

int Errors(TestWorld& w) {
    return static_cast<int>(std::count_if(w.log().captured.begin(), w.log().captured.end(),
                                          [](const LogEntry& e) { return e.level == LogLevel::Error; }));
}

/// The scene every test stands on: the shell with a 2D camera of one world unit per screen pixel (world origin at
/// the screen's centre), the touch controller, an atlas holding the slider's images, and a probe.
class Stage {
public:
    TestWorld& w;
    Game* shell = nullptr;
    CGame_Controller* controller = nullptr;
    Camera* camera = nullptr;
    Probe* probe = nullptr;

    explicit Stage(TestWorld& world) : w(world) {
        w.engine().SetScreenSize(1080, 1920);
        const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
        shell = pixel.shell;
        camera = pixel.camera;
        controller = pixel.controller;

        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,16" trimsize="64,16" trim="0,0,0,0" rotated="0" position="0,0" )"
            R"(file="slider_track.png" sheet="0" area="1" uv="0,0,1,0.5"/>)"
            R"(<Image id="1" size="16,16" trimsize="16,16" trim="0,0,0,0" rotated="0" position="0,16" )"
            R"(file="slider_knob.png" sheet="0" area="1" uv="0,0.5,0.25,1"/></Sheet></Sheets></Settings>)");

        probe = w.Create("Probe")->AddComponent<Probe>();
    }

    /// A slider `name` whose bar (a child at the slider's place) is `barSize` atlas pixels and stands at the world
    /// point `bar`, with a disc on the bar; a click receiver of the shell that reports value changes to the probe.
    /// `configure` sets further fields before the slider is enabled.
    template <class Configure>
    CSlider* MakeSlider(const std::string& name, Vector2 bar, Vector2 barSize, Configure configure) {
        GameObject* root = w.Create(name);
        root->SetActive(false);
        root->transform().setPosition(Vector3(bar.x, bar.y, 0));
        CSprite* barSprite = Sprite(name + "Bar", "slider_track.png", barSize, root);
        CSprite* disc = Sprite(name + "Disc", "slider_knob.png", Vector2(40, 40), &barSprite->gameObject());
        auto* slider = root->AddComponent<CSlider>();
        slider->m_SliderBar = Ref<CSprite>(barSprite);
        slider->m_SliderDisc = Ref<CSprite>(disc);
        slider->m_OnValueChangeMessages = {Call(probe, "Changed")};
        configure(*slider);
        shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(root));
        root->SetActive(true);
        return slider;
    }

    /// An edit box `name` whose lists report to the probe: "Edited", "Finished(text)" and "Empty".
    template <class Configure> CEditBox* MakeEditBox(const std::string& name, Configure configure) {
        GameObject* go = w.Create(name);
        go->SetActive(false);
        auto* box = go->AddComponent<CEditBox>();
        box->m_OnEditMessages = {Call(probe, "Edited")};
        box->m_OnFinishMessages = {Call(probe, "Finished")};
        box->m_OnEmptyFinishStringMessages = {Call(probe, "Empty")};
        configure(*box);
        go->SetActive(true);
        return box;
    }

    Vector2 Screen(Vector2 world) const {
        const Vector3 p = camera->WorldToScreenPoint(Vector3(world.x, world.y, 0));
        return Vector2(p.x, p.y);
    }

    /// A finger goes down on the world point, stays a frame, and lifts; the frames after the release run too.
    void Touch(Vector2 world) {
        w.PressTouch(0, Screen(world));
        w.RunFrames(2);
        w.ReleaseTouch(0, Screen(world));
        w.RunFrames(2);
    }

    /// A font manager holding the font "Digits_10_R" (digits, signs, a space and a few letters), and a label of it.
    CBaseBitmapFont* MakeLabel(const std::string& name) {
        if (!CFontManager::Instance.get()) {
            std::vector<font_testing::LetterSpec> letters;
            const std::string characters = "0123456789,.-+ Aabc";
            for (std::size_t i = 0; i < characters.size(); ++i)
                letters.push_back({std::string(1, characters[i]), std::to_string(6 * i) + ",0,6,10"});
            auto* fonts = w.Create("Fonts")->AddComponent<CFontManager>();
            CFontManager::Instance = Ref<CFontManager>(fonts);
            fonts->m_ScanViaInspector = true;
            fonts->m_InitialFontList = {font_testing::LibraryRecord(
                font_testing::Library({font_testing::FontElement("Digits", "10", "R", letters)}))};
            fonts->LoadFontData();
        }
        auto* label = w.Create(name)->AddComponent<CBaseBitmapFont>();
        label->m_Settings.m_FontName = "Digits_10_R";
        return label;
    }

    /// Types `text` into the open keyboard through the input script (or cancels it), a little after now.
    void Keyboard(const std::string& text, bool cancel = false) {
        const double at = w.world().time().time + 0.05;
        const std::string event = cancel ? R"("cancelKeyboard": true)" : R"("text": ")" + text + "\"";
        w.ScriptInput(R"({"events": [{"at": )" + std::to_string(at) + ", " + event + "}]}");
        w.RunSeconds(0.15);
    }

private:
    CSprite* Sprite(const std::string& name, const std::string& file, Vector2 size, GameObject* parent) {
        GameObject* go = w.Create(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* sprite = go->AddComponent<CSprite>();
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
        sprite->m_UseLocalPosition = true;
        sprite->m_Misc.m_Filename = file;
        sprite->m_Misc.m_SetAsActualSize = true;
        sprite->m_Misc.m_AddToSize = size;
        return sprite;
    }
};

// Frames are 1/60 s and fixed steps 0.02 s: enough frames for the sprites to build and the five load steps to run.
constexpr int kFramesToLoad = 12;

void ExpectAt(Vector2 expected, const Vector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
}

Vector3 DiscOf(const CSlider& slider) {
    return slider.m_SliderDisc->transform().localPosition();
}

/// The set-up of a slider left at its defaults (horizontal, 0 to 100, whole numbers) but for its designer value.
auto Horizontal(float initial = 20) {
    return [initial](CSlider& s) { s.m_ActualValue = initial; };
}

} // namespace

// --- loading and storing ------------------------------------------------------------------------------------------

TEST(SliderLoad, StoredValueWinsAndSetsTheDoubleClickWindow) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::string key;
        float max;
        float value;
        std::optional<std::string> storedAfter;
        float window;
    };
    const float step = 0.02f; // the test world's fixed step
    const Case cases[] = {
        {"nothing stored: the designer value is stored", std::nullopt, "dropRate", 100, 20, "20", 1.25f - 0.22f},
        {"stored wins", "50", "dropRate", 100, 50, "50", 0.7f},
        {"above the range: clamped and stored clamped", "250", "dropRate", 100, 100, "100", 0.15f},
        {"below the range", "-5", "dropRate", 100, 0, "0", 1.25f},
        {"the load keeps fractions", "7.25", "dropRate", 100, 7.25f, "7.25", 1.25f - 0.011f * 7.25f},
        // 1.25 - 0.011 * 200 would be -0.95 s: the window stops at one fixed step.
        {"a large value floors the window", "200", "dropRate", 300, 200, "200", step},
        {"no key: nothing stored, the window untouched", std::nullopt, "", 100, 20, std::nullopt, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        if (c.stored) PlayerPrefs::SetString("dropRate", *c.stored);
        CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [&](CSlider& s) {
            s.m_PlayerPrefVar = c.key;
            s.m_ActualValue = 20;
            s.m_MinMaxValues = Vector2(0, c.max);
        });
        w.RunFrames(kFramesToLoad);
        EXPECT_EQ(0, slider->m_InitialiseCounter);
        EXPECT_FLOAT_EQ(c.value, slider->m_ActualValue);
        EXPECT_EQ(c.storedAfter, Stored("dropRate"));
        EXPECT_NEAR(c.window, stage.shell->m_ClickSettings.m_DoubleClickTimer, 1e-5f);
        // The disc stands where the value lies on the 200-unit bar, z -2.
        ExpectAt(Vector2(200 * c.value / c.max - 100, 0), DiscOf(*slider));
        EXPECT_FLOAT_EQ(-2, DiscOf(*slider).z);
        // Reported once, unless it is the 0 last reported: the repeated load steps find the same value.
        EXPECT_EQ(c.value != 0 ? Calls{"Changed"} : Calls{}, stage.probe->calls);
        EXPECT_EQ(0, Errors(w));
    }
}

TEST(SliderLoad, ReadsAgainOnTheFirstFiveStepsOfEveryEnable) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    PlayerPrefs::SetString("dropRate", "10");
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40),
                                       [](CSlider& s) { s.m_PlayerPrefVar = "dropRate"; });
    // Nothing loads before the bar has built its mesh.
    EXPECT_EQ(CSlider::kLoadSteps, slider->m_InitialiseCounter);
    w.RunFrames(kFramesToLoad);
    EXPECT_FLOAT_EQ(10, slider->m_ActualValue);

    // The five steps are spent: a later change of the store is not read ...
    PlayerPrefs::SetString("dropRate", "30");
    w.RunFrames(kFramesToLoad);
    EXPECT_FLOAT_EQ(10, slider->m_ActualValue);
    // ... until the slider is enabled again.
    slider->gameObject().SetActive(false);
    slider->gameObject().SetActive(true);
    EXPECT_EQ(CSlider::kLoadSteps, slider->m_InitialiseCounter);
    w.RunFrames(kFramesToLoad);
    EXPECT_FLOAT_EQ(30, slider->m_ActualValue);

    // ForceLoad runs one step at once.
    PlayerPrefs::SetString("dropRate", "40");
    slider->ForceLoad();
    EXPECT_FLOAT_EQ(40, slider->m_ActualValue);
    EXPECT_EQ(-1, slider->m_InitialiseCounter);
}

TEST(SliderLoad, StoredTextThatIsNoNumberFailsEachOfTheFiveSteps) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    PlayerPrefs::SetString("dropRate", "fast");
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
        s.m_PlayerPrefVar = "dropRate";
        s.m_ActualValue = 20;
    });
    w.RunFrames(3 * kFramesToLoad);
    EXPECT_EQ(0, slider->m_InitialiseCounter);
    EXPECT_EQ(CSlider::kLoadSteps, Errors(w)) << "one failed step per attempt, then no more";
    EXPECT_FLOAT_EQ(20, slider->m_ActualValue);
    EXPECT_EQ("fast", Stored("dropRate"));
    EXPECT_FLOAT_EQ(0.2f, stage.shell->m_ClickSettings.m_DoubleClickTimer);
}

TEST(SliderDoubleClick, FlooredWindowStillLetsTheShellClearItsClickRecords) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    PlayerPrefs::SetString("zoom", "150");
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
        s.m_PlayerPrefVar = "zoom";
        s.m_MinMaxValues = Vector2(0, 200);
    });
    w.RunFrames(kFramesToLoad);
    Game::CClickSetings& click = stage.shell->m_ClickSettings;
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), click.m_DoubleClickTimer);

    // A touch away from the slider, during which a sprite records itself as clicked and an object is dragged.
    GameObject* dragged = w.Create("Dragged");
    w.PressTouch(0, stage.Screen(Vector2(-400, -600)));
    w.RunFrames(2);
    click.m_OnClickedSprite = slider->m_SliderBar;
    click.m_ObjectBeingDragged = Ref<GameObject>(dragged);
    w.RunFrames(1);
    EXPECT_GT(click.m_InternalDoubleClickTimer, 0) << "the window rearms while the finger is down";
    w.ReleaseTouch(0, stage.Screen(Vector2(-400, -600)));
    w.RunFrames(4);
    EXPECT_FALSE(click.m_OnClickedSprite);
    EXPECT_FALSE(click.m_ObjectBeingDragged);
}

// --- dragging -----------------------------------------------------------------------------------------------------

TEST(SliderDrag, HorizontalValueFollowsTheTouchOnTheBar) {
    struct Case {
        const char* what;
        Vector2 touch; // world point
        bool whole;
        bool snap;
        Vector2 padding;
        float value;
        float discX;
    };
    // The bar is 200 wide at world (0, 300): c = (x + 100) / 200 and the value 100 c. (Touches land on whole
    // pixels; whole-number cases keep away from whole results, which the float conversions may miss by a hair.)
    const Case cases[] = {
        {"three quarters", {50, 300}, false, true, {0, 0}, 75, 50},
        {"whole numbers truncate", {51, 300}, true, true, {0, 0}, 75, 50},
        {"whole numbers truncate, lower", {33, 310}, true, true, {0, 0}, 66, 32},
        {"fractions kept", {33, 310}, false, true, {0, 0}, 66.5f, 33},
        {"near the left end", {-99, 290}, true, true, {0, 0}, 0, -100},
        {"outside the bar: unchanged", {150, 300}, true, true, {0, 0}, 20, -60},
        {"above the bar: unchanged", {50, 330}, true, true, {0, 0}, 20, -60},
        {"the padding takes the touch; whole numbers clamp to the maximum", {120, 300}, true, true, {30, 0}, 100, 100},
        {"without whole numbers the drag is clamped too", {120, 300}, false, true, {30, 0}, 100, 100},
        {"without snap the disc stays on the bar", {120, 300}, false, false, {30, 0}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [&](CSlider& s) {
            s.m_PlayerPrefVar = "dropRate";
            s.m_ActualValue = 20;
            s.m_WholeNumbers = c.whole;
            s.m_Snap = c.snap;
            s.m_SliderPadding = c.padding;
        });
        w.RunFrames(kFramesToLoad);
        stage.Touch(c.touch);
        EXPECT_NEAR(c.value, slider->m_ActualValue, 1e-3f);
        ExpectAt(Vector2(c.discX, 0), DiscOf(*slider));
        EXPECT_EQ(FormatFloat(slider->m_ActualValue), Stored("dropRate"));
    }
}

TEST(SliderDrag, TouchIsMeasuredFromTheBarWhereverItStands) {
    // The touch point and the bar's position are both in the UI camera's world: a bar away from the origin (the
    // table selection's drop-rate bar stands at x 120) takes the same value for the same place on it.
    struct Case {
        const char* what;
        Vector2 bar;
        float along; // the touch's distance from the bar's left end, of its 200 width
        float value;
    };
    const Case cases[] = {
        {"right of the origin, three quarters", {120, -800}, 150, 75},
        {"right of the origin, middle", {120, -800}, 100, 50},
        {"right of the origin, near the right end", {120, -800}, 199, 99.5f},
        {"left of the origin, a quarter", {-250, 100}, 50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        CSlider* slider = stage.MakeSlider("Slider", c.bar, Vector2(200, 40), [](CSlider& s) {
            s.m_ActualValue = 20;
            s.m_WholeNumbers = false;
        });
        w.RunFrames(kFramesToLoad);
        stage.Touch(Vector2(c.bar.x - 100 + c.along, c.bar.y));
        // Touches land on whole screen pixels: one pixel along the bar is half a step of the value.
        EXPECT_NEAR(c.value, slider->m_ActualValue, 0.5f);
        EXPECT_NEAR(c.along - 100, DiscOf(*slider).x, 1.0f);
    }
}

TEST(SliderRange, PressesAtAndPastTheEndsKeepTheValueInsideTheRange) {
    struct Case {
        const char* what;
        bool vertical;
        bool whole;
        float touch; // along the axis, world units
        float value;
        float disc; // along the axis
    };
    // The drop-rate slider's range, 0.2 to 3 s. The horizontal bar is 200 wide at world (0, 300), spanning x -100 to
    // 100; the vertical one is 200 high at world (300, 100), spanning y 0 to 200. The padding of 30 takes touches
    // past both ends.
    const Case cases[] = {
        {"at the left end, whole numbers: the minimum, not 0", false, true, -100, 0.2f, -100},
        {"near the left end, whole numbers", false, true, -99, 0.2f, -100},
        {"past the left end, whole numbers", false, true, -120, 0.2f, -100},
        {"past the left end", false, false, -120, 0.2f, -100},
        {"near the left end: the fraction is kept", false, false, -90, 0.34f, -90},
        {"inside, whole numbers", false, true, -40, 1, 200 * 0.8f / 2.8f - 100},
        {"near the right end, whole numbers", false, true, 99, 2, 200 * 1.8f / 2.8f - 100},
        {"past the right end, whole numbers", false, true, 120, 3, 100},
        {"past the right end", false, false, 120, 3, 100},
        {"vertical, past the bottom", true, true, -20, 0.2f, -100},
        {"vertical, the step past the maximum", true, true, 190, 3, 100},
        {"vertical, past the top", true, false, 220, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        const Vector2 bar = c.vertical ? Vector2(300, 100) : Vector2(0, 300);
        const auto at = [&](float along) { return c.vertical ? Vector2(300, along) : Vector2(along, 300); };
        CSlider* slider =
            stage.MakeSlider("Slider", bar, c.vertical ? Vector2(40, 200) : Vector2(200, 40), [&](CSlider& s) {
                s.m_Axis = c.vertical ? enums::_DIRECTION::Vertical : enums::_DIRECTION::Horizontal;
                s.m_PlayerPrefVar = "plinkoDropRate";
                s.m_ActualValue = 0.6f;
                s.m_MinMaxValues = Vector2(0.2f, 3);
                s.m_WholeNumbers = c.whole;
                s.m_SliderPadding = c.vertical ? Vector2(0, 30) : Vector2(30, 0);
            });
        w.RunFrames(kFramesToLoad);
        stage.Touch(at(c.touch));
        EXPECT_NEAR(c.value, slider->m_ActualValue, 1e-4f);
        EXPECT_EQ(FormatFloat(slider->m_ActualValue), Stored("plinkoDropRate"));
        const Vector3 disc = DiscOf(*slider);
        EXPECT_NEAR(c.disc, c.vertical ? disc.y : disc.x, 1e-3f) << "the disc stays on the bar";

        // The disc still follows the next touch, on the middle of the bar.
        stage.Touch(at(c.vertical ? 100 : 0));
        const float middle = c.vertical ? 0.2f + 3.8f / 2 : 0.2f + 2.8f / 2;
        EXPECT_NEAR(c.whole ? std::trunc(middle) : middle, slider->m_ActualValue, 1e-4f);
    }
}

TEST(SliderRange, StoredValueOutsideTheRangeIsClampedAndStoredClamped) {
    struct Case {
        const char* stored;
        float value;
    };
    const Case cases[] = {
        {"0", 0.2f},     {"-1", 0.2f},        {"0.1", 0.2f}, {"5", 3},      {"1e39", 3},
        {"Infinity", 3}, {"-Infinity", 0.2f}, {"NaN", 0.2f}, {"1.5", 1.5f}, {"0.2", 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld w(RegisterAll);
        Stage stage(w);
        PlayerPrefs::SetString("plinkoDropRate", c.stored);
        CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
            s.m_PlayerPrefVar = "plinkoDropRate";
            s.m_ActualValue = 0.6f;
            s.m_MinMaxValues = Vector2(0.2f, 3);
        });
        w.RunFrames(kFramesToLoad);
        EXPECT_FLOAT_EQ(c.value, slider->m_ActualValue);
        EXPECT_EQ(FormatFloat(c.value), Stored("plinkoDropRate")) << "the store is mended for the next start";
        ExpectAt(Vector2(200 * (c.value - 0.2f) / 2.8f - 100, 0), DiscOf(*slider));
        EXPECT_EQ(0, Errors(w));
    }
}

TEST(SliderDrag, MultiplierAndCameraOffsetMoveTheTouchPoint) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    GameObject* offset = w.Create("Offset");
    offset->transform().setPosition(Vector3(30, 0, 0));
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), Horizontal());
    w.RunFrames(kFramesToLoad);

    // The offset moves both the hit test and the value: a touch at 21 counts as 51.
    slider->m_CameraClickOffset = Ref<GameObject>(offset);
    stage.Touch(Vector2(21, 300));
    EXPECT_FLOAT_EQ(75, slider->m_ActualValue);

    // The multiplier moves the hit test only: a touch at (25, 150) lies on the bar as (50, 300), and its value is
    // taken at 25.
    slider->m_CameraClickOffset.reset();
    slider->m_ClickPositionMultiplier = 2;
    stage.Touch(Vector2(25, 150));
    EXPECT_FLOAT_EQ(62, slider->m_ActualValue);
}

TEST(SliderDrag, VerticalValueCountsOneStepMoreThanTheRange) {
    struct Case {
        float touchY;
        float value;
        float discY;
    };
    // The bar is 200 high at world (300, 100), spanning y 0 to 200, from 0 to 4: the value is 5 y / 200, truncated.
    // The top fifth of the bar (y 160 to 200) gives 4, the bottom fifth (0 to 40) gives 0.
    const Case cases[] = {{190, 4, 100}, {165, 4, 100}, {130, 3, 50}, {100, 2, 0}, {10, 0, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchY);
        TestWorld w(RegisterAll);
        Stage stage(w);
        CSlider* slider = stage.MakeSlider("Slider", Vector2(300, 100), Vector2(40, 200), [](CSlider& s) {
            s.m_Axis = enums::_DIRECTION::Vertical;
            s.m_MinMaxValues = Vector2(0, 4);
            s.m_ActualValue = 1;
        });
        w.RunFrames(kFramesToLoad);
        stage.Touch(Vector2(300, c.touchY));
        EXPECT_FLOAT_EQ(c.value, slider->m_ActualValue);
        ExpectAt(Vector2(0, c.discY), DiscOf(*slider));
    }
}

TEST(SliderDrag, DragReportsChangesOnlyAndIgnoresTheReleaseFrame) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    // This bar spans the world origin, where the shell leaves a released touch's point.
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 0), Vector2(200, 40), Horizontal());
    w.RunFrames(kFramesToLoad);
    stage.probe->calls.clear();

    // Down at 51, moved to 61 and held there, then lifted: the value stays where the finger left it.
    w.PressTouch(0, stage.Screen(Vector2(51, 0)));
    w.RunFrames(2);
    EXPECT_FLOAT_EQ(75, slider->m_ActualValue);
    w.MoveTouch(0, stage.Screen(Vector2(61, 0)));
    w.RunFrames(3);
    w.ReleaseTouch(0, stage.Screen(Vector2(61, 0)));
    w.RunFrames(3);
    EXPECT_FLOAT_EQ(80, slider->m_ActualValue);
    EXPECT_EQ((Calls{"Changed", "Changed"}), stage.probe->calls) << "held frames at one place report nothing";

    slider->ProcessUpdateMessages();
    EXPECT_EQ(3u, stage.probe->calls.size());
}

TEST(SliderDrag, EnableAndShowCommands) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    GameObject* a = w.Create("A");
    GameObject* b = w.Create("B");
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [&](CSlider& s) {
        s.m_ActualValue = 20;
        s.m_SliderObjects = {Ref<GameObject>(a), Ref<GameObject>(b)};
        s.m_Visible = false;
    });
    // The enable applied m_Visible.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    w.RunFrames(kFramesToLoad);

    struct Case {
        const char* command;
        bool enabled;
    };
    for (const Case c :
         {Case{"0", false}, Case{"maybe", false}, Case{"TRUE", true}, Case{"False", false}, Case{"1", true}}) {
        slider->gameObject().SendMessage("Enable", Arg(std::string(c.command)));
        EXPECT_EQ(c.enabled, slider->m_SliderEnabled) << c.command;
    }
    slider->Enable("false");
    stage.Touch(Vector2(50, 300));
    EXPECT_FLOAT_EQ(20, slider->m_ActualValue) << "a switched-off slider ignores touches";

    for (const char* command : {"1", "anything"}) {
        slider->Show(command);
        EXPECT_TRUE(a->activeSelf() && b->activeSelf()) << command;
        slider->Show("FALSE");
        EXPECT_FALSE(a->activeSelf() || b->activeSelf());
    }
}

// --- commands and the value table -----------------------------------------------------------------------------------

TEST(SliderSetValue, AlwaysWholeAndKeptInsideTheRange) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
        s.m_PlayerPrefVar = "dropRate";
        s.m_MinMaxValues = Vector2(10, 20);
        s.m_ActualValue = 15;
    });
    w.RunFrames(kFramesToLoad);
    stage.probe->calls.clear();

    // By name, as from a message list: 7.8 gives 7, below the minimum, so 10; stored, placed and reported.
    slider->gameObject().SendMessage("SetValue", Arg(std::string("7.8")));
    EXPECT_FLOAT_EQ(10, slider->m_ActualValue);
    EXPECT_EQ("10", Stored("dropRate"));
    ExpectAt(Vector2(-100, 0), DiscOf(*slider));
    EXPECT_EQ(Calls{"Changed"}, stage.probe->calls);
    EXPECT_NEAR(1.25f - 0.011f * 10, stage.shell->m_ClickSettings.m_DoubleClickTimer, 1e-5f);

    slider->SetValue("25");
    EXPECT_FLOAT_EQ(20, slider->m_ActualValue);

    // The number overload is whole even without whole numbers, and only sets the value.
    slider->m_WholeNumbers = false;
    slider->SetValue(15.9f);
    EXPECT_FLOAT_EQ(15, slider->m_ActualValue);
    EXPECT_EQ("20", Stored("dropRate"));
    EXPECT_EQ(2u, stage.probe->calls.size());

    // A lower maximum takes the value with it.
    slider->SetMaxValue(12);
    EXPECT_FLOAT_EQ(12, slider->m_ActualValue);
    slider->SetValue(-3.5f);
    EXPECT_FLOAT_EQ(10, slider->m_ActualValue);
    slider->SetValue(30);
    EXPECT_FLOAT_EQ(12, slider->m_ActualValue);
    slider->SetValue("NaN");
    EXPECT_FLOAT_EQ(10, slider->m_ActualValue);
    EXPECT_EQ("10", Stored("dropRate"));
}

TEST(SliderSetValue, RangeWhoseEndsMeetPlacesTheDiscAtTheStart) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
        s.m_MinMaxValues = Vector2(5, 5);
        s.m_ActualValue = 5;
    });
    w.RunFrames(kFramesToLoad);
    slider->SetValue("5");
    const Vector3 disc = DiscOf(*slider);
    EXPECT_TRUE(std::isfinite(disc.x));
    ExpectAt(Vector2(-100, 0), disc);
    stage.Touch(Vector2(50, 300));
    EXPECT_FLOAT_EQ(5, slider->m_ActualValue);
}

TEST(SliderValueTable, EntryIsTakenInsideTheTable) {
    TestWorld w(RegisterAll);
    Stage stage(w);
    CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
        s.m_MinMaxValues = Vector2(0, 3);
        s.m_SliderValues = {0.5f, 1, 2, 4};
        s.m_ActualValue = 2;
    });
    w.RunFrames(kFramesToLoad);
    struct Case {
        float value;
        float entry;
    };
    for (const Case c : {Case{2, 2}, Case{2.9f, 2}, Case{0, 0.5f}, Case{3, 4}, Case{7, 4}, Case{-3, 0.5f}}) {
        slider->m_ActualValue = c.value;
        EXPECT_FLOAT_EQ(c.entry, slider->GetActualSliderValue()) << c.value;
    }
    // A drag past the end of the table: the maximum grew beyond it.
    slider->SetMaxValue(10);
    stage.Touch(Vector2(90, 300));
    EXPECT_FLOAT_EQ(9, slider->m_ActualValue);
    EXPECT_FLOAT_EQ(4, slider->GetActualSliderValue());

    slider->m_SliderValues.clear();
    EXPECT_FLOAT_EQ(9, slider->GetActualSliderValue()) << "without a table the value stands for itself";
}

TEST(SliderLabel, ShowsTheValueWithTwoDecimalsOrTheTableEntry) {
    struct Case {
        const char* what;
        std::string stored;
        std::vector<float> table;
        std::string text;
    };
    const Case cases[] = {
        {"two decimals with group separators", "1234.5", {}, "1,234.50"},
        {"a whole value", "7", {}, "7.00"},
        {"the table entry in its shortest text", "2", {0.5f, 1, 2.25f, 4}, "2.25"},
        {"past the end of the table: its last entry", "1500", {0.5f, 1, 2.25f, 4}, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        CBaseBitmapFont* label = stage.MakeLabel("ValueLabel");
        PlayerPrefs::SetString("dropRate", c.stored);
        stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [&](CSlider& s) {
            s.m_PlayerPrefVar = "dropRate";
            s.m_MinMaxValues = Vector2(0, 2000);
            s.m_SliderValues = c.table;
            s.m_Label = Ref<CBaseBitmapFont>(label);
        });
        w.RunFrames(kFramesToLoad);
        EXPECT_EQ(c.text, label->DefaultText());
    }
}

// --- across a restart -----------------------------------------------------------------------------------------------

TEST(WidgetValuesRestart, SliderAndEditBoxValuesSurviveARestart) {
    const auto build = [](Stage& stage) {
        CSlider* slider = stage.MakeSlider("Slider", Vector2(0, 300), Vector2(200, 40), [](CSlider& s) {
            s.m_PlayerPrefVar = "dropRate";
            s.m_ActualValue = 20;
        });
        CEditBox* box = stage.MakeEditBox("Box", [](CEditBox& b) {
            b.m_PlayerPrefVar = "ballCount";
            b.m_TextSettings.m_Text = "10";
        });
        return std::make_pair(slider, box);
    };
    auto first = std::make_unique<TestWorld>(RegisterAll);
    {
        Stage stage(*first);
        auto [slider, box] = build(stage);
        first->RunFrames(kFramesToLoad);
        EXPECT_EQ("10", Stored("ballCount"));
        stage.Touch(Vector2(51, 300));
        ASSERT_FLOAT_EQ(75, slider->m_ActualValue);
        box->SetText("42");
    }
    first->engine().Shutdown();

    TestWorld second(RegisterAll, *first);
    first.reset();
    Stage stage(second);
    auto [slider, box] = build(stage);
    second.RunFrames(kFramesToLoad);
    EXPECT_FLOAT_EQ(75, slider->m_ActualValue);
    EXPECT_NEAR(1.25f - 0.011f * 75, stage.shell->m_ClickSettings.m_DoubleClickTimer, 1e-5f);
    EXPECT_EQ("42", box->m_TextSettings.m_Text);
}

// --- the edit box -------------------------------------------------------------------------------------------------

TEST(EditBoxLoad, StoredTextWinsAndLoadsOnlyOnce) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::string key;
        std::string text;
        std::optional<std::string> storedAfter;
    };
    const Case cases[] = {
        {"nothing stored: the designer text is stored", std::nullopt, "ballCount", "10", "10"},
        {"stored wins", "25", "ballCount", "25", "25"},
        {"an empty stored text wins too", "", "ballCount", "", ""},
        {"no key: the designer text, nothing stored", "25", "", "10", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        if (c.stored) PlayerPrefs::SetString("ballCount", *c.stored);
        CEditBox* box = stage.MakeEditBox("Box", [&](CEditBox& b) {
            b.m_PlayerPrefVar = c.key;
            b.m_TextSettings.m_Text = "10";
        });
        EXPECT_FALSE(box->m_Initialised);
        w.RunFrames(3);
        EXPECT_TRUE(box->m_Initialised);
        EXPECT_EQ(c.text, box->m_TextSettings.m_Text);
        EXPECT_EQ(c.storedAfter, Stored("ballCount"));
        EXPECT_FALSE(PlayerPrefs::HasKey(""));

        // Loaded: neither ForceLoad nor a later step reads the store again.
        PlayerPrefs::SetString("ballCount", "99");
        box->ForceLoad();
        w.RunFrames(3);
        EXPECT_EQ(c.text, box->m_TextSettings.m_Text);
    }
}

TEST(EditBoxLoad, NumbersOnlyStoredTextIsKeptInsideTheRange) {
    struct Case {
        const char* what;
        std::string stored;
        std::string text;
    };
    // The ball-count box: 1 to 999, designer text "5".
    const Case cases[] = {
        {"inside", "42", "42"},
        {"below the range", "0", "1"},
        {"far below", "-30", "1"},
        {"above the range", "5000", "999"},
        {"too large for a number", "99999999999", "5"},
        {"no number: the designer text", "many", "5"},
        {"empty: the designer text", "", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(RegisterAll);
        Stage stage(w);
        PlayerPrefs::SetString("plinkoBalls", c.stored);
        CEditBox* box = stage.MakeEditBox("Box", [](CEditBox& b) {
            b.m_PlayerPrefVar = "plinkoBalls";
            b.m_TextSettings.m_Type = CEditBox::_Type::NumbersOnly;
            b.m_TextSettings.m_Text = "5";
            b.m_TextSettings.m_MinMaxValues = Vector2(1, 999);
        });
        w.RunFrames(3);
        EXPECT_EQ(c.text, box->m_TextSettings.m_Text);
        EXPECT_EQ(c.text, Stored("plinkoBalls"));

        // SetText keeps to the range too, and a text that is no number changes nothing.
        box->SetText("1500");
        EXPECT_EQ("999", Stored("plinkoBalls"));
        box->SetText("lots");
        EXPECT_EQ("999", box->m_TextSettings.m_Text);
        EXPECT_EQ("999", Stored("plinkoBalls"));
    }
}

class EditBoxTyping : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Stage stage{w};
    CEditBox* box = nullptr;

    void Make(std::function<void(CEditBox&)> configure) {
        box = stage.MakeEditBox("Box", [&](CEditBox& b) {
            b.m_PlayerPrefVar = "ballCount";
            b.m_TextSettings.m_Text = "5";
            configure(b);
        });
        w.RunFrames(3);
    }

    /// Edit by name, as from a tap's list, then type `text`.
    void Type(const std::string& text) {
        box->gameObject().SendMessage("Edit", Arg());
        stage.Keyboard(text);
    }
};

TEST_F(EditBoxTyping, TypedTextIsTakenStoredAndSentToTheFinishList) {
    Make([](CEditBox&) {});
    box->gameObject().SendMessage("Edit", Arg());
    EXPECT_TRUE(box->m_IsFocus);
    ASSERT_TRUE(box->m_Keyboard);
    EXPECT_TRUE(box->m_Keyboard->active());
    EXPECT_EQ(Calls{"Edited"}, stage.probe->calls);

    stage.Keyboard("Alice 7");
    EXPECT_FALSE(box->m_IsFocus);
    EXPECT_EQ("Alice 7", box->m_TextSettings.m_Text);
    EXPECT_EQ("Alice 7", Stored("ballCount"));
    EXPECT_EQ((Calls{"Edited", "Finished(Alice 7)"}), stage.probe->calls);
    EXPECT_EQ("Alice 7", box->m_OnFinishMessages.at(0).m_Arguments);

    // The finished keyboard is not taken twice.
    w.RunFrames(5);
    EXPECT_EQ(2u, stage.probe->calls.size());
}

TEST_F(EditBoxTyping, NumbersOnlyClampsToTheRange) {
    struct Case {
        const char* what;
        std::string typed;
        float min, max;
        std::string text;
    };
    const Case cases[] = {
        {"inside", "7", 1, 10, "7"},
        {"below the minimum", "0", 1, 10, "1"},
        {"above the maximum", "25", 1, 10, "10"},
        {"spaces and a sign read as a number; the text stays as typed", " +3 ", 1, 10, " +3 "},
        {"a fractional minimum is rounded up", "0", 1.9f, 10, "2"},
        {"a fractional maximum is rounded down", "25", 1, 9.5f, "9"},
        {"the default range makes every number -1", "7", -1, -1, "-1"},
        {"the default range, below", "-5", -1, -1, "-1"},
    };
    Make([](CEditBox& b) { b.m_TextSettings.m_Type = CEditBox::_Type::NumbersOnly; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.probe->calls.clear();
        box->m_TextSettings.m_MinMaxValues = Vector2(c.min, c.max);
        Type(c.typed);
        EXPECT_EQ(c.text, box->m_TextSettings.m_Text);
        EXPECT_EQ(c.text, Stored("ballCount"));
        EXPECT_EQ((Calls{"Edited", "Finished(" + c.text + ")"}), stage.probe->calls);
    }
}

TEST_F(EditBoxTyping, EmptyEntryRunsOnlyTheEmptyList) {
    Make([](CEditBox&) {});
    Type("");
    EXPECT_EQ("", box->m_TextSettings.m_Text);
    EXPECT_EQ("", Stored("ballCount"));
    EXPECT_EQ((Calls{"Edited", "Empty"}), stage.probe->calls);
    EXPECT_EQ("", box->m_OnFinishMessages.at(0).m_Arguments);
}

TEST_F(EditBoxTyping, CancelLeavesTheBoxFocusedAndTheNextEditStartsOver) {
    Make([](CEditBox&) {});
    box->Edit();
    stage.Keyboard("", true);
    EXPECT_TRUE(box->m_IsFocus);
    EXPECT_EQ("5", Stored("ballCount"));
    EXPECT_EQ(Calls{"Edited"}, stage.probe->calls);

    Type("8");
    EXPECT_FALSE(box->m_IsFocus);
    EXPECT_EQ("8", Stored("ballCount"));
    EXPECT_EQ((Calls{"Edited", "Edited", "Finished(8)"}), stage.probe->calls);
}

TEST_F(EditBoxTyping, DisabledBoxIgnoresEditSetTextAndTheKeyboard) {
    Make([](CEditBox&) {});
    box->gameObject().SendMessage("isEnabled", Arg(false));
    box->Edit();
    EXPECT_FALSE(box->m_Keyboard);
    box->SetText("9");
    EXPECT_EQ("5", box->m_TextSettings.m_Text);

    // A keyboard confirmed while the box is switched off is taken once it is on again.
    box->isEnabled(true);
    box->Edit();
    box->isEnabled(false);
    stage.Keyboard("6");
    EXPECT_TRUE(box->m_IsFocus);
    EXPECT_EQ("5", Stored("ballCount"));
    box->isEnabled(true);
    w.RunFrames(1);
    EXPECT_EQ("6", Stored("ballCount"));

    box->gameObject().SendMessage("SetText", Arg(std::string("12")));
    EXPECT_EQ("12", box->m_TextSettings.m_Text);
    EXPECT_EQ("12", Stored("ballCount"));
}

TEST_F(EditBoxTyping, ForcedFinishRunsTheFinishStepOnTheCurrentText) {
    Make([](CEditBox& b) {
        b.m_TextSettings.m_Type = CEditBox::_Type::NumbersOnly;
        b.m_TextSettings.m_MinMaxValues = Vector2(1, 3);
    });
    box->gameObject().SendMessage("ForceOnFinishMessagesMessages", Arg());
    EXPECT_EQ("3", box->m_TextSettings.m_Text);
    EXPECT_EQ("3", Stored("ballCount"));
    EXPECT_EQ(Calls{"Finished(3)"}, stage.probe->calls);
}

TEST_F(EditBoxTyping, LabelShowsTheTextAndAFailedNumberRestoresTheTextBeforeEditing) {
    CBaseBitmapFont* label = stage.MakeLabel("BoxLabel");
    PlayerPrefs::SetString("ballCount", "4");
    Make([&](CEditBox& b) {
        b.m_Label = Ref<CBaseBitmapFont>(label);
        b.m_TextSettings.m_Type = CEditBox::_Type::NumbersOnly;
        b.m_TextSettings.m_MinMaxValues = Vector2(1, 10);
    });
    EXPECT_EQ("4", label->DefaultText()) << "the loaded text is shown";

    // Editing blanks the label; the typed number is shown, clamped.
    box->Edit();
    EXPECT_EQ("4", box->m_OriginalText);
    EXPECT_EQ(" ", label->m_Settings.m_UnmodifiedText);
    EXPECT_EQ("", label->DefaultText());
    stage.Keyboard("25");
    EXPECT_EQ("10", label->DefaultText());
    EXPECT_EQ("10", Stored("ballCount"));

    // A text that is no number goes back to what the label showed when editing started, and still finishes.
    stage.probe->calls.clear();
    Type("lots");
    EXPECT_EQ("10", box->m_TextSettings.m_Text);
    EXPECT_EQ("10", label->DefaultText());
    EXPECT_EQ("10", Stored("ballCount"));
    EXPECT_EQ((Calls{"Edited", "Finished(10)"}), stage.probe->calls);

    box->gameObject().SendMessage("ClearEditBox", Arg());
    EXPECT_EQ(" ", label->DefaultText());
}

TEST_F(EditBoxTyping, LoadedTextStaysOffTheLabelWhenAsked) {
    CBaseBitmapFont* label = stage.MakeLabel("BoxLabel");
    label->m_Settings.m_UnmodifiedText = "-";
    Make([&](CEditBox& b) {
        b.m_Label = Ref<CBaseBitmapFont>(label);
        b.m_SetTextOnInitialise = false;
        b.m_ClearEdit = false;
    });
    EXPECT_EQ("-", label->DefaultText());
    box->Edit();
    EXPECT_EQ("-", label->m_Settings.m_UnmodifiedText) << "without m_ClearEdit the label is not blanked";
    EXPECT_EQ("", label->DefaultText());
    ASSERT_TRUE(box->m_Keyboard);
    EXPECT_EQ("", box->m_Keyboard->text) << "the keyboard opens on the cleared text";
}
