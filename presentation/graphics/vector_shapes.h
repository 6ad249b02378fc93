#pragma once
// CVectorShapes: the graphic of a procedural shape (rectangle, rounded rectangle, triangle, circle, arc, star, saw
// blade).
//
// It holds every designer field and what the board's bumpers and physics circles call: the colour
// (CBaseGraphic::SetColour) and SetRadius. The shape's triangles are not built: a rebuild only marks the shape dirty
// and says once per world in the debug log that shapes are not drawn.

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "presentation/graphics/base_graphic.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>

namespace marlint {

class CVectorShapes : public CBaseGraphic {
public:
    enum class _ShapeType {
        Rectangle = 0,
        ChamferRectangle = 1,
        Triangle = 2,
        Circle = 3,
        Arc = 4,
        Star = 5,
        SawBlade = 6
    };
    BOOST_DESCRIBE_NESTED_ENUM(_ShapeType, Rectangle, ChamferRectangle, Triangle, Circle, Arc, Star, SawBlade)

    enum class _RectSliceType { Quad = 0, Slice3_Horizontal = 1, Slice3_Vertical = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_RectSliceType, Quad, Slice3_Horizontal, Slice3_Vertical)

    // --- fields, in declaration order (after the graphic's) --------------------------------------------------------
    _ShapeType m_Type = _ShapeType::Rectangle;
    /// Not read.
    bool m_Stroke = false;
    /// Not read.
    float m_StrokeThickness = 16;
    /// Not read.
    platform::Color m_StrokeColour{1, 1, 1, 1};
    /// False builds the triangles with all corners at zero (nothing visible).
    bool m_Solid = true;
    /// Segments per full turn, clamped to 3..180 on use.
    float m_StepAngle = 15;
    /// Width and height, local units (for circular shapes the two diameters).
    platform::Vector2 m_Size{256, 256};
    _RectSliceType m_SliceType = _RectSliceType::Quad;
    /// Cap size of a three-slice rectangle; corner radius of a rounded rectangle.
    float m_CornerSize = 0;
    /// Inner diameters of an arc.
    platform::Vector2 m_InnerRadius{0, 0};
    /// Start and end angle of circular shapes, degrees from the top, clockwise.
    platform::Vector2 m_StartEndAngles{0, 360};
    /// How far star points and saw teeth stand out, local units.
    float m_PointHeightOffset = 32;
    /// Rebuild on the next fixed step.
    bool m_Dirty = true;
    /// First fixed step done.
    bool m_Initialised = false;
    /// Sheet texture of the shape's atlas image.
    std::shared_ptr<platform::Texture2D> m_Texture;
    /// Atlas image file name.
    std::string m_Filename;
    /// Not read at run time.
    int m_SelectedTextureIndex = 0;

    /// Marks the shape for a rebuild.
    void Dirty();
    /// The shape's size becomes `radius` (the two diameters), then Generate(false, true, true).
    void SetRadius(const platform::Vector2& radius);
    /// Marks the shape dirty; no triangles are built (said once per world in the debug log).
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
};

} // namespace marlint

/// "marlint.CVectorShapes".
void RegisterVectorShapeTypes(platform::TypeRegistry& registry);
