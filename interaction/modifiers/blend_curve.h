#pragma once
// CBlendCurve: a list of curves that add their values to a position, each along one direction.

#include "foundation/util/enums.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI::Modifiers {

class CBlendCurve : public platform::Behaviour {
public:
    /// One curve and the direction its value is added along.
    struct CBlendCurveItem {
        /// Horizontal adds to x, Vertical to y; other directions add nothing.
        enums::_DIRECTION m_Direction = enums::_DIRECTION::Horizontal;
        float m_Scale = 1;
        platform::AnimationCurve m_Curve;
    };

    std::vector<CBlendCurveItem> m_BlendCurveItems;
    /// How many items GetValues reads; taken from the list's size when enabled.
    int m_CurveCount = 0;

    void OnEnable() override;

    /// Adds, for each of the first m_CurveCount items (never past the list's end), its curve at `curveTime`
    /// (seconds) times its scale to `position`.
    void GetValues(platform::Vector3& position, float curveTime) const;
};

} // namespace marlint::UI::Modifiers

/// "marlint.UI.Modifiers.CBlendCurve" and its item record.
void RegisterBlendCurveTypes(platform::TypeRegistry& registry);
