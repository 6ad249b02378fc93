/*
 * Finds the nearest collider that a ray meets. Enabling a collider adds it to its world's list and
 * disabling removes it; a cast walks the current world's list, filters by state and layer, and
 * asks each remaining collider for its entry distance. Boxes are tested in local space, spheres in
 * world space, and a negative distance means a miss throughout. The cast normalises the direction
 * first, and the shape tests rely on that for their results to be world units.
 */
#include "platform/camera.h"
#include "platform/physics3d/physics3d_internal.h"
#include "platform/reflection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace physics3d {

namespace {

/// Keys the world's list of its enabled 3D colliders.
const char kEnabledColliders = 0;

} // namespace

// The key is the constant's address, so its value does not matter. Callers edit the list in place
// through the reference.
std::vector<Ref<Collider>>& EnabledColliders(World& world) {
    return world.Static<std::vector<Ref<Collider>>>(&kEnabledColliders);
}

float RaySlab(const Vector3& origin, const Vector3& direction, const Vector3& boxMin, const Vector3& boxMax,
              float maxDistance) {
    // Starting at 0 makes an origin inside the box return 0 and a box wholly behind the ray miss.
    float tNear = 0;
    float tFar = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        const float lo = boxMin[axis];
        const float hi = boxMax[axis];
        // Dividing by a zero component could give 0/0, so this axis is decided by position alone.
        if (std::fabs(d) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never in it.
            if (o < lo || o > hi) return -1;
            continue;
        }
        float t1 = (lo - o) / d;
        float t2 = (hi - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only where all three slab intervals overlap. From x = -3 along
        // +x, a slab from -0.5 to 0.5 narrows the interval to 2.5..3.5.
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return -1;
    }
    return tNear;
}

float RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius,
                float maxDistance) {
    const Vector3 m = origin - centre;
    const float c = Vector3::Dot(m, m) - radius * radius;
    if (c <= 0) return 0; // starts inside
    const float b = Vector3::Dot(m, direction);
    if (b > 0) return -1; // outside and pointing away
    // With a unit direction the surface solves t*t + 2*b*t + c = 0. Head on from 5 units away at
    // radius 1, c = 24 and b = -5, so the discriminant is 1 and the entry is 5 - 1 = 4.
    const float discriminant = b * b - c;
    if (discriminant < 0) return -1;
    const float t = -b - std::sqrt(discriminant);
    return t <= maxDistance ? std::max(t, 0.0f) : -1;
}

} // namespace physics3d

void Collider::OnEnable() {
    auto& colliders = physics3d::EnabledColliders(world());
    // Handles are compared because Ref's own equality treats any two absent references as equal. A
    // collider already listed keeps its place, which decides ties.
    auto same = [this](const Ref<Collider>& ref) { return ref.handle() == handle(); };
    if (std::find_if(colliders.begin(), colliders.end(), same) == colliders.end()) colliders.emplace_back(this);
}

void Collider::OnDisable() {
    auto& colliders = physics3d::EnabledColliders(world());
    const ObjectHandle self = handle();
    // Drops this collider and any destroyed ones.
    std::erase_if(colliders, [&](const Ref<Collider>& ref) { return ref.handle() == self || !ref; });
}

float BoxCollider::IntersectRay(const Ray& ray, float maxDistance) const {
    // In the object's local space the box is axis-aligned; an affine map keeps the ray's parameter, so the local
    // entry parameter is the world distance along the unit world direction.
    const Matrix4x4& toWorld = transform().localToWorldMatrix();
    const float det = toWorld.determinant();
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return -1; // a zero scale leaves no volume
    const Matrix4x4 toLocal = toWorld.inverse();
    const Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin);
    // Must not be normalised again: at scale 2 the local direction has length 0.5, so a local gap
    // of 2.5 gives 5, the world distance.
    const Vector3 direction = toLocal.MultiplyVector(ray.direction);
    // A negative half extent would put the minimum above the maximum and break the slab test.
    const Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
    return physics3d::RaySlab(origin, direction, center - half, center + half, maxDistance);
}

float SphereCollider::IntersectRay(const Ray& ray, float maxDistance) const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const float factor = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return physics3d::RaySphere(ray.origin, ray.direction, t.TransformPoint(center), std::fabs(radius) * factor,
                                maxDistance);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const float length = ray.direction.magnitude();
    // The negated comparisons also reject NaN; an infinite maxDistance passes.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return false;
    Ray unit = ray;
    unit.direction = ray.direction / length;

    Collider* nearest = nullptr;
    float nearestDistance = 0;
    // IntersectRay must not enable or disable colliders, since that would change the list during
    // this loop.
    for (const Ref<Collider>& ref : physics3d::EnabledColliders(World::Current())) {
        Collider* collider = ref.get();
        if (!collider || collider->isDead() || !collider->isActiveAndEnabled()) continue;
        const int layer = collider->gameObject().layer;
        // The range check comes first because shifting by a negative or too large count is
        // undefined. Layer 3 tests mask bit 8.
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) continue;
        const float distance = collider->IntersectRay(unit, nearest ? nearestDistance : maxDistance);
        // An equal distance is dropped, so the collider listed earlier wins a tie.
        if (distance < 0 || (nearest && distance >= nearestDistance)) continue;
        nearest = collider;
        nearestDistance = distance;
    }
    if (!nearest) return false;
    hit.collider = Ref<Collider>(nearest);
    hit.distance = nearestDistance;
    hit.point = unit.GetPoint(nearestDistance);
    return true;
}

bool Physics::RaycastFromCamera(const Camera& camera, const Vector2& screenPoint, RaycastHit& hit, float maxDistance,
                                int layerMask) {
    if (!camera.isActiveAndEnabled() || !camera.pixelRect().Contains(screenPoint)) return false;
    // maxDistance counts from the origin of the camera's ray.
    return Raycast(camera.ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0)), hit, maxDistance, layerMask);
}

void RegisterPhysics3DTypes(TypeRegistry& reg) {
    // A second run would append every field again, as field() does not look for duplicates.
    if (reg.Find("BoxCollider")) return; // registered already
    reg.type<Collider>("Collider");
    reg.type<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    reg.type<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

} // namespace platform
