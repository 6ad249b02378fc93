#pragma once
// The quad modifiers of the presentation framework: a ring of copies (CCircleArray), a grid of copies
// (CGridModifier) and a size stretched between two scene objects (CResizeUsingAspect). Each regenerates only when
// its UpdateCheck allows; positions are in the sprite's local units (atlas pixels), angles in degrees.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/quad_modifiers.h"

#include <vector>

/// Copies of the sprite's image on a circle, from m_StartAngle to m_EndAngle, clockwise from the top (+y).
class CCircleArray : public CQuadModifiers {
public:
    /// Degrees from the top, clockwise.
    int m_StartAngle = 0;
    int m_EndAngle = 0;
    /// Number of copies; none when 0 or less.
    int m_Amount = 1;
    /// Local units.
    float m_Radius = 100;
    /// Turn each copy with its angle (the mesh builder turns quad and position together; the graphic needs
    /// m_IgnoreRotation for the records' rotations to apply).
    bool m_RotateQuads = false;
    /// The last copy lands on m_EndAngle (with a full circle, on the start).
    bool m_LastQuadIsStartAngle = false;
    /// Degrees between two copies, computed by Process; 0 when there is no step to divide into.
    float m_AngleDiv = 0;

    void Process(marlint::UI::CSprite* sprite) override;
};

/// Copies of the sprite's image in rows and columns: row by row upward, columns to the right.
class CGridModifier : public CQuadModifiers {
public:
    float m_InitialItemScale = 1;
    /// Degrees.
    float m_InitialRotation = 0;
    /// Columns (x) and rows (y).
    platform::Vector2 m_GridSize{1, 1};
    /// Offset of the whole grid in item sizes.
    platform::Vector2 m_Padding{0, 0};
    /// Item size per axis in local units; -1 or less takes the image's trimmed size.
    platform::Vector2 m_SetItemSize{-1, -1};
    /// Not read.
    std::vector<float> m_QuadEnabled;

    std::vector<float>& QuadEnabled() noexcept { return m_QuadEnabled; }

    void Process(marlint::UI::CSprite* sprite) override;
};

/// Stretches the sprite's height to the distance between two objects, keeping its top where it was: the sprite's
/// m_AddToSize becomes (m_OriginalSize.x, distance) and its offset moves down by half of what the height grew.
class CResizeUsingAspect : public CQuadModifiers {
public:
    platform::Ref<platform::GameObject> m_BaseObject;
    platform::Ref<platform::GameObject> m_ScalePoint;
    /// Local units: x is the width kept; y is the height at which the offset is unmoved.
    platform::Vector2 m_OriginalSize{0, 0};

    void Process(marlint::UI::CSprite* sprite) override;

private:
    /// The offset shift this modifier last gave the sprite, local units; replaced, not added to, on each run.
    float m_AppliedShift = 0;
};

/// "CCircleArray", "CGridModifier" and "CResizeUsingAspect".
void RegisterQuadModifierKindTypes(platform::TypeRegistry& registry);
