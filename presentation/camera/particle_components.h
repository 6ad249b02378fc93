#pragma once
// Particle helpers: CAutoDestroyParticleSystem destroys or hides an object once its particle system has finished,
// CParticleSystemSortingLayer puts a particle system on a named sorting layer.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace platform {
class ParticleSystem;
}

class CAutoDestroyParticleSystem : public platform::Behaviour {
public:
    /// Seconds after a start or an enable before the system is looked at.
    static constexpr float kDelay = 0.25f;

    bool m_DestroyWhenFinished = false;
    bool m_HideObjectWhenFinished = false;
    /// What is destroyed or hidden; the component's own object when not set.
    platform::Ref<platform::GameObject> m_Object;
    /// Run time: the object's particle system, found on start.
    platform::Ref<platform::ParticleSystem> ps;
    /// Seconds left before the system is looked at.
    float m_Timer = kDelay;
    std::vector<ComponentMessenger::MessageData> m_OnFinishedMessages;

    /// Finds the object's particle system; timer kDelay.
    void Start() override;
    /// Timer kDelay.
    void OnEnable() override;
    /// Counts the timer down; once it is 0 and the system is no longer alive: the finished list runs and, with
    /// m_DestroyWhenFinished, the target is destroyed (and this component stops), or, with
    /// m_HideObjectWhenFinished, deactivated. With neither the list runs again on every later step.
    void FixedUpdate() override;
};

class CParticleSystemSortingLayer : public platform::Behaviour {
public:
    std::string m_SortingLayer;
    platform::Ref<platform::ParticleSystem> m_System;

    /// The system's sorting layer becomes m_SortingLayer.
    void Start() override;
};

/// Registers "CAutoDestroyParticleSystem".
void RegisterAutoDestroyParticleSystemTypes(platform::TypeRegistry& registry);
/// Registers "CParticleSystemSortingLayer".
void RegisterParticleSystemSortingLayerTypes(platform::TypeRegistry& registry);
