/*
 * Holds one object at a configured local position and scale for a limited run of calls. Enabling
 * refills the counter, and the frame update and direct calls to ForceUpdate draw on it together.
 */
#include "presentation/screen/device_transform.h"

void CDeviceTransform::OnEnable() {
    m_UpdateCounter = kApplications;
}

void CDeviceTransform::Update() {
    ForceUpdate();
}

void CDeviceTransform::ForceUpdate() {
    // Once the counter is used up, a transform set by other code stays until the next enable.
    if (m_UpdateCounter <= 0) return;
    if (platform::GameObject* object = m_Object.get()) {
        object->transform().setLocalPosition(m_DefaultTransformPosition);
        object->transform().setLocalScale(m_DefaultTransformScale);
    }
    // Counts down even without an object, so one assigned after the counter has run out is not
    // placed.
    --m_UpdateCounter;
}

void RegisterDeviceTransformTypes(platform::TypeRegistry& reg) {
    using T = CDeviceTransform;
    reg.type<T>("CDeviceTransform")
        .field("m_TestDevice", &T::m_TestDevice)
        .field("m_Object", &T::m_Object)
        .field("m_DefaultTransformPosition", &T::m_DefaultTransformPosition)
        .field("m_DefaultTransformScale", &T::m_DefaultTransformScale)
        .field("m_AppleTransformPosition", &T::m_AppleTransformPosition)
        .field("m_AppleTransformScale", &T::m_AppleTransformScale)
        .field("m_UpdateCounter", &T::m_UpdateCounter)
        .method<&T::ForceUpdate>("ForceUpdate");
}
