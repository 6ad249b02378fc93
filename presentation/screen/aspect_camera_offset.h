#pragma once
// CAspectCameraOffset: on the first 25 fixed steps after it is enabled, moves a list of objects right by half of how
// much the computed view is wider than the design.
//
// Units: world units of the shell's computed view.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class CAspectCameraOffset : public platform::Behaviour {
public:
    /// Fixed steps that move the objects after an enable.
    static constexpr int kSteps = 25;

    std::vector<platform::Ref<platform::GameObject>> m_Objects;
    /// Run time: the list length when enabled.
    int m_ObjectCount = 0;
    /// Run time: steps done since the enable.
    int m_RenderCounter = 0;
    /// Run time: the last local position given.
    platform::Vector3 m_TempVector{0, 0, 0};

    void OnEnable() override;
    /// While steps are left and the shell exists: each of the first m_ObjectCount objects that exists gets the local
    /// position (m_CalcPixelWidth / 2 - m_DesignedScreenWidth / 2, 0, 0).
    void FixedUpdate() override;
};

/// "CAspectCameraOffset".
void RegisterAspectCameraOffsetTypes(platform::TypeRegistry& registry);
