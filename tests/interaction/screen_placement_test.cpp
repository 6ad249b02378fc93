// The placement modifiers that read the screen or other objects: anchor positions (screen corners and edges, kept
// anchor points, the percentage rule, 3D and linked placement, when they place), the percentage scale, the quad and
// radius offsets, scale to fit, the forced refresh, hiding outside a band, the object tracker, the camera orbit and
// the camera-facing billboard.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/modifiers/anchor_position.h"
#include "interaction/modifiers/camera_look_at.h"
#include "interaction/modifiers/force_object_refresh.h"
#include "interaction/modifiers/hide_outside_bounds.h"
#include "interaction/modifiers/object_tracker.h"
#include "interaction/modifiers/percentage_transform.h"
#include "interaction/modifiers/quad_offset_transform.h"
#include "interaction/modifiers/radius_offset.h"
#include "interaction/modifiers/scale_to_fit.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using namespace marlint::UI::Modifiers;
using platform::testing::TestWorld;
using O = enums::_ORIGIN;

namespace {

// The render types come first, then the three layers of the program. No recorders are needed: the
// tests read transforms and fields directly.
void RegisterAll(TypeRegistry& reg) {
    RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
}

// Looser than single float rounding, since many positions are sums over several steps or results
// of rotations.
constexpr float kTol = 1e-3f;

void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

class PlacementWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;

    void SetUp() override {
        // No 2D camera: the shell never fits, so the record keeps these values. W = 10, H = 12, O = 5.
        shell = pegfall::testing::MakeLoggingShell(w);
        // From these values the corners lie at (5, 5) and its mirrors, the centred top and bottom
        // edges at 6 and -6, the aspect H / W is 1.2, and the pixel height is 2400 / 1920 = 1.25
        // of the designed one. Changing one number shifts expectations in several tests.
        CUIData& ui = shell->m_UIData;
        ui.m_CalcPixelWidth = 10;
        ui.m_CalcPixelHeight = 12;
        ui.m_OrthographicSize = 5;
        ui.m_PixelHeight = 2400;
        ui.m_DesignedScreenHeight = 1920;
    }

    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    // The object is active from the start, but nothing is placed until a step or a forced update
    // runs, so tests can still change fields after this returns.
    CAnchorPosition* MakeAnchor(O anchor, Vector3 offset) {
        auto* a = w.Create("Anchored")->AddComponent<CAnchorPosition>();
        a->m_Anchor = anchor;
        a->m_OffsetPosition = offset;
        return a;
    }

    CSprite* MakeSprite(const std::string& name) { return pegfall::testing::MakePlainSprite(w, name); }
};

} // namespace

// --- CAnchorPosition
// --------------------------------------------------------------------------------------------------

TEST_F(PlacementWorld, AnchorsSitAtTheirCornerOrEdgePlusTheOffset) {
    struct Case {
        O anchor;
        Vector3 offset;
        Vector3 scale;
        Vector3 expected;
    };
    const Vector3 one(1, 1, 1);
    // A corner is W / 2 and O with the matching signs. TopRight is (5, 5), and with the offset
    // (-0.5, -0.3) it gives (4.5, 4.7). The last row scales first: 5 * 2 - 0.5 = 9.5 and 5 * 3 -
    // 0.3 = 14.7.
    const Case cases[] = {
        {O::TopRight, {-0.5f, -0.3f, 0}, one, {4.5f, 4.7f, 0}},
        {O::TopLeft, {0.5f, -0.3f, -1}, one, {-4.5f, 4.7f, -1}},
        {O::BottomLeft, {1, 1, 0}, one, {-4, -4, 0}},
        {O::BottomRight, {-1, 1, 0}, one, {4, -4, 0}},
        // The centred edges use H / 2 and count the horizontal offset twice.
        {O::BottomCenter, {0.2f, 0, 0}, one, {0.4f, -6, 0}},
        {O::TopCenter, {0.2f, -1, 0}, one, {0.4f, 5, 0}},
        {O::RightCenter, {-1, 0, 0}, one, {4, 0, 0}},
        {O::LeftCenter, {1, 2, 0}, one, {-4, 2, 0}},
        {O::Center, {1, 2, 3}, one, {1, 2, 3}},
        // The default scale multiplies the anchor point (not the offset) and becomes the local scale.
        {O::TopRight, {-0.5f, -0.3f, 0}, {2, 3, 1}, {9.5f, 14.7f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.anchor)));
        CAnchorPosition* a = MakeAnchor(c.anchor, c.offset);
        a->m_DefaultScale = c.scale;
        Steps(1);
        ExpectVector(a->transform().position(), c.expected);
        ExpectVector(a->transform().localScale(), c.scale, "local scale");
        // Removed at once, so the next row runs with its own anchor alone.
        Object::DestroyImmediate(&a->gameObject());
    }
}

TEST_F(PlacementWorld, AnAnchorPlacesOnItsFirstTwentyStepsThenOnlyWhenEnabledOrForced) {
    CAnchorPosition* a = MakeAnchor(O::TopRight, {-0.5f, -0.3f, 0});
    GameObject& go = a->gameObject();
    // The same corner as the first row of the test above. Moving the object to the origin makes
    // this false until the anchor places it again.
    const auto placed = [&] { return Vector3::Distance(go.transform().position(), Vector3(4.5f, 4.7f, 0)) < kTol; };
    // Stops one step short and moves the object away, so that the 20th step has something to put
    // right.
    Steps(19);
    go.transform().setPosition(Vector3(0, 0, 0));
    Steps(1);
    EXPECT_TRUE(placed()) << "the 20th step";
    // The counter runs down, and 0 means that no automatic placement is left.
    EXPECT_EQ(a->m_UpdateCounter, 0);
    go.transform().setPosition(Vector3(0, 0, 0));
    Steps(5);
    EXPECT_FALSE(placed()) << "after 20 steps";

    // Switching the object off and on earns a new placement, although the counter has run out.
    go.SetActive(false);
    go.SetActive(true);
    Steps(2);
    EXPECT_TRUE(placed()) << "once after an enable";
    // Both names act inside the message itself; no step runs before the check.
    for (const char* method : {"ForceUpdate", "UpdatePosition"}) {
        go.transform().setPosition(Vector3(0, 0, 0));
        go.SendMessage(method, Arg());
        EXPECT_TRUE(placed()) << method;
    }

    // Moving screen values are followed only while checking continuously.
    a->m_ContinuousCheck = true;
    // Half of the new width is 10, so x becomes 10 - 0.5 = 9.5. The height is untouched and y
    // stays 4.7.
    shell->m_UIData.m_CalcPixelWidth = 20;
    Steps(1);
    ExpectVector(go.transform().position(), Vector3(9.5f, 4.7f, 0), "continuous");
}

TEST_F(PlacementWorld, AKeptAnchorPointIsScaledAndAWorldSpaceOneOffsetAgainOnEveryRun) {
    // "Top" is no screen anchor: the kept point (1, 1) is multiplied by the default scale on each run.
    CAnchorPosition* kept = MakeAnchor(O::Top, {0, 0, 0});
    // The stored point is both input and result: x goes 1, 2, 4, 8 over the three steps, while y
    // is multiplied by 1.
    kept->m_AnchorPosition = Vector3(1, 1, 0);
    kept->m_DefaultScale = Vector3(2, 1, 1);
    // Switching this off does not stop the multiplication of the kept point.
    kept->m_RescaleUsingDefaultScale = false;
    Steps(3);
    EXPECT_NEAR(kept->m_AnchorPosition.x, 8, kTol) << "doubled on each of three runs";
    EXPECT_NEAR(kept->transform().position().x, 8, kTol);

    // A world-space anchor starts from its own position, so its offset adds up over its 20 runs, then stops.
    CAnchorPosition* world = MakeAnchor(O::WorldSpace, {1, 0, 0});
    // Twenty runs add 1 each, and the last five steps add nothing.
    Steps(25);
    EXPECT_NEAR(world->transform().position().x, 20, kTol);
    world->m_ContinuousCheck = true;
    Steps(5);
    EXPECT_NEAR(world->transform().position().x, 25, kTol) << "for ever while checking continuously";

    // Without the shell a screen anchor keeps its last point.
    CAnchorPosition* corner = MakeAnchor(O::TopRight, {0, 0, 0});
    // The corner has to be worked out once while the shell is still there; this is the point that
    // is kept below.
    Steps(1);
    // Taking the shell away comes last, because the checks above need the screen values it holds.
    Game::m_Instance = Ref<Game>();
    corner->m_OffsetPosition = Vector3(1, 0, 0);
    corner->ForceUpdate();
    ExpectVector(corner->transform().position(), Vector3(6, 5, 0), "the kept (5, 5) plus the offset");
}

TEST_F(PlacementWorld, ThePercentageRuleScalesTheDevicesVerticalOffsetByTheAspectCurve) {
    struct Case {
        const char* what;
        _Device device;
        float width;
        Vector3 expected; // TopRight (5, 5) plus the offset chosen
    };
    // With an Android device the anchor's own y of 2 is doubled to 4, giving 9. With an Apple
    // device the y comes from the banner offset instead, 0.5 doubled to 1, giving 6. In both cases
    // x and z stay those of the anchor's offset.
    const Case cases[] = {
        // Only the y of the Apple offset (9, 0.5, 9) is used, times the curve at 12 / 10.
        {"Apple", _Device::Apple, 10, {5 + 1, 5 + 0.5f * 2, 3}},
        {"Android", _Device::Android, 10, {5 + 1, 5 + 2 * 2, 3}},
        // A view without width: the offset unscaled, not NaN.
        {"no width", _Device::Android, 0, {0 + 1, 5 + 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width is set before the forced update reads it. With 0 the corner's x is 0, and 12 /
        // 0 must not reach the curve's result.
        shell->m_UIData.m_CalcPixelWidth = c.width;
        CAnchorPosition* a = MakeAnchor(O::TopRight, {1, 2, 3});
        a->m_PositionAsPercentage = true;
        a->m_TestDevice = c.device;
        // The two 9s would show up at once if x or z of this offset were used.
        a->m_AppleBannerOffset.m_Offset = Vector3(9, 0.5f, 9);
        // The curve has its only key at 1.2, the aspect of a view 10 wide and 12 high, with the
        // value 2.
        a->m_AspectMultiplierCurve = AnimationCurve({{1.2f, 2, 0, 0}});
        a->ForceUpdate();
        ExpectVector(a->transform().position(), c.expected);
        Object::DestroyImmediate(&a->gameObject());
    }
}

TEST_F(PlacementWorld, ThreeDAndLinkedAnchors) {
    // The corner (5, 5) times the default scale of 2 is (10, 10), and the camera scale halves it.
    // Its y goes to the world's z, so the height is only the offset's 2.
    CAnchorPosition* ground = MakeAnchor(O::TopRight, {1, 2, 3});
    ground->m_3DScene = true;
    ground->m_CameraScale = 0.5f;
    ground->m_DefaultScale = Vector3(2, 2, 2);
    ground->ForceUpdate();
    ExpectVector(ground->transform().position(), Vector3(10 * 0.5f + 1, 2, 10 * 0.5f + 3), "x and y on the ground");
    ExpectVector(ground->transform().localScale(), Vector3(1, 1, 1), "no rescale in 3D");

    GameObject* target = w.Create("Target");
    target->transform().setPosition(Vector3(3, 4, 7));
    // The link wins over the screen anchor: (3, 4, 7) plus the offset is (4, 5, 7), while the
    // corner would have given (6, 6, 0).
    CAnchorPosition* linked = MakeAnchor(O::TopRight, {1, 1, 0});
    linked->m_LinkToObject = Ref<GameObject>(target);
    linked->ForceUpdate();
    ExpectVector(linked->transform().position(), Vector3(4, 5, 7));
}

// --- one-off and per-step placement ------------------------------------------------------------------------------

TEST_F(PlacementWorld, PercentageTransformScalesOnceByThePixelHeight) {
    GameObject* go = w.Create("Scaled");
    go->SetActive(false);
    // The starting scale is not 1, so multiplying can be told from setting: 2 * 1.25 = 2.5, not
    // 1.25.
    go->transform().setLocalScale(Vector3(2, 2, 2));
    auto* percentage = go->AddComponent<CPercentageTransform>();
    percentage->m_ScalePercentage = true;
    go->SetActive(true);
    ExpectVector(go->transform().localScale(), Vector3(2.5f, 2.5f, 2.5f), "2400 / 1920");
    // The component switches itself off after scaling. That keeps it from growing the object
    // again, and it lets setEnabled(true) below count as a new enable.
    EXPECT_FALSE(percentage->enabled());
    percentage->setEnabled(true);
    EXPECT_NEAR(go->transform().localScale().x, 2.5f * 1.25f, kTol) << "an explicit new enable scales again";

    // A ratio over 0 would be infinite, so the scale has to stay at 3.125.
    shell->m_UIData.m_DesignedScreenHeight = 0;
    percentage->setEnabled(true);
    EXPECT_NEAR(go->transform().localScale().x, 2.5f * 1.25f, kTol) << "no design height: no change, no infinity";
}

TEST_F(PlacementWorld, ScaleToFitSpansTheMarkersOnFiveSteps) {
    CSprite* sprite = MakeSprite("Bar");
    GameObject* top = w.Create("Top");
    GameObject* bottom = w.Create("Bottom");
    top->transform().setPosition(Vector3(0, 3, 0));
    bottom->transform().setPosition(Vector3(0, 1, 0));
    auto* fit = w.Create("Fit")->AddComponent<CScaleToFit>();
    fit->m_QuadToScale = Ref<CSprite>(sprite);
    fit->m_Point1 = Ref<GameObject>(top);
    fit->m_Point2 = Ref<GameObject>(bottom);
    Steps(1);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(706, 12));
    // With the step above this makes five, after which the component counts as initialised.
    Steps(4);
    EXPECT_TRUE(fit->m_Initialised);
    // Moves the markers from 2 to 49 apart, so a sixth run would show in the size.
    top->transform().setPosition(Vector3(0, 50, 0));
    Steps(2);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(706, 12)) << "five steps only";
}

TEST_F(PlacementWorld, RadiusOffsetPutsTheSpriteOnItsCircleAndScalesItOnce) {
    CSprite* sprite = MakeSprite("Dot");
    auto* radius = w.Create("Radius")->AddComponent<CRadiusOffset>();
    radius->m_Quad = Ref<CSprite>(sprite);
    // The radius vector (10, 0) turned by 90 degrees is (0, 10), and the centre (1, 2) makes it
    // (1, 12).
    radius->m_Radius = Vector2(10, 0);
    radius->m_RadiusCenter = Vector3(1, 2, 0);
    radius->m_ActualAngle = 90;
    radius->m_MinMaxSize = Vector2(2, 3);
    Steps(1);
    ExpectVector(sprite->m_Offset, Vector3(1, 12, 0), "turned 90 degrees");
    // The scale is picked between the two limits, so only the range can be checked. The value is
    // kept to show later that it is not picked again.
    EXPECT_GE(sprite->m_Scale, 2);
    EXPECT_LE(sprite->m_Scale, 3);
    const float scale = sprite->m_Scale;

    // The message sets the angle and moves the sprite without waiting for a step: (-10, 0) plus
    // the centre.
    radius->gameObject().SendMessage("UpdateAngle", Arg(180.0f));
    ExpectVector(sprite->m_Offset, Vector3(-9, 2, 0), "at once");
    radius->m_ActualAngle = 0;
    Steps(1);
    ExpectVector(sprite->m_Offset, Vector3(11, 2, 0), "each step while auto-updating");
    EXPECT_EQ(sprite->m_Scale, scale) << "the scale is drawn once";
    // Without auto-update a change of the field alone has no effect, and the sprite stays where
    // angle 0 put it.
    radius->m_AutoUpdate = false;
    radius->m_ActualAngle = 90;
    Steps(1);
    ExpectVector(sprite->m_Offset, Vector3(11, 2, 0));
}

TEST_F(PlacementWorld, QuadOffsetFollowsTheSourceTurnedWithIt) {
    CSprite* source = MakeSprite("Source");
    CSprite* destination = MakeSprite("Destination");
    source->transform().setPosition(Vector3(5, 5, 0));
    auto* follow = w.Create("Follow")->AddComponent<CQuadOffsetTransform>();
    follow->m_SourceQuad = Ref<CSprite>(source);
    follow->m_DestinationQuad = Ref<CSprite>(destination);
    follow->m_OffsetDistance = Vector2(2, 0);
    follow->m_RotationOffset = 30;
    // The follower runs a few steps with an unturned source first, so the check below shows that
    // it follows a later turn.
    Steps(3);
    source->transform().setEulerAngles(Vector3(0, 0, 60));
    Steps(1);
    // (2, 0) turned by 90 degrees is (0, 2), added to the source at (5, 5).
    ExpectVector(destination->transform().position(), Vector3(5, 7, 0), "offset turned by 60 + 30 degrees");
    // The field holds only the offset of 30; the source's 60 degrees are not in it.
    EXPECT_FLOAT_EQ(destination->m_Rotation, 30) << "without matching, the sprite's own rotation field";

    // With matching on, the rotation becomes 60 + 30 = 90. The second switch moves the follower's
    // own object and not the destination sprite.
    follow->m_MatchRotation = true;
    follow->m_ModifyCurrentTransform = true;
    Steps(1);
    ExpectVector(follow->transform().position(), Vector3(5, 7, 0), "its own object");
    EXPECT_NEAR(follow->transform().eulerAngles().z, 90, kTol);
}

TEST_F(PlacementWorld, ForceObjectRefreshPlacesItsAnchorsWhileItsTimerRuns) {
    // A world-space anchor adds its offset on each run, so its x counts how often it was placed.
    CAnchorPosition* anchor = MakeAnchor(O::WorldSpace, {1, 0, 0});
    // The anchor's own placements are used up by hand, so that only the refresh can move it.
    anchor->m_UpdateCounter = 0;
    anchor->m_Updated = true;
    auto* refresh = w.Create("Refresh")->AddComponent<CForceObjectRefresh>();
    // Steps of 0.02 s take the timer from 0.05 to 0.03, 0.01 and past zero, which makes three
    // steps. It ends at exactly 0, not below.
    refresh->m_InitialiseTimer = 0.05f;
    // Both lists hold an empty reference, which the refresh has to pass over.
    refresh->m_Anchors = {Ref<CAnchorPosition>(anchor), Ref<CAnchorPosition>()};
    refresh->m_GraphicObjects = {Ref<marlint::CBaseGraphic>()};
    Steps(6);
    EXPECT_NEAR(anchor->transform().position().x, 3, kTol) << "placed on the three steps of 0.05 s";
    EXPECT_FLOAT_EQ(refresh->m_InitialiseTimer, 0);

    // The deepest sprite is inactive and hangs below an object without a graphic, so the search
    // has to go through such objects and must not skip inactive ones.
    CSprite* child = MakeSprite("Child");
    child->transform().SetParent(&refresh->transform());
    GameObject* grandchild = w.Create("Grandchild");
    grandchild->transform().SetParent(&child->transform());
    CSprite* deep = MakeSprite("Deep");
    deep->transform().SetParent(&grandchild->transform());
    deep->gameObject().SetActive(false);
    refresh->CheckAutoAddItems();
    // Stops the test if the size differs, because the next line reads the second entry.
    ASSERT_EQ(refresh->m_GraphicObjects.size(), 2u);
    EXPECT_EQ(refresh->m_GraphicObjects[1].get(), deep) << "depth first, inactive included";
}

TEST_F(PlacementWorld, HideOutsideBoundsShowsOnlyTheScannedObjectsInsideItsBand) {
    GameObject* list = w.Create("List");
    std::vector<GameObject*> rows;
    for (const char* name : {"Row_0", "Row_1", "Skip_Me", "Row_3"}) {
        GameObject* row = w.Create(name);
        row->transform().SetParent(&list->transform());
        // The height is the number of rows made so far, so the rows stand at 0, 1, 2 and 3.
        row->transform().setPosition(Vector3(0, static_cast<float>(rows.size()), 0));
        rows.push_back(row);
    }
    // An inactive row has to be found by the scan and shown again later.
    rows[1]->SetActive(false);
    auto* hide = w.Create("Hide")->AddComponent<CHideOutsideBounds>();
    hide->m_Parent = Ref<GameObject>(list);

    hide->ScanForObjects();
    EXPECT_EQ(hide->m_ObjectCount, 0) << "an empty ignore text is in every name";
    // The case differs from "Skip_Me" on purpose: the match ignores it.
    hide->m_IgnoreString = "SKIP";
    hide->ScanForObjects();
    ASSERT_EQ(hide->m_ObjectCount, 3);
    // The ignored row leaves no gap, so the fourth row is the third entry.
    EXPECT_EQ(hide->m_ObjectsToCheck[2].get(), rows[3]);

    // Rows at 1 and 3 are inside and the one at 0 is outside. The row at 2 is inside too, but it
    // is not in the list.
    hide->m_MinMaxPosition = Vector2(0.5f, 3);
    hide->gameObject().SendMessage("Enable", Arg(std::string("1")));
    w.RunFrames(1);
    EXPECT_FALSE(rows[0]->activeSelf()) << "below the band";
    EXPECT_TRUE(rows[1]->activeSelf()) << "inside, shown again";
    EXPECT_TRUE(rows[2]->activeSelf()) << "not watched";
    EXPECT_TRUE(rows[3]->activeSelf()) << "the band's edge is inside";

    // Switching off hides every watched row, even those inside the band, and leaves the ignored
    // one alone.
    hide->Enable("0");
    w.RunFrames(1);
    for (int i : {0, 1, 3})
        EXPECT_FALSE(rows[static_cast<std::size_t>(i)]->activeSelf()) << i;
    // The list still refers to this row, so the next frame meets a reference to a destroyed
    // object.
    Object::DestroyImmediate(rows[3]);
    w.RunFrames(1); // a destroyed object is passed over
}

TEST_F(PlacementWorld, ObjectTrackerStandsOppositeTheTrackedObject) {
    GameObject* tracked = w.Create("Tracked");
    tracked->transform().setPosition(Vector3(3, -4, 9));
    auto* tracker = w.Create("Tracker")->AddComponent<CObjectTracker>();
    tracker->m_ObjectToTrack = Ref<GameObject>(tracked);
    tracker->m_TrackObjectPosition = true;
    // The z comes from this field and not from the tracked object's 9.
    tracker->m_ZOffset = 2;
    w.RunFrames(1);
    ExpectVector(tracker->transform().position(), Vector3(-3, 4, 2), "negated");

    // Scale and offset apply before the sign is turned: x is -(3 * 2 + 1) = -7 and y is -(-4 * 2 +
    // 1) = 7. Then y is lowered by 12 * 0.5 * 0.01 = 0.06 and multiplied by the curve's 3, giving
    // 20.82. The curve leaves x alone.
    tracker->m_Scaler = 2;
    tracker->m_Offset = Vector3(1, 1, 0);
    tracker->m_TrackObjectPosition = false;
    tracker->m_UserCurve = true;
    tracker->m_AspectMultiplierCurve = AnimationCurve({{1.2f, 3, 0, 0}});
    w.RunFrames(1);
    ExpectVector(tracker->transform().position(), Vector3(-7, (7 - 12 * 0.5f * 0.01f) * 3, 2), "scaled and lowered");
}

TEST_F(PlacementWorld, CameraLookAtOrbitsThePointAndFaceCameraLooksTheSameWay) {
    auto* camera = w.Create("Camera3D")->AddComponent<Camera>();
    camera->orthographic = false;
    GameObject* rig = w.Create("Rig");
    // The rig stays inactive until all fields and the screen width are set, so the distance is
    // corrected from the final values.
    rig->SetActive(false);
    auto* orbit = rig->AddComponent<CCameraLookAt>();
    orbit->m_GameComp = Ref<Game>(shell);
    orbit->m_Camera = Ref<Camera>(camera);
    orbit->m_Distance = 10;
    orbit->m_CurrentHeight = 0;
    orbit->m_CurrentAngle = 90;
    orbit->m_PositionOffset = Vector3(1, 2, 3);
    orbit->m_ModifyDistanceUsingApect = true;
    shell->m_UIData.m_PixelWidth = 1200; // height 2400: the distance is halved once
    rig->SetActive(true);
    // Two steps, because a correction made on each step would give 2.5 and not 5.
    Steps(2);
    EXPECT_FALSE(orbit->m_ModifyDistanceUsingApect);
    EXPECT_FLOAT_EQ(orbit->m_Distance, 5) << "1200 / 2400, once";
    // The position offset is the point looked at. An angle of 90 at height 0 puts the camera
    // beside it along +x.
    ExpectVector(camera->transform().position(), Vector3(1 + 5, 2, 3), "halved distance along +x");
    ExpectVector(camera->transform().forward(), Vector3(-1, 0, 0), "looking at the point");

    // The orbit curve turns the angle and wraps at its length.
    orbit->m_Anim.m_UseAnim = true;
    // Slopes of 360 make the curve a straight line from 0 to 360 degrees over one second.
    orbit->m_Anim.m_Anim = AnimationCurve({{0, 0, 360, 360}, {1, 360, 360, 360}});
    orbit->m_Anim.m_MaxTime = 1;
    // The step adds 0.02 s before the curve is read, so the angle is taken at 0.25, a quarter
    // turn.
    orbit->m_Anim.m_Timer = 0.23f;
    Steps(1);
    EXPECT_NEAR(orbit->m_CurrentAngle, 0.25f * 360, 0.5f);
    // 0.99 plus 0.02 passes the length of 1, and the timer goes back to 0 without carrying the
    // extra 0.01 over.
    orbit->m_Anim.m_Timer = 0.99f;
    Steps(1);
    EXPECT_EQ(orbit->m_Anim.Timer(), 0);

    // The billboard is given no camera of its own; it finds one through the shell's list.
    shell->m_3DCameraArray = {Ref<Camera>(camera)};
    auto* billboard = w.Create("Billboard")->AddComponent<FaceCamera>();
    // Placed far to the side, so turning towards the camera's position would give a different
    // direction from copying the way the camera looks.
    billboard->transform().setPosition(Vector3(40, 0, 0));
    w.RunFrames(1);
    ExpectVector(billboard->transform().forward(), camera->transform().forward(), "the camera's way");
    ExpectVector(billboard->transform().up(), camera->transform().up());
}
