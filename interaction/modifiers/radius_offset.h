#pragma once
// CRadiusOffset: places a sprite on a circle (or an ellipse) about a centre by setting the sprite's offset, and gives
// it a random scale once.
//
// Units: the centre and radius are the sprite's offset units; angles are degrees about z.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI {
class CSprite;
}

namespace marlint::UI::Modifiers {

class CRadiusOffset : public platform::Behaviour {
public:
    platform::Ref<CSprite> m_Quad;
    platform::Vector3 m_RadiusCenter{0, 0, 0};
    /// The radius along x and y before it is turned.
    platform::Vector2 m_Radius{0, 0};
    /// The scale given once is drawn from x to y.
    platform::Vector2 m_MinMaxSize{1, 1};
    /// Degrees about z.
    float m_ActualAngle = 0;
    /// Place again on every fixed step after the first.
    bool m_AutoUpdate = true;
    /// Run time: the last offset given.
    platform::Vector3 m_Position{0, 0, 0};
    /// Run time: the first placement and the random scale are done.
    bool m_Initialised = false;

    /// First step with a sprite: place and scale; later steps place while m_AutoUpdate.
    void FixedUpdate() override;

    /// Message targets: the angle, then place now; place now.
    void UpdateAngle(float angle);
    void ForceUpdate();

private:
    /// The sprite's offset becomes the turned radius plus the centre, and the sprite re-applies its settings.
    void Place();
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CRadiusOffset".
void RegisterRadiusOffsetTypes(platform::TypeRegistry& registry);
