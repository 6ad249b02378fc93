/*
 * Ties a material's texture offset to a tracked object's position, and resets it on enable, so
 * without a tracked object the texture stays unshifted.
 */
#include "presentation/graphics/uv_modifier.h"

namespace marlint::UV::Modifiers {

void CUVModifier::OnEnable() {
    if (m_Material) m_Material->setMainTextureOffset(platform::Vector2(0, 0));
}

void CUVModifier::Update() {
    const platform::GameObject* tracked = m_ObjectToTrack.get();
    if (!tracked) return;
    const platform::Vector3 position = tracked->transform().position();
    // Taken from the absolute position, not accumulated, so it cannot drift: x 3 with multiplier
    // 0.1 gives 0.3 however the object got there.
    m_UVOffsetPosition = platform::Vector3(position.x * m_OffsetMultiplier.x, position.y * m_OffsetMultiplier.y, 0);
    if (m_Material) m_Material->setMainTextureOffset(platform::Vector2(m_UVOffsetPosition.x, m_UVOffsetPosition.y));
}

} // namespace marlint::UV::Modifiers

void RegisterUVModifierTypes(platform::TypeRegistry& reg) {
    using T = marlint::UV::Modifiers::CUVModifier;
    reg.type<T>("marlint.UV.Modifiers.CUVModifier")
        .field("m_ObjectToTrack", &T::m_ObjectToTrack)
        .field("m_OffsetMultiplier", &T::m_OffsetMultiplier)
        .field("m_Material", &T::m_Material)
        .field("m_UVOffsetPosition", &T::m_UVOffsetPosition);
}
