#pragma once
// CQuadModifiers: a component beside a graphic that generates the graphic's quads instead of its single default
// quad (a ring, a grid, a stretch between two objects), one record per quad. The sprite-quad set-up
// (Util::BuildQuad) runs the modifiers while a sprite regenerates; the mesh builder reads the records of a graphic's
// first modifier when it assembles the mesh. The kinds are in quad_modifier_kinds.h.

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI {
class CSprite;
}
class UIQuadObject;

class CQuadModifiers : public platform::Behaviour {
public:
    /// One generated quad.
    class CQuadData {
    public:
        /// Local units (atlas pixels); z is not read by the mesh builder.
        platform::Vector3 m_Position{0, 0, 0};
        /// UV rectangle (x, y, z, w) in the order the mesh builder reads a quad's UVs.
        platform::Vector4 m_UV{0, 0, 0, 0};
        float m_Scale = 1;
        /// Degrees.
        float m_Rotation = 1;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// When the modifier regenerates (see UpdateCheck).
    enums::_ModifierType m_Type = enums::_ModifierType::PreProcess;
    /// A disabled modifier is skipped.
    bool m_ModifierEnabled = true;
    /// Not read by the system.
    bool m_RefreshOnRun = true;
    /// Runs before the quad set-up as well.
    bool m_TransformModifier = false;
    /// A baked modifier never regenerates.
    bool m_IsBaked = false;
    /// The one regeneration of PreProcess and Runtime modifiers is still due.
    bool m_FirstRunOnly = true;
    /// The generated records, one per quad of the graphic.
    std::vector<CQuadData> m_QuadData;

    /// Whether the modifier regenerates now: never when baked or ViaComponent, always for AlwaysUpdate, and once
    /// (clearing m_FirstRunOnly) for PreProcess and Runtime.
    bool UpdateCheck();

    /// Regenerates the records and sizes the sprite's quad list. Nothing in the base.
    virtual void Process(marlint::UI::CSprite* sprite);

protected:
    /// The UV rectangle of the image a sprite's mesh builder shows; zero while it has none.
    static platform::Vector4 ImageUV(const UIQuadObject& quad);
    /// UpdateCheck for a modifier whose records depend on the sprite's image: a regeneration made while the sprite
    /// names an image that the atlas has not given it yet leaves the one regeneration of PreProcess and Runtime
    /// modifiers due, so that it is made again once the image is there.
    bool UpdateCheckForImage(const marlint::UI::CSprite& sprite);
    /// Sizes the sprite's quad list to the records, so that the mesh builder finds one record per quad. Used when
    /// the modifier keeps its records instead of regenerating them.
    void SizeQuadsToRecords(marlint::UI::CSprite& sprite) const;
};

/// "CQuadModifiers" and its record "CQuadModifiers.CQuadData".
void RegisterQuadModifierTypes(platform::TypeRegistry& registry);
