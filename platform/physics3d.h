#pragma once
// 3D ray casts against box and sphere colliders: what a tap on a 3D view touches. There is no 3D simulation; the
// colliders only answer rays.
//
// Conventions:
// - Units: world units (distances, centres, sizes, radii); screen points are pixels from the bottom left, y up.
// - A collider is placed by its object's transform, rotation and scale included. A box is the cube of `size`
//   around `center` in its object's local space, carried to the world by the full transform (a rotated box stays a
//   box; a non-uniform scale stretches it along its own axes). A sphere's centre is `center` in local space; its
//   world radius is `radius` times the largest absolute component of the object's world scale, so it stays round.
// - A collider answers rays only while it is enabled and its object is active in the hierarchy.
// - A ray starts at its origin and finds surfaces at distances 0 to maxDistance along its (unit) direction; a ray
//   that starts inside a collider hits it at distance 0, at its origin.
// - The layer mask selects objects by layer: bit n takes layer n; -1 takes every layer.
// - Of several hits the nearest counts; of hits at the same distance, the collider enabled first.

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

#include <limits>

namespace platform {

class TypeRegistry;

/// The base of the 3D colliders: enabled colliders of active objects are listed in their world for ray casts.
class Collider : public Behaviour {
public:
    /// The distance (0 to maxDistance, world units) at which the ray first meets this collider's volume, or a
    /// negative number when it does not.
    virtual float IntersectRay(const Ray& ray, float maxDistance) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
};

/// A box: scene fields center [[0,0,0]], size [[1,1,1]] (local space, world units before the object's scale).
class BoxCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};
    /// Full edge lengths; a negative edge counts as its absolute value.
    Vector3 size{1, 1, 1};

    float IntersectRay(const Ray& ray, float maxDistance) const override;
};

/// A sphere: scene fields center [[0,0,0]], radius [0.5] (local space, world units before the object's scale).
class SphereCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};
    /// A negative radius counts as its absolute value.
    float radius = 0.5f;

    float IntersectRay(const Ray& ray, float maxDistance) const override;
};

/// What a ray cast hit.
struct RaycastHit {
    Ref<Collider> collider;
    /// The world point where the ray meets the collider.
    Vector3 point{0, 0, 0};
    /// World units from the ray's origin to the point.
    float distance = 0;
};

struct Physics {
    /// Every layer.
    static constexpr int kAllLayers = -1;

    /// The nearest hit of the ray (direction normalised here; a zero direction hits nothing) within maxDistance
    /// among the current world's enabled colliders of active objects whose layer is in layerMask. False and `hit`
    /// unchanged when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kAllLayers);
    /// The ray from the camera through the screen point (Camera::ScreenPointToRay), cast as above. A point outside
    /// the camera's part of the screen, or a camera that is not enabled on an active object, hits nothing.
    static bool RaycastFromCamera(const Camera& camera, const Vector2& screenPoint, RaycastHit& hit,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  int layerMask = kAllLayers);
};

/// Registers "BoxCollider" and "SphereCollider" and their fields.
void RegisterPhysics3DTypes(TypeRegistry& registry);

} // namespace platform
