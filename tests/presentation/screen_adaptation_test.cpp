// Screen adaptation: the anchor manager's refreshes after an enable, the device margins and transforms with their
// 30 applications shared between their own frames and the manager, the aspect offset, the camera scaling of
// transforms, the scale from the aspect curve and the orthographic-size recorder.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/modifiers/anchor_position.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/screen/anchor_manager.h"
#include "presentation/screen/aspect_camera_offset.h"
#include "presentation/screen/camera_ortho_scaler.h"
#include "presentation/screen/device_margin.h"
#include "presentation/screen/device_transform.h"
#include "presentation/screen/scale_via_aspect.h"
#include "presentation/screen/transform_camera_scaling.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using marlint::UI::CSprite;
using marlint::UI::Modifiers::CAnchorPosition;
using platform::testing::TestWorld;

namespace {

// The fixture passes this to its TestWorld. The tests add cameras, sprites, screen components and
// anchors by type, so the registry needs all four sets; a component from another set needs its
// registration added here.
void RegisterAll(TypeRegistry& reg) {
    RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
}

// Positions here reach 900, where neighbouring floats lie about 0.00006 apart, so this tolerance
// allows roughly one rounding step and no more.
constexpr float kTol = 1e-4f;

// Each test gets a fresh world and shell. The components under test read their device, widths and
// aspect from the shell's one screen record, so a test steers them by writing to that record
// before the enable or step that reads it.
class ScreenWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;

    void SetUp() override {
        // Without 2D cameras the shell never fits, so the screen record keeps the values a test gives it.
        shell = pegfall::testing::MakeLoggingShell(w);
        // A reference, so the writes below reach the shell's own record. The calculated width of
        // 1800 exceeds the designed 1536 on purpose: the right edge lies at 900 instead of 768,
        // and that difference of 132 is what the anchor and offset tests look for.
        CUIData& ui = shell->m_UIData;
        ui.m_DesignedScreenWidth = 1536;
        ui.m_DesignedScreenHeight = 2048;
        ui.m_CalcPixelWidth = 1800;
        ui.m_CalcPixelHeight = 2048;
        ui.m_OrthographicSize = 1024;
    }

    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    /// An inactive object: its own frames do not run, so only the manager applies what it carries.
    GameObject* Inactive(const std::string& name) {
        // The object is switched off before the caller adds a component, so the component's first
        // enable comes when a test calls SetActive(true), after its fields are filled.
        GameObject* go = w.Create(name);
        go->SetActive(false);
        return go;
    }

    /// A manager on an inactive object, so that a test sets its lists before its first enable.
    CAnchorManager* MakeManager() {
        // The manager takes the test device from this shell, so the reference must be set before
        // the enable that refreshes at once.
        auto* manager = Inactive("Manager")->AddComponent<CAnchorManager>();
        manager->m_GameComp = Ref<Game>(shell);
        return manager;
    }

    CSprite* MakeSprite(const std::string& name) { return pegfall::testing::MakePlainSprite(w, name); }
};

} // namespace

// The inactive device transform serves as a counter of refreshes. Its 30 applications drop to 29
// at the enable and to 4 after 25 further steps; the second enable takes one more, and three steps
// use up the rest.
TEST_F(ScreenWorld, AnchorManagerRefreshesTwentySixTimesPerEnableAndPassesOnTheDevice) {
    CAnchorManager* manager = MakeManager();
    // A device transform that only the manager applies: each refresh uses one of its 30 applications.
    auto* counted = Inactive("Counted")->AddComponent<CDeviceTransform>();
    auto* anchor = Inactive("Anchor")->AddComponent<CAnchorPosition>();
    anchor->m_Anchor = enums::_ORIGIN::TopRight;
    // The empty second reference checks that a refresh passes over a missing anchor instead of
    // stopping at it.
    manager->m_AnchorComps = {Ref<CAnchorPosition>(anchor), Ref<CAnchorPosition>()};
    manager->m_DeviceTransforms = {Ref<CDeviceTransform>(counted)};
    shell->m_UIData.m_TestDevice = GameDevice::Apple;

    manager->gameObject().SetActive(true);
    EXPECT_EQ(counted->m_UpdateCounter, 29) << "the enable refreshes at once";
    EXPECT_EQ(anchor->m_TestDevice, marlint::UI::Modifiers::_Device::Apple);
    EXPECT_NEAR(anchor->transform().position().x, 900, kTol) << "placed by the refresh, though inactive";
    // Forty steps are more than the 25 the manager counts down, so the value of 4 below also shows
    // that the refreshes end by themselves.
    Steps(40);
    EXPECT_EQ(manager->m_UpdateCounter, 0);
    EXPECT_EQ(counted->m_UpdateCounter, 30 - 26) << "25 fixed steps after the enable's own refresh";
    EXPECT_EQ(counted->m_TestDevice, CDeviceTransform::_Device::Apple);

    shell->m_UIData.m_TestDevice = GameDevice::Android;
    // The manager is already active, so it has to go off first for SetActive(true) to count as a
    // new enable. The device was changed before that, and the enable's own refresh hands the new
    // one to the anchor without a step.
    manager->gameObject().SetActive(false);
    manager->gameObject().SetActive(true);
    EXPECT_EQ(anchor->m_TestDevice, marlint::UI::Modifiers::_Device::Android);
    // The count was 4, the enable made it 3, and these steps bring it to 0, while the manager's
    // own count goes from 25 to 22.
    Steps(3);
    EXPECT_EQ(counted->m_UpdateCounter, 0) << "a new enable refreshes again";
    EXPECT_EQ(manager->m_UpdateCounter, 22);
}

// The manager stays inactive throughout, so the refresh checked at the end comes from the scan
// itself and not from an enable.
TEST_F(ScreenWorld, AnchorManagerScanFindsEveryAnchorMarginAndTransformActiveOrNot) {
    auto* active = w.Create("A")->AddComponent<CAnchorPosition>();
    GameObject* hidden = Inactive("B");
    auto* second = hidden->AddComponent<CAnchorPosition>();
    hidden->AddComponent<CAnchorPosition>(); // only the first of an object is taken
    auto* margin = hidden->AddComponent<CDeviceMargin>();
    auto* device = w.Create("C")->AddComponent<CDeviceTransform>();
    CAnchorManager* manager = MakeManager();
    // The list starts with the same anchor twice. A scan that appended to it would end with more
    // than two entries, so the size below proves that the old content is replaced.
    manager->m_AnchorComps = {Ref<CAnchorPosition>(second), Ref<CAnchorPosition>(second)};

    manager->gameObject().SendMessage("Scan", Arg());
    ASSERT_EQ(manager->m_AnchorComps.size(), 2u);
    EXPECT_EQ(manager->m_AnchorComps[0].get(), active);
    EXPECT_EQ(manager->m_AnchorComps[1].get(), second);
    ASSERT_EQ(manager->m_DeviceMarginComps.size(), 1u);
    EXPECT_EQ(manager->m_DeviceMarginComps[0].get(), margin);
    ASSERT_EQ(manager->m_DeviceTransforms.size(), 1u);
    EXPECT_EQ(manager->m_DeviceTransforms[0].get(), device);
    // The margin's object is inactive and its frames do not run, so the one application used of
    // its 30 is the manager's.
    EXPECT_EQ(margin->m_UpdateCounter, 29) << "the scan refreshes";
}

// The limit belongs to the margin and not to its callers: its own frames, the manager's refresh
// and a direct ForceUpdate all draw on one counter, and at zero none of them changes the sprite
// until the next enable.
TEST_F(ScreenWorld, ADeviceMarginStopsAfterThirtyApplicationsFromItsFramesAndTheManagerTogether) {
    CSprite* sprite = MakeSprite("Panel");
    Steps(1);
    CAnchorManager* manager = MakeManager();
    auto* margin = w.Create("Margin")->AddComponent<CDeviceMargin>();
    margin->m_Sprite = Ref<CSprite>(sprite);
    margin->m_DefaultMargin = Vector4(10, 20, 30, 40);
    // This differs from the default in every component, so the check on the Apple device would
    // fail if the margin were chosen by device.
    margin->m_AppleMargin = Vector4(1, 1, 1, 1);
    manager->m_DeviceMarginComps = {Ref<CDeviceMargin>(margin)};
    shell->m_UIData.m_TestDevice = GameDevice::Apple;

    // The enable applies the margin before any frame of the margin's own has run, which leaves 29.
    manager->gameObject().SetActive(true);
    EXPECT_EQ(margin->m_UpdateCounter, 29);
    EXPECT_EQ(sprite->m_Misc.m_Margin, Vector4(10, 20, 30, 40)) << "the default margin on every device";

    // Its own frames and the manager's steps both use applications: the 30 run out within 20 frames.
    w.RunFrames(20);
    EXPECT_EQ(margin->m_UpdateCounter, 0);
    // A new value makes a further application visible; with the old one the sprite would look the
    // same whether it was written or not.
    margin->m_DefaultMargin = Vector4(5, 5, 5, 5);
    w.RunFrames(5);
    manager->Refresh();
    margin->ForceUpdate();
    EXPECT_EQ(sprite->m_Misc.m_Margin, Vector4(10, 20, 30, 40)) << "no application is left";

    margin->gameObject().SetActive(false);
    margin->gameObject().SetActive(true);
    // The enable only resets the counter and applies nothing yet, so it still reads 30 here and
    // the ForceUpdate below is the first use.
    EXPECT_EQ(margin->m_UpdateCounter, 30) << "an enable renews them";
    margin->ForceUpdate();
    EXPECT_EQ(sprite->m_Misc.m_Margin, Vector4(5, 5, 5, 5));
}

// No manager takes part, so the component's own frames alone use the applications, one a frame.
// The target is moved away between frames, because only then does a write, or its absence, show.
TEST_F(ScreenWorld, ADeviceTransformAppliesTheDefaultValuesThirtyTimes) {
    GameObject* target = w.Create("Target");
    auto* device = w.Create("Device")->AddComponent<CDeviceTransform>();
    device->m_Object = Ref<GameObject>(target);
    device->m_DefaultTransformPosition = Vector3(1, 2, 3);
    device->m_DefaultTransformScale = Vector3(2, 2, 2);
    // This position must never reach the target, although the device set below is Apple.
    device->m_AppleTransformPosition = Vector3(9, 9, 9);
    device->m_TestDevice = CDeviceTransform::_Device::Apple;

    w.RunFrames(1);
    EXPECT_EQ(target->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(target->transform().localScale(), Vector3(2, 2, 2));
    // With the frame above this makes 29, so one application is left for the single frame that
    // follows.
    w.RunFrames(28);
    target->transform().setLocalPosition(Vector3(0, 0, 0));
    w.RunFrames(1);
    EXPECT_EQ(target->transform().localPosition(), Vector3(1, 2, 3)) << "the 30th frame";
    target->transform().setLocalPosition(Vector3(0, 0, 0));
    w.RunFrames(5);
    EXPECT_EQ(target->transform().localPosition(), Vector3(0, 0, 0)) << "after 30 frames";

    // Without an object the applications are still used.
    device->m_Object = Ref<GameObject>();
    device->gameObject().SetActive(false);
    device->gameObject().SetActive(true);
    w.RunFrames(30);
    EXPECT_EQ(device->m_UpdateCounter, 0);
}

// The offset is 1800 / 2 - 1536 / 2 = 900 - 768 = 132, written to the local x of each listed
// object on every one of the 25 steps after an enable.
TEST_F(ScreenWorld, AspectOffsetMovesItsObjectsByHalfTheExtraWidthOnTwentyFiveSteps) {
    GameObject* a = w.Create("A");
    GameObject* b = w.Create("B");
    // The second argument keeps the local position, so b starts at local zero. Both objects then
    // get a local x of 132, although b's world position moves with its parent too.
    b->transform().SetParent(&a->transform(), false);
    auto* offset = Inactive("Offset")->AddComponent<CAspectCameraOffset>();
    // The gap in the middle checks that an empty entry is skipped and that the object after it is
    // still moved.
    offset->m_Objects = {Ref<GameObject>(a), Ref<GameObject>(), Ref<GameObject>(b)};
    offset->gameObject().SetActive(true);

    Steps(1);
    EXPECT_NEAR(a->transform().localPosition().x, 132, kTol) << "1800 / 2 - 1536 / 2";
    EXPECT_NEAR(b->transform().localPosition().x, 132, kTol) << "local, under a moved parent";
    // These complete the 25 steps, so the position set next must survive the three steps that
    // follow.
    Steps(24);
    a->transform().setLocalPosition(Vector3(0, 5, 0));
    Steps(3);
    EXPECT_EQ(a->transform().localPosition(), Vector3(0, 5, 0)) << "25 steps only";

    // Objects added after the enable wait for the next one.
    GameObject* late = w.Create("Late");
    offset->m_Objects.emplace_back(late);
    offset->gameObject().SetActive(false);
    offset->gameObject().SetActive(true);
    // The count of 4 was taken at the enable, and the list now holds three. The step must
    // therefore check the list's present size as well as the recorded count.
    offset->m_Objects.pop_back();
    Steps(1);
    EXPECT_NEAR(a->transform().localPosition().x, 132, kTol);
    EXPECT_EQ(offset->m_ObjectCount, 4) << "a shorter list is not read past its end";
}

// Recording and scaling are separate phases. For 50 steps the originals are stored and nothing
// moves; afterwards each step writes original x object factor x camera factor, so repeated steps
// give the same result.
TEST_F(ScreenWorld, CameraScalingRecordsForFiftyStepsFromCreationThenScalesByBothFactors) {
    auto* camera = w.Create("UICamera")->AddComponent<Camera>();
    auto* other = w.Create("Other")->AddComponent<Camera>();
    // The matching camera comes second and again third. Taking the first entry would give 3 and
    // taking the last match would give 7, so only a search that stops at the first match gives
    // 0.5.
    shell->m_2DCameraArray = {CCameraScale{Ref<Camera>(other), 3, true}, CCameraScale{Ref<Camera>(camera), 0.5f, true},
                              CCameraScale{Ref<Camera>(camera), 7, true}};
    GameObject* target = w.Create("Target");
    target->transform().setPosition(Vector3(10, 20, 30));
    target->transform().setLocalScale(Vector3(2, 4, 6));
    auto* scaling = Inactive("Scaling")->AddComponent<CTransformCameraScaling>();
    scaling->m_GameComp = Ref<Game>(shell);
    scaling->m_Camera = Ref<Camera>(camera);
    scaling->m_Objects.push_back({Ref<GameObject>(target), 4, {}, {}});
    // An entry without an object must be passed over both while recording and while scaling.
    scaling->m_Objects.push_back({Ref<GameObject>(), 1, {}, {}});
    scaling->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(scaling->m_ScalingFactor, 0.5f) << "the first entry of the camera";

    Steps(50);
    EXPECT_EQ(scaling->m_ResetCounter, 0);
    EXPECT_EQ(target->transform().position(), Vector3(10, 20, 30)) << "recording only";
    EXPECT_EQ(scaling->m_Objects[0].m_OriginalScale, Vector3(2, 4, 1)) << "the z scale is recorded as 1";
    // The factor is 4 x 0.5 = 2, so a single step gives (20, 40, 60). Three compounding steps
    // would give (80, 160, 240).
    Steps(3);
    EXPECT_EQ(target->transform().position(), Vector3(20, 40, 60)) << "x 4 x 0.5, without compounding";
    EXPECT_EQ(target->transform().localScale(), Vector3(4, 8, 2));

    // A new enable takes the factor again but records nothing more.
    target->transform().setPosition(Vector3(1, 1, 1));
    // Entry 1 is the one the search finds, and its factor is read at the enable. The product
    // becomes 4 x 1 = 4, applied to the recorded (10, 20, 30) and not to the (1, 1, 1) just set.
    shell->m_2DCameraArray[1].m_Scale = 1;
    scaling->gameObject().SetActive(false);
    scaling->gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(target->transform().position(), Vector3(40, 80, 120));
}

// The aspect is height divided by width, looked up on the curve to give x and y, while z is the
// value the target had at the enable.
TEST_F(ScreenWorld, ScaleViaAspectTakesTheCurveAtTheAspectAndKeepsZ) {
    GameObject* target = w.Create("Target");
    target->transform().setLocalScale(Vector3(1, 1, 5));
    auto* scale = Inactive("Scale")->AddComponent<CScaleViaAspect>();
    scale->m_GameComp = Ref<Game>(shell);
    scale->m_ObjectToScale = Ref<GameObject>(target);
    // The curve has a key of 1 at aspect 1 and a key of 3 at aspect 2. The test uses just these
    // two aspects, so no interpolated value is needed.
    scale->m_AspectScaleModifier = AnimationCurve({{1, 1, 0, 0}, {2, 3, 0, 0}});
    scale->gameObject().SetActive(true);

    // Before the cameras are fitted the record has no pixel size: the scale is left as it is.
    Steps(1);
    EXPECT_EQ(target->transform().localScale(), Vector3(1, 1, 5));
    shell->m_UIData.m_PixelWidth = 1000;
    shell->m_UIData.m_PixelHeight = 2000;
    // The z of 9 is set after the enable, so finding 5 again shows that the recorded z is written
    // back. The aspect is 2000 / 1000 = 2, which the curve turns into 3.
    target->transform().setLocalScale(Vector3(1, 1, 9));
    Steps(1);
    EXPECT_FLOAT_EQ(scale->m_TempAspect, 2);
    EXPECT_EQ(target->transform().localScale(), Vector3(3, 3, 5)) << "z from the enable";

    // Without its own reference it reads the registered shell.
    scale->m_GameComp = Ref<Game>();
    // The aspect is now 1000 / 1000 = 1, so a scale of 1 proves that the record was still found
    // and read.
    shell->m_UIData.m_PixelHeight = 1000;
    Steps(1);
    EXPECT_EQ(target->transform().localScale(), Vector3(1, 1, 5));
}

// Every one of the first 25 steps overwrites the recorded size, so the last of them decides: 7 is
// replaced by the 8 set before step 25, and the later 9 is ignored.
TEST_F(ScreenWorld, OrthoScalerRecordsTheCameraSizeOnItsFirstTwentyFiveSteps) {
    auto* camera = w.Create("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 7;
    auto* recorder = w.Create("Recorder")->AddComponent<CCameraOrthoScaler>();
    recorder->m_CameraComp = Ref<Camera>(camera);
    Steps(24);
    camera->orthographicSize = 8;
    Steps(1);
    EXPECT_FLOAT_EQ(recorder->m_OriginalScaleValue, 8);
    camera->orthographicSize = 9;
    Steps(5);
    EXPECT_FLOAT_EQ(recorder->m_OriginalScaleValue, 8);
    EXPECT_EQ(recorder->m_CheckCounter, 0);
}
