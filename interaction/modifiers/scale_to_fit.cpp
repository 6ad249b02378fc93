/*
 * Sizes a sprite from the height gap between two markers, repeating the work for five fixed steps
 * before going idle.
 */
#include "interaction/modifiers/scale_to_fit.h"

#include "presentation/graphics/sprite.h"

namespace marlint::UI::Modifiers {

void CScaleToFit::FixedUpdate() {
    if (m_Initialised) return;
    CSprite& sprite = *m_QuadToScale;
    // Markers at 120 and 40 give 80 + 10 = 90.
    const float height = m_Point1->transform().position().y - m_Point2->transform().position().y + kExtraHeight;
    sprite.m_Misc.m_AddToSize = platform::Vector2(kWidth, height);
    sprite.Generate(false, true, true);
    // The fifth pass sets the flag, and later steps return at the top.
    if (++counter >= kSteps) m_Initialised = true;
}

} // namespace marlint::UI::Modifiers

void RegisterScaleToFitTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CScaleToFit;
    reg.type<T>("marlint.UI.Modifiers.CScaleToFit")
        .field("m_QuadToScale", &T::m_QuadToScale)
        .field("m_Point1", &T::m_Point1)
        .field("m_Point2", &T::m_Point2)
        .field("m_Initialised", &T::m_Initialised)
        .field("counter", &T::counter);
}
