#pragma once
// CQuadModifiers: a component beside a graphic that generates the graphic's quads (rings, grids, stretches), one
// record per quad; the mesh builder reads the records of a graphic's first modifier when it assembles the mesh.
//
// Declared so far with what the mesh builder and the graphic base use: the switches, the records and the empty
// regeneration slot. The modifier kinds and their update rules complete it.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI {
class CSprite;
}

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

    /// A disabled modifier is skipped.
    bool m_ModifierEnabled = true;
    /// Runs before the quad set-up as well.
    bool m_TransformModifier = false;
    /// The generated records, one per quad of the graphic.
    std::vector<CQuadData> m_QuadData;

    /// Regenerates the records and sizes the sprite's quad list. Nothing in the base.
    virtual void Process(marlint::UI::CSprite* sprite);
};

/// "CQuadModifiers" and its record "CQuadModifiers.CQuadData".
void RegisterQuadModifierTypes(platform::TypeRegistry& registry);
