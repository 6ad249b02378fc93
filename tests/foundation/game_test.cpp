// The application shell: camera fitting, the touch conversion and click broadcast, the click, drag and focus timers,
// the main-thread flags, the frame-time label, the log panel's keys and the shell's small operations.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/register.h"
#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/device/preferences_internal.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "platform/value.h"
#include "presentation/graphics/graphic_info.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// A click receiver and message target of the tests: it records what the shell sends it.
class ShellProbe : public Behaviour {
public:
    /// The object StartDrag hands to the shell as the dragged object.
    Ref<GameObject> m_DragTarget;
    /// ProcessGenericClicks fails when set.
    bool m_Fails = false;

    // One entry per call received, holding the flag it was called with. The size therefore counts
    // broadcasts, and the contents show whether one was marked as a double click.
    std::vector<bool> clicks;
    int dragStarts = 0;
    int dragReleases = 0;
    int focusLost = 0;
    int focusGained = 0;

    // Records the call before it throws, so a failing receiver still shows that the broadcast
    // reached it. With the order reversed, the tests could not tell a failed delivery from one
    // that never happened.
    void ProcessGenericClicks(bool doubleClicked) {
        clicks.push_back(doubleClicked);
        if (m_Fails) throw std::runtime_error("the receiver fails");
    }
    // Plays the part of a game object that accepts a drag: the shell sends the message, and the
    // receiver itself fills in the dragged object. The drag test relies on this, since a filled
    // m_ObjectBeingDragged is what keeps the start message from being sent again on later steps.
    void StartDrag() {
        ++dragStarts;
        Game::Instance()->m_ClickSettings.m_ObjectBeingDragged = m_DragTarget;
    }
    void ReleaseDrag() { ++dragReleases; }
    void LostFocus() { ++focusLost; }
    void GainedFocus() { ++focusGained; }
};

// Passed to each TestWorld. The scene JSON names components, fields and message methods by these
// strings, so renaming one here means changing ShellScene and ToProbe as well.
void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterAdvertsTypes(reg);
    reg.type<ShellProbe>("Test.ShellProbe")
        .field("m_DragTarget", &ShellProbe::m_DragTarget)
        .field("m_Fails", &ShellProbe::m_Fails)
        .method<&ShellProbe::ProcessGenericClicks>("ProcessGenericClicks")
        .method<&ShellProbe::StartDrag>("StartDrag")
        .method<&ShellProbe::ReleaseDrag>("ReleaseDrag")
        .method<&ShellProbe::LostFocus>("LostFocus")
        .method<&ShellProbe::GainedFocus>("GainedFocus");
}

/// A message list entry of scene JSON that sends `method` to the probe on `object`.
std::string ToProbe(const std::string& object, const std::string& method) {
    // The raw string closes and reopens around each inserted name. ToProbe("Active", "StartDrag")
    // gives an m_Script that refers to the probe on Active and an m_Methods list holding
    // "StartDrag".
    return R"({"m_Script": {"ref": ")" + object + R"(", "component": "Test.ShellProbe"}, "m_Methods": [")" + method +
           R"("], "m_SelectedID": 0})";
}

/// The design the camera tests fit: 1536 x 4096 pixels on a 1024 x 2048 screen, so that fitting the width reads the
/// curve at 1.5 and fitting the height at 2.0, both key times.
constexpr const char* kAspectCurve = R"({"keys": [[1, 1, 0, 0], [1.5, 0.5, 0, 0], [2, 0.25, 0, 0], [3, 0.1, 0, 0]]})";

/// A scene with a touch controller, three 2D cameras (main at z -10 with scale 2, UI with 0.5, a third with 2 that is
/// not scaled as UI), three click receivers (failing, active, inactive) and an empty entry, a dragged object, a
/// blocker sprite, an inactive advert facade and the shell. `ui` and `game` are JSON objects whose members replace
/// those of the shell's screen record and of the shell's fields; `extraObjects` go first in the scene.
std::string ShellScene(const std::string& ui = "{}", const std::string& game = "{}",
                       const std::string& extraObjects = "[]") {
    // The inactive objects are created along with the rest, so tests can reach them through
    // AllObjects and check what the shell does with receivers or a facade that are switched off.
    Json scene = Json::parse(R"({"objects": [
        {"name": "Controller", "components": [{"type": "CGame_Controller"}]},
        {"name": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "UICamera", "components": [{"type": "Camera"}]},
        {"name": "OtherCamera", "components": [{"type": "Camera"}]},
        {"name": "Failing", "components": [{"type": "Test.ShellProbe", "fields": {"m_Fails": true}}]},
        {"name": "Active", "components": [{"type": "Test.ShellProbe",
                                           "fields": {"m_DragTarget": {"ref": "Dragged"}}}]},
        {"name": "Inactive", "active": false, "components": [{"type": "Test.ShellProbe"}]},
        {"name": "Dragged"},
        {"name": "Blocker", "components": [{"type": "marlint.UI.CSprite", "fields": {"m_Anchor": "Parent"}}]},
        {"name": "Adverts", "active": false, "components": [{"type": "Advertising.CAdMediationServer",
            "fields": {"m_GenericSettings": {"m_OpenAtStartAllowed": false}}}]}]})");
    // The failing receiver stands first in the click list on purpose. If its exception stopped the
    // broadcast, the active and inactive receivers behind it would get nothing and the broadcast
    // test would show it.
    Json fields = Json::parse(R"({
        "m_GlobalCameraScale": 0.5,
        "m_2DCameraArray": [
          {"m_Camera": {"ref": "MainCamera", "component": "Camera"}, "m_Scale": 2},
          {"m_Camera": {"ref": "UICamera", "component": "Camera"}, "m_Scale": 0.5},
          {"m_Camera": {"ref": "OtherCamera", "component": "Camera"}, "m_Scale": 2, "m_ScaleCameraUI": false}],
        "m_ProcessGenericClicks": [{"ref": "Failing"}, {"ref": "Active"}, {"ref": "Inactive"}, null],
        "m_LogSettings": {"m_LogTypes": 1},
        "m_AdvertMediationServerComp": {"ref": "Adverts", "component": "Advertising.CAdMediationServer"},
        "m_UIData": {"m_DesignedScreenWidth": 1536, "m_DesignedScreenHeight": 4096}})");
    // The curve goes in before the caller's `ui` members are merged, so a test can replace it like
    // any other member of the screen record.
    fields["m_UIData"]["m_AspectModifier"] = Json::parse(kAspectCurve);
    fields["m_UIData"].update(Json::parse(ui));
    fields["m_ClickSettings"] =
        Json{{"m_ClickAreaBlockers", Json::parse(R"([{"ref": "Blocker", "component": "marlint.UI.CSprite"}])")},
             {"m_OnDragStartMessages", Json::array({Json::parse(ToProbe("Active", "StartDrag"))})},
             {"m_OnDragReleaseMessages", Json::array({Json::parse(ToProbe("Active", "ReleaseDrag"))})}};
    fields["m_OnLostFocusMessages"] = Json::array({Json::parse(ToProbe("Active", "LostFocus"))});
    fields["m_OnGainedFocusMessages"] = Json::array({Json::parse(ToProbe("Active", "GainedFocus"))});
    // Merged last, so it wins over all the defaults above. The merge is shallow: a member given in
    // `game` replaces the whole default member and is not combined with it. That is why
    // FrameTimeLabel repeats m_LogTypes when it passes its own m_LogSettings.
    fields.update(Json::parse(game));
    scene["objects"].push_back(
        Json{{"name", "Shell"}, {"components", Json::array({Json{{"type", "Game"}, {"fields", fields}}})}});
    Json extra = Json::parse(extraObjects);
    // Inserted at the front, ahead of the controller and the cameras, while the shell stays the
    // last object of the scene.
    scene["objects"].insert(scene["objects"].begin(), extra.begin(), extra.end());
    return scene.dump();
}

// Fixture for tests that need one running shell. A test calls Load before it uses `game` or
// `controller`; both are null until then and point into the world `w`. A test that loads its own
// scene has to fetch the shell itself, as DragWithoutAControllerSkipsOnlyTheTimers does.
class ShellTest : public ::testing::Test {
protected:
    /// Loads the scene on a 1024 x 2048 screen and runs its first frame.
    void Load(const std::string& scene = ShellScene()) {
        // Set before the scene loads, because the first frame already fits the cameras and reads
        // the screen size. This first frame also uses up one of the ten fitting calls, which the
        // tests that count them must allow for.
        w.engine().SetScreenSize(1024, 2048);
        w.LoadScene(scene);
        w.RunFrames(1);
        game = Game::Instance();
        ASSERT_NE(game, nullptr);
        controller = CGame_Controller::Instance();
        ASSERT_NE(controller, nullptr);
    }
    // Dereferences without a check, so the named object must exist and carry a Camera.
    Camera& CameraOf(const char* name) { return *w.world().Find(name)->GetComponent<Camera>(); }
    // Walks AllObjects instead of calling Find, since the tests also ask for the probe on the
    // inactive object. The first object of that name wins, and it must carry a ShellProbe because
    // the component is dereferenced unchecked.
    ShellProbe& Probe(const char* name) {
        for (GameObject* go : w.world().AllObjects())
            if (go->name == name) return *go->GetComponent<ShellProbe>();
        // A misspelt name ends the test with that name as the message instead of a null
        // dereference.
        throw std::logic_error(name);
    }
    // Same search as Probe, for any object. It is also how the inactive Adverts object is reached
    // before the shell activates it.
    GameObject& Object(const char* name) {
        for (GameObject* go : w.world().AllObjects())
            if (go->name == name) return *go;
        throw std::logic_error(name);
    }
    /// Runs frames until at least `steps` more fixed steps have run.
    void RunFixedSteps(std::uint64_t steps) {
        // Counts steps rather than frames because the two rates differ: a frame lasts 1/60 s and a
        // fixed step 0.02 s, so some frames run no step at all. Fifty steps need about sixty
        // frames.
        const std::uint64_t until = w.world().time().fixedStepCount + steps;
        while (w.world().time().fixedStepCount < until)
            w.RunFrames(1);
    }

    // Built with the registrations before any test body runs, so a test can press touches, set
    // preferences or load a scene of its own straight away.
    TestWorld w{RegisterAll};
    Game* game = nullptr;
    CGame_Controller* controller = nullptr;
};

// --- camera fitting -------------------------------------------------------------------------------------------------

struct FitCase {
    // The cases below fill these members by position, so their order must match the order of the
    // values in the table.
    const char* name;
    const char* uiData;
    float pixelWidth, pixelHeight, apect, calcWidth, calcHeight, uiOrtho;
    /// Orthographic sizes of the main, UI and third camera afterwards (5 is the camera's own default).
    float main, ui, other;
};

// Checks the whole chain from design size to camera size. Fit width: 1024 x 0.75 x 0.5 = 384 and
// 2048 x 0.75 x 0.5 = 768. Fit height: 1024 x 0.5 x 0.5 = 256 and 2048 x 0.5 x 0.5 = 512. Manual:
// 1536 x 0.5 x 0.5 = 384 and 4096 x 0.5 x 0.5 = 1024, while the cameras get 5 x 2 = 10, 5 x 0.5 =
// 2.5 and 5 x 2 = 10.
TEST(ShellCameraFitting, FitsTheCamerasByScaleType) {
    const std::vector<FitCase> cases = {
        // t = 1536 / 1024 = 1.5, curve 0.5: 0.75 world units a pixel; 2048 pixels high -> size 768.
        {"fit width", R"({"m_ScaleType": "ScaleToFitWidth"})", 1024, 2048, 0.75f, 384, 768, 1536, 768, 384, 5},
        // t = 4096 / 2048 = 2, curve 0.25: 0.5 a pixel -> size 512.
        {"fit height", R"({"m_ScaleType": "ScaleToFitHeight"})", 1024, 2048, 0.5f, 256, 512, 1024, 512, 256, 5},
        // The design size stands for the pixels, the designer's factor stays; every camera gets 5 x its scale.
        {"manual", R"({"m_ScaleType": "ManualOverride", "m_CalculatedApect": 0.5, "m_OrthographicSize": 5})", 1536,
         4096, 0.5f, 384, 1024, 5, 10, 2.5f, 10},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a world of its own, so the sizes left on the cameras by one scale type
        // cannot pass for the result of the next.
        TestWorld local{RegisterAll};
        local.engine().SetScreenSize(1024, 2048);
        local.LoadScene(ShellScene(c.uiData));
        local.RunFrames(1);
        Game* g = Game::Instance();
        ASSERT_NE(g, nullptr);
        const CUIData& ui = g->m_UIData;
        // Exact comparison works here because the factors 0.75, 0.5 and 0.25 and their products
        // have exact binary forms, and the curve is read at key times. A case with another ratio
        // would probably need a tolerance.
        EXPECT_EQ(ui.m_PixelWidth, c.pixelWidth);
        EXPECT_EQ(ui.m_PixelHeight, c.pixelHeight);
        EXPECT_EQ(ui.m_CalculatedApect, c.apect);
        EXPECT_EQ(ui.m_CalcPixelWidth, c.calcWidth) << "pixels x factor x the global scale 0.5";
        EXPECT_EQ(ui.m_CalcPixelHeight, c.calcHeight);
        EXPECT_EQ(ui.m_OrthographicSize, c.uiOrtho);
        EXPECT_EQ(local.world().Find("MainCamera")->GetComponent<Camera>()->orthographicSize, c.main);
        EXPECT_EQ(local.world().Find("UICamera")->GetComponent<Camera>()->orthographicSize, c.ui);
        EXPECT_EQ(local.world().Find("OtherCamera")->GetComponent<Camera>()->orthographicSize, c.other);
        EXPECT_EQ(g->m_2DCameraCount, 3);
        // CheckEndsAtAMissingCamera sets this flag by hand and finds it still set when the check
        // is cut short.
        EXPECT_FALSE(g->m_LogSize);
        EXPECT_EQ(g->m_Controller.get(), CGame_Controller::Instance()) << "found on the first check";
    }
}

// Follows the budget of fitting calls: enabling the shell sets it to 10, and each call to
// CheckOrientation takes one, whether a frame or a test makes it. After Load and eight frames, 10
// - 1 - 8 = 1 is left.
TEST_F(ShellTest, FitsOnlyOnTheCallsAfterEnableThatAreLeft) {
    Load();
    Camera& main = CameraOf("MainCamera");
    // The first frame made the first of the 10 calls; 8 more frames leave one.
    w.RunFrames(8);
    EXPECT_EQ(game->m_OrientationCheck, 1);
    // A size of 1 is a marker that no fitting of this scene produces. If it is still there
    // afterwards, no fitting ran; if it reads 768, one did.
    main.orthographicSize = 1;
    w.RunFrames(1);
    EXPECT_EQ(main.orthographicSize, 768) << "the tenth call fits";
    main.orthographicSize = 1;
    w.RunFrames(3);
    // The return value stays true with the budget used up, so it does not tell a caller whether
    // the cameras were fitted just now.
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_EQ(main.orthographicSize, 1) << "no eleventh fitting, by frame or by a sprite's call";
    EXPECT_EQ(game->m_OrientationCheck, 0);

    // Refills the budget through a message. The three direct calls that follow run without a frame
    // in between, because a frame would spend a call of its own and upset the count.
    Object("Shell").SendMessage("ResetCameraOrientation", Arg(2));
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_EQ(main.orthographicSize, 768);
    main.orthographicSize = 1;
    game->CheckOrientation();
    EXPECT_EQ(main.orthographicSize, 768);
    main.orthographicSize = 1;
    game->CheckOrientation();
    EXPECT_EQ(main.orthographicSize, 1) << "ResetCameraOrientation(2) allows two calls";

    // Switching the shell off and on again restores the full ten calls, so the cameras are fitted
    // anew after a pause of the component.
    game->setEnabled(false);
    game->setEnabled(true);
    EXPECT_EQ(game->m_OrientationCheck, 10);
}

// The main camera comes before the UI camera in m_2DCameraArray, so it is already fitted when the
// check meets the destroyed entry. The flag m_LogSize is set beforehand to show how far the check
// got.
TEST_F(ShellTest, CheckEndsAtAMissingCamera) {
    Load();
    // Destroyed at once rather than at the end of a frame, so the direct call below already finds
    // the entry dead.
    Object::DestroyImmediate(&Object("UICamera"));
    CameraOf("MainCamera").orthographicSize = 1;
    game->m_LogSize = true;
    EXPECT_TRUE(game->CheckOrientation());
    EXPECT_EQ(CameraOf("MainCamera").orthographicSize, 768) << "the steps before the missing entry ran";
    EXPECT_TRUE(game->m_LogSize) << "the check ended at the fault";
}

// The 60 flag wins over the 30 flag: both are on by default and give 60, switching off the first
// leaves 30, and with both off the target is 9999. Running in the background is on unless the
// record says otherwise.
TEST(ShellFrameRate, FollowsTheScreenRecord) {
    struct Case {
        const char* ui;
        int frameRate;
        bool background;
    };
    for (const Case& c : std::vector<Case>{{R"({})", 60, true},
                                           {R"({"m_Set60FPS": false})", 30, true},
                                           {R"({"m_Set60FPS": false, "m_Set30FPS": false})", 9999, true},
                                           {R"({"m_RunInBackground": false})", 60, false}}) {
        SCOPED_TRACE(c.ui);
        TestWorld w{RegisterAll};
        w.LoadScene(std::string(R"({"objects": [{"name": "Shell", "components": [{"type": "Game", "fields": )"
                                R"({"m_UIData": )") +
                    c.ui + "}}]}]}");
        // No frame is run before this line, so the values must have been applied while the scene
        // was loading.
        EXPECT_EQ(Application::targetFrameRate(), c.frameRate) << "set on creation, before any start";
        EXPECT_EQ(Application::runInBackground(), c.background);
    }
}

// --- touch conversion and the click broadcast -----------------------------------------------------------------------

TEST_F(ShellTest, ConvertsThePressedSlotsLowestFirst) {
    // Pressed slots are packed from entry 0 up, so slots 3 and 7 land in entries 0 and 1. For the
    // first, (612 - 512) x 0.75 = 75 and (1224 - 1024) x 0.75 = 150; the second mirrors it below
    // the centre. The z of -10 is that of the main camera.
    Load();
    // Fitting the width gives the main camera 0.75 world units a pixel around the screen centre (512, 1024).
    w.PressTouch(3, {612, 1224});
    w.PressTouch(7, {412, 824});
    w.RunFrames(1);
    EXPECT_EQ(controller->m_ClickedPosition[0], Vector2(612, 1224));
    EXPECT_EQ(controller->m_ClickedPosition[1], Vector2(412, 824));
    EXPECT_EQ(controller->m_ConvertedPos[0], Vector3(75, 150, -10));
    EXPECT_EQ(controller->m_ConvertedPos[1], Vector3(-75, -150, -10));
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(controller->m_ConvertedPos[i], Vector3(0, 0, 0)) << "entry " << i << " keeps its older value";
    // The previous position is copied before the new one is converted, so it lags by one frame. It
    // still holds zero here and takes the first touch in the next frame.
    EXPECT_EQ(game->m_PreviousPosition, Vector3(0, 0, 0)) << "taken before this frame's conversion";

    w.RunFrames(1);
    EXPECT_EQ(game->m_PreviousPosition, Vector3(612, 1224, 0));
    EXPECT_EQ(game->m_PreviousPositionConverted, Vector3(75, 150, -10));
    EXPECT_EQ(game->m_ClickSettings.m_InternalDoubleClickTimer, 0.2f) << "renewed every touched frame";
}

// Two delivery paths with different rules. While a finger is down, each frame sends one broadcast,
// and the inactive receiver gets it too. After a release, each lifted slot sends one broadcast,
// which skips the inactive receiver.
TEST_F(ShellTest, BroadcastsToEveryReceiverWhileTouchingAndToActiveOnesPerRelease) {
    Load();
    ShellProbe& active = Probe("Active");
    ShellProbe& inactive = Probe("Inactive");
    ShellProbe& failing = Probe("Failing");

    w.PressTouch(0, {100, 100});
    w.RunFrames(1);
    EXPECT_EQ(active.clicks, std::vector<bool>{false});
    EXPECT_EQ(inactive.clicks, std::vector<bool>{false}) << "an inactive receiver gets it while touching";
    EXPECT_EQ(failing.clicks.size(), 1u);
    // The exception is caught per receiver: it leaves one log line for this frame's broadcast and
    // does not reach the frame loop.
    EXPECT_EQ(w.log().Count("ProcessGenericClicks"), 1) << "the failing receiver is reported, the rest still get it";

    w.RunFrames(2);
    EXPECT_EQ(active.clicks.size(), 3u);
    EXPECT_EQ(inactive.clicks.size(), 3u);

    w.ReleaseTouch(0, {100, 100});
    w.RunFrames(1);
    // Three touched frames plus one release make four calls, none of them marked as a double
    // click.
    EXPECT_EQ(active.clicks, std::vector<bool>(4, false)) << "one broadcast for the released slot";
    EXPECT_EQ(inactive.clicks.size(), 3u) << "active receivers only after a release";
    EXPECT_FALSE(controller->m_Released) << "the shell clears the released flag";
    w.RunFrames(2);
    EXPECT_EQ(active.clicks.size(), 4u) << "nothing without a touch or a release";

    // Two fingers lifted in one frame: one broadcast per released slot.
    w.PressTouch(0, {100, 100});
    w.PressTouch(4, {300, 300});
    w.RunFrames(1);
    w.ReleaseTouch(0, {100, 100});
    w.ReleaseTouch(4, {300, 300});
    w.RunFrames(1);
    EXPECT_EQ(active.clicks.size(), 4u + 1u + 2u);
    EXPECT_EQ(inactive.clicks.size(), 3u + 1u);
    for (bool doubleClicked : active.clicks)
        EXPECT_FALSE(doubleClicked);
}

TEST_F(ShellTest, BlockerSpritesAreAskedWhileTouching) {
    Load();
    // Set by hand to a stale true, so that the false read below proves the shell cleared it and
    // not that it had never been set.
    game->m_UIBlockerPressed = true;
    w.PressTouch(0, {100, 100});
    w.RunFrames(3);
    EXPECT_FALSE(game->m_UIBlockerPressed) << "cleared before the blockers are asked";
    EXPECT_FALSE(w.log().Contains("Update")) << "a blocker with no drawn bounds claims nothing, without a fault";
}

// --- click and drag timers ------------------------------------------------------------------------------------------

TEST_F(ShellTest, ClickDisableTimerCountsDownToZero) {
    Load();
    Object("Shell").SendMessage("DisableClickTimer", Arg("0.5"));
    EXPECT_EQ(game->m_ClickSettings.InternalDisableClickTimer(), 0.5f);
    RunFixedSteps(10);
    EXPECT_NEAR(game->m_ClickSettings.m_DisableClickTimer, 0.3f, 1e-4f);
    RunFixedSteps(20);
    EXPECT_EQ(game->m_ClickSettings.m_DisableClickTimer, 0.0f) << "stops at 0";
    EXPECT_THROW(Object("Shell").SendMessage("DisableClickTimer", Arg("soon")), std::invalid_argument);
}

// Follows one drag through its phases: hold without moving, move far enough, follow the finger,
// release, wait, clean up. Both the hold time and the distance must be met before the start
// message goes out.
TEST_F(ShellTest, DragStartsAfterTheHoldAndDistanceAndEndsWithTheDoubleClickWindow) {
    Load();
    Game::CClickSetings& click = game->m_ClickSettings;
    ShellProbe& probe = Probe("Active");
    auto* sprite = Object("Blocker").GetComponent<marlint::UI::CSprite>();

    w.PressTouch(0, {612, 1224});
    w.RunFrames(1);
    // What a sprite does when it is pressed.
    click.setOnClickedSprite(Ref<marlint::UI::CSprite>(sprite));
    click.setOnReleasedSprite(Ref<marlint::UI::CSprite>(sprite));
    // The start point is in screen pixels and equals the touch position, so the distance stays 0
    // until the finger moves.
    click.m_StartDragPoint = {612, 1224};
    w.RunSeconds(0.2);
    EXPECT_EQ(click.m_InternalDragTimer, click.m_TimeBeforeDrag) << "held past the time: clamped";
    EXPECT_EQ(click.m_CalculatedDragDistance, 0);
    EXPECT_EQ(probe.dragStarts, 0) << "not moved far enough";

    w.MoveTouch(0, {642, 1224});
    w.RunSeconds(0.1);
    // Measured in screen pixels, 642 - 612 = 30, not in world units, where the same move is 22.5.
    EXPECT_EQ(click.m_CalculatedDragDistance, 30);
    EXPECT_EQ(probe.dragStarts, 1) << "once: its receiver set the dragged object";
    // The x is (642 - 512) x 0.75 = 97.5. The object also takes the z of the converted position,
    // which is the main camera's.
    EXPECT_EQ(Object("Dragged").transform().position(), Vector3(97.5f, 150, -10)) << "follows converted position 0";

    w.ReleaseTouch(0, {642, 1224});
    w.RunFrames(1);
    // Five steps are about 0.1 s of the 0.2 s double-click window, so the drag state must still be
    // intact. The six steps further down bring the total to about 0.22 s, past its end.
    RunFixedSteps(5);
    EXPECT_EQ(probe.dragReleases, 0) << "the double-click window is still open";
    EXPECT_TRUE(click.m_OnClickedSprite);
    RunFixedSteps(6);
    EXPECT_EQ(probe.dragReleases, 1);
    EXPECT_FALSE(click.m_OnClickedSprite);
    EXPECT_FALSE(click.m_OnReleasedSprite);
    EXPECT_FALSE(click.m_ObjectBeingDragged);
    EXPECT_EQ(click.m_InternalDoubleClickTimer, 0);
    EXPECT_EQ(click.m_InternalDragTimer, 0);
    // The clean-up emptied the dragged object and both sprites, so further steps find nothing to
    // release and the message is not sent twice.
    RunFixedSteps(20);
    EXPECT_EQ(probe.dragReleases, 1);
}

TEST_F(ShellTest, DragWithoutAControllerSkipsOnlyTheTimers) {
    // Load is not used, as it would insist on a controller. The clicked sprite is preset so that
    // the drag step has work to do and reaches the point where it needs the controller.
    w.LoadScene(R"({"objects": [{"name": "Sprite", "components": [{"type": "marlint.UI.CSprite"}]},
        {"name": "Shell", "components": [{"type": "Game", "fields": {
          "m_ClickSettings": {"m_OnClickedSprite": {"ref": "Sprite", "component": "marlint.UI.CSprite"}}}}]}]})");
    w.RunSeconds(1.5);
    game = Game::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_ClickSettings.m_InternalDragTimer, 0) << "no controller: the drag step ends there";
    // The run lasts 1.5 s, long enough to count one second, yet the total stays 0. The focus time
    // is therefore counted after the drag step and inside the same guarded part, an order that
    // matters when either is moved.
    EXPECT_EQ(game->m_TotalTimeInFocus, 0u) << "and the focus time of that step with it";
    EXPECT_FALSE(w.log().Contains("FixedUpdate")) << "the fault stays inside the step";
}

// --- focus time -----------------------------------------------------------------------------------------------------

TEST_F(ShellTest, CountsWholeSecondsWithFocusAndKeepsThemAcrossRuns) {
    Load();
    EXPECT_EQ(PlayerPrefs::GetString("focusAppTimer"), "0") << "created at start";
    EXPECT_FALSE(w.engine().preferences().HasUnsavedChanges());

    // 125 x 0.02 = 2.5, which gives two whole seconds in the total and the remaining half in
    // m_FocusTimer.
    RunFixedSteps(125); // 2.5 s
    EXPECT_EQ(game->m_TotalTimeInFocus, 2u);
    EXPECT_NEAR(game->m_FocusTimer, 0.5f, 0.05f);

    w.engine().SetFocus(false);
    EXPECT_EQ(PlayerPrefs::GetString("focusAppTimer"), "2");
    EXPECT_FALSE(w.engine().preferences().HasUnsavedChanges());
    EXPECT_TRUE(game->IsGamePaused());
    EXPECT_EQ(Probe("Active").focusLost, 1);
    RunFixedSteps(100);
    EXPECT_EQ(game->m_TotalTimeInFocus, 2u) << "no time counts without focus";

    // Differs from the 2 held in memory, so a total of 41 afterwards can only come from the
    // preferences.
    PlayerPrefs::SetString("focusAppTimer", "41");
    w.engine().SetFocus(true);
    EXPECT_EQ(game->m_TotalTimeInFocus, 41u) << "read back when focus returns";
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_EQ(Probe("Active").focusGained, 1);

    // Drops the fraction left over from before the focus change, so the next whole second starts
    // from a known point.
    game->m_FocusTimer = 0;
    RunFixedSteps(51); // fifty steps of 0.02 s add up to a little under 1 in floats
    EXPECT_EQ(game->m_TotalTimeInFocus, 42u);
    w.engine().Shutdown();
    EXPECT_EQ(w.engine().preferences().GetString("focusAppTimer"), "42") << "stored at quit";

    // Built from the first world to act as a second run of the same installation, with the stored
    // preferences carried over.
    TestWorld next{RegisterAll, w};
    next.engine().SetScreenSize(1024, 2048);
    next.LoadScene(ShellScene());
    next.RunFrames(1);
    EXPECT_EQ(PlayerPrefs::GetString("focusAppTimer"), "42") << "start creates it only when absent";
    EXPECT_EQ(Game::Instance()->m_TotalTimeInFocus, 42u) << "the next run goes on from the stored total";
    next.RunSeconds(1.1);
    next.engine().SetFocus(false);
    EXPECT_EQ(PlayerPrefs::GetString("focusAppTimer"), "43");
}

// The stored text is parsed before the pause is lifted. When parsing fails, the engine logs the
// fault under the handler's name and the game stays paused.
TEST_F(ShellTest, AFocusTimeThatIsNoNumberIsAFaultOfTheFocusHandler) {
    Load();
    w.engine().SetFocus(false);
    PlayerPrefs::SetString("focusAppTimer", "soon");
    w.engine().SetFocus(true);
    EXPECT_TRUE(w.log().Contains("OnApplicationFocus"));
    EXPECT_TRUE(game->IsGamePaused()) << "the handler ended at the fault";
}

// --- main-thread flags ----------------------------------------------------------------------------------------------

TEST_F(ShellTest, ActivatesTheAdvertFacadeOnRequest) {
    Load();
    GameObject& adverts = Object("Adverts");
    auto* facade = adverts.GetComponent<Advertising::CAdMediationServer>();
    RunFixedSteps(2);
    EXPECT_FALSE(adverts.activeSelf()) << "nothing before the request";

    game->setShowAdvertOnMainThread(true);
    RunFixedSteps(1);
    EXPECT_TRUE(adverts.activeInHierarchy());
    EXPECT_FALSE(game->ShowAdvertOnMainThread());
    EXPECT_TRUE(facade->m_GenericSettings.m_OpenAtStartAllowed) << "the app-open advert may show";
    EXPECT_EQ(w.log().Count("[ ShowAdvertisingObjectUsingMainThread ]"), 1);

    // Put back to false so that a second activation would be visible. With the facade already
    // active, the step leaves both this field and the request alone.
    facade->m_GenericSettings.m_OpenAtStartAllowed = false;
    game->setShowAdvertOnMainThread(true);
    RunFixedSteps(3);
    EXPECT_TRUE(game->ShowAdvertOnMainThread()) << "already active: the request stays pending";
    EXPECT_FALSE(facade->m_GenericSettings.m_OpenAtStartAllowed);
    EXPECT_EQ(w.log().Count("[ ShowAdvertisingObjectUsingMainThread ]"), 1);
}

// With no facade assigned, the request stays pending through all five steps, and the missing
// reference is logged once instead of on each step.
TEST_F(ShellTest, AdvertRequestWithoutAFacadeWaits) {
    Load(ShellScene("{}", R"({"m_AdvertMediationServerComp": null})"));
    game->setShowAdvertOnMainThread(true);
    RunFixedSteps(5);
    EXPECT_TRUE(game->ShowAdvertOnMainThread());
    EXPECT_EQ(w.log().Count("Game.m_AdvertMediationServerComp"), 1) << "said once";
    EXPECT_FALSE(w.log().Contains("FixedUpdate")) << "no fault per step";
}

// "0" and "1" are stored as they are, "D" and "d" delete the key, and other text such as "x"
// leaves the stored value alone. In each case the request is cleared, the preferences are saved
// and the text is logged.
TEST_F(ShellTest, UpdatesTheNpaPreferenceOnRequest) {
    struct Case {
        const char* text;
        /// The stored "npa" afterwards; nullptr: deleted.
        const char* stored;
    };
    Load();
    for (const Case& c : std::vector<Case>{{"0", "0"}, {"1", "1"}, {"D", nullptr}, {"d", nullptr}, {"x", "kept"}}) {
        SCOPED_TRACE(c.text);
        // Renewed for each case, so a value left by the case before cannot pass for the new
        // result, and the delete cases have a key to remove.
        PlayerPrefs::SetString("npa", "kept");
        // The text goes in before the flag, because the step that sees the flag reads the text at
        // once.
        game->setNPAStashelString(c.text);
        game->setUpdateNPAStashel(true);
        RunFixedSteps(1);
        EXPECT_FALSE(game->UpdateNPAStashel());
        if (c.stored)
            EXPECT_EQ(PlayerPrefs::GetString("npa", "(absent)"), c.stored);
        else
            EXPECT_FALSE(PlayerPrefs::HasKey("npa"));
        EXPECT_FALSE(w.engine().preferences().HasUnsavedChanges()) << "saved whatever the text";
        EXPECT_TRUE(w.log().Contains(std::string("[ Game: UpdateNPAStashel ] ( ") + c.text + " )"));
    }
}

// --- the frame-time label
// ---------------------------------------------------------------------------------------------

TEST_F(ShellTest, FrameTimeLabel) {
    // The label shows a smoothed frame time that moves a tenth of the way to the current one in
    // each frame. The colour is set in the scene to show that the label takes it from the log
    // settings.
    Load(ShellScene("{}", R"({"m_LogSettings": {"m_LogTypes": 1, "m_Colour": [1, 0.5, 0, 1]}})"));
    EXPECT_EQ(game->m_FPSRect, Rect(1024 - 190, 52, 128, 16)) << "near the main camera's right edge";
    EXPECT_EQ(game->m_FPSTimer, (1.0f / 60.0f) * 0.1f) << "one frame of smoothing from 0";
    w.RunFrames(200);
    // After n frames the remaining gap is 0.9 to the power n of the frame time. After some two
    // hundred frames that is far below the tolerance of 1e-6.
    EXPECT_NEAR(game->m_FPSTimer, 1.0f / 60.0f, 1e-6f);

    ASSERT_EQ(GUI::labels().size(), 1u) << "the panel's own labels are not drawn yet";
    const GUIDrawnLabel& label = GUI::labels()[0];
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
    EXPECT_EQ(label.position, game->m_FPSRect);
    EXPECT_EQ(label.style.fontSize, 32);
    EXPECT_EQ(label.style.normal.textColor, Color(1, 0.5f, 0, 1)) << "the log panel's colour";
    EXPECT_EQ(label.style.alignment, TextAnchor::MiddleRight);

    EXPECT_EQ(Game::FrameTimeText(0.02f), "20.0 ms (50 fps)");
    // A frame time of zero is divided through and printed as Infinity, so the text function needs
    // no special value from its caller.
    EXPECT_EQ(Game::FrameTimeText(0.0f), "0.0 ms (Infinity fps)");
}

TEST(ShellFrameTime, NoLabelWhenSwitchedOffOrNotRepainting) {
    TestWorld w{RegisterAll};
    w.LoadScene(R"({"objects": [{"name": "Shell", "components": [{"type": "Game",
                    "fields": {"m_UIData": {"m_ShowFPS": false}}}]}]})");
    w.RunFrames(3);
    EXPECT_TRUE(GUI::labels().empty());

    Game* game = Game::Instance();
    game->m_UIData.m_ShowFPS = true;
    // The event type is set by hand and OnGUI is called directly, so the same shell can be seen
    // skipping the layout pass and drawing in the repaint pass without a frame in between.
    Event::current().type = EventType::Layout;
    game->OnGUI();
    EXPECT_TRUE(GUI::labels().empty()) << "only a repaint draws";
    Event::current().type = EventType::Repaint;
    game->OnGUI();
    EXPECT_EQ(GUI::labels().size(), 1u);
}

// --- the log panel's keys -------------------------------------------------------------------------------------------

class PanelKeysTest : public ShellTest {
protected:
    void SetUp() override { Load(); }
    int offset() const { return Logging::m_TextOffset.get(); }
    // Holds the key for exactly `frames` frames, then runs one more after letting go, so that the
    // next press starts from a released key.
    void Hold(KeyCode key, int frames) {
        w.PressKey(key);
        w.RunFrames(frames);
        w.ReleaseKey(key);
        w.RunFrames(1);
    }
};

// The row height is a twentieth that is then used as the loop limit: 2048 / 20 = 102.4, so i runs
// from 0 to 102.
TEST_F(PanelKeysTest, RowsFollowTheScreenHeight) {
    EXPECT_FLOAT_EQ(Logging::m_ScreenDiv.get(), 2048.0f / 20.0f);
    EXPECT_EQ(Logging::m_pLogs.get().size(), 103u) << "rows while i < 102.4";
}

TEST_F(PanelKeysTest, ScrollKeysActOnEveryRepaintWhileHeld) {
    for (int i = 0; i < 110; ++i)
        Logging::Message("line " + std::to_string(i));
    ASSERT_EQ(offset(), 8) << "each line from the 103rd on scrolled the panel";
    // One step per held frame: 8 - 3 = 5. Ten more would go below zero and stop at 0.
    Hold(KeyCode::PageUp, 3);
    EXPECT_EQ(offset(), 5);
    Hold(KeyCode::PageUp, 10);
    EXPECT_EQ(offset(), 0) << "not below 0";
    Hold(KeyCode::PageDown, 2);
    EXPECT_EQ(offset(), 2);
    // End goes to the last line, 110 - 1 = 109. Paging on from there can gain one more and stops
    // at 110, the number of lines.
    Hold(KeyCode::End, 1);
    EXPECT_EQ(offset(), 109);
    Hold(KeyCode::PageDown, 3);
    EXPECT_EQ(offset(), 110) << "not above the number of lines";
}

// Unlike the scroll keys, these two toggle, so acting on each repaint would make them flicker. A
// held key acts at once and again after more than 0.32 s, which at 60 frames a second is the
// twentieth frame after the toggle.
TEST_F(PanelKeysTest, HomeAndF1RepeatEveryThirtyTwoHundredthsOfASecond) {
    w.PressKey(KeyCode::Home);
    w.RunFrames(1);
    EXPECT_TRUE(Logging::m_Locked.get());
    w.RunFrames(19);
    EXPECT_TRUE(Logging::m_Locked.get()) << "held for 19/60 s after the toggle: under 0.32 s";
    w.RunFrames(1);
    EXPECT_FALSE(Logging::m_Locked.get()) << "20/60 s: past 0.32 s, toggled again";
    w.ReleaseKey(KeyCode::Home);
    // 25 frames are about 0.42 s, longer than the repeat time, so the next press of a toggle key
    // takes effect at once.
    w.RunFrames(25);
    EXPECT_FALSE(Logging::m_Locked.get());

    for (int i = 0; i < 110; ++i)
        Logging::Message("line " + std::to_string(i));
    w.PressKey(KeyCode::Home);
    w.RunFrames(1);
    w.ReleaseKey(KeyCode::Home);
    w.RunFrames(25);
    const int lockedAt = offset();
    // An unlocked panel that is already full would scroll by one for this line, so an unchanged
    // offset shows that the lock holds.
    Logging::Message("one more");
    EXPECT_EQ(offset(), lockedAt) << "Home locked the panel";

    w.PressKey(KeyCode::F1);
    // The panel starts visible, so the first toggle hides it. Nineteen frames later it is still
    // hidden, and the twentieth brings it back, the same timing as for Home.
    w.RunFrames(1);
    EXPECT_FALSE(game->m_LogSettings.m_OnScreen);
    w.RunFrames(19);
    EXPECT_FALSE(game->m_LogSettings.m_OnScreen);
    w.RunFrames(1);
    EXPECT_TRUE(game->m_LogSettings.m_OnScreen);
}

// --- operations -----------------------------------------------------------------------------------------------------

TEST_F(ShellTest, SmallOperations) {
    Load(ShellScene("{}", R"({"m_MetaDataComp": {"ref": "Registry", "component": "CMetaData"}})",
                    R"([{"name": "Registry", "components": [{"type": "CMetaData"}]}])"));
    GameObject& shell = Object("Shell");

    // The counter is kept as text. A missing key counts as zero, so the first call stores 1, and
    // each call saves the preferences at once.
    shell.SendMessage("CheckAndUpdateGamePlayerCounter");
    EXPECT_EQ(PlayerPrefs::GetString("gameplayedcounter"), "1");
    shell.SendMessage("CheckAndUpdateGamePlayerCounter");
    EXPECT_EQ(PlayerPrefs::GetString("gameplayedcounter"), "2");
    EXPECT_FALSE(w.engine().preferences().HasUnsavedChanges());
    // Text that is no number makes the call throw to the sender, whereas the focus handler above
    // ends with a log entry, because there the engine makes the call.
    PlayerPrefs::SetString("gameplayedcounter", "many");
    EXPECT_THROW(shell.SendMessage("CheckAndUpdateGamePlayerCounter"), std::invalid_argument);

    shell.SendMessage("DebugMessage", Arg("hello shell"));
    EXPECT_TRUE(w.log().Contains("[ General ] [ General ] hello shell"));

    // A key the shell knows nothing about, to show that the clearing takes the whole store and not
    // just the shell's own keys. The deletion is saved as well.
    PlayerPrefs::SetString("somekey", "1");
    shell.SendMessage("ClearAllStashel");
    EXPECT_FALSE(PlayerPrefs::HasKey("somekey"));
    EXPECT_FALSE(PlayerPrefs::HasKey("gameplayedcounter"));
    EXPECT_FALSE(w.engine().preferences().HasUnsavedChanges());
}

TEST_F(ShellTest, LoadTextureReadsAnImageFileOnTheNextFrameAndTrimsIt) {
    Load(ShellScene("{}", "{}"));
    // A 6 x 4 image with one opaque 2 x 2 block at columns 3-4, rows 1-2.
    Texture2D source(6, 4);
    for (int x = 3; x <= 4; ++x)
        for (int y = 1; y <= 2; ++y)
            source.SetPixel(x, y, Color(1, 0, 0, 1));
    source.Apply();
    const auto bytes = source.EncodeToPNG();
    w.WriteDataFile("art/icon.png", std::string(bytes.begin(), bytes.end()));
    w.WriteDataFile("art/broken.png", "not an image");

    // The record is shared with the shell, which fills it in on a later frame. The test keeps its
    // own pointer to read the result.
    auto info = std::make_shared<CGraphicInfo>();
    info->m_Filename = "kept";
    info->m_FullFilename = (w.dataDir() / "art/icon.png").string();
    game->LoadTexture(info);
    EXPECT_FALSE(info->m_IsLoaded) << "the read completes on a later frame";
    w.RunFrames(2);
    ASSERT_TRUE(info->m_IsLoaded);
    ASSERT_TRUE(info->m_Texture);
    EXPECT_EQ(info->m_OriginalSize, Vector2(6, 4));
    // The bounds are the lowest x and y followed by the highest x and y, both ends included. The
    // trimmed width is 4 - 3 + 1 = 2, the height 2 - 1 + 1 = 2 and the total 2 x 2 = 4.
    EXPECT_EQ(info->m_TrimBoundaries, Vector4(3, 1, 4, 2));
    EXPECT_EQ(info->m_TrimmedSize, Vector2(2, 2));
    EXPECT_EQ(info->m_TotalSize, 4);
    EXPECT_EQ(info->m_Filename, "kept") << "no backslash in the full name";

    // A file that is no image and a file that does not exist end alike: the record stays unloaded
    // without a texture, and the log names the address that was tried.
    for (const char* name : {"art/broken.png", "art/missing.png"}) {
        auto bad = std::make_shared<CGraphicInfo>();
        bad->m_FullFilename = (w.dataDir() / name).string();
        game->LoadTexture(bad);
        w.RunFrames(2);
        EXPECT_FALSE(bad->m_IsLoaded) << name;
        EXPECT_FALSE(bad->m_Texture) << name;
        EXPECT_TRUE(w.log().Contains(std::string("[ ERROR ] [ Game.LoadTexture ] file://") + bad->m_FullFilename))
            << name;
    }
    // A null record must be accepted without a fault; the test passes if the call returns.
    game->LoadTexture(nullptr);
}

// The texture is checked before the name is taken, so a record without one keeps its empty file
// name. With a texture, the part after the last backslash becomes the name, here "ball.png".
TEST(GraphicInfo, TrimValuesTakeTheFileNameAfterTheLastBackslash) {
    CGraphicInfo info;
    info.m_FullFilename = "C:\\art\\icons\\ball.png";
    info.GetTrimValues();
    EXPECT_EQ(info.m_Filename, "") << "without a texture nothing changes";
    info.m_Texture = std::make_shared<Texture2D>(3, 3);
    info.GetTrimValues();
    EXPECT_EQ(info.m_Filename, "ball.png");
    EXPECT_EQ(info.m_OriginalSize, Vector2(3, 3));
}

// The product name beside it must still load, so just this one member is dropped and not the whole
// record. The log may name the field but must not repeat its value.
TEST_F(ShellTest, ASigningPasswordInSceneDataIsDropped) {
    Load(ShellScene("{}", R"({"m_ProductSettings": {"m_ProductName": "Pegfall", "m_AndroidPassword": "hunter2"}})"));
    EXPECT_EQ(game->m_ProductSettings.m_ProductName, "Pegfall");
    EXPECT_EQ(game->m_ProductSettings.m_AndroidPassword, "");
    EXPECT_TRUE(w.log().Contains("m_AndroidPassword"));
    EXPECT_FALSE(w.log().Contains("hunter2"));
}

} // namespace
