#pragma once
// Trails and particles: a strip of points left behind a moving object, and a small particle emitter. Both are
// simulated once per frame (after LateUpdate's movers, in their own LateUpdate) and are renderers: each camera draws
// the geometry they build from their points or particles, sorted and batched with the mesh renderers.

#include "platform/object.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// One point of a trail: where it was laid, world units, and when, game seconds.
struct TrailPoint {
    Vector3 position;
    double time = 0;
};

/// Leaves a strip behind its object: each frame while emitting it lays a point where the object is (once it has
/// moved at least minVertexDistance from the last one) and drops the points older than `time`; a time of 0 or less
/// shows no trail. The strip runs from the head (the object while it emits, start width and colour) to the tail (end
/// width and colour); width and colour follow each point's age over `time`. It faces the camera and draws with the
/// renderer's first material (none: not drawn).
///
/// Scene fields: time [5], startWidth [1], endWidth [0], startColor [[1, 1, 1, 1]], endColor [[1, 1, 1, 0]],
/// emitting [true], material [none] (the renderer's shared material), and the Renderer's.
class TrailRenderer final : public Renderer {
public:
    /// Seconds a point stays.
    float time = 5.0f;
    /// World units across, at the head and at the tail.
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// Off: no new points; those laid fade out by age.
    bool emitting = true;
    /// World units the object moves before the next point is laid.
    float minVertexDistance = 0.1f;

    /// Removes every point.
    void Clear() { m_points.clear(); }
    /// Points, oldest (tail) first.
    const std::vector<TrailPoint>& points() const noexcept { return m_points; }
    int positionCount() const noexcept { return static_cast<int>(m_points.size()); }
    /// Throws std::out_of_range outside [0, positionCount).
    Vector3 GetPosition(int index) const;
    /// Width and colour along the strip: t = 0 at the head, 1 at the tail.
    float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * Mathf::Clamp01(t); }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

    void LateUpdate() override;
    /// The box around the strip, world units.
    Bounds bounds() const override;

protected:
    const Mesh* WorldGeometry(const Camera& camera) override;

private:
    std::vector<TrailPoint> m_points;
    /// The strip as last built; made when the trail is first drawn.
    std::unique_ptr<Mesh> m_geometry;
};

/// One live particle, world units and seconds.
struct Particle {
    Vector3 position;
    /// World units per second.
    Vector3 velocity;
    float size = 1.0f;
    Color color{1, 1, 1, 1};
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

/// A small emitter. While playing it emits rateOverTime particles a second, plus burstCount at the start of every
/// cycle of `duration` seconds; a looping system starts the next cycle, one that does not loop stops emitting after
/// one. Particles start at the object's world position, flying in a random direction of the x-y plane at
/// startSpeed, and live startLifetime seconds in world space. Directions come from a generator of the system's own,
/// seeded from the engine generator each time the system starts playing, so runs repeat. With playOnAwake the
/// system starts afresh whenever it is enabled. Each particle draws as a square of its size and colour facing the
/// camera, with the renderer's first material (none: not drawn).
///
/// Scene fields: duration [5], looping [true], playOnAwake [true], startLifetime [5], startSpeed [5], startSize [1],
/// startColor [[1, 1, 1, 1]], rateOverTime [10], burstCount [0], material [none] (the renderer's shared material),
/// and the Renderer's.
class ParticleSystem final : public Renderer {
public:
    /// Seconds of one cycle.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    /// Seconds.
    float startLifetime = 5.0f;
    /// World units per second.
    float startSpeed = 5.0f;
    /// World units across.
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};
    /// Particles per second.
    float rateOverTime = 10.0f;
    int burstCount = 0;
    /// No more particles live at once.
    int maxParticles = 1000;

    /// Starts emitting (from the start of a cycle when the system was stopped); nothing while it plays.
    void Play();
    /// Stops emitting; the particles alive live out their lifetimes.
    void Stop();
    /// Removes every particle.
    void Clear() { m_particles.clear(); }
    /// Emits `count` particles now (within maxParticles).
    void Emit(int count);
    /// Playing, or particles still alive.
    bool IsAlive() const noexcept { return m_emitting || !m_particles.empty(); }
    /// Emitting, or a finished cycle whose particles are still alive (until Stop).
    bool isPlaying() const noexcept { return m_playing; }
    bool isEmitting() const noexcept { return m_emitting; }
    int particleCount() const noexcept { return static_cast<int>(m_particles.size()); }
    /// Seconds into the current cycle.
    float time() const noexcept { return m_time; }
    const std::vector<Particle>& particles() const noexcept { return m_particles; }

    void OnEnable() override;
    void LateUpdate() override;
    /// The box around the particles, world units.
    Bounds bounds() const override;

protected:
    const Mesh* WorldGeometry(const Camera& camera) override;

private:
    void Simulate(float dt);

    bool m_playing = false;
    bool m_emitting = false;
    bool m_burstDue = false;
    float m_time = 0.0f;
    float m_emitDebt = 0.0f; // fraction of a particle owed by the rate
    RandomGenerator m_random;
    std::vector<Particle> m_particles;
    Mesh m_geometry;
};

/// Registers TrailRenderer and ParticleSystem (and the render types they derive from).
void RegisterEffectsTypes(TypeRegistry& registry);

} // namespace platform
