/*
 * Moves one sprite onto a point of another sprite's renderer bounds on each fixed step. OnEnable
 * stores the moved sprite's depth; FixedUpdate then builds the point in m_SourcePosition from the
 * bounds' centre and the rendered size, and writes it plus m_Offset as a world position.
 */
#include "presentation/graphics/snap_to.h"

#include "platform/render.h"
#include "presentation/graphics/sprite.h"

namespace marlint::UI {

void CSnapTo::OnEnable() {
    // Read once per enabling, so a later change of m_GraphicDepth is not followed until the
    // component is enabled again.
    if (CSprite* moved = m_SpriteToUpdate.get()) m_OriginalZOffset = moved->m_GraphicDepth;
}

void CSnapTo::FixedUpdate() {
    CSprite* moved = m_SpriteToUpdate.get();
    CSprite* followed = m_Sprite.get();
    if (!moved || !followed) return;
    // Only z outlasts the next lines, and only the default case keeps it.
    m_SourcePosition = followed->transform().position();
    const UIQuadObject* quad = followed->InternalQuadData();
    m_SourceSize = quad ? quad->m_RenderedSize : platform::Vector2(0, 0);
    platform::Ref<platform::Renderer> renderer(followed->gameObject().GetComponent<platform::Renderer>());
    const platform::Vector3 centre = renderer->bounds().center;
    m_SourcePosition.x = centre.x;
    m_SourcePosition.y = centre.y;
    // With the centre at (100, 50) and a size of 40 by 20, BottomLeft gives (80, 40) and TopCenter
    // gives (100, 60).
    switch (m_SnapTo) {
    case enums::_ORIGIN::Center:
        m_SourcePosition.z = m_OriginalZOffset;
        break;
    case enums::_ORIGIN::BottomLeft:
        m_SourcePosition.x -= m_SourceSize.x / 2;
        m_SourcePosition.y -= m_SourceSize.y / 2;
        m_SourcePosition.z = m_OriginalZOffset;
        break;
    case enums::_ORIGIN::TopCenter:
        m_SourcePosition.y += m_SourceSize.y / 2;
        m_SourcePosition.z = m_OriginalZOffset;
        break;
    default:
        break;
    }
    moved->transform().setPosition(m_SourcePosition + m_Offset);
}

} // namespace marlint::UI

void RegisterSnapToTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::CSnapTo;
    reg.type<T>("marlint.UI.CSnapTo")
        .field("m_Type", &T::m_Type)
        .field("m_Offset", &T::m_Offset)
        .field("m_Origin", &T::m_Origin)
        .field("m_SpriteToUpdate", &T::m_SpriteToUpdate)
        .field("m_SnapTo", &T::m_SnapTo)
        .field("m_Sprite", &T::m_Sprite)
        .field("m_SourcePosition", &T::m_SourcePosition)
        .field("m_SourceSize", &T::m_SourceSize)
        .field("m_OriginalZOffset", &T::m_OriginalZOffset);
}
