#pragma once
// CQuadOffsetTransform: keeps an object at an offset from a source sprite that turns with the sprite. Either this
// component's own object or the destination sprite's object is moved; either may also take the source's rotation.
//
// Units: offsets are world units; angles are degrees about z.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Modifiers {

class CQuadOffsetTransform : public platform::Behaviour {
public:
    /// The sprite followed.
    platform::Ref<CSprite> m_SourceQuad;
    /// The sprite placed (nothing is placed while it is not set).
    platform::Ref<CSprite> m_DestinationQuad;
    /// The offset before it is turned, world units.
    platform::Vector2 m_OffsetDistance{0, 0};
    /// The placed object takes the source's z angle plus m_RotationOffset.
    bool m_MatchRotation = false;
    /// Move this component's own object instead of the destination sprite's.
    bool m_ModifyCurrentTransform = false;
    /// Degrees added to the source's angle.
    float m_RotationOffset = 0;
    /// Run time: the source's last world z angle, degrees (0 to 360).
    float m_Angle = 0;
    /// Run time: the last turned offset.
    platform::Vector3 m_Position{0, 0, 0};
    /// Run time: the source sprite had its quad object.
    bool m_Initialised = false;

    /// Waits for the source's quad object, then places on every later step.
    void FixedUpdate() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CQuadOffsetTransform".
void RegisterQuadOffsetTransformTypes(platform::TypeRegistry& registry);
