/*
 * Adds scaled curve values to a position that the caller supplies, using an item count captured
 * when the component is enabled.
 */
#include "interaction/modifiers/blend_curve.h"

#include <algorithm>

namespace marlint::UI::Modifiers {

// Items appended later are not read until the next enable or until the count is set again.
void CBlendCurve::OnEnable() {
    m_CurveCount = static_cast<int>(m_BlendCurveItems.size());
}

void CBlendCurve::GetValues(platform::Vector3& position, float curveTime) const {
    // The count is taken at enable time (or set by a scene); the list may have shrunk since.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_CurveCount, 0)), m_BlendCurveItems.size());
    // A count of 3 over a list cut to 2 items reads 2, and a negative count reads none.
    for (std::size_t i = 0; i < count; ++i) {
        const CBlendCurveItem& item = m_BlendCurveItems[i];
        // Values add up on top of the incoming position, which is never reset here: a curve value
        // of 0.5 with scale 4 moves it by 2.
        const float value = item.m_Curve.Evaluate(curveTime) * item.m_Scale;
        if (item.m_Direction == enums::_DIRECTION::Horizontal)
            position.x += value;
        else if (item.m_Direction == enums::_DIRECTION::Vertical)
            position.y += value;
    }
}

} // namespace marlint::UI::Modifiers

void RegisterBlendCurveTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::CBlendCurve;
    using Item = CBlendCurve::CBlendCurveItem;
    reg.record<Item>("marlint.UI.Modifiers.CBlendCurve.CBlendCurveItem")
        .field("m_Direction", &Item::m_Direction)
        .field("m_Scale", &Item::m_Scale)
        .field("m_Curve", &Item::m_Curve);
    reg.type<CBlendCurve>("marlint.UI.Modifiers.CBlendCurve")
        .field("m_BlendCurveItems", &CBlendCurve::m_BlendCurveItems)
        .field("m_CurveCount", &CBlendCurve::m_CurveCount);
}
