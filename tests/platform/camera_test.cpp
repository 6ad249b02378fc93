// Cameras: screen, viewport and world conversions with worked numbers, the scene fields, and Camera::main.

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

using testing::TestWorld;

// Compares one axis at a time with non-fatal checks, so one wrong point reports each axis that is
// off. The tolerance is absolute and takes the unit of the point compared: pixels for screen
// points, world units for world points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

/// A camera at (0, 0, -10) looking along +z on the default 1080x1920 screen.
struct CameraFixture : ::testing::Test {
    // The framework builds a new fixture for each test, so a changed rect, projection or screen
    // size does not reach the next one.
    TestWorld w;
    // Null until SetUp has run. The tests use it without a null check and do not delete it.
    Camera* camera = nullptr;

    void SetUp() override {
        GameObject* go = w.Create("Camera");
        // Puts the plane z = 0 ten units in front of the camera, which is why screen points with z
        // = 10 map to world points with z = 0.
        go->transform().setPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
};

TEST_F(CameraFixture, OrthographicScreenPointsMapToTheViewOfHalfHeightFive) {
    // The half width is the half height times the aspect ratio: 5 * 0.5625.
    const float halfWidth = 5.0f * 1080 / 1920; // 2.8125
    struct Case {
        Vector3 screen;
        Vector3 world;
    } cases[] = {
        {{540, 960, 10}, {0, 0, 0}},                  // the centre
        {{540, 1920, 10}, {0, 5, 0}},                 // the top edge
        {{1080, 960, 10}, {halfWidth, 0, 0}},         // the right edge
        {{0, 0, 10}, {-halfWidth, -5, 0}},            // the bottom left corner
        {{270, 1440, 4}, {-halfWidth / 2, 2.5f, -6}}, // z is the distance in front of the camera
    };
    // Runs each row in both directions, so the two conversions must be inverses. In the last row x
    // = 270 lies halfway between the left edge and the centre, giving -2.8125 / 2. Likewise y =
    // 1440 lies halfway from the centre to the top, giving 2.5, and z = 4 in front of -10 gives
    // -6.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screen);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    }
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_EQ(camera->pixelHeight(), 1920);
    EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920);
    // Viewport x and y are fractions of the pixel size, 270 / 1080 and 480 / 1920, while z passes
    // through as a distance.
    ExpectNear(camera->ScreenToViewportPoint({270, 480, 3}), {0.25f, 0.25f, 3});
    ExpectNear(camera->WorldToViewportPoint({0, 5, 0}), {0.5f, 1, 10});
    ExpectNear(camera->ViewportToWorldPoint({1, 0, 10}), {halfWidth, -5, 0});
}

TEST_F(CameraFixture, AViewportRectOfTheRightHalfHasItsOwnCentreAndAspect) {
    camera->rect = Rect(0.5f, 0, 0.5f, 1);
    // The rect is in fractions of the screen: 0.5 * 1080 gives both the left edge and the width of
    // 540.
    EXPECT_EQ(camera->pixelRect(), Rect(540, 0, 540, 1920));
    EXPECT_EQ(camera->pixelWidth(), 540);
    EXPECT_FLOAT_EQ(camera->aspect(), 540.0f / 1920);
    // Screen points stay in whole-screen pixels, so the centre of this view is 540 + 540 / 2 =
    // 810, not 270.
    ExpectNear(camera->ScreenToWorldPoint({810, 960, 10}), {0, 0, 0});
    // The half height stays 5 and the narrower aspect shrinks the half width to 1.40625.
    ExpectNear(camera->ScreenToWorldPoint({1080, 1920, 10}), {5.0f * 540 / 1920, 5, 0});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {810, 960, 10});
    ExpectNear(camera->ScreenToViewportPoint({810, 960, 3}), {0.5f, 0.5f, 3});

    // A rectangle reaching past the screen is clipped to it.
    camera->rect = Rect(0.75f, -0.5f, 0.5f, 1);
    // Horizontally 0.75 to 1.25 is cut at 1, leaving 0.25 * 1080 = 270 pixels from 810. Vertically
    // -0.5 to 0.5 is cut at 0, leaving 960 pixels from the bottom.
    EXPECT_EQ(camera->pixelRect(), Rect(810, 0, 270, 960));
}

TEST_F(CameraFixture, FollowsTheEngineScreenSize) {
    // The size changes after the camera was created, so this fails if the camera keeps the size it
    // started with.
    w.engine().SetScreenSize(720, 1280);
    EXPECT_EQ(camera->pixelWidth(), 720);
    ExpectNear(camera->ScreenToWorldPoint({720, 1280, 10}), {5.0f * 720 / 1280, 5, 0});
}

TEST_F(CameraFixture, PerspectiveEdgesLieOnTheFieldOfViewAndPointsRoundTrip) {
    // Cameras start orthographic, so the field of view has no bearing until this is switched off.
    camera->orthographic = false;
    camera->fieldOfView = 60;
    const float top = 10 * std::tan(30 * Mathf::Deg2Rad); // 5.7735 at 10 units in front
    // The tolerance is wider because 960 pixels cover 5.7735 units here: a world error of 0.0001
    // already becomes about 0.017 pixels.
    ExpectNear(camera->WorldToScreenPoint({0, top, 0}), {540, 1920, 10}, 1e-2f);
    ExpectNear(camera->ScreenToWorldPoint({540, 1920, 10}), {0, top, 0});
    // Twice the distance doubles the visible half height to 11.547. Times the aspect that gives
    // about 6.495 for the right edge, and z is -10 + 20.
    ExpectNear(camera->ScreenToWorldPoint({1080, 960, 20}), {2 * top * 1080 / 1920, 0, 10});

    // Turned a quarter about y the camera looks along +x, and its right is -z.
    camera->transform().setPosition({1, 2, 3});
    camera->transform().setRotation(Quaternion::Euler(0, 90, 0));
    // The point lies ten units along +x from the camera at (1, 2, 3), so it falls on the screen
    // centre at depth 10.
    ExpectNear(camera->WorldToScreenPoint({11, 2, 3}), {540, 960, 10});
    EXPECT_GT(camera->WorldToScreenPoint({11, 2, 2}).x, 540);
    // The points have x above 1, so they lie in front of the turned camera. The closest, at x =
    // 1.5, is 0.5 units away.
    for (const Vector3 p : {Vector3(20, -3, 7), Vector3(5, 4, -1), Vector3(1.5f, 2, 3.25f)}) {
        SCOPED_TRACE(::testing::Message() << "world " << p);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
    }
}

TEST_F(CameraFixture, ConversionsAgreeWithTheMatricesTheRendererUses) {
    camera->transform().setPosition({2, -1, -8});
    camera->transform().setRotation(Quaternion::Euler(10, -20, 5));
    for (bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        // The right-hand matrix applies first: world to camera space, then projection. Swapping
        // the factors would give a different transform.
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (const Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-2, 1, 10)}) {
            SCOPED_TRACE(::testing::Message() << (orthographic ? "orthographic " : "perspective ") << p);
            // For the perspective pass this result must already be divided by w, or the halving
            // below would not give viewport fractions.
            const Vector3 ndc = viewProjection.MultiplyPoint(p);
            const Vector3 viewport = camera->WorldToViewportPoint(p);
            // Normalised device coordinates run from -1 to 1 and viewport coordinates from 0 to 1,
            // hence (n + 1) / 2.
            EXPECT_NEAR(viewport.x, (ndc.x + 1) / 2, 1e-4f);
            EXPECT_NEAR(viewport.y, (ndc.y + 1) / 2, 1e-4f);
            // Viewport z is the distance along the camera's forward axis, not the projected depth,
            // so it is compared with a dot product and not with ndc.z.
            EXPECT_NEAR(viewport.z, Vector3::Dot(p - camera->transform().position(), camera->transform().forward()),
                        1e-4f);
        }
    }
}

TEST_F(CameraFixture, ScreenRaysStartOnTheNearPlane) {
    Ray ortho = camera->ScreenPointToRay({1080, 1920, 0});
    // The near plane is 0.3 in front of the camera, so the origin has z = -10 + 0.3. Orthographic
    // rays start at the pixel's own world position and run parallel to forward.
    ExpectNear(ortho.origin, {5.0f * 1080 / 1920, 5, -9.7f});
    ExpectNear(ortho.direction, {0, 0, 1});

    camera->orthographic = false;
    Ray top = camera->ScreenPointToRay({540, 1920, 0});
    // A ray through the middle of the top edge leaves at half the field of view. The test sets no
    // angle, so it relies on the default of 60.
    EXPECT_NEAR(Vector3::Angle(top.direction, {0, 0, 1}), 30, 1e-3f);
    EXPECT_NEAR(top.direction.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(top.origin.z, -9.7f, 1e-4f);
    // A slanted ray reaches depth d after d / cos(30°). It starts on the near plane, so that first
    // part is subtracted: 11.547 - 0.346 = 11.201 along the ray reaches depth 10.
    ExpectNear(top.GetPoint(10 / std::cos(30 * Mathf::Deg2Rad) - 0.3f / std::cos(30 * Mathf::Deg2Rad)),
               {0, 10 * std::tan(30 * Mathf::Deg2Rad), 0});
}

TEST(CameraScene, LoadsItsFieldsAndDefaults) {
    TestWorld w;
    w.LoadScene(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "fields": {"orthographicSize": 9.6, "clearFlags": "Depth",
                        "rect": [0, 0, 0.5, 1], "backgroundColor": [0.5, 0.5, 0.5, 1], "cullingMask": 32}}]}]})");
    Camera* camera = Camera::main();
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.6f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(camera->rect, Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(camera->backgroundColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(camera->cullingMask, 32);
    // From here on the fields are absent from the scene text, so these checks pin the defaults.
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 1000);
    EXPECT_FLOAT_EQ(camera->depth, 0);

    // An unknown enum name must fail the load and not fall back to a default flag.
    EXPECT_THROW(w.LoadScene(R"({"objects": [{"name": "C", "components": [{"type": "Camera",
                                 "fields": {"clearFlags": "Sky"}}]}]})"),
                 SceneLoadError);
}

TEST(CameraMain, PrefersTheTaggedCameraAndSkipsDisabledAndDestroyedOnes) {
    TestWorld w;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* ui = w.Create("UI")->AddComponent<Camera>();
    auto* main = w.Create("Main")->AddComponent<Camera>();
    // The tag is set after the component was added, so the lookup has to see tags as they are when
    // it is called.
    main->gameObject().tag = "MainCamera";
    // The untagged camera was created first, so picking by creation order alone would return the
    // wrong one.
    EXPECT_EQ(Camera::main(), main);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui, main}));

    main->setEnabled(false);
    // With the tagged camera disabled, an enabled untagged one is used instead of null.
    EXPECT_EQ(Camera::main(), ui);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
    main->setEnabled(true);
    // Deactivating the object hides its camera just as disabling the component does.
    ui->gameObject().SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main}));

    Object::DestroyImmediate(&main->gameObject());
    // The tagged camera is gone and the other one sits on an inactive object, so there is no
    // candidate left.
    EXPECT_EQ(Camera::main(), nullptr);
    ui->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), ui);
}

} // namespace
} // namespace platform
