/*
 * Places one graphic relative to another by reading the parent's position and renderer bounds,
 * then writing the placed graphic's transform, offset or added size and regenerating it. Modify is
 * the way in, from the fixed step or from a message; it records the parent's state in members, and
 * UpdateAlignmentOrigin works from those records, so Modify has to run first for them to be
 * current.
 */
#include "presentation/graphics/alignment.h"

#include "platform/log.h"
#include "platform/render.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/sprite.h"

#include <string>

namespace marlint::UI {

using platform::Vector3;

void CAlignment::OnEnable() {
    // Read once here, so a later change of the placed graphic's depth is not picked up until the
    // component is enabled again.
    if (marlint::CBaseGraphic* placed = m_BaseGraphic.get()) m_OriginalZOffset = placed->m_GraphicDepth;
}

void CAlignment::FixedUpdate() {
    if (m_ConstantUpdate) Modify();
}

void CAlignment::UpdateFromMessage() {
    Modify();
}

void CAlignment::Modify() {
    marlint::CBaseGraphic* parent = m_ParentGraphic.get();
    if (!parent) return;
    m_ParentPosition = parent->transform().position();
    platform::Ref<platform::Renderer> renderer(parent->gameObject().GetComponent<platform::Renderer>());
    m_RenderRect = renderer->bounds();
    m_DestinationPosition = Vector3(m_ParentPosition.x, m_ParentPosition.y, m_OriginalZOffset);

    marlint::CBaseGraphic* placed = m_BaseGraphic.get();
    if (!placed) return;
    // Holds for the stretch modes; without stretching, UpdateAlignmentOrigin overwrites this
    // offset.
    placed->m_Offset = Vector3(-m_Margin.x, m_Margin.y, 0);
    placed->transform().setPosition(m_DestinationPosition);

    using A = enums::_ALIGNMENT;
    if (m_StretchDirection == A::None || m_StretchDirection == A::PositionOffset) {
        UpdateAlignmentOrigin();
        return;
    }
    // A graphic that is not a sprite has already been moved by now; it only misses the stretching.
    // The instance id in the key lets each component report once.
    CSprite* sprite = dynamic_cast<CSprite*>(placed);
    if (!sprite) {
        platform::LogOnce(std::string("CAlignment.stretch.") + std::to_string(GetInstanceID()),
                          std::string("CAlignment ( ") + gameObject().name + " ): only a sprite can be stretched",
                          this);
        return;
    }
    // Extents are half sizes, hence the doubling: an extent of 50 with side margins of 5 each
    // gives 110.
    const float width = 2 * m_RenderRect.extents.x + m_Margin.x + m_Margin.z;
    const float height = 2 * m_RenderRect.extents.y + m_Margin.y + m_Margin.w;
    platform::Vector2& added = sprite->m_Misc.m_AddToSize;
    switch (m_StretchDirection) {
    case A::StretchAll:
        added = platform::Vector2(width, height);
        break;
    case A::StretchHorizontal:
        // The other axis keeps the added size it had.
        added.x = width;
        break;
    case A::StretchVertical:
        added.y = height;
        break;
    default:
        return;
    }
    sprite->Generate(false, true, true);
}

void CAlignment::UpdateAlignmentOrigin() {
    marlint::CBaseGraphic* placed = m_BaseGraphic.get();
    if (!placed) return;
    m_DestinationPosition = m_ParentPosition;
    // Snapping replaces the parent's x and y with distances taken from its bounds. For extents of
    // (50, 20), left gives (0, -20) and right gives (100, -20).
    if (m_SnapTo == enums::_ORIGIN::LeftCenter) {
        m_DestinationPosition.x = 0;
        m_DestinationPosition.y = -m_RenderRect.extents.y;
    } else if (m_SnapTo == enums::_ORIGIN::RightCenter) {
        m_DestinationPosition.x = 2 * m_RenderRect.extents.x;
        m_DestinationPosition.y = -m_RenderRect.extents.y;
    }
    const float parentDepth = m_ParentGraphic ? m_ParentGraphic->m_GraphicDepth : 0.0f;
    // The placed graphic's own depth is added on top of the parent's; a missing parent counts as
    // depth 0.
    m_DestinationPosition.z = parentDepth + m_OriginalZOffset;
    placed->m_Offset =
        Vector3(m_DestinationPosition.x + m_Margin.x, m_DestinationPosition.y + m_Margin.y, m_DestinationPosition.z);
    placed->Generate(false, true, true);
}

} // namespace marlint::UI

void RegisterAlignmentTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::CAlignment;
    reg.type<T>("marlint.UI.CAlignment")
        .field("m_ParentGraphic", &T::m_ParentGraphic)
        .field("m_BaseGraphic", &T::m_BaseGraphic)
        .field("m_ConstantUpdate", &T::m_ConstantUpdate)
        .field("m_StretchDirection", &T::m_StretchDirection)
        .field("m_SnapTo", &T::m_SnapTo)
        .field("m_Margin", &T::m_Margin)
        .field("m_ParentPosition", &T::m_ParentPosition)
        .field("m_DestinationPosition", &T::m_DestinationPosition)
        .field("m_RenderRect", &T::m_RenderRect)
        .field("m_OriginalZOffset", &T::m_OriginalZOffset)
        .method<&T::UpdateFromMessage>("UpdateFromMessage");
}
