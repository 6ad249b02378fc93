/*
 * Copies the camera's orthographic size into a field until the step counter runs out, after which
 * the last copy stays. Nothing here refills the counter on enable, and a step without a camera
 * still uses one up.
 */
#include "presentation/screen/camera_ortho_scaler.h"

#include "platform/camera.h"

void CCameraOrthoScaler::FixedUpdate() {
    if (m_CheckCounter <= 0) return;
    --m_CheckCounter;
    if (const platform::Camera* camera = m_CameraComp.get()) m_OriginalScaleValue = camera->orthographicSize;
}

void RegisterCameraOrthoScalerTypes(platform::TypeRegistry& reg) {
    using T = CCameraOrthoScaler;
    reg.type<T>("CCameraOrthoScaler")
        .field("m_CameraComp", &T::m_CameraComp)
        .field("m_Multiplier", &T::m_Multiplier)
        .field("m_CheckCounter", &T::m_CheckCounter)
        .field("m_OriginalScaleValue", &T::m_OriginalScaleValue);
}
