#pragma once
// CAlignment: keeps a graphic on a parent graphic. The placed graphic goes to the parent's position; by its stretch
// direction it is then stretched over the parent's drawn bounds plus margins (a sprite's added size), or placed by
// its origin rule, which can snap it to the parent's left or right edge.
//
// Units: positions and drawn bounds are world units; margins and added sizes are the placed sprite's atlas pixels,
// taken one for one from the bounds' world units.

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint {
class CBaseGraphic;
}

namespace marlint::UI {

class CAlignment : public platform::Behaviour {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The graphic aligned to.
    platform::Ref<marlint::CBaseGraphic> m_ParentGraphic;
    /// The graphic placed; stretching needs it to be a sprite.
    platform::Ref<marlint::CBaseGraphic> m_BaseGraphic;
    /// Re-align on every fixed step.
    bool m_ConstantUpdate = true;
    enums::_ALIGNMENT m_StretchDirection = enums::_ALIGNMENT::StretchAll;
    /// LeftCenter and RightCenter snap to the parent's edge; any other value keeps the parent's position.
    enums::_ORIGIN m_SnapTo = enums::_ORIGIN::None;
    /// x left, y top, z right, w bottom.
    platform::Vector4 m_Margin{0, 0, 0, 0};
    /// Run-time: the parent's last world position.
    platform::Vector3 m_ParentPosition{0, 0, 0};
    /// Run-time: the computed position.
    platform::Vector3 m_DestinationPosition{0, 0, 0};
    /// Run-time: the parent renderer's last drawn bounds.
    platform::Bounds m_RenderRect;
    /// The placed graphic's depth when the component was enabled.
    float m_OriginalZOffset = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the placed graphic's m_GraphicDepth as m_OriginalZOffset, when there is a placed graphic.
    void OnEnable() override;
    /// Modify() while m_ConstantUpdate is set.
    void FixedUpdate() override;

    // --- alignment -------------------------------------------------------------------------------------------------
    /// Places (and stretches) the placed graphic on the parent. Nothing without a parent graphic; a parent without
    /// a renderer is a platform::MissingReference.
    void Modify();
    /// Message target: Modify() once.
    void UpdateFromMessage();
    /// The placed graphic's offset from the parent's position, its snap edge, the margins and the depths, then a
    /// regeneration. Nothing without a placed graphic.
    void UpdateAlignmentOrigin();
};

} // namespace marlint::UI

/// Registers "marlint.UI.CAlignment".
void RegisterAlignmentTypes(platform::TypeRegistry& registry);
