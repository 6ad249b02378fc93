/*
 * Converts points between world, viewport and screen space for a camera, and keeps the world's
 * list of enabled cameras. Nothing is cached: the pixel rectangle, matrices and half extent are
 * worked out from the fields and the transform on demand, so a changed field counts from the next
 * call. World to screen goes through the view matrix, a division by the half extent and then the
 * pixel rectangle; screen to world undoes these in reverse. OnEnable and OnDisable maintain the
 * list that main and allCameras read and filter.
 */
#include "platform/camera.h"

#include "platform/engine.h"
#include "platform/reflection.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

/// Keys the world's list of its cameras, in the order they were enabled.
const char kEnabledCameras = 0;

std::vector<Ref<Camera>>& EnabledCameras(World& world) {
    return world.Static<std::vector<Ref<Camera>>>(&kEnabledCameras);
}

Vector2 ScreenSizeOf(const Camera& camera) {
    if (Engine* engine = camera.world().engine())
        return {static_cast<float>(engine->input().screenWidth()), static_cast<float>(engine->input().screenHeight())};
    // Without an engine a portrait screen stands in, so a full-screen camera has an aspect of
    // 0.5625.
    return {1080, 1920};
}

} // namespace

Rect Camera::pixelRect() const {
    const Vector2 screen = ScreenSizeOf(*this);
    // The edges are clamped, not the size: x = -0.5 with width 1 spans 0 to 0.5, which on a screen
    // 1080 wide is 540 pixels from 0. A negative width or height ends as zero through the max
    // below.
    const float x0 = Mathf::Clamp01(rect.x), x1 = Mathf::Clamp01(rect.x + rect.width);
    const float y0 = Mathf::Clamp01(rect.y), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * screen.x, y0 * screen.y, std::max(0.0f, x1 - x0) * screen.x, std::max(0.0f, y1 - y0) * screen.y};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Read right to left: undo the position, undo the rotation, then flip z, because view space
    // looks down negative z. A point 5 units ahead gets view z -5. The transform's scale takes no
    // part.
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) *
           Matrix4x4::Translate(-t.position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    // The same three steps inverted and in reverse order; the z flip is its own inverse. A change
    // to one matrix must be matched in the other, or the point conversions stop round-tripping.
    return Matrix4x4::Translate(t.position()) * Matrix4x4::Rotate(t.rotation()) * Matrix4x4::Scale({1, 1, -1});
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        const Vector2 half = halfExtent();
        return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector2 Camera::halfExtent() const {
    // For a perspective camera this is the half height at distance 1, to be multiplied by the
    // distance; for an orthographic one it holds at any distance. A field of view of 60 degrees
    // gives tan(30°), about 0.577, and with aspect 0.5625 a half width of about 0.325.
    const float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    const float distance = -view.z;
    const Vector2 half = halfExtent();
    // Perspective: the view widens with distance (a point behind the camera comes out mirrored).
    const float scale = orthographic ? 1.0f : distance;
    // The visible range maps to -1..1 here and to 0..1 below. With orthographicSize 5, a view y of
    // 2.5 gives 0.5 and then 0.75.
    const float ndcX = view.x / (half.x * scale), ndcY = view.y / (half.y * scale);
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, distance};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 half = halfExtent();
    const float scale = orthographic ? 1.0f : viewport.z;
    // The z of the input is the distance ahead of the camera, as WorldToViewportPoint returns it,
    // hence the sign change. In perspective it also scales x and y, so z = 0 puts every viewport
    // point at the camera's position.
    const Vector3 view{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale, -viewport.z};
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Ray ray;
    // The ray starts on the near plane; the z of the argument is ignored.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Orthographic rays are parallel. Perspective ones run from the camera through the origin just
    // found, which needs a non-zero nearClipPlane: at zero both points coincide and leave no
    // direction.
    ray.direction = orthographic ? transform().forward() : (ray.origin - transform().position()).normalized();
    return ray;
}

// The earliest enabled camera with the tag wins; failing that, the earliest usable one, and null
// if there is none.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : EnabledCameras(World::Current())) {
        Camera* camera = ref.get();
        if (!camera || camera->isDead() || !camera->isActiveAndEnabled()) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

// The result is a new list in enabling order, not sorted by depth, so enabling or disabling
// cameras while walking it does not disturb the loop.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (const Ref<Camera>& ref : EnabledCameras(World::Current())) {
        Camera* camera = ref.get();
        if (camera && !camera->isDead() && camera->isActiveAndEnabled()) cameras.push_back(camera);
    }
    return cameras;
}

void Camera::OnEnable() {
    auto& cameras = EnabledCameras(world());
    // Comparing handles keeps one entry per camera; a repeated enable leaves it at its old place.
    auto same = [this](const Ref<Camera>& ref) { return ref.handle() == handle(); };
    if (std::find_if(cameras.begin(), cameras.end(), same) == cameras.end()) cameras.emplace_back(this);
}

// A camera enabled again later joins at the end, which can change the untagged camera that main
// falls back to.
void Camera::OnDisable() {
    auto& cameras = EnabledCameras(world());
    const ObjectHandle self = handle();
    // Drops this camera and any destroyed ones.
    std::erase_if(cameras, [&](const Ref<Camera>& ref) { return ref.handle() == self || !ref; });
}

void RegisterCameraType(TypeRegistry& registry) {
    registry.type<Camera>("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("rect", &Camera::rect);
}

} // namespace platform
