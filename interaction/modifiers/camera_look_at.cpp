/*
 * Orbits a camera around a point and turns billboards to match a camera. FixedUpdate settles the
 * distance and the angle, and Update turns them into a camera position and rotation, so the two
 * steps meet only in m_Distance and m_CurrentAngle. Start measures the curve first, because
 * FixedUpdate wraps its timer against that length. FaceCamera works apart from this and copies its
 * orientation from the shell's first 3D camera.
 */
#include "interaction/modifiers/camera_look_at.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "platform/time.h"

#include <cmath>

namespace marlint::UI::Modifiers {

void CCameraLookAt::Start() {
    m_Anim.m_MaxTime = Util::GetMaxTime(m_Anim.m_Anim);
}

void CCameraLookAt::FixedUpdate() {
    if (m_ModifyDistanceUsingApect) {
        const Game* shell = m_GameComp.get();
        if (!shell) shell = Game::Instance();
        if (shell) {
            const CUIData& ui = shell->m_UIData;
            // A screen record without a height has no aspect yet; the adjustment waits for one.
            if (ui.m_PixelHeight > 0) {
                m_Distance *= ui.m_PixelWidth / ui.m_PixelHeight;
                // Clearing the flag keeps the scaling to a single time; left set, every fixed step
                // would multiply the distance again.
                m_ModifyDistanceUsingApect = false;
            }
        }
    }
    if (m_Anim.m_UseAnim) {
        m_Anim.m_Timer += platform::Time::deltaTime() * m_Anim.m_Speed;
        // The wrap drops the remainder: on a curve of 2 seconds, a timer of 2.01 goes on from 0,
        // not from 0.01.
        if (m_Anim.m_Timer >= m_Anim.m_MaxTime) m_Anim.m_Timer = 0;
        m_CurrentAngle = m_Anim.m_Anim.Evaluate(m_Anim.m_Timer) * m_Anim.m_Scale;
    }
}

void CCameraLookAt::Update() {
    platform::Camera* camera = m_Camera.get();
    if (!camera) return;
    const float theta = m_CurrentAngle * platform::Mathf::Deg2Rad;
    const float d = m_Distance;
    // The height only tilts the direction, since the vector is normalized and the camera stays d
    // away. With d 100, height 100 and angle 0, (0, 100, 100) becomes (0, 0.707, 0.707), which
    // puts the camera 70.7 up and 70.7 along z.
    const platform::Vector3 direction =
        platform::Vector3(d * std::sin(theta), 0.01f * d * m_CurrentHeight, d * std::cos(theta)).normalized();
    platform::Vector3 point = m_PositionOffset;
    if (platform::GameObject* tracked = m_TrackPosition.get()) {
        const platform::Vector3 p = tracked->transform().position();
        // The object's x and z replace those of m_PositionOffset, while y stays the offset's, so
        // vertical movement of the object does not move the view.
        point.x = p.x;
        point.z = p.z;
    }
    const platform::Vector3 position = point + direction * d;
    platform::Transform& t = camera->transform();
    t.setPosition(position);
    const platform::Vector3 look = point - position;
    // With a distance of 0 the camera sits on the point and there is no direction to look along,
    // so the old rotation stays.
    if (look.magnitude() > 1e-5f) t.setRotation(platform::Quaternion::LookRotation(look));
}

void FaceCamera::LateUpdate() {
    const Game* shell = Game::Instance();
    if (!shell || shell->m_3DCameraArray.empty()) return;
    const platform::Camera* camera = shell->m_3DCameraArray.front().get();
    if (!camera) return;
    const platform::Transform& eye = camera->transform();
    // Taking the camera's forward, not the direction towards its position, keeps the object
    // parallel to the view plane wherever it stands.
    transform().setRotation(platform::Quaternion::LookRotation(eye.forward(), eye.up()));
}

} // namespace marlint::UI::Modifiers

void RegisterCameraLookAtTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CCameraLookAt;
    using Anim = T::CAnim;
    using Zoom = T::CZoomAnim;
    reg.record<Anim>("marlint.UI.Modifiers.CCameraLookAt.CAnim")
        .field("m_UseAnim", &Anim::m_UseAnim)
        .field("m_Speed", &Anim::m_Speed)
        .field("m_Scale", &Anim::m_Scale)
        .field("m_Anim", &Anim::m_Anim)
        .field("m_Timer", &Anim::m_Timer)
        .field("m_MaxTime", &Anim::m_MaxTime);
    reg.record<Zoom>("marlint.UI.Modifiers.CCameraLookAt.CZoomAnim")
        .field("m_Dolly", &Zoom::m_Dolly)
        .field("m_Height", &Zoom::m_Height);
    reg.type<T>("marlint.UI.Modifiers.CCameraLookAt")
        .field("m_GameComp", &T::m_GameComp)
        .field("m_Camera", &T::m_Camera)
        .field("m_TrackPosition", &T::m_TrackPosition)
        .field("m_ModifyDistanceUsingApect", &T::m_ModifyDistanceUsingApect)
        .field("m_Distance", &T::m_Distance)
        .field("m_CurrentAngle", &T::m_CurrentAngle)
        .field("m_CurrentHeight", &T::m_CurrentHeight)
        .field("m_PositionOffset", &T::m_PositionOffset)
        .field("m_Anim", &T::m_Anim)
        .field("m_ZoomAnim", &T::m_ZoomAnim)
        .field("m_ObjectsToUpdate", &T::m_ObjectsToUpdate);
}

void RegisterFaceCameraTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::FaceCamera;
    reg.type<T>("marlint.UI.Modifiers.FaceCamera")
        .field("m_LookAtPosition", &T::m_LookAtPosition)
        .field("m_Offset", &T::m_Offset)
        .field("m_InternalOffset", &T::m_InternalOffset);
}
