// The camera and scene utility components: the curve-driven camera shake and its finished list, fog switched for one
// camera, the blur target shaped like the screen, keeping an object across a scene load, the particle clean-up and
// sorting, the follower, the billboard, animated and cropped sprite UVs, object switching on enable and disable, and
// the sprite list's area test.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "platform/camera.h"
#include "platform/effects.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/camera/camera_effects.h"
#include "presentation/camera/camera_modifier.h"
#include "presentation/camera/particle_components.h"
#include "presentation/camera/scene_utility.h"
#include "presentation/graphics/base_graphic_list.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/sprite_uv_modifiers.h"
#include "presentation/register.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CSprite;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;
using ModType = CCameraModifier::CModifier::_Type;

namespace {

// The render and effects types are added only when the registry lacks them. RegisterRecorders
// makes NoteTaker available, which the finished lists in these tests send to.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    if (!reg.Find("ParticleSystem")) RegisterEffectsTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// Absolute tolerance per component. It absorbs the rounding of many added 0.02 s steps and is far
// below the distances being compared.
constexpr float kTol = 1e-3f;

void ExpectVector(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

/// A straight curve from (0, 0) to (`end`, `value`).
AnimationCurve Line(float end, float value) {
    AnimationCurve curve;
    const float slope = value / end;
    curve.keys = {{0, 0, slope, slope}, {end, value, slope, slope}};
    return curve;
}

// A world with a pixel shell and a note taker on its own object, so the notes survive when a test
// destroys or hides what it watches. Derived fixtures call this SetUp first, since they use
// `pixel` and `notes`.
class UtilityShellWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    pegfall::testing::PixelShell pixel;
    NoteTaker* notes = nullptr;

    void SetUp() override {
        pixel = pegfall::testing::MakePixelShell(w);
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
    }
};

// --- the camera modifier --------------------------------------------------------------------------------------------

class CameraModifierWorld : public UtilityShellWorld {
protected:
    CCameraModifier* shake = nullptr;

    void SetUp() override {
        UtilityShellWorld::SetUp();
        // A position away from zero, so the tests can tell an offset from the camera's start apart
        // from an absolute position.
        pixel.camera->transform().setPosition(Vector3(100, 200, -10));
        shake = w.Create("Shake")->AddComponent<CCameraModifier>();
        // Two curves of different length and scale: x reaches 10 after 1 s, while y reaches 4 * 2
        // = 8 after 2 s. The longer one decides when the shake finishes.
        CCameraModifier::CModifier x, y;
        x.m_Type = ModType::PositionX;
        x.m_DataCurve = Line(1, 10);
        y.m_Type = ModType::PositionY;
        y.m_DataCurve = Line(2, 4);
        y.m_Scale = 2;
        shake->m_Modifiers = {x, y};
        shake->m_2DCameras = {Ref<Camera>(pixel.camera)};
        shake->m_OnFinishedAnimMessages = {NoteCall(notes, "finished")};
    }
};

TEST_F(CameraModifierWorld, MovesTheCamerasFromTheMainCamerasFirstPositionAndFinishesAfterTheLongestCurve) {
    shake->Play("");
    // 25 steps of 0.02 s are 0.5 s. There x reads 5, and y reads 1 times its scale of 2, which
    // gives (105, 202) from the start (100, 200).
    RunFixedSteps(w, 25);
    ExpectVector(pixel.camera->transform().position(), Vector3(105, 202, -10), "half a second");
    // 97 steps make 1.94 s: y is 3.88 * 2 = 7.76, while x holds its end value of 10. The finish
    // has to wait for y, so no message has been sent yet.
    RunFixedSteps(w, 72);
    EXPECT_EQ(notes->Count("finished"), 0);
    ExpectVector(pixel.camera->transform().position(), Vector3(110, 200 + 7.76f, -10), "x has ended, y goes on");
    // Goes on to 2.04 s, just past the longest curve. The camera stays at the end values and does
    // not return to its start.
    RunFixedSteps(w, 5);
    EXPECT_EQ(notes->Count("finished"), 1);
    EXPECT_FALSE(shake->m_Running);
    ExpectVector(pixel.camera->transform().position(), Vector3(110, 208, -10));
    RunFixedSteps(w, 5);
    EXPECT_EQ(notes->Count("finished"), 1) << "stopped";
}

TEST_F(CameraModifierWorld, ALoopingShakeStartsAgainOnTheNextStep) {
    shake->m_Loop = true;
    shake->Play("");
    // 2.04 s is one full run of 2 s plus a little, so the finished list has run once and the next
    // round has barely begun.
    RunFixedSteps(w, 102);
    ASSERT_EQ(notes->Count("finished"), 1);
    EXPECT_TRUE(shake->m_Running);
    // Less than 0.1 s means fewer than five steps into the new round. If the time had simply run
    // on, it would read about 2.
    EXPECT_LT(shake->m_Modifiers[1].m_TimeThrough, 0.1f) << "started again";
    EXPECT_FLOAT_EQ(shake->m_Modifiers[1].MaxTime(), 2);
    // Another 2 s completes the second round, so the list runs once per round and not just the
    // first time.
    RunFixedSteps(w, 100);
    EXPECT_EQ(notes->Count("finished"), 2);
}

TEST_F(CameraModifierWorld, OrthographicSetsTheShellsScaleAndRunOnEnablePlays) {
    CCameraModifier::CModifier zoom;
    zoom.m_Type = ModType::Orthographic;
    zoom.m_DataCurve = Line(0.5f, 3);
    shake->m_Modifiers = {zoom};
    shake->m_RunOnEnable = true;
    // The component was already enabled when it was added, before m_RunOnEnable was set. Only
    // switching it off and on again gives it an enable that sees the flag.
    shake->setEnabled(false);
    shake->setEnabled(true);
    EXPECT_TRUE(shake->m_Running);
    // 30 steps are 0.6 s, past the 0.5 s curve, so the scale rests on the curve's end value of 3.
    RunFixedSteps(w, 30);
    EXPECT_FLOAT_EQ(pixel.shell->m_UIData.m_OrthoSizeScale, 3);
    EXPECT_EQ(notes->Count("finished"), 1);
    ExpectVector(pixel.camera->transform().position(), Vector3(100, 200, -10), "not moved");
}

TEST_F(CameraModifierWorld, ResetAndACurveWithoutKeys) {
    // A modifier without keys must get through Play, the steps and Reset, and it counts as 0 s
    // long.
    shake->m_Modifiers[0].m_DataCurve.keys.clear();
    shake->Play("");
    RunFixedSteps(w, 10);
    shake->Reset("");
    EXPECT_FLOAT_EQ(shake->m_Modifiers[0].MaxTime(), 0);
    // Ten steps had moved this time on to about 0.2 s. Reset takes it back to zero but leaves the
    // curve's length of 2 s alone.
    EXPECT_FLOAT_EQ(shake->m_Modifiers[1].m_TimeThrough, 0);
    EXPECT_FLOAT_EQ(shake->m_Modifiers[1].MaxTime(), 2);
}

// --- fog and the blur target ----------------------------------------------------------------------------------------

TEST(CameraEffects, FogIsSwitchedForItsOwnCameraOnlyAndRestored) {
    TestWorld w{RegisterAll};
    RenderModule& renderer = InstallRenderer(w.engine());
    auto* first = w.Create("First")->AddComponent<Camera>();
    auto* second = w.Create("Second")->AddComponent<Camera>();
    // Rising depths fix the drawing order, so the entries in cameraFog can be matched to first,
    // second and third.
    second->depth = 1;
    auto* third = w.Create("Third")->AddComponent<Camera>();
    third->depth = 2;
    first->gameObject().AddComponent<CFogPerCamera>()->m_EnableFog = false;
    third->gameObject().AddComponent<CFogPerCamera>()->m_EnableFog = true;
    // Both global values are needed. With fog on, the first camera has to override it, and with
    // fog off, the third does. The second has no component and shows whether the value was put
    // back between them.
    for (bool global : {true, false}) {
        RenderSettings::setFog(global);
        w.RunFrames(1);
        EXPECT_EQ(renderer.stats().cameraFog, (std::vector<bool>{false, global, true})) << global;
        EXPECT_EQ(RenderSettings::fog(), global) << "restored after each camera";
    }
}

TEST(CameraEffects, TheBlurTargetWaitsForAMeasuredScreenAndKeepsItsSidesInRange) {
    struct Case {
        float size;
        int width, height;
        bool withCamera; // a camera draws into its target every frame: kept to the small one
    } cases[] = {{256, 144, 256, true}, {1e6f, 4096, 4096, false}, {0, 1, 1, false}, {-5, 1, 1, false}};
    // The size becomes the height and the width follows the screen's shape: 256 * 1080 / 1920 =
    // 144. Both sides are then kept between 1 and 4096, so 1e6 gives 4096 x 4096, and 0 and -5
    // give 1 x 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TestWorld w{RegisterAll};
        auto* camera = w.Create("BlurCamera")->AddComponent<Camera>();
        auto* blur = w.Create("Blur")->AddComponent<CBlurTextureSettings>();
        blur->m_Size = c.size;
        if (c.withCamera) blur->m_Camera = Ref<Camera>(camera);
        blur->m_BlurMaterial = std::make_shared<Material>();
        // More steps than the thirteen the target normally waits for. The wait is therefore
        // already over when the shell appears, and a single step afterwards is enough to make the
        // texture.
        RunFixedSteps(w, 20);
        EXPECT_FALSE(blur->m_TestTexture) << "no shell: the screen is not measured";
        const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
        pixel.shell->m_UIData.m_PixelWidth = 1080;
        pixel.shell->m_UIData.m_PixelHeight = 1920;
        RunFixedSteps(w, 1);
        ASSERT_TRUE(blur->m_TestTexture);
        EXPECT_EQ(blur->m_TestTexture->width(), c.width);
        EXPECT_EQ(blur->m_TestTexture->height(), c.height);
        EXPECT_EQ(blur->m_TestTexture->depth, 24);
        EXPECT_EQ(blur->m_TestTexture->antiAliasing, 2);
        EXPECT_EQ(blur->m_TestTexture->name, "TempTexture");
        if (c.withCamera) {
            // The camera must draw into the very texture the material shows. Two textures of equal
            // size would leave the material without the camera's picture.
            EXPECT_EQ(RenderModule::TargetTexture(*camera), blur->m_TestTexture);
        }
        EXPECT_EQ(blur->m_BlurMaterial->mainTexture(), blur->m_TestTexture);
    }
}

TEST(CameraEffects, TheBlurTargetIsMadeOnTheThirteenthStep) {
    TestWorld w{RegisterAll};
    const pegfall::testing::PixelShell pixel = pegfall::testing::MakePixelShell(w);
    pixel.shell->m_UIData.m_PixelWidth = 1080;
    pixel.shell->m_UIData.m_PixelHeight = 1920;
    auto* blur = w.Create("Blur")->AddComponent<CBlurTextureSettings>();
    // Twelve steps are 0.24 s and the thirteenth brings it to 0.26 s. The screen is measured from
    // the start here, so the wait alone holds the texture back.
    RunFixedSteps(w, 12);
    EXPECT_FALSE(blur->m_TestTexture);
    RunFixedSteps(w, 1);
    ASSERT_TRUE(blur->m_TestTexture);
    // Kept to compare identity: later steps must not replace the texture, since the material
    // already refers to this one.
    const auto made = blur->m_TestTexture;
    RunFixedSteps(w, 5);
    EXPECT_EQ(blur->m_TestTexture, made) << "once";
}

TEST_F(UtilityShellWorld, TheBillboardFacesWhereTheCameraFacesAndStaysWhereItIs) {
    auto* eye = w.Create("Camera3D")->AddComponent<Camera>();
    eye->transform().setPosition(Vector3(0, 5, -20));
    eye->transform().setEulerAngles(Vector3(20, 30, 0));
    GameObject* parent = w.Create("Parent");
    parent->transform().setPosition(Vector3(7, 8, 9));
    // The turned and moved parent tells world from local rotation. Copying the camera's rotation
    // into the board's local one would leave the board tilted by the parent's 45 degrees.
    parent->transform().setEulerAngles(Vector3(0, 0, 45));
    GameObject* board = w.Create("Board");
    board->transform().SetParent(&parent->transform(), false);
    board->transform().setLocalPosition(Vector3(1, 0, 0));
    const Vector3 before = board->transform().position();
    board->AddComponent<CFaceCamera>()->m_3DCamera = Ref<Camera>(eye);
    w.RunFrames(1);
    // Matching forward and up together fix the whole rotation. The board takes the camera's
    // direction and does not aim at the camera's position.
    ExpectVector(board->transform().forward(), eye->transform().forward(), "forward");
    ExpectVector(board->transform().up(), eye->transform().up(), "up");
    ExpectVector(board->transform().position(), before, "position");
}

// --- keeping across loads, switching objects ------------------------------------------------------------------------

TEST(SceneUtility, AKeptObjectSurvivesTheNextSceneLoad) {
    TestWorld w{RegisterAll};
    // The component sits on a child, yet the lookup after the load goes through the parent. The
    // whole tree from its root has to be kept, not just the marked object.
    w.LoadScene(R"({ "objects": [
        { "name": "Keep", "children": [ { "name": "Marker", "components": [ { "type": "CDontDestroyOnLoad" } ] } ] },
        { "name": "Other" } ] })");
    w.LoadScene(R"({ "objects": [ { "name": "Next" } ] })");
    EXPECT_TRUE(w.world().Find("Keep/Marker"));
    EXPECT_FALSE(w.world().Find("Other"));
    EXPECT_TRUE(w.world().Find("Next"));
}

TEST(SceneUtility, ObjectsSwitchOnWithTheEnableAndOffWithTheDisable) {
    TestWorld w{RegisterAll};
    GameObject* shown = w.Create("Shown");
    shown->SetActive(false);
    GameObject* hidden = w.Create("Hidden");
    auto* switcher = w.Create("Switch")->AddComponent<CEnableDisableObjects>();
    // Switched off while the lists are filled, so the enable below is the first to see them.
    switcher->setEnabled(false);
    // Each list ends with an empty reference, which has to be skipped without stopping the rest.
    switcher->m_OnEnableObjects = {Ref<GameObject>(shown), {}};
    switcher->m_OnDisableObjects = {Ref<GameObject>(hidden), {}};
    switcher->setEnabled(true);
    EXPECT_TRUE(shown->activeSelf());
    // The enable touches only its own list, so the object meant for the disable stays on. The
    // mirrored check after the deactivation shows the same for the other list.
    EXPECT_TRUE(hidden->activeSelf());
    // Deactivating the object counts as a disable just as switching off the component would.
    switcher->gameObject().SetActive(false);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
}

// --- particles ------------------------------------------------------------------------------------------------------

/// A system that emits one burst and ends after 0.1 s.
ParticleSystem* MakeBurst(TestWorld& w, const std::string& name) {
    auto* ps = w.Create(name)->AddComponent<ParticleSystem>();
    ps->duration = 0.1f;
    ps->looping = false;
    ps->startLifetime = 0.1f;
    ps->rateOverTime = 0;
    ps->burstCount = 3;
    return ps;
}

TEST(Particles, TheCleanUpActsOnceTheParticlesHaveEnded) {
    struct Case {
        const char* name;
        bool destroy, hide, other;
        // Zero does not mean silence: it marks the case in which the list runs again on each step,
        // checked below as more than ten messages.
        int messages; // after 40 steps
        bool targetAlive, targetActive;
    } cases[] = {
        {"destroy itself", true, false, false, 1, false, false},
        {"destroy another", true, false, true, 1, false, false},
        {"hide itself", false, true, false, 1, true, false},
        {"neither: the list on every step", false, false, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w{RegisterAll};
        auto* notes = w.Create("Notes")->AddComponent<NoteTaker>();
        ParticleSystem* ps = MakeBurst(w, "Burst");
        GameObject* other = w.Create("Other");
        auto* cleanUp = ps->gameObject().AddComponent<CAutoDestroyParticleSystem>();
        cleanUp->m_DestroyWhenFinished = c.destroy;
        cleanUp->m_HideObjectWhenFinished = c.hide;
        if (c.other) cleanUp->m_Object = Ref<GameObject>(other);
        cleanUp->m_OnFinishedMessages = {NoteCall(notes, "done")};
        // Taken before the steps run. The reference turns false once its object is destroyed,
        // where a raw pointer would dangle.
        const Ref<GameObject> target(c.other ? other : &ps->gameObject());
        // 10 steps are 0.2 s. The particles are done by then, so the clean-up's own 0.25 s wait is
        // what still holds the message back.
        RunFixedSteps(w, 10);
        EXPECT_EQ(notes->Count("done"), 0) << "0.25 s first";
        // 40 steps in all, 0.8 s. With neither flag set, most of these 30 steps send the message,
        // well above the ten asked for. Destroying or hiding the target leaves it at one.
        RunFixedSteps(w, 30);
        if (c.messages) {
            EXPECT_EQ(notes->Count("done"), c.messages);
        } else {
            EXPECT_GT(notes->Count("done"), 10);
        }
        EXPECT_EQ(static_cast<bool>(target), c.targetAlive);
        if (target) {
            EXPECT_EQ(target->activeSelf(), c.targetActive);
        }
    }
}

TEST(Particles, TheSortingLayerIsSetOnStart) {
    TestWorld w{RegisterAll};
    // The layer has to exist before the component starts, since its name is looked up then.
    SortingLayer::Add("Effects");
    ParticleSystem* ps = MakeBurst(w, "Burst");
    auto* sorting = w.Create("Sorting")->AddComponent<CParticleSystemSortingLayer>();
    sorting->m_SortingLayer = "Effects";
    sorting->m_System = Ref<ParticleSystem>(ps);
    // A component without a system must get through its start without a fault.
    w.Create("Empty")->AddComponent<CParticleSystemSortingLayer>();
    w.RunFrames(1);
    EXPECT_EQ(ps->sortingLayerName(), "Effects");
    EXPECT_EQ(ps->sortingLayerID(), SortingLayer::NameToID("Effects"));
}

// --- the follower ---------------------------------------------------------------------------------------------------

TEST(Follower, HalvesTheDistanceEachStepWithHalfAndKeepsItsZ) {
    TestWorld w{RegisterAll};
    GameObject* ball = w.Create("Ball");
    ball->transform().setPosition(Vector3(64, -32, -1));
    GameObject* rig = w.Create("Rig");
    rig->transform().setPosition(Vector3(10, 10, 0));
    // The rig moves the eye from local (-10, -10, -10) to world (0, 0, -10). A follower that mixed
    // up local and world positions would miss the expected points by the rig's offset.
    GameObject* eye = w.Create("Eye");
    eye->transform().SetParent(&rig->transform(), false);
    eye->transform().setLocalPosition(Vector3(-10, -10, -10));
    auto* follower = eye->AddComponent<CCameraTracker>();
    follower->m_LerpValue = 0.5f;
    RunFixedSteps(w, 2);
    ExpectVector(eye->transform().position(), Vector3(0, 0, -10), "not tracking");
    follower->SetPlayerObject(Ref<GameObject>(ball));
    EXPECT_TRUE(follower->m_TrackObject);
    // Half of the remaining way per step: the x gap of 64 shrinks to 32, 16 and 8, so x goes 32,
    // 48, 56, and y goes -16, -24, -28. z stays at -10 although the ball is at -1.
    for (float gap : {32.0f, 16.0f, 8.0f}) {
        RunFixedSteps(w, 1);
        ExpectVector(eye->transform().position(), Vector3(64 - gap, -32 + gap / 2, -10));
    }
    follower->SetPlayerObject({});
    EXPECT_TRUE(follower->m_TrackObject) << "an absent object leaves tracking on";
    // Tracking is still on but there is no object, so the eye rests where the third step left it.
    RunFixedSteps(w, 1);
    ExpectVector(eye->transform().position(), Vector3(56, -28, -10), "nothing to follow");

    follower->SetPlayerObject(Ref<GameObject>(ball));
    // The factor is limited to 0 to 1, so 2 lands exactly on the ball instead of overshooting to
    // the other side.
    for (float lerp : {-1.0f, 2.0f}) {
        follower->m_LerpValue = lerp;
        RunFixedSteps(w, 1);
    }
    ExpectVector(eye->transform().position(), Vector3(64, -32, -10), "clamped: 0 stays, 2 jumps");
}

// --- sprite UVs -----------------------------------------------------------------------------------------------------

class UVSpriteWorld : public UtilityShellWorld {
protected:
    CSprite* sprite = nullptr;

    void SetUp() override {
        UtilityShellWorld::SetUp();
        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)"
            R"(<Image id="0" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" )"
            R"(file="strip.png" sheet="0" area="1" uv="0.25,0.5,0.75,1"/></Sheet></Sheets></Settings>)");
        // The parent at 1000 and the local -900 put the sprite at world y = 100. The crop and area
        // tests use that height, and a mix-up with the local value would show at once.
        GameObject* parent = w.Create("Parent");
        parent->transform().setPosition(Vector3(0, 1000, 0));
        GameObject* object = w.Create("Strip");
        object->transform().SetParent(&parent->transform(), false);
        object->transform().setLocalPosition(Vector3(0, -900, 0));
        sprite = object->AddComponent<CSprite>();
        sprite->m_Misc.m_Filename = "strip.png";
        sprite->m_Anchor = enums::_ORIGIN::WorldSpace;
    }
};

TEST_F(UVSpriteWorld, TheUVOffsetFollowsItsCurvesAndWraps) {
    auto* scroll = w.Create("Scroll")->AddComponent<CSpriteUVOffsetModifier>();
    scroll->m_SpriteComp = Ref<CSprite>(sprite);
    scroll->m_Speed = 2;
    // X runs straight from 0 to 1, so it equals the timer. Y has a single key and stays at 0.25
    // whatever the time.
    scroll->m_AnimCurveX = Line(1, 1);
    scroll->m_AnimCurveY.keys = {{0, 0.25f, 0, 0}};
    RunFixedSteps(w, 10);
    // 10 steps are 0.2 s, and the speed of 2 makes that 0.4. X goes directly into the override's
    // x, while Y appears twice: as 1 + 0.25 in y and as -0.25 in w.
    EXPECT_NEAR(scroll->m_Timer, 0.4f, kTol);
    const Vector4 o = sprite->m_UVSettings.m_Override;
    EXPECT_NEAR(o.x, 0.4f, kTol);
    EXPECT_NEAR(o.y, 1.25f, kTol);
    EXPECT_NEAR(o.z, 1, kTol);
    EXPECT_NEAR(o.w, -0.25f, kTol);
    // 0.6 s in all at speed 2 gives 1.2, which wraps to 0.2. Then two steps at -10 take off 0.4,
    // and -0.2 wraps to 0.8, so the timer stays between 0 and 1 in both directions.
    RunFixedSteps(w, 20);
    EXPECT_NEAR(scroll->m_Timer, 0.2f, kTol) << "1.2 wraps";
    scroll->m_Speed = -10;
    RunFixedSteps(w, 2);
    EXPECT_NEAR(scroll->m_Timer, 0.8f, kTol) << "-0.2 wraps";
    EXPECT_FALSE(w.log().Contains("FixedUpdate")) << "no fault in the regeneration";
}

TEST_F(UVSpriteWorld, TheCropShowsTheFractionAboveTheCropPointForThirtyTwoSteps) {
    GameObject* point = w.Create("CropPoint");
    point->transform().setPosition(Vector3(0, 40, 0));
    // The added height of 120 is the length the crop measures against. It has to be set before the
    // crop is enabled, which refuses a height of zero.
    sprite->m_Misc.m_AddToSize = Vector2(0, 120);
    auto* crop = sprite->gameObject().AddComponent<CUVCrop>();
    crop->m_Sprite = Ref<CSprite>(sprite);
    crop->m_CropPoint = Ref<GameObject>(point);
    crop->setEnabled(true); // added before its fields were set, it refused to run
    EXPECT_EQ(crop->m_UpdateCounter, CUVCrop::kStepsAfterEnable);
    RunFixedSteps(w, 1);
    // t = (100 - 40) / 120 = 0.5 of the image's atlas rectangle.
    const Vector4 image = ostrik::CAtlasManager::Instance()->Get("strip.png")->m_MetaData.m_UV;
    EXPECT_EQ(crop->m_OriginalUV, image);
    const Vector4 uv = sprite->m_UVSettings.m_Override;
    EXPECT_NEAR(uv.x, image.x, kTol);
    EXPECT_NEAR(uv.y, image.w, kTol);
    EXPECT_NEAR(uv.z, image.z, kTol);
    // Half of the rectangle's height is taken off its upper edge, and the result is stored
    // negated, the same sign the scrolling modifier uses for w.
    EXPECT_NEAR(uv.w, -(image.w - 0.5f * (image.w - image.y)), kTol);
    // Without a height the halved term above would vanish, and the check on uv.w would pass for
    // any fraction.
    EXPECT_GT(image.w, image.y) << "a rectangle with a height";
    EXPECT_TRUE(sprite->m_Misc.m_SetAsActualSize);
    // The added height shrinks by the same fraction, 0.5 * 120 = 60, so the visible part keeps its
    // proportions.
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, Vector2(CUVCrop::kCropWidth, 60));
    // With the step above this makes 32. The counter has then run down to zero and the crop has
    // switched itself off.
    RunFixedSteps(w, 31);
    EXPECT_FALSE(crop->enabled());
    EXPECT_EQ(crop->m_UpdateCounter, 0);
}

TEST_F(UVSpriteWorld, TheCropDisablesItselfWithoutAnImageOrAHeight) {
    struct Case {
        const char* name;
        const char* file;
        float height;
        const char* logged;
    } cases[] = {{"no image", "missing.png", 120, "no atlas image"},
                 {"no added height", "strip.png", 0, "has no height"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->m_Misc.m_Filename = c.file;
        sprite->m_Misc.m_AddToSize = Vector2(0, c.height);
        // Both cases share the fixture's sprite, so the override starts from a known zero that the
        // final check can compare with.
        sprite->m_UVSettings.m_Override = Vector4(0, 0, 0, 0);
        auto* crop = w.Create(c.name)->AddComponent<CUVCrop>();
        crop->m_Sprite = Ref<CSprite>(sprite);
        crop->m_CropPoint = Ref<GameObject>(&sprite->gameObject());
        crop->setEnabled(true);
        // Checked before a step runs: the refusal happens during the enable itself. A zero height
        // has to be caught there because the crop fraction divides by it.
        EXPECT_FALSE(crop->enabled());
        EXPECT_TRUE(w.log().Contains(c.logged));
        RunFixedSteps(w, 2);
        EXPECT_EQ(sprite->m_UVSettings.m_Override, Vector4(0, 0, 0, 0));
    }
}

TEST_F(UVSpriteWorld, TheGraphicListFindsAPointOnADrawnActiveSprite) {
    auto* list = w.Create("Blockers")->AddComponent<CBaseGraphicList>();
    list->m_Graphics = {Ref<CSprite>(sprite), {}};
    // The point is the sprite's exact centre, so only the sprite not being built yet can make this
    // false.
    EXPECT_FALSE(list->IsWithinAnyGraphic(Vector3(0, 100, 0))) << "not built yet";
    RunFixedSteps(w, 2);
    // The sprite is centred on (0, 100) with a 64 x 64 image, so it reaches 32 to each side: (10,
    // 110) lies inside, (200, 100) far outside.
    EXPECT_TRUE(list->IsWithinAnyGraphic(Vector3(10, 110, 0)));
    EXPECT_FALSE(list->IsWithinAnyGraphic(Vector3(200, 100, 0)));
    EXPECT_TRUE(list->Contains(sprite));
    // The list does hold an empty entry, yet asking for null must not match it.
    EXPECT_FALSE(list->Contains(nullptr));
    sprite->gameObject().SetActive(false);
    // The same point that was hit a moment ago now misses, because the sprite's object is inactive
    // although it is still in the list.
    EXPECT_FALSE(list->IsWithinAnyGraphic(Vector3(10, 110, 0))) << "inactive";
}

} // namespace
