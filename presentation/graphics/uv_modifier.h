#pragma once
// CUVModifier: scrolls a material's main texture with the position of a tracked object: every frame the texture
// offset is the object's world x and y times a multiplier. A shared material moves every graphic that uses it.
//
// Units: the offset is in texture widths and heights (UV units) per world unit of the tracked object.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>

namespace marlint::UV::Modifiers {

class CUVModifier : public platform::Behaviour {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The object whose world position drives the offset.
    platform::Ref<platform::GameObject> m_ObjectToTrack;
    /// UV units per world unit, per axis.
    platform::Vector2 m_OffsetMultiplier{0, 0};
    /// The material scrolled.
    std::shared_ptr<platform::Material> m_Material;
    /// Run-time: the last offset set (z 0).
    platform::Vector3 m_UVOffsetPosition{0, 0, 0};

    // --- engine moments --------------------------------------------------------------------------------------------
    /// The material's main texture offset goes back to (0, 0).
    void OnEnable() override;
    /// With a tracked object: the offset from its world position, stored and, with a material, set on it.
    void Update() override;
};

} // namespace marlint::UV::Modifiers

/// Registers "marlint.UV.Modifiers.CUVModifier".
void RegisterUVModifierTypes(platform::TypeRegistry& registry);
