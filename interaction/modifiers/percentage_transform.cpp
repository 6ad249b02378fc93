/*
 * Adapts an object's local scale to the screen height at the moment it is enabled. The factor
 * multiplies whatever scale the object has then, so the result depends on how often OnEnable()
 * runs.
 */
#include "interaction/modifiers/percentage_transform.h"

#include "foundation/app/game.h"

namespace marlint::UI::Modifiers {

void CPercentageTransform::OnEnable() {
    if (m_ScalePercentage) {
        const CUIData& ui = Game::m_Instance.get()->m_UIData;
        if (ui.m_DesignedScreenHeight > 0) {
            // The cast keeps the division fractional: 540 pixels against a designed 1080 give 0.5.
            const float k = ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
            transform().setLocalScale(transform().localScale() * k);
        }
    }
    // Without this, every later enable would multiply again: 1, 0.5, 0.25.
    if (m_DisableOnFirstUse) setEnabled(false);
}

} // namespace marlint::UI::Modifiers

void RegisterPercentageTransformTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CPercentageTransform;
    reg.type<T>("marlint.UI.Modifiers.CPercentageTransform")
        .field("m_PoitionPercentage", &T::m_PoitionPercentage)
        .field("m_ScalePercentage", &T::m_ScalePercentage)
        .field("m_DisableOnFirstUse", &T::m_DisableOnFirstUse);
}
