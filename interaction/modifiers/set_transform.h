#pragma once
// CSetTransform: sets the alpha, world position, world rotation and local scale of a list of objects at a chosen
// moment — when it is created, enabled or disabled, on every fixed step, or on request (Process, SetMaxAlpha). The
// table-selection screen drives its alpha from its fader to dim option groups.

#include "foundation/messages/message_data.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI::Modifiers {

class CSetTransform : public platform::Behaviour {
public:
    /// When the update runs: `Awake` from the creation handler, `Enable` from the enable handler, `Disable` from the
    /// disable handler; any other value only from Process, SetMaxAlpha and the continuous step.
    _ObjectFunction m_MessageType = _ObjectFunction::Enable;
    /// The component switches itself off after each update, so an enable-time update happens once.
    bool m_DisableComponentAfterRun = false;
    /// Update on every fixed step as well.
    bool m_Continuous = false;
    /// The objects set; the scene fills every entry.
    std::vector<platform::Ref<platform::GameObject>> m_Objects;
    /// Whether the position, rotation and scale switches below are applied at all.
    bool m_UpdateTransforms = true;
    bool m_SetPosition = false;
    /// World position, world units.
    platform::Vector3 m_Position{0, 0, 0};
    bool m_SetRotation = false;
    /// World rotation as Euler angles, degrees.
    platform::Vector3 m_Rotation{0, 0, 0};
    bool m_SetScale = false;
    /// Local scale.
    platform::Vector3 m_Scale{0, 0, 0};
    bool m_SetAlpha = false;
    /// The alpha ceiling given to each graphic with the alpha.
    float m_MaxAlpha = 1;
    /// Only its alpha is used: the alpha given to each object's sprite, or else its label.
    platform::Color m_Color{1, 1, 1, 1};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    /// Message target: runs the update now.
    void Process();
    /// Takes `alpha` as the colour's alpha and `maxAlpha` as the ceiling, then runs the update.
    void SetMaxAlpha(float alpha, float maxAlpha);
};

} // namespace marlint::UI::Modifiers

/// Registers marlint.UI.Modifiers.CSetTransform.
void RegisterSetTransformTypes(platform::TypeRegistry& registry);
