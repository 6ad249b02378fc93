// Scenes with a 3D camera: the 3D click list's ray per press and release, the orbit camera's drag, pan, blockers and
// zoom range, and the character controller's keyboard, two-finger and mouse handlers turning the orbit camera.

#include "foundation/register.h"
#include "interaction/controllers/character_controllers.h"
#include "interaction/controllers/click_list_3d.h"
#include "interaction/controllers/orbit_camera.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/base_graphic_list.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using Controllers::CCameraLookAt;
using Controllers::CCharacterController;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;

namespace {

/// Runs the character handlers of `m_Character` on the orbit camera every frame, as a game's own code would.
class HandlerDriver : public Behaviour {
public:
    // Both pointers must be set before a flag below is turned on, since Update uses them without a
    // check. CharacterWorld::SetUp fills them in; the world owns the components.
    CCharacterController* m_Character = nullptr;
    CCameraLookAt* m_Camera = nullptr;
    // Off by default, so that a test turns on just the handler it is about and the others cannot
    // touch the same orbit values.
    bool m_Keyboard = false, m_Mouse = false, m_TwoFingers = false;
    void Update() override {
        if (m_Keyboard) m_Character->CheckKeyboardInput(*m_Camera);
        if (m_Mouse) m_Character->CheckMouseTransform(*m_Camera);
        if (m_TwoFingers) m_Character->CheckMultiTouchTransform(*m_Camera);
    }
};

// Passed to each fixture's TestWorld, which needs the types before a test creates its objects. The
// render types go in only when MeshRenderer is not yet known, so they are not registered a second
// time.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
    reg.type<HandlerDriver>("Test.HandlerDriver");
}

// Absolute tolerance per component, for values that pass through rotations. Angles taken from
// summed frames or from finger positions get the wider 0.01 in their tests.
constexpr float kTol = 1e-3f;

// Compares axis by axis, so a failure names the component that is off, and carries on after it so
// that the other axes are reported too.
void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

/// Screen pixels (bottom left) of a world point of the pixel shell: world zero is the screen's centre.
Vector2 Screen(float worldX, float worldY) {
    // One world unit is one pixel, so only the centre of the 1080 x 1920 screen is added:
    // Screen(300, 0) is (840, 960).
    return Vector2(540 + worldX, 960 + worldY);
}

// --- the 3D click list ----------------------------------------------------------------------------------------------

/// The pixel shell with a perspective 3D camera at z -10 looking at a unit box on layer 8, whose click list notes
/// "click" and "release". The screen's centre lies on the box; 300 pixels right of it is empty space.
class Click3DWorld : public ::testing::Test {
protected:
    // The world owns the objects created in it; the raw pointers below only refer to them and are
    // filled in by SetUp.
    TestWorld w{RegisterAll};
    NoteTaker* notes = nullptr;
    Controller::C3DClickList* list = nullptr;
    const Vector2 onBox = Screen(0, 0);
    const Vector2 offBox = Screen(300, 0);

    // The camera looks down +z from z -10, so a ray through the screen's centre runs along the z
    // axis into the box at the origin.
    void SetUp() override {
        pegfall::testing::PixelShell s = pegfall::testing::MakePixelShell(w);
        GameObject* eye = w.Create("Eye");
        eye->transform().setPosition({0, 0, -10});
        auto* camera = eye->AddComponent<Camera>();
        camera->orthographic = false;
        // Replaces the shell's whole list, so that this camera is the only candidate for the ray
        // unless a test adds another.
        s.shell->m_3DCameraArray = {Ref<Camera>(camera)};
        GameObject* box = w.Create("Box");
        box->layer = 8;
        box->AddComponent<BoxCollider>();
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
        list = w.Create("List")->AddComponent<Controller::C3DClickList>();
        // The mask holds one bit per layer, so bit 8 has to match the layer given to the box
        // above; with another bit the ray would pass the box by.
        list->m_3DClickLayer = 1 << 8;
        list->m_OnClickMessages = {NoteCall(notes, "click")};
        list->m_OnReleasedMessages = {NoteCall(notes, "release")};
        // One frame with no touch, so that the new components are running before the first press
        // arrives.
        w.RunFrames(1);
    }
};

// Two full presses on the same list: the first shows that holding does not repeat the click, the
// second that the release has made the list ready for another one.
TEST_F(Click3DWorld, AHeldPressClicksOnceAndItsReleaseIsDeliveredOnce) {
    list->m_SwipingAllowed = true; // the ray keeps hitting while the finger rests on the box
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        w.PressTouch(0, onBox);
        w.RunFrames(1);
        EXPECT_TRUE(list->m_Collided);
        // Five more frames with the ray still on the box. The click count must stay at the number
        // of presses, not grow with the frames.
        w.RunFrames(5); // held over the box
        EXPECT_TRUE(list->m_Collided);
        EXPECT_EQ(notes->Count("click"), press);
        // While the finger is down the release count is one behind: 0 in the first round, 1 in the
        // second, left over from the first release.
        EXPECT_EQ(notes->Count("release"), press - 1);
        EXPECT_TRUE(list->m_Clicked);
        w.ReleaseTouch(0, onBox);
        // More frames than the release needs, so that one delivered twice would show up in the
        // count.
        w.RunFrames(3);
        EXPECT_EQ(notes->Count("release"), press);
        EXPECT_FALSE(list->m_Clicked);
    }
}

// The finger goes down beside the box and slides onto it, so the hit can only come from the swipe.
// The flag alone decides whether it counts as a click, and so whether the later release is sent.
TEST_F(Click3DWorld, AHitWhileSwipingCountsOnlyWhenSwipingIsAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Both rounds share one note taker, so the notes of the round before must go, or the
        // counts below would add up.
        notes->m_Notes.clear();
        list->m_SwipingAllowed = allowed;
        w.PressTouch(0, offBox);
        w.RunFrames(2);
        EXPECT_FALSE(list->m_Collided) << "a press on empty space";
        w.MoveTouch(0, onBox);
        w.RunFrames(2);
        EXPECT_EQ(list->m_Collided, allowed);
        w.ReleaseTouch(0, onBox);
        w.RunFrames(2);
        EXPECT_EQ(notes->Count("click"), allowed ? 1 : 0);
        EXPECT_EQ(notes->Count("release"), allowed ? 1 : 0) << "a release after no click runs nothing";
    }
}

// Goes through two camera lists in turn: hidden then shown, where the tap must still click, and
// hidden alone, where it must do nothing but log.
TEST_F(Click3DWorld, TheFirstShownCameraOfTheListCastsAndWithoutOneTheListLogsOnce) {
    // A hidden view's camera ahead of the shown one, looking away from the box, is passed over.
    GameObject* hidden = w.Create("HiddenEye");
    hidden->transform().setPosition({0, 0, 10});
    auto* hiddenCamera = hidden->AddComponent<Camera>();
    hiddenCamera->orthographic = false;
    // Only the active flag makes this camera unusable. Were it chosen all the same, its ray would
    // start at z 10 and run away from the box, and the click would be missing.
    hidden->SetActive(false);
    std::vector<Ref<Camera>>& cameras = Game::Instance()->m_3DCameraArray;
    cameras.insert(cameras.begin(), Ref<Camera>(hiddenCamera));
    w.Tap(onBox);
    w.RunFrames(3);
    EXPECT_EQ(notes->Count("click"), 1);

    // The insertion above moved the shown camera to index 1, so this removes it and leaves the
    // hidden one alone in the list.
    cameras.erase(cameras.begin() + 1);
    // Two taps, because a single one could not tell a message logged once from one logged per
    // press.
    for (int i = 0; i < 2; ++i) {
        w.Tap(onBox);
        w.RunFrames(3);
    }
    // Still the one click from before the shown camera was removed.
    EXPECT_EQ(notes->Count("click"), 1);
    EXPECT_EQ(w.log().Count("C3DClickList: the shell's 3D camera list has no camera on an active object"), 1);
}

// --- the orbit camera -----------------------------------------------------------------------------------------------

/// The pixel shell with a pivot at the origin and an orbit camera looking at it.
class OrbitWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    pegfall::testing::PixelShell s;
    GameObject* pivot = nullptr;
    Camera* eye = nullptr;
    CCameraLookAt* orbit = nullptr;

    void SetUp() override {
        s = pegfall::testing::MakePixelShell(w);
        pivot = w.Create("Pivot");
        GameObject* eyeObject = w.Create("OrbitEye");
        eye = eyeObject->AddComponent<Camera>();
        eye->orthographic = false;
        orbit = w.Create("Orbit")->AddComponent<CCameraLookAt>();
        orbit->m_Camera = Ref<Camera>(eye);
        orbit->m_CameraPivot = Ref<GameObject>(pivot);
        // The range also scales the pan: the dolly distance's place within it is where the speed
        // curve is read. Tests that set no distance work with the default of 20.
        orbit->m_MinMaxZoom = Vector2(10, 100);
        w.RunFrames(1);
    }

    /// Presses slot 0 at the world point, lets it settle into a swipe, moves it by (dx, dy) and runs a frame.
    void Drag(Vector2 from, float dx, float dy) {
        w.PressTouch(0, Screen(from.x, from.y));
        // Without these frames the move would come together with the press, and there would be no
        // settled start to measure the drag from.
        w.RunFrames(2);
        w.MoveTouch(0, Screen(from.x + dx, from.y + dy));
        w.RunFrames(1);
    }
    // Lifts the finger at the screen's centre wherever the drag ended. A drag of 10 right is thus
    // released 10 back, and the tests expect that this jump adds nothing to the pan.
    void Release() {
        w.ReleaseTouch(0, Screen(0, 0));
        w.RunFrames(2);
    }
};

// The camera keeps 20 from the pivot in the horizontal plane and 16 above it. An angle of 900 is a
// quarter turn, which takes it from z 20 to x -20, and -900 takes it to x 20.
TEST_F(OrbitWorld, TheCameraOrbitsAtTheDollyDistanceAndHeightLookingAtThePivot) {
    struct Case {
        float angle;
        Vector3 position;
    } cases[] = {{0, {0, 16, 20}}, {900, {-20, 16, 0}}, {-900, {20, 16, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        orbit->CurrentAngle = c.angle;
        w.RunFrames(1);
        ExpectVector(eye->transform().position(), c.position);
        // The direction from the camera to the pivot at the origin: from (0, 16, 20) it is about
        // (0, -0.62, -0.78).
        ExpectVector(eye->transform().forward(), (Vector3(0, 0, 0) - c.position).normalized(), "looks at the pivot");
    }
}

// At angle 0 the camera looks towards -z, so its right is -x and a drag of 10 right pans by -10 in
// x. At 900 it looks along +x, its right is -z, and the same drag pans by -10 in z.
TEST_F(OrbitWorld, ADragPansThePivotInTheViewsFrameAndTheReleaseKeepsIt) {
    struct Case {
        float angle;
        bool flipX, flipY;
        Vector3 pan; // of a drag 10 units right
    } cases[] = {
        {0, false, false, {-10, 0, 0}},
        {0, true, false, {10, 0, 0}},
        {900, false, false, {0, 0, -10}},
        {900, false, true, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle << " flip " << c.flipX << c.flipY);
        pivot->transform().setPosition({0, 0, 0});
        // The pan of a finished drag is kept here as well as in the pivot. Both go back to zero,
        // or a case would start from the pan of the one before.
        orbit->m_StoredCameraPosition = Vector3(0, 0, 0);
        orbit->CurrentAngle = c.angle;
        orbit->m_FlipXControls = c.flipX;
        // At 900 this flag reverses a purely horizontal drag, so it works on the z part of the pan
        // and not on the finger's vertical movement.
        orbit->m_FlipYControls = c.flipY;
        Drag({0, 0}, 10, 0);
        EXPECT_EQ(orbit->m_State, CCameraLookAt::_ButtonState::Pressed);
        ExpectVector(pivot->transform().position(), c.pan, "while dragging");
        Release();
        EXPECT_EQ(orbit->m_State, CCameraLookAt::_ButtonState::None);
        ExpectVector(pivot->transform().position(), c.pan, "after the release");
    }
}

// Adding the offset again on each drag or release would make the pivot climb, so y has to read 2
// throughout.
TEST_F(OrbitWorld, TheOffsetCountsOnceAcrossDragsAndTheSpeedCurveScalesThePan) {
    orbit->m_OffsetPosition = Vector3(0, 2, 3);
    // At dolly 20 of the range 10..100 the curve reads 0.5 everywhere.
    orbit->m_MouseTouchSettings.m_SpeedViaDistance.keys = {{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}};
    w.RunFrames(1);
    ExpectVector(pivot->transform().position(), {0, 2, 3});
    Drag({0, 0}, 10, 0);
    // 10 pixels at speed 0.5 pan by 5: x goes from 0 to -5, while y and z still show the offset.
    ExpectVector(pivot->transform().position(), {-5, 2, 3});
    Release();
    Drag({0, 0}, 0, 10); // a drag up the screen pans along z
    // The second drag adds to the first: x stays at -5 and z goes from the offset's 3 down by 10
    // times 0.5 to -2.
    ExpectVector(pivot->transform().position(), {-5, 2, -2});
    Release();
    ExpectVector(pivot->transform().position(), {-5, 2, -2});
}

// The blocker reaches 5 pixels from the centre each way, so a move of 3 stays on it and one to 50
// is clear of it.
TEST_F(OrbitWorld, ADragThatStartsOnABlockerWaitsUntilThePointerLeavesIt) {
    marlint::UI::CSprite* blocker = pegfall::testing::MakePlainSprite(w, "Blocker"); // 10 x 10 at the centre
    auto* list = w.Create("Blockers")->AddComponent<CBaseGraphicList>();
    list->m_Graphics = {Ref<marlint::UI::CSprite>(blocker)};
    orbit->m_BaseGraphicList = Ref<CBaseGraphicList>(list);
    w.RunFrames(2);
    Drag({0, 0}, 3, 0); // still on the blocker
    EXPECT_EQ(orbit->m_State, CCameraLookAt::_ButtonState::None);
    ExpectVector(pivot->transform().position(), {0, 0, 0});
    w.MoveTouch(0, Screen(50, 0)); // off it: the drag starts here
    w.RunFrames(1);
    EXPECT_EQ(orbit->m_State, CCameraLookAt::_ButtonState::Pressed);
    // The start point is taken where the pointer first shows up off the blocker. Measured from the
    // press, the pivot would jump by 50 here and stand at -60 after the next move instead of -10.
    ExpectVector(pivot->transform().position(), {0, 0, 0});
    w.MoveTouch(0, Screen(60, 0));
    w.RunFrames(1);
    ExpectVector(pivot->transform().position(), {-10, 0, 0});
}

// With both ends at 40 the distance has no place in the range, so the curve cannot be read. The
// multiplier keeps its 0.75 and the drag pans 10 times that, 7.5, where the curve's 3 would give
// 30.
TEST_F(OrbitWorld, AnEmptyZoomRangeLeavesThePanSpeedAndLogsOnce) {
    orbit->m_MinMaxZoom = Vector2(40, 40);
    orbit->m_MouseTouchSettings.m_SpeedViaDistance.keys = {{0, 3, 0, 0}, {1, 3, 0, 0}};
    orbit->m_MovementMultiplier = 0.75f;
    // A direct call besides those the frames may make, so that the log count shows the message is
    // not repeated.
    orbit->CalculateZoomMoveMultiplier();
    Drag({0, 0}, 10, 0);
    EXPECT_FLOAT_EQ(orbit->m_MovementMultiplier, 0.75f);
    ExpectVector(pivot->transform().position(), {-7.5f, 0, 0});
    EXPECT_EQ(w.log().Count("Controllers.CCameraLookAt: m_MinMaxZoom has no range"), 1);
}

TEST_F(OrbitWorld, AFollowedObjectHoldsThePivotAndDragsDoNotPanIt) {
    GameObject* hero = w.Create("Hero");
    hero->transform().setPosition({4, 0, 1});
    auto* character = w.Create("Character")->AddComponent<CCharacterController>();
    character->m_ObjectToFollow = Ref<GameObject>(hero);
    // The orbit camera learns of the followed object through the character. The pivot then stands
    // at the object plus the offset, (4, 0, 1) + (0, 1, 0) = (4, 1, 1), where a pan would have
    // moved x by -10.
    orbit->m_CharacterSettings = Ref<Controllers::CBaseCharacter>(character);
    orbit->m_OffsetPosition = Vector3(0, 1, 0);
    Drag({0, 0}, 10, 0);
    ExpectVector(pivot->transform().position(), {4, 1, 1});
    Release();
    ExpectVector(pivot->transform().position(), {4, 1, 1});
}

// --- the character handlers -----------------------------------------------------------------------------------------

class CharacterWorld : public OrbitWorld {
protected:
    GameObject* hero = nullptr;
    CCharacterController* character = nullptr;
    HandlerDriver* driver = nullptr;

    void SetUp() override {
        // The base has to run first, as it creates the orbit camera that the driver is given
        // below.
        OrbitWorld::SetUp();
        hero = w.Create("Hero");
        character = w.Create("Character")->AddComponent<CCharacterController>();
        driver = w.Create("Driver")->AddComponent<HandlerDriver>();
        driver->m_Character = character;
        driver->m_Camera = orbit;
    }
};

TEST_F(CharacterWorld, ArrowsTurnAndMoveTheFollowedObjectAndThePivotTurnsAfterIt) {
    // The hero exists in each test of this fixture but is followed only once it is set here.
    character->m_ObjectToFollow = Ref<GameObject>(hero);
    character->m_MovementSpeeds.m_Run = 6;
    orbit->m_RotationLerp = 5; // clamped to 1: the pivot turns all the way at once
    driver->m_Keyboard = true;
    // Expected angles and distances are built from the world's own frame length, so they hold
    // whatever that length is.
    const float dt = static_cast<float>(w.frameSeconds());

    w.PressKey(KeyCode::RightArrow);
    w.RunFrames(30);
    w.ReleaseKey(KeyCode::RightArrow);
    w.RunFrames(1);
    // The turn runs at 90 degrees a second over the 30 frames the key was down; with frames of
    // 0.02 s that would be 54 degrees. The frame after the key's release must add nothing.
    EXPECT_NEAR(orbit->ObjectRotationAngle, 90 * 30 * dt, 0.01f);
    EXPECT_EQ(character->m_SpeedState, Controllers::CBaseCharacter::_State::Idle);
    EXPECT_NEAR(orbit->TempAngleInertia, orbit->ObjectRotationAngle, kTol);
    ExpectVector(pivot->transform().eulerAngles(), {0, orbit->ObjectRotationAngle, 0}, "the pivot");
    // The hero is pitched 90 degrees about x, so its up lies flat and minus up is a level
    // direction. It is read after the turn, because the walk has to follow the new heading.
    const Vector3 down = -hero->transform().up();

    w.PressKey(KeyCode::LeftShift);
    w.PressKey(KeyCode::UpArrow);
    w.RunFrames(10);
    EXPECT_EQ(character->m_SpeedState, Controllers::CBaseCharacter::_State::Running);
    EXPECT_FLOAT_EQ(character->m_TempSpeed, 6);
    // Ten frames at the run speed of 6 from the origin; with frames of 0.02 s that would be 1.2
    // units.
    ExpectVector(hero->transform().position(), down * (6 * 10 * dt), "moved along minus its up");
    ExpectVector(hero->transform().eulerAngles(), {90, orbit->ObjectRotationAngle, 0}, "turned");

    character->m_LockBehindCharacter = false;
    w.RunFrames(1);
    ExpectVector(pivot->transform().eulerAngles(), {0, 0, 0}, "the pivot is reset");
}

TEST_F(CharacterWorld, TwoFingersTurnAndZoomTheCameraWithinTheRange) {
    // 60 lies inside the range 10..100 with room on both sides, so zooming in by 40 does not meet
    // a limit.
    orbit->m_DollyDistance = 60;
    driver->m_TwoFingers = true;
    w.PressTouch(0, Screen(0, 0));
    w.RunFrames(2);
    w.PressTouch(1, Screen(100, 0));
    w.RunFrames(2);
    // False while a two-finger gesture is under way, with its start already taken: here the
    // fingers are 100 pixels apart.
    EXPECT_FALSE(orbit->FirstDoublePress);
    EXPECT_FLOAT_EQ(orbit->InitialZoomDistance, 100);

    // The distance grows from 100 to 140, and those 40 pixels come off the dolly distance: 60 - 40
    // = 20. Turning the finger anticlockwise gives a negative angle.
    w.MoveTouch(1, Screen(0, 140)); // a quarter turn, 40 further apart
    w.RunFrames(1);
    EXPECT_NEAR(orbit->CurrentAngle, -90, 0.01f);
    EXPECT_NEAR(orbit->m_DollyDistance, 20, kTol);
    // The fingers are now 90 closer than at the start, which would give 60 + 90 = 150; the range
    // stops it at 100.
    w.MoveTouch(1, Screen(0, 10)); // far closer: held at the range's top
    w.RunFrames(1);
    EXPECT_NEAR(orbit->m_DollyDistance, 100, kTol);

    // Lifting one of the two fingers is enough to end the gesture. Its angle and distance are then
    // stored.
    w.ReleaseTouch(1, Screen(0, 10));
    w.RunFrames(1);
    EXPECT_TRUE(orbit->FirstDoublePress);
    EXPECT_NEAR(orbit->StoredRotationAngle, -90, 0.01f);
    EXPECT_FLOAT_EQ(orbit->StoredDollyDistance, 100);
}

TEST_F(CharacterWorld, TheRightButtonTurnsTheCameraAboutThePointersStart) {
    orbit->m_DollyDistance = 50;
    driver->m_Mouse = true;
    w.RunFrames(1); // without the button: the gesture values reset and the distance is stored
    w.Feed([](InputState& input) {
        input.SetMousePosition({100, 0});
        input.PressMouseButton(1);
    });
    w.RunFrames(1);
    // The fraction tells cutting off from rounding: 100.7 must become 100, not 101. The screen's y
    // arrives in the z of CurrentPresses.
    w.Feed([](InputState& input) { input.SetMousePosition({0, 100.7f}); });
    w.RunFrames(1);
    ExpectVector(orbit->CurrentPresses[0], {0, 0, 100}, "whole pixels");
    // The quarter turn of 90 is scaled by 2.5, which makes 225.
    EXPECT_NEAR(orbit->CurrentAngle, 90 * 2.5f, 0.01f);
    // The mouse gesture only turns: the distance is still the 50 that was set before it.
    EXPECT_FLOAT_EQ(orbit->m_DollyDistance, 50);
    w.Feed([](InputState& input) { input.ReleaseMouseButton(1); });
    w.RunFrames(1);
    EXPECT_TRUE(orbit->FirstDoublePress);
    EXPECT_NEAR(orbit->StoredRotationAngle, 90 * 2.5f, 0.01f);
}

} // namespace
