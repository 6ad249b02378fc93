/*
 * Holds an object at a rotating offset from a source sprite, once per fixed step. The source's z
 * angle plus m_RotationOffset turns the offset, and the sum with the source's position goes either
 * to this component's own transform or to the destination sprite's quad object. Both sprites are
 * reached through the quad object they build, so a step without it places nothing.
 */
#include "interaction/modifiers/quad_offset_transform.h"

#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

namespace marlint::UI::Modifiers {

namespace {

/// The object of the sprite's mesh builder, or nullptr before the sprite has built it.
platform::GameObject* QuadObject(CSprite* sprite) {
    if (!sprite) return nullptr;
    UIQuadObject* quad = sprite->InternalQuadData();
    return quad ? quad->m_GameObject.get() : nullptr;
}

} // namespace

void CQuadOffsetTransform::FixedUpdate() {
    platform::GameObject* source = QuadObject(m_SourceQuad.get());
    if (!m_Initialised) {
        // The step that first finds the source only sets the flag; placing begins on the next one.
        if (source) m_Initialised = true;
        return;
    }
    if (!source) return;
    m_Angle = source->transform().eulerAngles().z;
    const float turn = m_Angle + m_RotationOffset;
    // An offset of (2, 0) with a turn of 90 degrees becomes (0, 2).
    m_Position = platform::Quaternion::Euler(0, 0, turn) * platform::Vector3(m_OffsetDistance.x, m_OffsetDistance.y, 0);

    CSprite* destination = m_DestinationQuad.get();
    // Checked ahead of both branches, so moving this component's own object also needs a
    // destination set. m_Angle and m_Position are already up to date by then.
    if (!destination) return;
    const platform::Vector3 placed = source->transform().position() + m_Position;
    if (m_ModifyCurrentTransform) {
        transform().setPosition(placed);
        if (m_MatchRotation) transform().setEulerAngles(platform::Vector3(0, 0, turn));
        return;
    }
    platform::GameObject* target = QuadObject(destination);
    // The destination may not have built its quad yet; the next step tries again.
    if (!target) return;
    target->transform().setPosition(placed);
    // Without matching, the destination sprite's own rotation setting gets m_RotationOffset alone,
    // without the source's angle.
    if (m_MatchRotation)
        target->transform().setEulerAngles(platform::Vector3(0, 0, turn));
    else
        destination->m_Rotation = m_RotationOffset;
}

} // namespace marlint::UI::Modifiers

void RegisterQuadOffsetTransformTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CQuadOffsetTransform;
    reg.type<T>("marlint.UI.Modifiers.CQuadOffsetTransform")
        .field("m_SourceQuad", &T::m_SourceQuad)
        .field("m_DestinationQuad", &T::m_DestinationQuad)
        .field("m_OffsetDistance", &T::m_OffsetDistance)
        .field("m_MatchRotation", &T::m_MatchRotation)
        .field("m_ModifyCurrentTransform", &T::m_ModifyCurrentTransform)
        .field("m_RotationOffset", &T::m_RotationOffset)
        .field("m_Angle", &T::m_Angle)
        .field("m_Position", &T::m_Position)
        .field("m_Initialised", &T::m_Initialised);
}
