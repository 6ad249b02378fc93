// The swiper: drags traced through the real touch path (touches -> controller -> shell broadcast -> swiper), the
// swipe area, locked and inverted axes, the glide after a flick, spring-back against hard clamps, snapping, the limit
// setters, the jump, the enabling commands, blockers, the enable handler, the scroll-area helper, and a scene of a
// vertical swipe list of a dozen sprites driven by a scripted drag.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "interaction/lists/swiper.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace platform;
using marlint::UI::CSprite;
using marlint::UI::Widgets::CSwiper;
using marlint::UI::Widgets::CSwiperMaxScrollArea;
using ostrik::CAtlasManager;
using pegfall::testing::Call;
using platform::testing::TestWorld;
using State = CSwiper::_DragState;
using Axis = enums::_LockAxis;

namespace {

/// Receives the swiper's lists.
class Recorder : public Behaviour {
public:
    int starts = 0;
    int releases = 0;
    int snaps = 0;
    int swipes = 0;
    void Started(Arg) { ++starts; }
    void Released(Arg) { ++releases; }
    void Snapped(Arg) { ++snaps; }
    void Swiped(Arg) { ++swipes; }
};

/// Counts fixed steps; made before the swiper, so it steps first.
class StepCounter : public Behaviour {
public:
    // StepFixed compares this with its earlier value after each frame, which is how a test learns
    // that a fixed step has really run.
    int count = 0;
    void FixedUpdate() override { ++count; }
};

void RegisterAll(TypeRegistry& reg) {
    // The render types go in only when the registry does not know MeshRenderer yet, so a registry
    // that already holds them is not given them a second time.
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    // The strings are the names that the swiper's message lists in SwiperWorld::SetUp use. A name
    // changed here but not there would leave that list without its counter.
    reg.type<Recorder>("Test.Recorder")
        .method<&Recorder::Started>("Started")
        .method<&Recorder::Released>("Released")
        .method<&Recorder::Snapped>("Snapped")
        .method<&Recorder::Swiped>("Swiped");
    reg.type<StepCounter>("Test.StepCounter");
}

// Builds one atlas entry of 64 x 64 with no trim and no rotation. The size matters to the blocker
// test, which works out from it where the blocker lies.
std::string Image(const std::string& file, const std::string& id) {
    return R"(<Image id=")" + id + R"(" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" )" +
           R"(file=")" + file + R"(" sheet="0" area="1" uv="0,0,1,1"/>)";
}

/// Touch points come through the camera's screen-to-world conversion: equal to within a thousandth.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

/// The shell fitted to one world unit per screen pixel (world zero at the screen's centre), the touch controller,
/// an atlas with the images the swipe lists use, and a recorder.
class ShellWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    StepCounter* steps = nullptr;
    Game* shell = nullptr;
    CGame_Controller* controller = nullptr;
    Camera* camera = nullptr;
    Recorder* rec = nullptr;

    void SetUp() override {
        // The screen size is set before the shell is made because the camera is fitted to it. At
        // 1080 x 1920 world zero lies at pixel (540, 960), the point the scripted drags at the end
        // of the file are measured from.
        w.engine().SetScreenSize(1080, 1920);
        steps = w.Create("Steps")->AddComponent<StepCounter>();
        const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
        shell = pixel.shell;
        camera = pixel.camera;
        controller = pixel.controller;

        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)" + Image("panel.png", "0") +
                Image("button_rect.png", "1") + "</Sheet></Sheets></Settings>");

        rec = w.Create("Recorder")->AddComponent<Recorder>();
    }

    /// Screen pixels (from the bottom left) of a world point.
    Vector2 Screen(Vector2 world) const {
        const Vector3 p = camera->WorldToScreenPoint(Vector3(world.x, world.y, 0));
        return Vector2(p.x, p.y);
    }

    /// Runs frames until `n` more fixed steps have run (a frame of 1/60 s holds at most one 0.02 s step).
    void StepFixed(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = steps->count;
            // A frame of 1/60 s is shorter than a 0.02 s step, so some frames hold no step. The
            // loop therefore runs frames until the counter moves, which can take two. Per-frame
            // updates run as well, and if fixed steps ever stopped, this loop would not end.
            while (steps->count == before)
                w.RunFrames(1);
        }
    }
};

/// A swiper over a 400 x 800 swipe area centred on world zero, moving "Content", with wide limits.
class SwiperWorld : public ShellWorld {
protected:
    CSprite* area = nullptr;
    GameObject* content = nullptr;
    CSwiper* swiper = nullptr;

    void SetUp() override {
        // The base set-up comes first, as the lines below need its shell, its recorder and the
        // atlas that holds panel.png.
        ShellWorld::SetUp();
        area = w.Create("Area")->AddComponent<CSprite>();
        area->m_Misc.m_Filename = "panel.png";
        area->m_Misc.m_SetAsActualSize = true;
        // Centred on world zero, the area spans x -200..200 and y -400..400. Tests choose their
        // press points against these edges.
        area->m_Misc.m_AddToSize = Vector2(400, 800);
        area->m_Anchor = enums::_ORIGIN::WorldSpace;
        content = w.Create("Content");
        swiper = w.Create("Swiper")->AddComponent<CSwiper>();
        swiper->m_ObjectToUpdate = Ref<GameObject>(content);
        swiper->m_SwipeArea = Ref<CSprite>(area);
        // Limits this wide keep ordinary drags and glides away from clamping and spring-back.
        // Tests about limits set narrower ones of their own.
        swiper->m_MinPosition = Vector3(-1000, -1000, 0);
        swiper->m_MaxPosition = Vector3(1000, 1000, 0);
        swiper->m_OnStartDragMessages = {Call(rec, "Started")};
        swiper->m_OnReleasedMessages = {Call(rec, "Released")};
        swiper->m_OnSnapToFinishMessages = {Call(rec, "Snapped")};
        swiper->m_OnSwipeMessages = {Call(rec, "Swiped")};
        // The shell hands touches on to the objects in this list. Without the entry no press would
        // reach the swiper, and the drag tests would see it stay idle.
        shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(&swiper->gameObject()));
        // The area's sprite generates, the swiper leaves PreInit and its enable pause runs out.
        w.RunSeconds(0.3);
    }

    /// The finger goes down on `from` (world) and moves in `moves` equal frames to `to`; it stays down.
    void PressAndMove(Vector2 from, Vector2 to, int moves) {
        w.PressTouch(0, Screen(from));
        w.RunFrames(1);
        for (int i = 1; i <= moves; ++i) {
            w.MoveTouch(0, Screen(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves))));
            w.RunFrames(1);
        }
    }

    // The one frame run here takes a running drag to Released. What follows, a glide, a snap or
    // the release list, is chosen in the next frame, so tests run at least one more before they
    // check it.
    void Lift(Vector2 at) {
        w.ReleaseTouch(0, Screen(at));
        w.RunFrames(1);
    }

    float ContentY() const { return content->transform().localPosition().y; }
};

// --- the touch path -------------------------------------------------------------------------------------------------

TEST_F(SwiperWorld, ADragFollowsTheFingerThenGlidesOnAndDecays) {
    PressAndMove({0, -200}, {0, -50}, 3);
    EXPECT_TRUE(swiper->isDragging());
    EXPECT_EQ(rec->starts, 1) << "the press lies inside the swipe area";
    EXPECT_NEAR(ContentY(), 150, 1e-3) << "one world unit per pixel, speed 1";

    PressAndMove({0, -50}, {0, 100}, 0); // a second press on a held finger is no new drag
    for (int i = 1; i <= 3; ++i) {
        // The finger goes on from -50 through 0 and 50 to 100. Measured from the first press at
        // -200 that makes 300, which shows that the second press did not restart the distance.
        w.MoveTouch(0, Screen({0, -50 + 50.0f * static_cast<float>(i)}));
        w.RunFrames(1);
    }
    EXPECT_EQ(rec->starts, 1);
    EXPECT_NEAR(ContentY(), 300, 1e-3);
    ExpectNear(swiper->m_DragInfo.m_Distance, Vector3(0, 300, 0));
    EXPECT_FLOAT_EQ(swiper->m_DragInfo.m_Angle, 360) << "a finger moving up";
    EXPECT_EQ(swiper->m_DragInfo.m_SwipeDirection, enums::_ORIGIN::Up);
    EXPECT_EQ(swiper->m_Direction, Vector3(0, 1, 0));
    EXPECT_GT(rec->swipes, 0);

    Lift({0, 100});
    EXPECT_EQ(swiper->m_DragState, State::Released);
    w.RunFrames(1);
    EXPECT_EQ(swiper->m_DragState, State::CalcInertia);
    EXPECT_NEAR(swiper->m_DragInfo.m_Length, 300, 1e-3);
    EXPECT_EQ(rec->releases, 0) << "a long drag with gliding on runs no release list";

    // The glide: k = 50 x max(0, 0.85 (1 - t)) x 0.95 x 0.002 x length per step, shrinking by 0.9 each step,
    // until the direction's length falls below 0.01 (44 steps).
    const double t = swiper->m_DragInfo.m_Time;
    // Eight frames run from the first press to the last move (1 + 3 + 1 + 3), and the drag time is
    // expected to hold seven of them.
    EXPECT_NEAR(t, 7.0 / 60.0, 1e-4) << "seven held frames";
    const double k = 50 * 0.85 * (1 - t) * 0.95 * 0.002 * 300;
    // The sum of a geometric series. With t = 7/60 the first step k is about 21.4 and 44 steps add
    // up to about 211.9, so the content rests near 511.9. That is well below the maximum of 1000,
    // so no spring-back disturbs the sum.
    const double glide = k * (1 - std::pow(0.9, 44)) / (1 - 0.9);
    // 44 steps of 0.02 s take 0.88 s, so 1.2 s is enough for the whole glide to end. Other tests
    // wait the same time for the same reason.
    w.RunSeconds(1.2);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_NEAR(ContentY(), 300 + glide, 0.05);
    EXPECT_EQ(swiper->m_Direction, Vector3(0, 0, 0));
}

TEST_F(SwiperWorld, LockedAndInvertedAxes) {
    // Gliding is switched off so that the offset after the last move is the finger's way alone and
    // each case can end within a few frames.
    swiper->m_AllowInertia = false;
    struct Case {
        const char* name;
        // Axis masks as plain bits: 8 stands for x and 16 for y. They are cast to the enum below,
        // and the same values serve for locking and for inverting.
        int locked, inverted;
        Vector3 offset;
    };
    const Case cases[] = {
        {"free", 0, 0, {120, 60, 0}},
        {"x locked", 8, 0, {0, 60, 0}},
        {"y locked", 16, 0, {120, 0, 0}},
        {"y inverted", 0, 16, {120, -60, 0}},
        {"x inverted, y locked", 16, 8, {-120, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swiper->m_LockedAxis = static_cast<Axis>(c.locked);
        swiper->m_InvertedAxis = static_cast<Axis>(c.inverted);
        // A drag adds to the offset it finds, so without this reset the second case would start
        // from the first one's 120, 60.
        swiper->m_OffsetPosition = Vector3(0, 0, 0);
        PressAndMove({0, 0}, {120, 60}, 4);
        ExpectNear(swiper->m_OffsetPosition, c.offset);
        ExpectNear(content->transform().localPosition(), c.offset);
        if (c.locked & 8) {
            EXPECT_EQ(swiper->m_CurrentPosition.x, 0) << "touch x is dropped on a locked x";
        }
        Lift({120, 60});
        w.RunFrames(3);
        // An assertion that stops the test, because a case that began while the previous drag was
        // still winding down would measure the wrong thing.
        ASSERT_EQ(swiper->m_DragState, State::None);
    }
}

TEST_F(SwiperWorld, AFlickOnAVerticalListGlidesAlikeWhereverTheFingerIs) {
    // With x locked the finger's place across the list is no movement: a slanted flick near the area's edge points
    // straight up and glides as far as one down the middle.
    swiper->m_LockedAxis = Axis::X;
    float glides[2] = {0, 0};
    int n = 0;
    // Both flicks stay inside the area, which reaches to x 200: the second runs from 180 to 150.
    // The slant of 30 to the left would tilt the direction if the locked axis were not left out of
    // it.
    for (float x : {0.0f, 180.0f}) {
        SCOPED_TRACE(x);
        swiper->m_OffsetPosition = Vector3(0, 0, 0);
        PressAndMove({x, -300}, {x - 30, -100}, 4);
        EXPECT_EQ(swiper->m_Direction, Vector3(0, 1, 0));
        EXPECT_NEAR(swiper->m_DragInfo.m_Angle, 360, 1e-3);
        EXPECT_EQ(swiper->m_DragInfo.m_SwipeDirection, enums::_ORIGIN::Up);
        Lift({x - 30, -100});
        w.RunSeconds(1.2);
        ASSERT_EQ(swiper->m_DragState, State::None);
        // The finger itself moves the content by 200, from -300 to -100, so taking that away
        // leaves the glide alone.
        glides[n++] = ContentY() - 200;
    }
    // Two glides of zero would also be equal, so this check makes sure that the comparison below
    // has something to compare.
    EXPECT_GT(glides[0], 50);
    EXPECT_NEAR(glides[0], glides[1], 1e-3);
}

TEST_F(SwiperWorld, TheSwipeAreaGatesTheStartAndTheFollowing) {
    // A press beside the area (it spans x -200..200) leaves the content still.
    PressAndMove({300, 0}, {300, 200}, 4);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_EQ(rec->starts, 0);
    EXPECT_FLOAT_EQ(ContentY(), 0);
    // Ends the outside press, so that the press in the loop below is a new one and not a repeat on
    // a held finger.
    Lift({300, 200});

    // Pressed inside, moved out over the top edge (y 400): the content stops at the last point inside unless it may
    // follow outside; the drag still ends when the finger lifts.
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "may follow outside" : "stops at the border");
        swiper->m_AllowSwipeOutSideArea = outside;
        swiper->m_AllowInertia = false;
        swiper->m_OffsetPosition = Vector3(0, 0, 0);
        PressAndMove({0, 0}, {0, 300}, 3);
        PressAndMove({0, 300}, {0, 300}, 0);
        // Both 600 and 700 lie beyond the top edge at 400. The last point inside was 300, which is
        // where the content stays when it may not follow; otherwise it goes on to 700, still under
        // the maximum of 1000.
        w.MoveTouch(0, Screen({0, 600}));
        w.RunFrames(1);
        w.MoveTouch(0, Screen({0, 700}));
        w.RunFrames(1);
        EXPECT_NEAR(ContentY(), outside ? 700 : 300, 1e-3);
        Lift({0, 700});
        w.RunFrames(3);
        EXPECT_EQ(swiper->m_DragState, State::None);
    }
}

TEST_F(SwiperWorld, TheReleaseListRunsOnceAfterATapOrWhenGlidingIsOff) {
    // The border between a tap and a drag. With gliding on, ways of 0 and 4 fall below 5 and run
    // the list, while 100 does not. With gliding off the list runs whatever the length, as the
    // last two cases show.
    swiper->m_MinDistanceOnReleaseMessages = 5;
    struct Case {
        bool inertia;
        float way;
        int releases;
    };
    const Case cases[] = {{true, 0, 1}, {true, 4, 1}, {true, 100, 0}, {false, 0, 1}, {false, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "inertia " << c.inertia << ", way " << c.way);
        rec->releases = 0;
        swiper->m_AllowInertia = c.inertia;
        PressAndMove({0, 0}, {0, c.way}, c.way > 0 ? 2 : 0);
        Lift({0, c.way});
        // The lift leaves the swiper in Released, and the list runs in the frame after it.
        w.RunFrames(1);
        EXPECT_EQ(rec->releases, c.releases);
        // Lets the glide of the long drag run out, so that the next case starts from an idle
        // swiper.
        w.RunSeconds(1.2);
        ASSERT_EQ(swiper->m_DragState, State::None);
    }
}

// The blocker covers x -32..32 and y 168..232, wholly inside the swipe area. The first press at y
// 200 would start a drag without it. The finger then leaves the blocker on its way to 300 and
// still nothing moves: the point of the press decides, not the later ones.
TEST_F(SwiperWorld, APressOnABlockerNeverDrags) {
    auto* blocker = w.Create("Blocker")->AddComponent<CSprite>();
    blocker->m_Misc.m_Filename = "button_rect.png"; // 64 x 64 at (0, 200)
    blocker->m_Anchor = enums::_ORIGIN::WorldSpace;
    blocker->transform().setPosition(Vector3(0, 200, 0));
    swiper->m_UIBlockers = {Ref<CSprite>(), Ref<CSprite>(blocker)}; // an empty entry is passed over
    // Gives the new sprite time to generate before it is pressed, as SetUp does for the area.
    w.RunSeconds(0.1);

    PressAndMove({0, 200}, {0, 300}, 3);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_FLOAT_EQ(ContentY(), 0);
    Lift({0, 300});

    PressAndMove({0, -200}, {0, -100}, 2);
    EXPECT_TRUE(swiper->isDragging()) << "beside the blocker the drag runs";
    EXPECT_NEAR(ContentY(), 100, 1e-3);
}

// No finger takes part here. ForceUpdate applies a prepared offset of (3, 4, 0), and the table
// shows what each plane and type makes of it. For the rotation case the length of that offset, 5,
// becomes an angle of 5 degrees about z.
TEST_F(SwiperWorld, TheDragPlaneAndTypeDecideWhatMoves) {
    using marlint::UI::Widgets::_Direction;
    using marlint::UI::Widgets::_Type;
    struct Case {
        const char* name;
        _Direction plane;
        _Type type;
        Vector3 position;
        float angle;
    };
    const Case cases[] = {
        {"XY moves", _Direction::XY, _Type::Position, {3, 4, 0}, 0},
        {"XZ takes y into z as well", _Direction::XZ, _Type::Position, {3, 4, 4}, 0},
        {"XY turns by the offset's length", _Direction::XY, _Type::Rotation, {9, 9, 9}, 5},
        {"YZ moves nothing", _Direction::YZ, _Type::Position, {9, 9, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A position that no case produces by moving, so a result of (9, 9, 9) proves that the
        // position was left alone. The rotation is reset too, or the 5 degrees would carry over
        // into the YZ case.
        content->transform().setLocalPosition(Vector3(9, 9, 9));
        content->transform().setLocalRotation(Quaternion::identity());
        swiper->m_DragDirection = c.plane;
        swiper->m_Type = c.type;
        // The value goes into the start position, not into m_OffsetPosition, because that is where
        // ForceUpdate takes it from. The "2" command of EnableSwiping is tested in the same way
        // further down.
        swiper->m_OffsetStartPosition = Vector3(3, 4, 0);
        swiper->gameObject().SendMessage("ForceUpdate", Arg(""));
        ExpectNear(content->transform().localPosition(), c.position);
        EXPECT_NEAR(content->transform().localEulerAngles().z, c.angle, 1e-3);
    }
}

TEST_F(ShellWorld, AMaskAxisLoadsFromANumberAndASwipeAreaNeedsThreeCoordinates) {
    w.LoadScene(R"({"objects": [{"name": "List", "components": [{"type": "marlint.UI.Widgets.CSwiper",
        "fields": {"m_LockedAxis": 24}}]}]})",
                LoadSceneMode::Additive);
    const auto* swiper = w.world().Find("List")->GetComponent<CSwiper>();
    ASSERT_TRUE(swiper);
    // 24 is 8 + 16, so both axes are locked. The scene gives it as a number, since the mask
    // combines two values.
    EXPECT_EQ(static_cast<int>(swiper->m_LockedAxis), 24);
    // A centre with two numbers where three are needed must fail the load with an error instead of
    // leaving the third coordinate at some default.
    EXPECT_THROW(w.LoadScene(R"({"objects": [{"name": "Bad", "components": [{"type": "marlint.UI.Widgets.CSwiper",
                     "fields": {"m_CalculatedSwipeArea": {"center": [1, 2]}}}]}]})",
                             LoadSceneMode::Additive),
                 SceneLoadError);
}

// --- the glide ------------------------------------------------------------------------------------------------------

TEST_F(SwiperWorld, TheGlideIsProportionalToAQuickFlickAndLasts44Steps) {
    struct Case {
        const char* name;
        // The time feeds the factor 0.85 x (1 - time), held at 0 from below. A drag of 1.5 s would
        // otherwise give -0.425 and glide backwards.
        float time, length;
        double firstStep;
    };
    const Case cases[] = {
        {"flick of 0.2 s, length 3", 0.2f, 3, 0.85 * 0.8 * 0.95 * 50 * 0.002 * 3}, // 0.1938
        {"drag of 1 s", 1.0f, 3, 0},
        {"drag of 1.5 s", 1.5f, 3, 0},
        {"no length", 0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swiper->m_OffsetPosition = Vector3(0, 0, 0);
        swiper->m_DragInfo.m_Time = c.time;
        swiper->m_DragInfo.m_Length = c.length;
        swiper->m_Direction = Vector3(0, 1, 0);
        swiper->m_DragState = State::CalcInertia;
        StepFixed(1);
        EXPECT_NEAR(ContentY(), c.firstStep, 1e-5);
        StepFixed(1);
        EXPECT_NEAR(ContentY(), c.firstStep * 1.9, 1e-5) << "the second step is 0.9 of the first";
        // With the two steps above this makes 43. The direction's length is then 0.9 to the power
        // 43, about 0.0108 and still over 0.01. One more step brings it to about 0.0097 and ends
        // the glide.
        StepFixed(41);
        EXPECT_EQ(swiper->m_DragState, State::CalcInertia) << "after 43 steps";
        StepFixed(1);
        EXPECT_EQ(swiper->m_DragState, State::None) << "after 44 steps";
        // For the flick of 0.2 s the sum comes to about 1.919, close to ten times its first step
        // of 0.1938.
        EXPECT_NEAR(ContentY(), c.firstStep * (1 - std::pow(0.9, 44)) / 0.1, 1e-4);
    }

    // Without inertia the glide state ends on its first step with no movement.
    swiper->m_AllowInertia = false;
    swiper->m_OffsetPosition = Vector3(0, 0, 0);
    swiper->m_DragInfo.m_Time = 0.2f;
    swiper->m_DragInfo.m_Length = 3;
    swiper->m_Direction = Vector3(0, 1, 0);
    swiper->m_DragState = State::CalcInertia;
    StepFixed(1);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_FLOAT_EQ(ContentY(), 0);
}

TEST_F(SwiperWorld, ANewPressStartsADragDuringTheGlide) {
    swiper->m_DragInfo.m_Time = 0.2f;
    swiper->m_DragInfo.m_Length = 3;
    swiper->m_Direction = Vector3(0, 1, 0);
    swiper->m_DragState = State::CalcInertia;
    // Three of the 44 steps, so the glide is still running when the finger comes down.
    StepFixed(3);
    PressAndMove({0, 0}, {0, 50}, 1);
    EXPECT_TRUE(swiper->isDragging());
    // The glide was set up by hand and ran no start list, so the single call comes from this
    // press.
    EXPECT_EQ(rec->starts, 1);
}

// --- limits ---------------------------------------------------------------------------------------------------------

TEST_F(SwiperWorld, HardClampsHoldTheOffsetWithinTheLimits) {
    // With spring-back off the limits are hard: the offset is cut at once, even while the finger
    // holds the content. The finger asks for (150, 600) and the content stops at (50, 100).
    swiper->m_AllowSpringBack = false;
    swiper->m_MinPosition = Vector3(-50, -100, 0);
    swiper->m_MaxPosition = Vector3(50, 100, 0);
    PressAndMove({0, -300}, {150, 300}, 4);
    ExpectNear(content->transform().localPosition(), Vector3(50, 100, 0));
    Lift({150, 300});
    w.RunSeconds(1.2);
    EXPECT_EQ(swiper->m_DragState, State::None);
    // Compared exactly, unlike the check during the drag, because a clamped offset takes the
    // limit's own value.
    EXPECT_EQ(content->transform().localPosition(), Vector3(50, 100, 0)) << "the glide is clamped too";
}

TEST_F(SwiperWorld, SoftLimitsLetTheContentPastAndSpringItBack) {
    swiper->m_MinPosition = Vector3(-100, 0, 0);
    swiper->m_MaxPosition = Vector3(100, 100, 0);
    swiper->m_AllowInertia = false;
    PressAndMove({0, -300}, {0, 0}, 3);
    EXPECT_NEAR(ContentY(), 300, 1e-3) << "pulled past the maximum while held";
    Lift({0, 0});
    // With gliding off, two fixed steps are enough to reach None. The cases below need that state,
    // as they set an offset by hand and watch it spring back from rest.
    StepFixed(2);
    ASSERT_EQ(swiper->m_DragState, State::None);

    // Each 0.02 s step takes 12 x 0.02 = 24 % of the overshoot; a step below 0.01 lands on the limit.
    struct Case {
        const char* name;
        Vector3 start;
        int locked;
        // From 300 the overshoot over 100 is 200; 24 % of it is 48, which gives 252. The next step
        // takes 24 % of the remaining 152, which is 36.48, and gives 215.52. The cases below the
        // minimum mirror this: -50 moves by 12 to -38, then by 9.12 to -28.88.
        Vector3 after1, after2;
    };
    const Case cases[] = {
        {"above the maximum y", {0, 300, 0}, 0, {0, 252, 0}, {0, 215.52f, 0}},
        {"below the minimum y", {0, -50, 0}, 0, {0, -38, 0}, {0, -28.88f, 0}},
        {"below the minimum x", {-300, 50, 0}, 0, {-252, 50, 0}, {-215.52f, 50, 0}},
        {"y locked stays put", {0, 300, 0}, 16, {0, 300, 0}, {0, 300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swiper->m_LockedAxis = static_cast<Axis>(c.locked);
        swiper->m_OffsetPosition = c.start;
        StepFixed(1);
        EXPECT_EQ(content->transform().localPosition(), c.after1);
        StepFixed(1);
        EXPECT_EQ(content->transform().localPosition(), c.after2);
        if (c.locked) continue;
        // An overshoot of 200 needs about 31 steps, some 0.62 s, until a step falls below 0.01, so
        // two seconds are ample. The case with the locked axis has left the loop above, since it
        // stays at 300 for good.
        w.RunSeconds(2);
        const Vector3 p = content->transform().localPosition();
        EXPECT_NEAR(p.x, platform::Mathf::Clamp(c.start.x, -100.0f, 100.0f), 0.01);
        EXPECT_NEAR(p.y, platform::Mathf::Clamp(c.start.y, 0.0f, 100.0f), 0.01);
    }
}

TEST_F(SwiperWorld, ASpringBackThatIsNotANumberIsStoredButNotApplied) {
    swiper->m_OffsetPosition = Vector3(10, 20, 0);
    // An idle swiper applies its offset in the fixed step. This gives the content a known good
    // position, which must survive the broken value that follows.
    StepFixed(1);
    ASSERT_EQ(content->transform().localPosition(), Vector3(10, 20, 0));
    swiper->m_OffsetPosition.x = std::numeric_limits<float>::quiet_NaN();
    StepFixed(2);
    // Two steps later the bad value is still in the offset, while the content keeps its last
    // position. NaN is not equal even to itself, hence the isnan check.
    EXPECT_TRUE(std::isnan(swiper->m_OffsetPosition.x));
    EXPECT_EQ(content->transform().localPosition(), Vector3(10, 20, 0));
}

TEST_F(SwiperWorld, TheLimitSettersApplyTheTrim) {
    struct Case {
        const char* method;
        Arg limits;
        // The trim's x and y widen the maximum and its z and w widen the minimum downwards: 10 + 1
        // and 20 + 2 for the one, -10 - 3 and -20 - 4 for the other. The z of a limit passes
        // through unchanged.
        Vector4 trim;
        Vector3 min, max;
    };
    const Case cases[] = {
        {"SetMaxLimits", Arg(Vector3(0, 500, 0)), {0, 40, 0, 0}, {1, 1, 1}, {0, 540, 0}},
        {"SetMaxLimits", Arg("0,500,0"), {0, 40, 0, 0}, {1, 1, 1}, {0, 500, 0}}, // the text form takes no trim
        {"SetMaxLimits", Arg(Vector3(10, 20, 30)), {1, 2, 3, 4}, {1, 1, 1}, {11, 22, 30}},
        {"SetMinLimits", Arg(Vector3(-10, -20, 5)), {1, 2, 3, 4}, {-13, -24, 5}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + Arg::KindName(c.limits.kind()));
        // Both limits start at (1, 1, 1), so each case also shows that a setter leaves the other
        // limit alone.
        swiper->m_MinPosition = swiper->m_MaxPosition = Vector3(1, 1, 1);
        swiper->m_TrimScrollExtents = c.trim;
        // Sent by name, which is how both a vector and a text can reach the same method.
        swiper->gameObject().SendMessage(c.method, c.limits);
        EXPECT_EQ(swiper->m_MinPosition, c.min);
        EXPECT_EQ(swiper->m_MaxPosition, c.max);
    }
}

// --- snapping -------------------------------------------------------------------------------------------------------

TEST_F(SwiperWorld, AReleaseSnapsToTheNearestStepWithinTheMinimum) {
    // Steps lie at 0, -10, -20 and so on, to the left of zero. From -23 the step at -20 is 3 away
    // and the one at -30 is 7 away, so -20 wins.
    swiper->m_Snap.m_Value = -10;
    swiper->m_Snap.m_Speed = 2; // half a second
    swiper->m_Snap.m_SnapCurve = AnimationCurve::Linear(0, 0, 1, 1);
    struct Case {
        const char* name;
        float x, minX, target;
    };
    const Case cases[] = {
        {"nearest step", -23, -1000, -20},      {"a tie keeps the lower step", -25, -1000, -20},
        {"the next step", -26, -1000, -30},     {"clamped by the minimum", -23, -15, -15},
        {"right of zero: step 0", 7, -1000, 0}, {"a minimum above 0 wins", -23, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->snaps = 0;
        swiper->m_MinPosition.x = c.minX;
        swiper->m_OffsetPosition = Vector3(c.x, 5, 0);
        content->transform().setLocalPosition(swiper->m_OffsetPosition);
        // Setting Released by hand skips the drag. The next frame finds a snap value and picks
        // SnapTo, so no glide comes between.
        swiper->m_DragState = State::Released;
        w.RunFrames(1);
        ASSERT_EQ(swiper->m_DragState, State::SnapTo);
        // The distance is the way still to go, target minus start: from -23 to -20 it is 3. The y
        // part is -5 because a snap brings y back to 0 as well.
        EXPECT_EQ(swiper->m_Snap.m_Distance, Vector3(c.target - c.x, -5, 0));
        EXPECT_EQ(swiper->m_Snap.m_OriginalPosition, Vector3(c.x, 5, 0));
        StepFixed(1);
        // One step of 0.02 s at speed 2 covers 0.04 of the linear curve, so -23 on its way to -20
        // stands at -22.88.
        EXPECT_NEAR(content->transform().localPosition().x, c.x + (c.target - c.x) * 0.04f, 1e-4) << "4 % of the way";
        w.RunSeconds(0.6);
        EXPECT_EQ(swiper->m_DragState, State::None);
        EXPECT_EQ(rec->snaps, 1);
        // The snap ends on the step itself, not on its last partial step.
        EXPECT_FLOAT_EQ(content->transform().localPosition().x, c.target);
        EXPECT_FLOAT_EQ(content->transform().localPosition().y, 0);
    }
}

TEST_F(SwiperWorld, ASwipedListUnderAnOffsetParentComesToRestOnTheNearestStep) {
    // A horizontal list of items 500 apart, placed under a parent and with an anchor offset (as a table picker sits
    // on its screen), so the object's world x is not its offset: every swipe comes to rest on a step, and the step is
    // the one nearest to where the finger left the offset.
    GameObject* parent = w.Create("Parent");
    // Together with the anchor offset of -300 this puts the content at world x 400 when the
    // swiper's offset is 0. A snap that took the world position for the offset would choose a
    // wrong step.
    parent->transform().setLocalPosition(Vector3(700, 0, 0));
    content->transform().SetParent(&parent->transform(), false);
    swiper->m_GameComp = Ref<Game>(shell);
    swiper->m_Offset = Vector3(-300, 0, 0);
    swiper->m_LockedAxis = Axis::Y;
    // The finger travels up to 450 to either side while the area ends at 200, so the drag has to
    // be followed outside it.
    swiper->m_AllowSwipeOutSideArea = true;
    swiper->m_MinPosition = Vector3(-1000, 0, 0);
    swiper->m_MaxPosition = Vector3(0, 0, 0);
    swiper->m_Speed = 2; // the finger covers half the way, within the screen
    swiper->m_Snap.m_Value = -500;
    swiper->m_Snap.m_Speed = 4;
    swiper->m_Snap.m_SnapCurve = AnimationCurve::Linear(0, 0, 1, 1);
    struct Case {
        const char* name;
        // The step nearest to start plus drag is the resting place, held within -1000..0. From 0,
        // a drag of -700 rests at -500 (200 away against 300) and one of -800 at -1000. From
        // -1000, a drag of 350 gives -650 and rests at -500. The number of frames sets how quick
        // the swipe is and must not change the result.
        float startOffset, drag;
        int frames;
        float rest;
    };
    const Case cases[] = {
        {"a short slow left swipe stays", 0, -150, 30, 0},
        {"a left swipe past half a step", 0, -300, 10, -500},
        {"a quick left flick of most of two steps", 0, -800, 2, -1000},
        {"a left swipe of just under one and a half steps", 0, -700, 10, -500},
        {"past the last item, held by the minimum", -500, -900, 10, -1000},
        {"right at the start, held at 0", 0, 400, 10, 0},
        {"a short right swipe from the end stays", -1000, 200, 20, -1000},
        {"a quick right flick from the end", -1000, 350, 2, -500},
        {"a long right swipe from the middle", -500, 900, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swiper->m_OffsetPosition = Vector3(c.startOffset, 0, 0);
        // Puts the content at the case's start at once, before the finger comes down.
        swiper->ClampPositionAndMove();
        PressAndMove({0, 0}, {c.drag / 2, 0}, c.frames);
        Lift({c.drag / 2, 0});
        w.RunSeconds(0.6);
        ASSERT_EQ(swiper->m_DragState, State::None);
        EXPECT_FLOAT_EQ(swiper->m_OffsetPosition.x, c.rest);
        EXPECT_FLOAT_EQ(content->transform().localPosition().x, c.rest - 300) << "the anchor offset is kept";
        // The parent's 700 less the anchor offset of 300 gives the 400 added here.
        EXPECT_FLOAT_EQ(content->transform().position().x, c.rest + 400) << "under the parent";
    }
}

// --- the jump and the commands --------------------------------------------------------------------------------------

TEST_F(SwiperWorld, AJumpWithNoFingerDownRunsADragCycleAndSnaps) {
    swiper->m_Snap.m_Value = -10;
    swiper->m_Snap.m_SnapCurve = AnimationCurve::Linear(0, 0, 1, 1);
    swiper->gameObject().SendMessage("SetOffsetPosition", Arg("-23,0,0"));
    EXPECT_FLOAT_EQ(content->transform().localPosition().x, -23) << "moved at once";
    EXPECT_EQ(swiper->m_DragState, State::Started);

    // The last converted touch point (world zero: no touch yet) lies inside the area.
    w.RunFrames(1);
    EXPECT_EQ(swiper->m_DragState, State::Dragging);
    EXPECT_EQ(rec->starts, 1);
    w.RunFrames(1);
    EXPECT_EQ(rec->releases, 0);
    w.RunFrames(1);
    EXPECT_EQ(rec->releases, 1) << "released two frames after the start, length 0";
    EXPECT_EQ(swiper->m_DragState, State::SnapTo);
    w.RunSeconds(1.1);
    EXPECT_EQ(rec->snaps, 1);
    // -23 is nearest to the step at -20, so the jump does not stay at the position it was given.
    EXPECT_EQ(content->transform().localPosition(), Vector3(-20, 0, 0));
}

TEST_F(SwiperWorld, AddToPositionSetsTheOffsetAndSwitchesSwipingOn) {
    swiper->m_SwipingEnabled = false;
    swiper->AddToPosition(Vector3(5, 6, 0));
    // The same value a second time, now as text. If the method added, the offset would be (10, 12,
    // 0).
    swiper->gameObject().SendMessage("AddToPosition", Arg("5,6,0"));
    EXPECT_EQ(swiper->m_OffsetPosition, Vector3(5, 6, 0)) << "set, not added";
    EXPECT_EQ(content->transform().localPosition(), Vector3(5, 6, 0));
    EXPECT_TRUE(swiper->m_SwipingEnabled);
    // Switching swiping on also starts the pause in which touches are not followed, the same tenth
    // of a second that EnableSwiping sets.
    EXPECT_FLOAT_EQ(swiper->m_DisableSwiperTimer, 0.1f);
}

TEST_F(SwiperWorld, EnableSwipingTakesItsThreeCommands) {
    struct Case {
        const char* text;
        bool before, after;
        // The pause belongs to switching on, so "0" leaves the timer at 0, and a text that is no
        // command changes neither the switch nor the timer.
        float timer;
    };
    const Case cases[] = {
        {"0", true, false, 0},   {"1", false, true, 0.1f}, {"2", false, true, 0.1f},
        {"on", false, false, 0}, {"on", true, true, 0},    {"", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        swiper->m_SwipingEnabled = c.before;
        swiper->m_DisableSwiperTimer = 0;
        swiper->gameObject().SendMessage("EnableSwiping", Arg(c.text));
        EXPECT_EQ(swiper->m_SwipingEnabled, c.after);
        EXPECT_FLOAT_EQ(swiper->m_DisableSwiperTimer, c.timer);
    }

    // "2" also updates, clamps and moves at once.
    swiper->m_AllowSpringBack = false;
    swiper->m_MaxPosition = Vector3(0, 100, 0);
    // The start position of 500 is taken into the offset and cut to the maximum of 100. The
    // content shows the result without a frame being run.
    swiper->m_OffsetStartPosition = Vector3(0, 500, 0);
    swiper->EnableSwiping("2");
    EXPECT_EQ(content->transform().localPosition(), Vector3(0, 100, 0));
}

TEST_F(SwiperWorld, SwipingOffStopsGlidingSpringBackAndDrags) {
    swiper->m_OffsetPosition = Vector3(0, 1500, 0); // past the maximum
    swiper->m_DragInfo.m_Time = 0.2f;
    swiper->m_DragInfo.m_Length = 3;
    swiper->m_Direction = Vector3(0, 1, 0);
    swiper->m_DragState = State::CalcInertia;
    // The content is put at 7 although the offset says 1500. Any write by the swiper would move
    // it, so a content still at 7 proves that nothing was applied.
    content->transform().setLocalPosition(Vector3(0, 7, 0));
    swiper->EnableSwiping("0");
    StepFixed(10);
    EXPECT_EQ(swiper->m_OffsetPosition, Vector3(0, 1500, 0));
    // The glide is frozen, not ended: its state stays as it was, and so does the offset beyond the
    // limit.
    EXPECT_EQ(swiper->m_DragState, State::CalcInertia);
    EXPECT_FLOAT_EQ(ContentY(), 7);

    PressAndMove({0, 0}, {0, 100}, 2);
    EXPECT_EQ(swiper->m_DragState, State::CalcInertia) << "a press starts nothing";
    EXPECT_FLOAT_EQ(ContentY(), 7);
}

TEST_F(SwiperWorld, AfterEnablingTouchesAreIgnoredForATenthOfASecond) {
    swiper->EnableSwiping("1");
    swiper->m_AllowInertia = false;
    PressAndMove({0, 0}, {0, 60}, 3); // 4 frames: 0.067 s
    EXPECT_EQ(swiper->m_DragState, State::Started) << "the press is taken but not followed";
    EXPECT_FLOAT_EQ(ContentY(), 0);
    // Three more frames bring the total to seven, about 0.117 s, which is past the pause of 0.1 s.
    w.RunSeconds(0.05);
    EXPECT_TRUE(swiper->isDragging()) << "followed once the pause is over, from where the finger is";
    w.MoveTouch(0, Screen({0, 100}));
    w.RunFrames(1);
    // The finger stood at 60 when following began, so moving it to 100 counts for 40. The first 60
    // are lost on purpose, otherwise the content would jump when the pause ends.
    EXPECT_NEAR(ContentY(), 40, 1e-3);
}

TEST_F(SwiperWorld, EnablingDropsTheHeldTouchAndCanResetTheOffset) {
    swiper->m_ResetOnEnable = true;
    swiper->m_OffsetPosition = Vector3(0, 300, 0);
    // One fixed step carries the offset over to the content, so the reset below has something to
    // undo.
    StepFixed(1);
    ASSERT_FLOAT_EQ(ContentY(), 300);

    w.PressTouch(0, Screen({0, 0}));
    w.RunFrames(1);
    ASSERT_NE(controller->Touch(), nullptr);
    // Switching the object off and on runs the enable handler. No frame follows before the checks,
    // so the touch, the offset, the content and the timer show what the handler did by itself.
    swiper->gameObject().SetActive(false);
    swiper->gameObject().SetActive(true);
    EXPECT_EQ(controller->Touch(), nullptr) << "the finger that opened the list does not drag it";
    EXPECT_EQ(swiper->m_OffsetPosition, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(ContentY(), 0);
    EXPECT_FLOAT_EQ(swiper->m_DisableSwiperTimer, 0.05f);
}

TEST_F(SwiperWorld, AResetOnEnableDropsASnapCutShortByTheDisable) {
    swiper->m_ResetOnEnable = true;
    swiper->m_Snap.m_Value = -10;
    swiper->m_Snap.m_SnapCurve = AnimationCurve::Linear(0, 0, 1, 1);
    swiper->m_MinPosition.x = -1000;
    // The nearest step to -28 is -30, not 0. A snap that outlived the disable would end at -30, so
    // the final 0 can only come from the reset.
    swiper->m_OffsetPosition = Vector3(-28, 0, 0);
    content->transform().setLocalPosition(swiper->m_OffsetPosition);
    swiper->m_DragState = State::Released;
    w.RunFrames(1);
    ASSERT_EQ(swiper->m_DragState, State::SnapTo);
    swiper->gameObject().SetActive(false);
    swiper->gameObject().SetActive(true);
    w.RunSeconds(1.5);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_EQ(swiper->m_OffsetPosition, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(content->transform().localPosition().x, 0);
}

TEST_F(SwiperWorld, EveryStartedSwiperBecomesTheInstance) {
    EXPECT_EQ(CSwiper::Instance.get().get(), swiper);
    auto* second = w.Create("Second")->AddComponent<CSwiper>();
    // The new component needs a frame to start, and it is the start that makes it the instance.
    // With several swipers the one that started last is the one found there.
    w.RunFrames(1);
    EXPECT_EQ(CSwiper::Instance.get().get(), second);
}

// --- the scroll-area helper -----------------------------------------------------------------------------------------

TEST_F(SwiperWorld, TheScrollAreaSetsTheMaximumFromItemsAndTheWindow) {
    GameObject* top = w.Create("Top");
    GameObject* bottom = w.Create("Bottom");
    top->transform().setPosition(Vector3(0, 300, 0));
    bottom->transform().setPosition(Vector3(0, -300, 0));
    auto* scroll = w.Create("Scroll")->AddComponent<CSwiperMaxScrollArea>();
    scroll->m_SwiperComp = Ref<CSwiper>(swiper);
    scroll->m_TopPoint = Ref<GameObject>(top);
    scroll->m_BottomPoint = Ref<GameObject>(bottom);
    scroll->m_ItemHeightOffset = 100;
    scroll->gameObject().SendMessage("SetItemCount", Arg(12));
    EXPECT_EQ(scroll->m_CheckCounter, 25) << "20 from the enable, 5 more";

    StepFixed(1);
    // Without the window the sum is 1200 - 0 - 100 = 1100. The right value arrives with the second
    // check, so a reader of m_MaxPosition must allow two steps after the helper is enabled.
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(0, 1100, 0)) << "the first check has no window height yet";
    StepFixed(1);
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(0, 500, 0)) << "1200 - 600 - 100";
    scroll->SetMaxScrollHeight(300);
    StepFixed(1);
    // 300 - 600 - 100 would be -400, and a maximum under the minimum would leave the list no valid
    // place to rest.
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(0, 0, 0)) << "never below 0";
    // Three checks have run, so these make 24 and the helper is still on. The next one is the
    // last.
    StepFixed(21);
    EXPECT_TRUE(scroll->enabled());
    StepFixed(1);
    EXPECT_FALSE(scroll->enabled()) << "switched off after its 25th check";

    // Without m_DisableWhenProcessed it keeps checking.
    scroll->m_DisableWhenProcessed = false;
    scroll->setEnabled(true);
    StepFixed(30);
    EXPECT_TRUE(scroll->enabled());
    // Enabling puts the counter back to 20. Here it does not count down, so it still stands at 20
    // after 30 steps.
    EXPECT_EQ(scroll->m_CheckCounter, 20);
}

// --- a scene: a vertical swipe list of a dozen sprites ---------------------------------------------------------------

/// The list as a scene gives it: a 700 x 900 window, twelve rows 150 apart scrolled in y only, the maximum from
/// the scroll-area helper (12 x 150 - 750 between the first and last visible rows - 150 = 900).
std::string SwipeListScene() {
    std::string items;
    for (int i = 0; i < 12; ++i) {
        // The comma goes in front of every row but the first, as JSON allows none after the last.
        if (i) items += ",";
        items += R"({"name": "Item_)" + std::to_string(i + 1) + R"(", "position": [0, )" +
                 std::to_string(375 - 150 * i) +
                 R"(, 0], "components": [{"type": "marlint.UI.CSprite", "fields": {"m_Anchor": "WorldSpace",
                 "m_UseLocalPosition": true, "m_Misc": {"m_Filename": "button_rect.png", "m_SetAsActualSize": true,
                 "m_AddToSize": [600, 130]}}}]})";
    }
    return R"({"objects": [{"name": "SwipeList", "components": [
      {"type": "marlint.UI.Widgets.CSwiper", "fields": {
        "m_ObjectToUpdate": {"ref": "SwipeList/Content"},
        "m_SwipeArea": {"ref": "SwipeList/Area", "component": "marlint.UI.CSprite"},
        "m_MaxScrollAreaComp": {"ref": "SwipeList", "component": "marlint.UI.Widgets.CSwiperMaxScrollArea"},
        "m_LockedAxis": "X", "m_MinPosition": [0, 0, 0], "m_MaxPosition": [0, 900, 0]}},
      {"type": "marlint.UI.Widgets.CSwiperMaxScrollArea", "fields": {
        "m_SwiperComp": {"ref": "SwipeList", "component": "marlint.UI.Widgets.CSwiper"},
        "m_ItemHeightOffset": 150, "m_MaximumScrollArea": 1800,
        "m_TopPoint": {"ref": "SwipeList/TopRow"}, "m_BottomPoint": {"ref": "SwipeList/BottomRow"}}}],
      "children": [
        {"name": "Area", "components": [{"type": "marlint.UI.CSprite", "fields": {"m_Anchor": "WorldSpace",
          "m_UseLocalPosition": true, "m_GraphicDepth": 1, "m_Misc": {"m_Filename": "panel.png",
          "m_SliceCornerSize": 24, "m_SetAsActualSize": true, "m_AddToSize": [700, 900]}}}]},
        {"name": "TopRow", "position": [0, 375, 0]},
        {"name": "BottomRow", "position": [0, -375, 0]},
        {"name": "Content", "children": [)" +
           items + "]}]}]}";
}

TEST_F(ShellWorld, AScriptedDragScrollsASceneListAndItSpringsBackToItsLimits) {
    w.LoadScene(SwipeListScene(), LoadSceneMode::Additive);
    GameObject* list = w.world().Find("SwipeList");
    ASSERT_TRUE(list);
    auto* swiper = list->GetComponent<CSwiper>();
    ASSERT_TRUE(swiper);
    // The scene does not enter the list with the shell, so the test does it here, as
    // SwiperWorld::SetUp does for its own swiper.
    shell->m_ProcessGenericClicks.push_back(Ref<GameObject>(list));
    GameObject* content = w.world().Find("Content");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->transform().childCount(), 12);
    w.RunSeconds(0.5);
    EXPECT_EQ(swiper->m_MaxPosition, Vector3(0, 900, 0)) << "from the scroll-area helper";

    // Screen pixels from the top left (540, 960 is world zero): up 600 pixels in 0.3 s, all within the window.
    w.ScriptInput(R"({"events": [{"at": 0.6, "drag": {"from": [560, 1300], "to": [500, 700], "seconds": 0.3}}]})");
    // Script times count from the start of the world: 0.5 s have run, so this stops at 0.75 s,
    // half way through a drag that lasts from 0.6 to 0.9 s.
    w.RunSeconds(0.25);
    ASSERT_TRUE(swiper->isDragging());
    EXPECT_NEAR(content->transform().localPosition().y, 300, 1e-3) << "following the finger, half way";
    EXPECT_EQ(content->transform().localPosition().x, 0) << "x is locked";
    // The drag reaches 600. By the glide formula a flick of 600 in 0.3 s adds about 336, enough to
    // pass 900, and the three seconds cover both the glide and the spring-back.
    w.RunSeconds(3);
    EXPECT_EQ(swiper->m_DragState, State::None);
    EXPECT_NEAR(content->transform().localPosition().y, 900, 0.01) << "the glide went past the end and sprang back";

    // Back down past the start: it springs back to 0.
    w.ScriptInput(R"({"events": [{"at": 4.5, "drag": {"from": [540, 600], "to": [540, 1350], "seconds": 0.2}}]})");
    // The drag down covers 750 and leaves the list near 150. The glide then carries it below 0,
    // and the spring-back returns it to the minimum.
    w.RunSeconds(4);
    EXPECT_NEAR(content->transform().localPosition().y, 0, 0.01);
    // A wrong reference or a missing image might leave the positions right, so the log is searched
    // as well. Every error line is reported with its context, not just the first.
    for (const LogEntry& line : w.log().captured)
        EXPECT_NE(line.level, LogLevel::Error) << line.context << ": " << line.text;
}

} // namespace
