#pragma once
// CTransformCameraScaling: scales a list of objects, and their world positions, by the scale the shell gives a 2D
// camera. For its first 50 fixed steps after creation it records each object's position and scale; from then on it
// sets them to the recorded values times the object's and the camera's factors.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class Game;
namespace platform {
class Camera;
}

class CTransformCameraScaling : public platform::Behaviour {
public:
    /// One scaled object.
    class COriginalTransform {
    public:
        platform::Ref<platform::GameObject> m_Object;
        float m_ScalingFactor = 1;
        /// Run time: the recorded world position and local scale (z scale 1).
        platform::Vector3 m_OriginalPosition{0, 0, 0};
        platform::Vector3 m_OriginalScale{1, 1, 1};
    };

    /// Recording steps after creation; an enable does not renew them.
    static constexpr int kRecordSteps = 50;

    /// The shell whose 2D camera list gives the factor; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    /// The 2D camera whose scale is the component's factor.
    platform::Ref<platform::Camera> m_Camera;
    std::vector<COriginalTransform> m_Objects;
    float m_ScalingFactor = 1;
    /// Recording steps left.
    int m_ResetCounter = kRecordSteps;

    /// The factor becomes the m_Scale of the shell's first 2D camera entry for m_Camera (kept without one).
    void OnEnable() override;
    /// Records while steps are left; afterwards applies the recorded values times the factors.
    void FixedUpdate() override;
};

/// "CTransformCameraScaling" and its record "CTransformCameraScaling.COriginalTransform".
void RegisterTransformCameraScalingTypes(platform::TypeRegistry& registry);
