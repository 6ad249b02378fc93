#pragma once
// CVectorShapes: the graphic of a procedural shape drawn as a triangle mesh: a rectangle (plain or cut in three), a
// rounded rectangle, a triangle, a circle, an arc (ring segment), a star or a saw blade. It rebuilds on its fixed step
// whenever it is marked dirty, through the mesh builder's triangle mode. The board's bumpers and physics circles size
// and colour it (SetRadius, CBaseGraphic::SetColour).
//
// Units: sizes are the object's local units; angles are degrees from the top (+y), growing clockwise, so a point at
// angle a on the radii (rx, ry) is (rx * sin a, ry * cos a). Non-finite sizes or angles build no triangles.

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

    /// The smallest and largest number of segments per full turn.
    static constexpr float kMinStepAngle = 3;
    static constexpr float kMaxStepAngle = 180;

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
    /// Segments per full turn, clamped to 3..180 on use and stored back (a value that is not a number becomes 3).
    float m_StepAngle = 15;
    /// Width and height, local units (for circular shapes the two diameters).
    platform::Vector2 m_Size{256, 256};
    _RectSliceType m_SliceType = _RectSliceType::Quad;
    /// Cap size of a three-slice rectangle; corner radius of a rounded rectangle; local units.
    float m_CornerSize = 0;
    /// Inner diameters of an arc, local units.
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

    // --- engine moments --------------------------------------------------------------------------------------------
    /// The first one forgets the mesh components and rebuilds; later ones rebuild only while dirty.
    void FixedUpdate() override;
    /// Marks the shape dirty and runs the fixed step now.
    void ForceUpdate() override;

    // --- building --------------------------------------------------------------------------------------------------
    /// Marks the shape for a rebuild.
    void Dirty();
    /// The shape's size becomes `radius` (the two diameters, local units), then Generate(false, true, true).
    void SetRadius(const platform::Vector2& radius);
    /// SetTexture(m_Filename, true); the arguments are not read.
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
    /// Fetches the mesh components again, looks `fileName` up in the atlas (without an image and not `forced`, stops
    /// there), marks the shape dirty; a builder that already shows an atlas image takes the new one, with a new
    /// material on its sheet texture as the material override. The renderer takes the material override, then the
    /// fixed step runs.
    void SetTexture(const std::string& fileName, bool forced);
    /// Finds or adds the mesh holder (given a new dynamic mesh) and the renderer when they are missing. A renderer
    /// without a material takes the colour record's material override.
    void CheckGetComponents();
    /// Adds the triangles of a circular shape from `start` to `end` (degrees) with the diameters `diameters` around
    /// `centreOffset`: with `appendPosition` <= 0 the triangle list is replaced and the shape is given its UVs and its
    /// placement; otherwise the triangles already in the list from `appendPosition` on are written. One triangle per
    /// segment of 360 / step degrees (two for an arc); the last segment ends at `end`.
    void BuildCircle(float start, float end, const platform::Vector2& diameters, _ShapeType type,
                     const platform::Vector3& centreOffset, int appendPosition);

    /// m_StepAngle clamped to 3..180 and stored back.
    float ClampedStepAngle();
    /// Segments of 360 / step degrees covering `range` degrees, the last one shorter when it does not divide.
    static int SegmentCount(float range, float step);

private:
    /// The fixed step's body.
    void Step();
    UIQuadObject& Builder();
    void BuildShape();
    void BuildRectangle();
    void BuildChamferRectangle();
    void BuildTriangle();
    /// Triangles `first` and `first + 1` as the two halves of the box x0..x1, y0..y1.
    void SetBox(int first, float x0, float x1, float y0, float y1);
    /// Places the object by its anchor when the application shell and its first 2D camera exist.
    void Place();
};

} // namespace marlint

/// "marlint.CVectorShapes".
void RegisterVectorShapeTypes(platform::TypeRegistry& registry);
