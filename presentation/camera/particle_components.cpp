/*
 * Watches a particle system from the fixed step and acts when it has died out; a second component
 * sets a sorting layer once at start. The watcher's timer is refilled by both Start and OnEnable,
 * and the system is not examined until it has run down.
 */
#include "presentation/camera/particle_components.h"

#include "platform/effects.h"
#include "platform/time.h"

#include <algorithm>

void CAutoDestroyParticleSystem::Start() {
    ps = platform::Ref<platform::ParticleSystem>(GetComponent<platform::ParticleSystem>());
    m_Timer = kDelay;
}

void CAutoDestroyParticleSystem::OnEnable() {
    m_Timer = kDelay;
}

void CAutoDestroyParticleSystem::FixedUpdate() {
    // Stopping at exactly 0 lets the test below pass. With steps of 0.02 s, the 0.25 s delay ends
    // on the 13th step.
    m_Timer = std::max(0.0f, m_Timer - platform::Time::deltaTime());
    if (m_Timer > 0) return;
    const platform::ParticleSystem* system = ps.get();
    // An object without a particle system also returns here, so its finished list does not run.
    if (!system || system->IsAlive()) return;
    platform::GameObject* target = m_Object ? m_Object.get() : &gameObject();
    // The messages go out before the target is destroyed or hidden, so they can still reach it.
    Util::ProcessMessages(m_OnFinishedMessages, static_cast<platform::Component*>(nullptr));
    if (m_DestroyWhenFinished) {
        // The target goes at the end of the frame; the work is done, so later steps of this frame (and, for another
        // target, every later one) must not run the list or destroy again.
        setEnabled(false);
        platform::Object::Destroy(target);
    } else if (m_HideObjectWhenFinished) {
        target->SetActive(false);
    }
}

void CParticleSystemSortingLayer::Start() {
    // Applied once; a later change to m_SortingLayer is not passed on from here.
    if (platform::ParticleSystem* system = m_System.get()) system->setSortingLayerName(m_SortingLayer);
}

void RegisterAutoDestroyParticleSystemTypes(platform::TypeRegistry& reg) {
    using T = CAutoDestroyParticleSystem;
    reg.type<T>("CAutoDestroyParticleSystem")
        .field("m_DestroyWhenFinished", &T::m_DestroyWhenFinished)
        .field("m_HideObjectWhenFinished", &T::m_HideObjectWhenFinished)
        .field("m_Object", &T::m_Object)
        .field("ps", &T::ps)
        .field("m_Timer", &T::m_Timer)
        .field("m_OnFinishedMessages", &T::m_OnFinishedMessages);
}

void RegisterParticleSystemSortingLayerTypes(platform::TypeRegistry& reg) {
    using T = CParticleSystemSortingLayer;
    reg.type<T>("CParticleSystemSortingLayer")
        .field("m_SortingLayer", &T::m_SortingLayer)
        .field("m_System", &T::m_System);
}
