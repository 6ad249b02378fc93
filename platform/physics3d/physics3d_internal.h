#pragma once
// The 3D ray-cast room: the world's list of enabled colliders and the ray tests of the collider shapes. Only
// platform/physics3d/ and the rest of the platform include this header.

#include "platform/physics3d.h"
#include "platform/world.h"

#include <vector>

namespace platform::physics3d {

/// The world's enabled colliders of active objects, in the order they were enabled (destroyed ones may linger until
/// the next disable compacts the list; readers skip them).
std::vector<Ref<Collider>>& EnabledColliders(World& world);

/// The entry distance (0 to maxDistance) of the ray origin + t * direction into the axis-aligned box
/// [boxMin, boxMax], or a negative number when it misses. `direction` need not be of unit length: t is measured in
/// its multiples. An origin inside the box gives 0.
float RaySlab(const Vector3& origin, const Vector3& direction, const Vector3& boxMin, const Vector3& boxMax,
              float maxDistance);

/// The entry distance (0 to maxDistance) of the ray (unit direction) into the sphere, or a negative number when it
/// misses. An origin inside the sphere gives 0.
float RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius,
                float maxDistance);

} // namespace platform::physics3d
