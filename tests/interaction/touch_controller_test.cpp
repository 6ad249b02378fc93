// The on-screen pads driven by real touches through the touch controller's slots: which half of the screen a pad
// answers to, the press point settling over six frames, the angle clockwise from up, the axis locks, incremental and
// inverse movement, the click and release lists frame by frame, the speed curve, the trail after an enable, the side
// swap; the tracker that moves an object by a pad's movement, and the pan control's limits.

#include "foundation/register.h"
#include "interaction/controllers/pan_pinch_zoom_controller.h"
#include "interaction/controllers/touch_controller.h"
#include "interaction/controllers/touch_controller_manager.h"
#include "interaction/register.h"
#include "platform/effects.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using Side = CTouchController::_ScreenSide;

namespace {

// Runs the touch and pan controls inside a simulated world and checks their public fields, the
// objects they move and the notes their message lists leave. The function below fills the type
// registry from which both fixtures build their world. In the pad tests touches go in as screen
// pixels, frames are run so the slots and then the pads take them up, and results come back in
// world units. A press has to settle before a move gives a distance, and frames have to pass after
// a release before the next press. The pan tests use no touches: they call the control directly
// and read the world positions of its objects.
void RegisterAll(TypeRegistry& reg) {
    // The render and effects types are added only when the registry does not hold them yet, so a
    // registry that already has them is not given them twice.
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    if (!reg.Find("TrailRenderer")) RegisterEffectsTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// In world units, which the pixel shell makes pixels. Near -9280, the lowest position checked
// here, neighbouring floats lie about 0.00098 apart, so a smaller tolerance would demand exact
// equality there.
constexpr float kTol = 1e-3f;

void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

/// Screen pixels (bottom left) of a world point of the pixel shell: world zero is the screen's centre.
Vector2 Screen(float worldX, float worldY) {
    // Screen(-400, 0) gives pixel (140, 960). A negative world x therefore presses the left half
    // of the screen, a positive one the right half.
    return Vector2(540 + worldX, 960 + worldY);
}

/// The pixel shell (one world unit per pixel), a note taker and one pad whose lists note "click" and "release".
class PadWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    NoteTaker* notes = nullptr;
    CTouchController* pad = nullptr;

    // The order matters: the note taker must exist before MakePad, which puts it into both message
    // lists. GoogleTest builds a new fixture for each test, so neither notes nor touches carry
    // over from one test to the next.
    void SetUp() override {
        pegfall::testing::MakePixelShell(w);
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
        pad = MakePad("Pad", Side::Left);
        w.RunFrames(1); // the pads take the slots
    }

    // The name becomes the prefix of the notes, so "Right" leaves "Right click" and "Right
    // release" and two pads can be told apart. A pad made inside a test needs a frame of its own
    // if it is to take the slots before a press.
    CTouchController* MakePad(const std::string& name, Side side) {
        auto* p = w.Create(name)->AddComponent<CTouchController>();
        p->m_ScreenSide = side;
        p->m_OnClickMessages = {NoteCall(notes, name + " click")};
        p->m_OnReleaseMessages = {NoteCall(notes, name + " release")};
        return p;
    }

    /// Presses finger `id` at the world point and holds it still until the press point has settled (the press frame
    /// and six counting frames).
    void PressAndSettle(int id, float x, float y) {
        w.PressTouch(id, Screen(x, y));
        w.RunFrames(1 + 6);
    }
    // The finger stays down. While the press point is still settling it moves along with the
    // finger, so a test that wants a distance calls PressAndSettle first.
    void MoveTo(int id, float x, float y, int frames = 1) {
        w.MoveTouch(id, Screen(x, y));
        w.RunFrames(frames);
    }
};

TEST_F(PadWorld, APadAnswersOnlyToAFingerOnItsOwnHalf) {
    // This pad comes after the frame run by SetUp, hence the extra frame before the first press.
    MakePad("Right", Side::Right);
    w.RunFrames(1);
    struct Case {
        float x;
        const char* counted;
        const char* released;
    } cases[] = {{-200, "Pad click", "Right release"}, {200, "Right click", "Pad release"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        w.PressTouch(0, Screen(c.x, 100));
        w.RunFrames(2);
        // Drops the notes of the press frame and the first counting frame. The three frames that
        // follow then give exactly three clicks from one pad and three releases from the other,
        // six notes in all.
        notes->m_Notes.clear();
        w.RunFrames(3);
        EXPECT_EQ(notes->Count(c.counted), 3);
        EXPECT_EQ(notes->Count(c.released), 3) << "the other pad releases on every frame";
        EXPECT_EQ(notes->m_Notes.size(), 6u);
        w.ReleaseTouch(0, Screen(c.x, 100));
        // Lets the slot become free again, so that the next case starts with a new press and not
        // with a held finger.
        w.RunFrames(2);
    }
}

TEST_F(PadWorld, ThePressPointFollowsTheFingerForSixFramesThenStays) {
    w.PressTouch(0, Screen(-500, 0));
    w.RunFrames(1); // the press frame: the slot reads Pressing
    EXPECT_EQ(pad->m_CheckCounter, 0);
    for (int frame = 1; frame <= 8; ++frame) {
        MoveTo(0, -500 + 10.0f * frame, 0);
        // At frame 6 finger and press point are both at -440. At frame 8 the finger is at -420 and
        // the press point still at -440, so the distance moved is -440 - (-420) = -20: press point
        // minus finger, negative for a move to the right.
        const float pressX = -500 + 10.0f * std::min(frame, 6);
        EXPECT_NEAR(pad->m_ClickPosition.x, pressX, kTol) << "frame " << frame;
        EXPECT_NEAR(pad->m_DistanceMoved.x, pressX - (-500 + 10.0f * frame), kTol) << "frame " << frame;
    }
    EXPECT_EQ(pad->m_CheckCounter, 6);
    EXPECT_NEAR(pad->m_ClickPosition.z, -10, kTol) << "points lie in the camera's plane";
}

TEST_F(PadWorld, AHeldStillFingerGivesNoDistanceAndTheSpeedAtZero) {
    // The value at time zero is 0.25 and not 0, so the check shows that a resting finger still has
    // its speed read from the curve.
    pad->m_SpeedCurve.keys = {{0, 0.25f, 0, 0}, {1, 1, 0, 0}};
    PressAndSettle(0, -300, 0);
    EXPECT_FLOAT_EQ(pad->m_Distance, 0);
    EXPECT_FLOAT_EQ(pad->m_Angle, 0);
    EXPECT_FLOAT_EQ(pad->m_Speed, 0.25f);
    ExpectVector(pad->m_Direction, Vector3(0, 0, 0));
}

TEST_F(PadWorld, TheAngleRunsClockwiseFromUp) {
    pad->m_MaxDistance = 200;
    // A straight line from 0 to 1, so the speed is the distance divided by 200: a move of 100
    // gives 0.5, the diagonal of about 141.4 gives about 0.707. The maximum lies above the longest
    // move, so no case reaches the end of the curve.
    pad->m_SpeedCurve.keys = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    struct Case {
        // Straight up reads 360 and not 0. Zero is what the pad shows for a finger that has not
        // moved and after a release.
        float dx, dy, angle;
    } cases[] = {{100, 0, 90}, {0, -100, 180}, {-100, 0, 270}, {0, 100, 360}, {100, 100, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        PressAndSettle(0, -400, 0);
        MoveTo(0, -400 + c.dx, c.dy);
        EXPECT_NEAR(pad->m_Angle, c.angle, 1e-2f);
        EXPECT_NEAR(pad->m_Distance, std::hypot(c.dx, c.dy), kTol);
        EXPECT_NEAR(pad->m_Speed, std::hypot(c.dx, c.dy) / 200, 1e-3f);
        // The direction points from the finger back to the press point, so a move to the right
        // gives (-1, 0, 0).
        ExpectVector(pad->m_Direction, Vector3(-c.dx, -c.dy, 0).normalized(), "towards the press point");
        w.ReleaseTouch(0, Screen(-400 + c.dx, c.dy));
        w.RunFrames(2);
        EXPECT_FLOAT_EQ(pad->m_Angle, 0) << "released";
        ExpectVector(pad->m_DistanceMoved, Vector3(0, 0, 0), "released");
    }
}

TEST_F(PadWorld, LocksIncrementAndInverseShapeTheMovement) {
    struct Case {
        const char* name;
        bool lockX, lockY, increment, inverse;
        Vector3 moved; // after two frames 30 right and 40 up of the press point
    } cases[] = {
        {"plain", false, false, false, false, {-30, -40, 0}},
        {"inverse", false, false, false, true, {30, 40, 0}},
        {"lock x", true, false, false, false, {0, -40, 0}},
        {"lock y", false, true, false, false, {-30, 0, 0}},
        {"increment", false, false, true, false, {60, 80, 0}},
        {"increment inverse", false, false, true, true, {-60, -80, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad->m_LockXAxis = c.lockX;
        pad->m_LockYAxis = c.lockY;
        pad->m_IncrementPosition = c.increment;
        pad->m_Inverse = c.inverse;
        PressAndSettle(0, -400, 0);
        // Holds for the increment cases too: settling adds nothing to the sum, and nothing is left
        // over from the case before.
        ExpectVector(pad->m_DistanceMoved, Vector3(0, 0, 0), "settled");
        // Two frames at the same point tell a sum from a plain offset. Plain movement stays at
        // (-30, -40) however long the finger rests, while increment adds (30, 40) per frame and
        // reaches (60, 80). Increment thus has the opposite sign to plain movement, and inverse
        // flips either one.
        MoveTo(0, -370, 40, 2);
        ExpectVector(pad->m_DistanceMoved, c.moved);
        // A locked axis keeps the current point at the press point's coordinate, which is why that
        // part of the movement is zero. Increment and inverse leave the current point alone.
        ExpectVector(pad->m_CurrentPosition, Vector3(c.lockX ? -400.0f : -370.0f, c.lockY ? 0.0f : 40.0f, -10));
        w.ReleaseTouch(0, Screen(-370, 40));
        w.RunFrames(2);
    }
}

TEST_F(PadWorld, ClickListRunsPerCountingFingerAndReleaseListOnEveryFreeFrame) {
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("Pad release"), 3) << "one on every frame without a finger";
    notes->m_Notes.clear();
    w.PressTouch(0, Screen(-300, 0));
    w.PressTouch(1, Screen(-100, 0));
    w.RunFrames(1);
    EXPECT_EQ(notes->Count("Pad release"), 1) << "a new press reads Pressing: nothing counts yet";
    notes->m_Notes.clear();
    w.RunFrames(2);
    EXPECT_EQ(notes->Count("Pad click"), 4) << "two fingers on the pad's half, two frames";
    EXPECT_EQ(notes->Count("Pad release"), 0);
    EXPECT_TRUE(pad->IsTouchIdPressed(0));
    EXPECT_TRUE(pad->IsTouchIdPressed(1));
    EXPECT_FALSE(pad->IsTouchIdPressed(2));
    EXPECT_FALSE(pad->IsTouchIdPressed(-1)) << "outside the slots";
    EXPECT_FALSE(pad->IsTouchIdPressed(10)) << "outside the slots";
}

TEST_F(PadWorld, TheGraphicShowsAtTheCurrentPointAndAnOffsetCameraShiftsThePoints) {
    GameObject* gfx = w.Create("Knob");
    // Starts hidden, so finding it active later proves that the pad showed it.
    gfx->SetActive(false);
    GameObject* offset = w.Create("Offset");
    offset->transform().setPosition(Vector3(-1000, 50, 0));
    pad->m_ControllerGFX = Ref<GameObject>(gfx);
    pad->m_OffsetCamera = Ref<GameObject>(offset);
    // Screen x 200 right of centre is on the right half, but the offset brings it to the left.
    PressAndSettle(0, 200, 0);
    EXPECT_TRUE(gfx->activeSelf());
    // The offset object's position is added to the point: 200 - 1000 = -800 and 0 + 50 = 50. The
    // side is judged after that addition, otherwise this left pad would not answer.
    ExpectVector(gfx->transform().position(), Vector3(-800, 50, -10));
    ExpectVector(pad->m_ClickPosition, Vector3(-800, 50, -10));
}

TEST_F(PadWorld, NoMaximumDistanceGivesNoSpeed) {
    // The curve starts at 0.5, so a speed of zero cannot have been read from it: with a maximum of
    // zero or less the curve's value is not used.
    pad->m_SpeedCurve.keys = {{0, 0.5f, 0, 0}, {1, 1, 0, 0}};
    for (float max : {0.0f, -10.0f}) {
        pad->m_MaxDistance = max;
        PressAndSettle(0, -400, 0);
        MoveTo(0, -300, 0);
        EXPECT_EQ(pad->m_Speed, 0.0f) << max;
        w.ReleaseTouch(0, Screen(-300, 0));
        w.RunFrames(2);
    }
}

TEST_F(PadWorld, AnEnableHidesTheTrailAndShowsItAgainAfterFiftyMilliseconds) {
    auto* trail = w.Create("Trail")->AddComponent<TrailRenderer>();
    pad->m_TrailRenderer = Ref<TrailRenderer>(trail);
    // The trail is assigned after the pad's first enable, so the pad is switched off and on again
    // to run the enable step with it. The 5 is a marker that the enable must overwrite.
    pad->setEnabled(false);
    trail->time = 5;
    pad->setEnabled(true);
    EXPECT_FLOAT_EQ(trail->time, -1);
    pegfall::testing::RunFixedSteps(w, 2);
    EXPECT_FLOAT_EQ(trail->time, -1) << "0.04 s";
    // A fixed step is 0.02 s, so the third one ends at 0.06 s and is the first past the 0.05 s
    // delay.
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_FLOAT_EQ(trail->time, CTouchController::kTrailTime);
}

TEST_F(PadWorld, SwapHandsTurnsEveryPadToTheOtherSide) {
    CTouchController* right = MakePad("Right", Side::Right);
    auto* manager = w.Create("Manager")->AddComponent<Controllers::CTouchControllerManager>();
    // The last entry is an empty reference, which the swap has to pass over.
    manager->m_TouchControllers = {Ref<CTouchController>(pad), Ref<CTouchController>(right), {}};
    manager->SwapHands();
    EXPECT_EQ(pad->m_ScreenSide, Side::Right);
    EXPECT_EQ(right->m_ScreenSide, Side::Left);
    manager->SwapHands();
    EXPECT_EQ(pad->m_ScreenSide, Side::Left);
    EXPECT_EQ(right->m_ScreenSide, Side::Right);
}

// The object goes to its starting world position plus the pad's movement times the multiplier. The
// parent's offset is there to tell world from local coordinates: the start is (100 + 10, 50 + 20)
// = (110, 70).
TEST_F(PadWorld, TheTrackerMovesItsObjectByThePadsMovementFromWhereItStarted) {
    GameObject* parent = w.Create("Parent");
    parent->transform().setPosition(Vector3(100, 50, 0));
    GameObject* child = w.Create("Tracked");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().setLocalPosition(Vector3(10, 20, 0));
    auto* tracker = child->AddComponent<CTouchControllerTracker>();
    tracker->m_TouchTrackerComp = Ref<CTouchController>(pad);
    tracker->m_Multiplier = 2;
    w.RunFrames(2);
    ExpectVector(child->transform().position(), Vector3(110, 70, 0), "stays where it was placed before tracking");

    tracker->StartTracking();
    ExpectVector(tracker->InitialPosition, Vector3(110, 70, 0));
    PressAndSettle(0, -400, 0);
    MoveTo(0, -430, 10);
    // The finger went 30 left and 10 up, so the pad's movement is (30, -10), doubled to (60, -20).
    // With this sign the object moves against the finger.
    ExpectVector(child->transform().position(), Vector3(110 + 60, 70 - 20, 0));
    // Tracking stops before the release, because the release sets the pad's movement back to zero.
    // The last check shows that the object does not follow that reset.
    tracker->StopTracking();
    w.ReleaseTouch(0, Screen(-430, 10));
    w.RunFrames(3);
    ExpectVector(child->transform().position(), Vector3(170, 50, 0), "kept where tracking stopped");
}

TEST_F(PadWorld, TheTrackerKeepsWithinTheScreenWhenClamped) {
    // The sizes are set before the tracker exists and starts. Half of each, 540 and 960, becomes
    // its limit on either side of the centre.
    Game::Instance()->m_UIData.m_CalcPixelWidth = 1080;
    Game::Instance()->m_UIData.m_CalcPixelHeight = 1920;
    auto* tracker = w.Create("Tracked")->AddComponent<CTouchControllerTracker>();
    tracker->m_TouchTrackerComp = Ref<CTouchController>(pad);
    tracker->m_ClampToDisplay = true;
    tracker->m_Multiplier = 100;
    tracker->StartTracking();
    EXPECT_FLOAT_EQ(tracker->m_ScreenSize.x, 540);
    EXPECT_FLOAT_EQ(tracker->m_ScreenSize.y, 960);
    PressAndSettle(0, -100, 0);
    // A move of (-20, -30) gives (20, 30) times 100 = (2000, 3000), beyond both limits, so the
    // object stops at (540, 960). The next move, to the other side of the press point, tests the
    // negative limits in the same way.
    MoveTo(0, -120, -30);
    ExpectVector(tracker->transform().position(), Vector3(540, 960, 0));
    MoveTo(0, -80, 30);
    ExpectVector(tracker->transform().position(), Vector3(-540, -960, 0));
}

// Three entries cover the cases that matter: A under a moved parent, with its world position at
// (-1100, -1000, 3) and the default speed; B without a parent at half speed; and one entry without
// an object, which the control has to pass over in each test.
class PanWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    CPanPinchZoomController* pan = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;

    void SetUp() override {
        pan = w.Create("Pan")->AddComponent<CPanPinchZoomController>();
        GameObject* parent = w.Create("Board");
        parent->transform().setPosition(Vector3(-1000, -1000, 0));
        a = w.Create("A");
        a->transform().SetParent(&parent->transform(), false);
        a->transform().setLocalPosition(Vector3(-100, 0, 3));
        b = w.Create("B");
        b->transform().setPosition(Vector3(-2000, -2000, 5));
        CPanPinchZoomController::CObjectsToMove first, second, gone;
        first.m_Object = Ref<GameObject>(a);
        second.m_Object = Ref<GameObject>(b);
        second.m_Speed = 0.5f;
        pan->m_ObjectsToMove = {first, second, gone};
        // The control registers itself as the instance and counts its entries when it starts,
        // which takes a frame.
        w.RunFrames(1);
    }
};

TEST_F(PanWorld, StartRegistersAndCounts) {
    EXPECT_EQ(CPanPinchZoomController::Instance(), pan);
    // The entry without an object is counted as well.
    EXPECT_EQ(pan->m_ObjectCount, 3);
}

TEST_F(PanWorld, MovementWaitsForPermissionUnlessForced) {
    pan->SetOriginalObjectPositions();
    ExpectVector(pan->m_ObjectsToMove[0].m_StartPosition, Vector3(0, 0, 0), "not allowed: not taken");
    pan->UpdateObjectPositions(Vector2(100, 100), false);
    ExpectVector(a->transform().position(), Vector3(-1100, -1000, 3), "not allowed: not moved");

    pan->AllowMovement("1");
    pan->SetOriginalObjectPositions();
    ExpectVector(pan->m_ObjectsToMove[0].m_StartPosition, Vector3(-1100, -1000, 3), "world position");
    // The new position is the stored start plus the offset times the entry's speed. A goes to
    // (-1100 - 100, -1000 + 200), B by half as much to (-2000 - 50, -2000 + 100), and both keep
    // their z.
    pan->UpdateObjectPositions(Vector2(-100, 200), false);
    ExpectVector(a->transform().position(), Vector3(-1200, -800, 3));
    ExpectVector(b->transform().position(), Vector3(-2050, -1900, 5), "half speed");

    // Of the texts tried here only "0" forbids movement; even an empty text allows it.
    for (const char* text : {"yes", "", "10"}) {
        pan->AllowMovement(text);
        EXPECT_TRUE(pan->m_AllowMovement) << text;
    }
    pan->AllowMovement("0");
    EXPECT_FALSE(pan->m_AllowMovement);
    // A zero offset takes A back to its stored start, which shows that offsets are measured from
    // there and do not add up from call to call.
    pan->UpdateObjectPositions(Vector2(0, 0), true);
    ExpectVector(a->transform().position(), Vector3(-1100, -1000, 3), "forced");
}

TEST_F(PanWorld, HugeOffsetsStopAtTheLimits) {
    pan->AllowMovement("1");
    pan->SetOriginalObjectPositions();
    pan->UpdateObjectPositions(Vector2(1e9f, 1e9f), false);
    // The limits apply to world positions, with x and y apart: at most -640 and -400, at least
    // -9280 on both axes. The z stays as it was.
    ExpectVector(a->transform().position(), Vector3(-640, -400, 3));
    pan->UpdateObjectPositions(Vector2(-1e9f, -1e9f), false);
    ExpectVector(a->transform().position(), Vector3(-9280, -9280, 3));
    // Unlike UpdateObjectPositions, this call adds to the current position: with a y offset of
    // zero A stays at -9280 and does not return to its start at -1000.
    pan->UpdateFromInspectorObjectPosition(Vector2(1e9f, 0));
    ExpectVector(a->transform().position(), Vector3(-640, -9280, 3));
    ExpectVector(b->transform().position(), Vector3(-640, -9280, 5));
    pan->UpdateFromInspectorObjectPosition(Vector2(-10, 100));
    // Half speed applies here too: -640 - 5 = -645 and -9280 + 50 = -9230.
    ExpectVector(b->transform().position(), Vector3(-645, -9230, 5));
}

} // namespace
