/*
 * Keeps a list of objects in step with the scale of one 2D camera. Enabling looks up the camera's
 * factor in the shell's list, and the fixed step first samples the objects and then writes to
 * them. The countdown in m_ResetCounter separates the two phases.
 */
#include "presentation/screen/transform_camera_scaling.h"

#include "foundation/app/game.h"
#include "platform/camera.h"

void CTransformCameraScaling::OnEnable() {
    const Game* shell = m_GameComp.get();
    if (!shell) shell = Game::Instance();
    const platform::Camera* camera = m_Camera.get();
    if (!shell || !camera) return;
    for (const CCameraScale& entry : shell->m_2DCameraArray) {
        if (entry.m_Camera.get() == camera) {
            m_ScalingFactor = entry.m_Scale;
            return;
        }
    }
}

void CTransformCameraScaling::FixedUpdate() {
    // Each sampling step overwrites the one before, so the values of the last step are the ones
    // used, and objects that are still settling in earlier steps do no harm.
    if (m_ResetCounter > 0) {
        for (COriginalTransform& entry : m_Objects) {
            platform::GameObject* object = entry.m_Object.get();
            if (!object) continue;
            entry.m_OriginalPosition = object->transform().position();
            entry.m_OriginalScale = object->transform().localScale();
            entry.m_OriginalScale.z = 1;
        }
        --m_ResetCounter;
        // Leaving here keeps the phases apart: nothing is scaled while its original values are
        // still being read.
        return;
    }
    // Applied from the recorded values, so repeating it never compounds.
    for (const COriginalTransform& entry : m_Objects) {
        platform::GameObject* object = entry.m_Object.get();
        if (!object) continue;
        // An entry factor of 2 under a camera factor of 0.5 gives 1, which restores the recorded
        // position and scale.
        const float factor = entry.m_ScalingFactor * m_ScalingFactor;
        object->transform().setLocalScale(entry.m_OriginalScale * factor);
        object->transform().setPosition(entry.m_OriginalPosition * factor);
    }
}

void RegisterTransformCameraScalingTypes(platform::TypeRegistry& reg) {
    using T = CTransformCameraScaling;
    using Entry = T::COriginalTransform;
    reg.record<Entry>("CTransformCameraScaling.COriginalTransform")
        .field("m_Object", &Entry::m_Object)
        .field("m_ScalingFactor", &Entry::m_ScalingFactor)
        .field("m_OriginalPosition", &Entry::m_OriginalPosition)
        .field("m_OriginalScale", &Entry::m_OriginalScale);
    reg.type<T>("CTransformCameraScaling")
        .field("m_GameComp", &T::m_GameComp)
        .field("m_Camera", &T::m_Camera)
        .field("m_Objects", &T::m_Objects)
        .field("m_ScalingFactor", &T::m_ScalingFactor)
        .field("m_ResetCounter", &T::m_ResetCounter);
}
