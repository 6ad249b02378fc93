#pragma once
// CCameraOrthoScaler: records a camera's orthographic size on each of its first 25 fixed steps after creation.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace platform {
class Camera;
}

class CCameraOrthoScaler : public platform::Behaviour {
public:
    /// Recording steps after creation.
    static constexpr int kChecks = 25;

    platform::Ref<platform::Camera> m_CameraComp;
    /// Not read.
    float m_Multiplier = 1;
    /// Recording steps left.
    int m_CheckCounter = kChecks;
    /// Run time: the camera's orthographic size, world units.
    float m_OriginalScaleValue = 0;

    void FixedUpdate() override;
};

/// "CCameraOrthoScaler".
void RegisterCameraOrthoScalerTypes(platform::TypeRegistry& registry);
