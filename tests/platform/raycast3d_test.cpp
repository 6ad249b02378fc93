// 3D ray casts: oriented boxes and spheres under rotation and scale, layers, inactive objects, disabled colliders, the
// maximum distance, the nearest of several hits, and rays from a camera through a screen point.

#include "platform/camera.h"
#include "platform/physics3d.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using testing::TestWorld;

// Puts a box on a new object. The collider keeps its default size, one unit a side: unturned and
// unscaled at the origin, its front face is at z = -0.5, so a ray from z = -10 travels 9.5.
GameObject* Box(TestWorld& w, const std::string& name, Vector3 position, Vector3 euler = {0, 0, 0},
                Vector3 scale = {1, 1, 1}) {
    GameObject* go = w.Create(name);
    go->transform().setPosition(position);
    go->transform().setEulerAngles(euler);
    go->transform().setLocalScale(scale);
    go->AddComponent<BoxCollider>();
    return go;
}

// Here radius and centre are in the object's own units, before its scale is applied.
GameObject* Sphere(TestWorld& w, const std::string& name, Vector3 position, float radius = 0.5f,
                   Vector3 scale = {1, 1, 1}, Vector3 centre = {0, 0, 0}) {
    GameObject* go = w.Create(name);
    go->transform().setPosition(position);
    go->transform().setLocalScale(scale);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = radius;
    sphere->center = centre;
    return go;
}

// The scenes of the table below: one or two colliders about the origin.
void BoxTurnedAboutZ(TestWorld& w) {
    Box(w, "Box", {0, 0, 0}, {0, 0, 45});
}
void BoxTurnedAboutY(TestWorld& w) {
    Box(w, "Box", {0, 0, 0}, {0, 45, 0});
}
void BoxScaled(TestWorld& w) {
    Box(w, "Box", {0, 0, 0}, {0, 0, 0}, {4, 1, 4});
}
void BoxOfZeroScale(TestWorld& w) {
    // One zero axis is enough to leave the box without volume; the other two keep their unit size.
    Box(w, "Box", {0, 0, 0}, {0, 0, 0}, {0, 1, 1});
}
void SphereScaledWithCentre(TestWorld& w) {
    Sphere(w, "Ball", {0, 0, 0}, 0.5f, {3, 1, 2}, {0, 0, 1});
}
void SmallSphere(TestWorld& w) {
    Sphere(w, "Ball", {0, 0, 0});
}
void LargeSphere(TestWorld& w) {
    Sphere(w, "Ball", {0, 0, 0}, 2);
}
void BoxOnLayer3(TestWorld& w) {
    Box(w, "Box", {0, 0, 0})->layer = 3;
}
void InactiveBox(TestWorld& w) {
    Box(w, "Box", {0, 0, 0})->SetActive(false);
}
void BoxUnderInactiveParent(TestWorld& w) {
    GameObject* parent = w.Create("Parent");
    // The box itself stays active. The parent is switched off after the box is attached, so the
    // cast has to respect the state of ancestors too.
    Box(w, "Box", {0, 0, 0})->transform().SetParent(&parent->transform());
    parent->SetActive(false);
}
void DisabledBox(TestWorld& w) {
    Box(w, "Box", {0, 0, 0})->GetComponent<BoxCollider>()->setEnabled(false);
}
void DestroyedBox(TestWorld& w) {
    Object::DestroyImmediate(Box(w, "Box", {0, 0, 0})->GetComponent<BoxCollider>());
}
void BoxAt241(TestWorld& w) {
    Box(w, "Box", {0, 0, 241});
}
void BoxAt240(TestWorld& w) {
    Box(w, "Box", {0, 0, 240});
}
void FarBoxEnabledBeforeNearSphere(TestWorld& w) {
    // The far box is made first, so a search that stopped at its first hit would report the wrong
    // object.
    Box(w, "Far", {0, 0, 5});
    Sphere(w, "Near", {0, 0, 0});
}

TEST(Raycast3D, FindsTheNearestColliderOnTheMaskedLayersWithinTheDistance) {
    // At 45 degrees about z the box reaches 0.707 along x, so a ray at x = 0.6 hits it, while
    // (0.45, 0.45) has |x| + |y| = 0.9 and lies outside. The scaled ball has radius 0.5 * 3 = 1.5
    // and its centre at z = 1 * 2 = 2, so its front is at z = 0.5, 10.5 from the start.
    struct Case {
        const char* what;
        void (*build)(TestWorld&);
        Vector3 origin;  // the ray runs along +z
        // One bit per layer: -1 has all bits set and takes every layer, 1 << 3 takes layer 3.
        int mask;        // layers
        const char* hit; // the object hit, or nullptr
        // The box at z = 241 has its face 250.5 from the ray's start, past the limit of 250; at z
        // = 240 it is 249.5.
        float distance;  // when hit
    } cases[] = {
        {"a box turned about z reaches further out", BoxTurnedAboutZ, {0.6f, 0, -10}, -1, "Box", 9.5f},
        {"a box turned about z leaves its old corner empty", BoxTurnedAboutZ, {0.45f, 0.45f, -10}, -1, nullptr, 0},
        {"a box turned about y is met on its edge", BoxTurnedAboutY, {0, 0, -10}, -1, "Box", 10 - 0.70711f},
        {"a scaled box stretches along its axes", BoxScaled, {1.5f, 0, -10}, -1, "Box", 8},
        {"a box of zero scale has no volume", BoxOfZeroScale, {0, 0, -10}, -1, nullptr, 0},
        {"a sphere's radius follows the largest scale", SphereScaledWithCentre, {0, 0, -10}, -1, "Ball", 10.5f},
        {"a ray beside the sphere misses", SmallSphere, {0.6f, 0, -10}, -1, nullptr, 0},
        {"a ray that starts inside hits at once", LargeSphere, {0, 0, -1}, -1, "Ball", 0},
        {"a collider on a layer outside the mask", BoxOnLayer3, {0, 0, -10}, 1 << 2, nullptr, 0},
        {"a collider on a masked layer", BoxOnLayer3, {0, 0, -10}, (1 << 2) | (1 << 3), "Box", 9.5f},
        {"an inactive object", InactiveBox, {0, 0, -10}, -1, nullptr, 0},
        {"a collider under an inactive parent", BoxUnderInactiveParent, {0, 0, -10}, -1, nullptr, 0},
        {"a disabled collider", DisabledBox, {0, 0, -10}, -1, nullptr, 0},
        {"a destroyed collider", DestroyedBox, {0, 0, -10}, -1, nullptr, 0},
        {"a collider beyond 250 units", BoxAt241, {0, 0, -10}, -1, nullptr, 0},
        {"a collider just within 250 units", BoxAt240, {0, 0, -10}, -1, "Box", 249.5f},
        {"the nearer of two, whatever their order", FarBoxEnabledBeforeNearSphere, {0, 0, -10}, -1, "Near", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the colliders of one row out of the next.
        TestWorld w;
        c.build(w);
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray{c.origin, {0, 0, 1}}, hit, 250, c.mask);
        ASSERT_EQ(found, c.hit != nullptr);
        // On a miss there is no collider to read, so the checks below apply to hits alone.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray runs along +z with unit length, so the hit point's z is the start plus the
        // distance.
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    }
}

TEST(Raycast3D, AZeroDirectionOrANegativeDistanceHitsNothing) {
    TestWorld w;
    Sphere(w, "Ball", {0, 0, 0}, 2);
    RaycastHit hit;
    // The start lies inside the ball, where a proper ray hits at distance 0, so these two casts
    // fail on account of the direction and the distance alone.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -1}, {0, 0, 0}}, hit));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -1}, {0, 0, 1}}, hit, -1));
    EXPECT_FALSE(hit.collider);
    // An unnormalised direction still measures distance in world units.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 5}}, hit));
    // The ball's front is at z = -2, 8 units away. Counted in lengths of the direction vector,
    // which is 5 long, it would be 1.6.
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST(Raycast3D, ACameraCastsThroughAScreenPointInsideItsViewportOnly) {
    TestWorld w;
    // Loaded from a scene so that the colliders' field names are the ones scenes use.
    w.LoadScene(R"({"objects": [
        {"name": "Eye", "position": [0, 0, -10], "components": [
            {"type": "Camera", "fields": {"orthographic": false, "rect": [0.5, 0, 0.5, 0.5]}}]},
        {"name": "Card", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "fields": {"center": [0, 0, 1], "size": [2, 2, 2]}}]},
        {"name": "Ball", "position": [0, 0, 20], "components": [
            {"type": "SphereCollider", "fields": {"center": [0, 0, 0], "radius": 3}}]}
    ]})");
    const Camera& camera = *w.world().Find("Eye")->GetComponent<Camera>();
    // The camera's rect is the right half and the lower half of the screen, so its centre is not
    // the screen's centre; a ray through it runs straight along +z.
    const Rect view = camera.pixelRect();
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastFromCamera(camera, view.center(), hit, 250));
    EXPECT_EQ(hit.collider->gameObject().name, "Card");
    // The card's box is 2 deep about z = 1, so its front face is at z = 0, 10 units from the eye;
    // the part before the near plane is not counted.
    EXPECT_NEAR(hit.distance, 10 - camera.nearClipPlane, 1e-3f) << "measured from the near plane";
    EXPECT_FALSE(Physics::RaycastFromCamera(camera, Vector2(view.x - 5, view.center().y), hit, 250))
        << "left of the viewport";
    // A mask without the card's layer reaches the ball behind it.
    w.world().Find("Card")->layer = 4;
    // The ball's front is at z = 17, hidden by the card until the mask drops layer 4.
    ASSERT_TRUE(Physics::RaycastFromCamera(camera, view.center(), hit, 250, ~(1 << 4)));
    EXPECT_EQ(hit.collider->gameObject().name, "Ball");
}

} // namespace
} // namespace platform
