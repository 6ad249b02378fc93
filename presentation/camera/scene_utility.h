#pragma once
// Small scene components: CDontDestroyOnLoad keeps its object across scene loads, CEnableDisableObjects switches
// objects on when it is enabled and off when it is disabled, CNetworkSendMessage is an empty placeholder, and
// CCameraTracker follows another object.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class CDontDestroyOnLoad : public platform::Behaviour {
public:
    /// The object (its root, for a child) is kept across scene loads.
    void Awake() override;
};

class CEnableDisableObjects : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> m_OnEnableObjects;
    std::vector<platform::Ref<platform::GameObject>> m_OnDisableObjects;

    /// Activates every object of m_OnEnableObjects that exists.
    void OnEnable() override;
    /// Deactivates every object of m_OnDisableObjects that exists.
    void OnDisable() override;
};

class CNetworkSendMessage : public platform::Behaviour {};

class CCameraTracker : public platform::Behaviour {
public:
    /// Fraction of the remaining distance covered each fixed step, clamped to 0 … 1 (1 jumps onto the object).
    float m_LerpValue = 1;
    platform::Ref<platform::GameObject> m_PlayerObject;
    bool m_TrackObject = false;
    /// Run time: the position set on the last step, world units.
    platform::Vector3 m_TempPosition{0, 0, 0};

    /// While tracking an object that exists: moves towards its world x and y by m_LerpValue of the distance. The
    /// object keeps its own z, so a tracking camera keeps its distance from the plane it shows.
    void FixedUpdate() override;
    /// Follows that object; a present object switches tracking on.
    void SetPlayerObject(platform::Ref<platform::GameObject> object);
};

/// Registers "CDontDestroyOnLoad".
void RegisterDontDestroyOnLoadTypes(platform::TypeRegistry& registry);
/// Registers "CEnableDisableObjects".
void RegisterEnableDisableObjectsTypes(platform::TypeRegistry& registry);
/// Registers "CNetworkSendMessage".
void RegisterNetworkSendMessageTypes(platform::TypeRegistry& registry);
/// Registers "CCameraTracker".
void RegisterCameraTrackerTypes(platform::TypeRegistry& registry);
