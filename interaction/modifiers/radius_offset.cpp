/*
 * Positions a sprite around a centre by writing its offset and having it re-apply its settings.
 * Place() does this for the fixed step and for both message targets, always from the current
 * m_ActualAngle. The first fixed step with a sprite also draws the scale, once.
 */
#include "interaction/modifiers/radius_offset.h"

#include "platform/engine.h"
#include "presentation/graphics/sprite.h"

namespace marlint::UI::Modifiers {

void CRadiusOffset::Place() {
    CSprite* sprite = m_Quad.get();
    if (!sprite) return;
    // A radius of (2, 0) at 90 degrees about the centre (1, 1) gives (1, 3). Turning keeps the
    // length, so a radius of (3, 4) stays 5 from the centre at any angle.
    m_Position = platform::Quaternion::Euler(0, 0, m_ActualAngle) * platform::Vector3(m_Radius.x, m_Radius.y, 0) +
                 m_RadiusCenter;
    sprite->m_Offset = m_Position;
    sprite->UpdateObjectFromInspector(true);
}

void CRadiusOffset::FixedUpdate() {
    CSprite* sprite = m_Quad.get();
    if (!sprite) return;
    if (!m_Initialised) {
        Place();
        sprite->m_Scale = platform::Random::Range(m_MinMaxSize.x, m_MinMaxSize.y);
        // Place() applied the sprite before the scale was set, so it is applied again.
        sprite->UpdateObjectFromInspector(true);
        m_Initialised = true;
        return;
    }
    if (m_AutoUpdate) Place();
}

// Works before the first fixed step too, and leaves the random scale still to come.
void CRadiusOffset::UpdateAngle(float angle) {
    m_ActualAngle = angle;
    Place();
}

void CRadiusOffset::ForceUpdate() {
    Place();
}

} // namespace marlint::UI::Modifiers

void RegisterRadiusOffsetTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CRadiusOffset;
    reg.type<T>("marlint.UI.Modifiers.CRadiusOffset")
        .field("m_Quad", &T::m_Quad)
        .field("m_RadiusCenter", &T::m_RadiusCenter)
        .field("m_Radius", &T::m_Radius)
        .field("m_MinMaxSize", &T::m_MinMaxSize)
        .field("m_ActualAngle", &T::m_ActualAngle)
        .field("m_AutoUpdate", &T::m_AutoUpdate)
        .field("m_Position", &T::m_Position)
        .field("m_Initialised", &T::m_Initialised)
        .method<&T::UpdateAngle>("UpdateAngle")
        .method<&T::ForceUpdate>("ForceUpdate");
}
