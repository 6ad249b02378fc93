/*
 * Groups small helpers that act straight from engine callbacks. Only the tracker carries state
 * between steps: SetPlayerObject stores the object to follow and switches tracking on, and
 * FixedUpdate then closes part of the gap on each step.
 */
#include "presentation/camera/scene_utility.h"

void CDontDestroyOnLoad::Awake() {
    platform::Object::DontDestroyOnLoad(&gameObject());
}

void CEnableDisableObjects::OnEnable() {
    // The two lists are independent: an object activated here is switched off in OnDisable only if
    // m_OnDisableObjects names it too.
    for (const platform::Ref<platform::GameObject>& ref : m_OnEnableObjects)
        if (platform::GameObject* object = ref.get()) object->SetActive(true);
}

void CEnableDisableObjects::OnDisable() {
    for (const platform::Ref<platform::GameObject>& ref : m_OnDisableObjects)
        if (platform::GameObject* object = ref.get()) object->SetActive(false);
}

void CCameraTracker::FixedUpdate() {
    if (!m_TrackObject) return;
    const platform::GameObject* followed = m_PlayerObject.get();
    // If the followed object is gone, the tracker stays where it is and m_TrackObject remains set.
    if (!followed) return;
    platform::Transform& self = transform();
    const platform::Vector3 from = self.position();
    const platform::Vector3 to = followed->transform().position();
    const float t = platform::Mathf::Clamp01(m_LerpValue);
    // With a fraction of 0.25, going from x 2 towards 10 gives 4, then 5.5, so the steps shrink as
    // the gap closes.
    m_TempPosition = platform::Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z);
    self.setPosition(m_TempPosition);
}

void CCameraTracker::SetPlayerObject(platform::Ref<platform::GameObject> object) {
    m_PlayerObject = object;
    // An empty reference does not clear the flag; FixedUpdate then idles until another object is
    // given.
    if (object) m_TrackObject = true;
}

void RegisterDontDestroyOnLoadTypes(platform::TypeRegistry& reg) {
    reg.type<CDontDestroyOnLoad>("CDontDestroyOnLoad");
}

void RegisterEnableDisableObjectsTypes(platform::TypeRegistry& reg) {
    using T = CEnableDisableObjects;
    reg.type<T>("CEnableDisableObjects")
        .field("m_OnEnableObjects", &T::m_OnEnableObjects)
        .field("m_OnDisableObjects", &T::m_OnDisableObjects);
}

void RegisterNetworkSendMessageTypes(platform::TypeRegistry& reg) {
    reg.type<CNetworkSendMessage>("CNetworkSendMessage");
}

void RegisterCameraTrackerTypes(platform::TypeRegistry& reg) {
    using T = CCameraTracker;
    reg.type<T>("CCameraTracker")
        .field("m_LerpValue", &T::m_LerpValue)
        .field("m_PlayerObject", &T::m_PlayerObject)
        .field("m_TrackObject", &T::m_TrackObject)
        .field("m_TempPosition", &T::m_TempPosition)
        .method<&T::SetPlayerObject>("SetPlayerObject");
}
