/*
 * Advances trails and particles from their LateUpdate calls and registers both types for
 * reflection. A trail stamps its points with the world's scaled clock and drops them by age, so it
 * neither grows old nor shrinks while the time scale is 0. A particle instead counts down its own
 * remaining lifetime. Play only arms the emitter; the burst, the steady rate and the change of
 * cycle happen in Simulate.
 */
#include "platform/effects.h"

#include "platform/engine.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

// --- TrailRenderer ---------------------------------------------------------------------------------------------------

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("trail point " + std::to_string(index) + " of " + std::to_string(positionCount()));
    return m_points[static_cast<size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    // With a time of 5, a point laid at 2 s is still kept at 7 s and goes once the clock passes
    // that. Stopping at the first point to keep works because points are appended in clock order.
    const double now = world().time().time;
    // Oldest first: drop the front that has outlived the trail's time.
    auto keep = std::find_if(m_points.begin(), m_points.end(),
                             [&](const TrailPoint& p) { return !(now - p.time > static_cast<double>(time)); });
    m_points.erase(m_points.begin(), keep);
    // The age test above is strict, so with a time of 0 it would keep a point of age 0.
    if (time <= 0.0f) m_points.clear();
    if (!emitting || time <= 0.0f) return;
    Vector3 head = transform().position();
    float spacing = std::max(minVertexDistance, 0.0f);
    // Squares are compared, so a spacing of 0.1 needs a squared distance of 0.01. At spacing 0 a
    // point is laid each frame, even at rest.
    if (m_points.empty() || (head - m_points.back().position).sqrMagnitude() >= spacing * spacing)
        m_points.push_back({head, now});
}

// --- ParticleSystem --------------------------------------------------------------------------------------------------

void ParticleSystem::Play() {
    // Tests m_emitting, not m_playing, so a finished one-shot system can start again while its
    // last particles still fly; those are kept.
    if (m_emitting) return;
    m_playing = true;
    m_emitting = true;
    m_time = 0.0f;
    m_emitDebt = 0.0f;
    m_burstDue = true;
    Engine* engine = world().engine();
    // Each start draws one number from the engine generator, so the order in which systems start
    // affects their directions.
    m_random.InitState(engine ? static_cast<int32_t>(engine->random().NextUInt()) : 0);
}

void ParticleSystem::Stop() {
    m_emitting = false;
    m_playing = false;
}

// Particles beyond maxParticles are dropped, not postponed: with 995 of 1000 alive, Emit(10) adds
// 5.
void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Vector3 origin = transform().position();
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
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
    // Must precede Play, which returns at once while m_emitting is still set.
    Stop();
    Play();
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

// Existing particles are aged before new ones are emitted, so a new particle keeps its full
// lifetime and its starting position until the next call.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    // Age and move what lives; the dead go, the rest keep their order.
    for (Particle& p : m_particles) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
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
        // Carries fractions between frames: at 10 per second and 0.016 s frames the debt grows by
        // 0.16, so the seventh frame reaches 1.12, emits one and keeps 0.12.
        m_emitDebt += rateOverTime * dt;
        int count = static_cast<int>(std::floor(m_emitDebt));
        m_emitDebt -= static_cast<float>(count);
        Emit(count);
    }
    const float cycle = std::max(duration, 0.0001f);
    m_time += dt;
    if (m_time >= cycle) {
        if (looping) {
            // Keeps the overshoot, so 5.02 s in a 5 s cycle becomes 0.02. A step spanning several
            // cycles still arms a single burst.
            m_time = std::fmod(m_time, cycle);
            m_burstDue = true; // at the next frame, the new cycle's start
        } else {
            m_time = cycle;
            m_emitting = false; // isPlaying stays until Stop or the last particle
        }
    }
}

void RegisterEffectsTypes(TypeRegistry& reg) {
    if (reg.Find("TrailRenderer")) return; // registered already
    reg.type<TrailRenderer>("TrailRenderer")
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("emitting", &TrailRenderer::emitting)
        .field("material", &TrailRenderer::material);
    reg.type<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("material", &ParticleSystem::material);
}

} // namespace platform
