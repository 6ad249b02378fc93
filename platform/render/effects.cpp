/*
 * Simulates trails and particles and turns them into meshes that face a camera. LateUpdate
 * advances the state, laying and dropping trail points or aging and spawning particles, and
 * WorldGeometry then builds vertices from that state for one camera without changing it. The
 * returned mesh belongs to the component and is rewritten by the next call, so a caller has to
 * finish with it before asking for another camera. Null means there is nothing to draw.
 */
#include "platform/effects.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

/// Replaces the mesh's contents with one sub-mesh of the given lists (all of one length but the triangles).
void SetGeometry(Mesh& mesh, std::vector<Vector3> vertices, std::vector<Vector2> uv, std::vector<Color> colors,
                 std::vector<int> triangles) {
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetUVs(std::move(uv));
    mesh.SetColors(std::move(colors));
    mesh.SetTriangles(std::move(triangles));
}

/// The camera's viewing direction at a world point: its forward axis for an orthographic camera, the ray through the
/// point for a perspective one.
Vector3 ViewDirection(const Camera& camera, const Vector3& point) {
    if (camera.orthographic) return camera.transform().forward();
    // Left unnormalized, since its user takes a cross product and normalizes that.
    return point - camera.transform().position();
}

} // namespace

// --- TrailRenderer ---------------------------------------------------------------------------------------------------

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("trail point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    return m_points[static_cast<size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const double now = world().time().time;
    // Oldest first: drop the front that has outlived the trail's time.
    auto keep = std::find_if(m_points.begin(), m_points.end(),
                             [&](const TrailPoint& p) { return !(now - p.time > static_cast<double>(time)); });
    // Points are appended in time order, so the first one young enough ends the expired run. With
    // a time of 5, at 12 the point laid at 7 stays, being exactly 5 old, and one laid at 6.5 goes.
    m_points.erase(m_points.begin(), keep);
    // The age test keeps a point whose age equals the time, so a time of zero needs this explicit
    // clearing.
    if (time <= 0.0f) m_points.clear();
    if (!emitting || time <= 0.0f) return;
    Vector3 head = transform().position();
    // A negative distance counts as zero, and then a point is laid on every update, even at rest,
    // because the test below accepts equality. Squared lengths spare the square root.
    float spacing = std::max(minVertexDistance, 0.0f);
    if (m_points.empty() || (head - m_points.back().position).sqrMagnitude() >= spacing * spacing)
        m_points.push_back({head, now});
}

Bounds TrailRenderer::bounds() const {
    if (m_points.empty()) return Bounds(transform().position(), Vector3::zero());
    // Padded by half the wider end along all axes, because the strip turns with the camera and may
    // widen in any direction.
    const float half = std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f;
    const Vector3 pad(half, half, half);
    // Starts at a real point, so the world origin is not drawn into the box.
    Bounds box(m_points.front().position, Vector3::zero());
    for (const TrailPoint& p : m_points) {
        box.Encapsulate(p.position - pad);
        box.Encapsulate(p.position + pad);
    }
    return box;
}

const Mesh* TrailRenderer::WorldGeometry(const Camera& camera) {
    // With no point laid the strip has the head alone, which draws nothing.
    if (m_points.empty()) {
        if (m_geometry && m_geometry->vertexCount() != 0) m_geometry->Clear();
        return nullptr;
    }
    const double now = world().time().time;
    // The laid points, oldest first, and the object itself as the head while the trail grows.
    TrailPoint head{};
    // The head closes the gap between the last laid point and the object, which can be up to
    // minVertexDistance wide. It is made for this mesh only and never stored.
    bool withHead = false;
    if (emitting && time > 0.0f) {
        head = {transform().position(), now};
        // Left out when the object sits exactly on the last point, where it would add a segment of
        // no length.
        withHead = m_points.empty() || (head.position - m_points.back().position).sqrMagnitude() > 0.0f;
    }
    const size_t laid = m_points.size();
    const size_t n = laid + (withHead ? 1 : 0);
    // Index 0 is the oldest point and n - 1 the newest, the head if there is one.
    auto strip = [&](size_t i) -> const TrailPoint& { return i < laid ? m_points[i] : head; };
    // A single point gives no direction to build a strip along.
    if (n < 2) {
        if (m_geometry) m_geometry->Clear();
        return nullptr;
    }
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    vertices.reserve(2 * n);
    uv.reserve(2 * n);
    colors.reserve(2 * n);
    triangles.reserve(6 * (n - 1));
    // Keeps the division for t from dividing by zero when the time has been set to zero while
    // points remain.
    const float lifetime = std::max(time, 1e-6f);
    const Vector3 fallbackSide = camera.transform().up();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = strip(i).position;
        // Across the strip: square to its direction here and to the line of sight.
        const Vector3 along = strip(std::min(i + 1, n - 1)).position - strip(i == 0 ? 0 : i - 1).position;
        Vector3 side = Vector3::Cross(along, ViewDirection(camera, p)).normalized();
        // The cross product vanishes when the strip runs straight along the line of sight or its
        // neighbors coincide; the camera's up axis then gives the side.
        if (side == Vector3::zero()) side = fallbackSide;
        // t: 0 at the head (new), 1 at the tail (as old as the trail's time).
        const float t = Mathf::Clamp01(static_cast<float>((now - strip(i).time) / lifetime));
        const Vector3 offset = side * (WidthAt(t) * 0.5f);
        const Color color = ColorAt(t);
        vertices.push_back(p - offset);
        vertices.push_back(p + offset);
        // Runs from 1 at the tail to 0 at the head by point index, not by length or age: three
        // points get 1, 0.5 and 0.
        const float u = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        uv.emplace_back(u, 0.0f);
        uv.emplace_back(u, 1.0f);
        colors.push_back(color);
        colors.push_back(color);
        if (i + 1 < n) {
            // Each point owns two vertices, so the quad to the next point uses a to a + 3. For i =
            // 1 that is (2, 3, 4) and (3, 5, 4). The last point starts no quad, which matches the
            // 6 * (n - 1) reserved.
            const int a = static_cast<int>(2 * i);
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    if (!m_geometry) m_geometry = std::make_unique<Mesh>();
    SetGeometry(*m_geometry, std::move(vertices), std::move(uv), std::move(colors), std::move(triangles));
    return m_geometry.get();
}

// --- ParticleSystem --------------------------------------------------------------------------------------------------

void ParticleSystem::Play() {
    // Does nothing while emitting. Once emission has ended a new cycle may start, and particles
    // still alive carry on into it.
    if (m_emitting) return;
    m_playing = true;
    m_emitting = true;
    m_time = 0.0f;
    m_emitDebt = 0.0f;
    // The burst is not emitted here but in the next Simulate.
    m_burstDue = true;
    Engine* engine = world().engine();
    // Seeded from the engine's generator, so each start differs yet follows the engine's sequence.
    // Without an engine the seed is 0 and each start repeats the same directions.
    m_random.InitState(engine ? static_cast<int32_t>(engine->random().NextUInt()) : 0);
}

void ParticleSystem::Stop() {
    // Live particles are not removed; Simulate goes on aging and moving them until they expire.
    m_emitting = false;
    m_playing = false;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Vector3 origin = transform().position();
    // Particles beyond the limit are dropped, not postponed: with a limit of 100 and 95 alive,
    // Emit(10) adds 5.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
        // Directions spread evenly around a circle in the world's XY plane; the object's rotation
        // has no influence.
        float angle = m_random.Range(0.0f, 2.0f * Mathf::PI);
        Particle p;
        p.position = origin;
        p.velocity = Vector3(std::cos(angle), std::sin(angle), 0.0f) * startSpeed;
        p.size = startSize;
        p.color = startColor;
        p.startLifetime = startLifetime;
        p.remainingLifetime = startLifetime;
        m_particles.push_back(p);
    }
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    Clear();
    // Has to come before Play, which returns at once if emission is still on.
    Stop();
    Play();
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // A negative or non-finite step counts as zero, so it moves nothing, but a due burst is still
    // emitted.
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    // Age and move what lives; the dead go, the rest keep their order.
    for (Particle& p : m_particles) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, which frees room under maxParticles for this frame's new
    // ones. Those are also not aged by the current step.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return !(p.remainingLifetime > 0.0f); }),
                      m_particles.end());
    if (!m_emitting) {
        if (m_particles.empty()) m_playing = false; // a finished cycle ends with its last particle
        return;
    }
    if (m_burstDue) {
        m_burstDue = false;
        Emit(burstCount);
    }
    if (rateOverTime > 0 && std::isfinite(rateOverTime)) {
        // The fraction is carried over so that slow rates are not lost to rounding. A rate of 10
        // with steps of 0.25 owes 2.5, emits 2 and keeps 0.5; the next step reaches 3 and emits 3.
        m_emitDebt += rateOverTime * dt;
        int count = static_cast<int>(std::floor(m_emitDebt));
        m_emitDebt -= static_cast<float>(count);
        Emit(count);
    }
    // The lower bound keeps fmod from a zero divisor.
    const float cycle = std::max(duration, 0.0001f);
    m_time += dt;
    if (m_time >= cycle) {
        if (looping) {
            // Keeps the overshoot, so cycles do not drift: 5.2 in a cycle of 5 goes on from 0.2. A
            // step longer than several cycles still makes only one burst due.
            m_time = std::fmod(m_time, cycle);
            m_burstDue = true; // at the next frame, the new cycle's start
        } else {
            m_time = cycle;
            m_emitting = false; // isPlaying stays until Stop or the last particle
        }
    }
}

Bounds ParticleSystem::bounds() const {
    if (m_particles.empty()) return Bounds(transform().position(), Vector3::zero());
    Bounds box(m_particles.front().position, Vector3::zero());
    for (const Particle& p : m_particles)
        box.Encapsulate(Bounds(p.position, Vector3::one() * std::abs(p.size)));
    return box;
}

const Mesh* ParticleSystem::WorldGeometry(const Camera& camera) {
    if (m_particles.empty()) {
        m_geometry.Clear();
        return nullptr;
    }
    // All quads share the camera's axes, so they lie parallel to its image plane instead of each
    // turning toward its position.
    const Vector3 right = camera.transform().right(), up = camera.transform().up();
    const size_t n = m_particles.size();
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    vertices.reserve(4 * n);
    uv.reserve(4 * n);
    colors.reserve(4 * n);
    triangles.reserve(6 * n);
    for (const Particle& p : m_particles) {
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        // Index of this quad's first corner. The second particle has a = 4 and the triangles (4,
        // 5, 6) and (4, 6, 7), which share the diagonal from lower left to upper right.
        const int a = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(),
                        {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u});
        uv.insert(uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
        colors.insert(colors.end(), 4, p.color);
        triangles.insert(triangles.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    }
    SetGeometry(m_geometry, std::move(vertices), std::move(uv), std::move(colors), std::move(triangles));
    return &m_geometry;
}

void RegisterEffectsTypes(TypeRegistry& reg) {
    if (reg.Find("TrailRenderer")) return; // registered already
    // Makes sure Renderer is known before the two types below name it as their base.
    RegisterRenderTypes(reg);
    // The scene's "material" is the renderer's first (shared) material.
    auto getMaterial = [](const Renderer& r) { return r.sharedMaterial(); };
    auto setMaterial = [](Renderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); };
    reg.type<TrailRenderer>("TrailRenderer")
        .base<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("emitting", &TrailRenderer::emitting)
        .property<std::shared_ptr<Material>>("material", getMaterial, setMaterial);
    reg.type<ParticleSystem>("ParticleSystem")
        .base<Renderer>()
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .property<std::shared_ptr<Material>>("material", getMaterial, setMaterial);
}

} // namespace platform
