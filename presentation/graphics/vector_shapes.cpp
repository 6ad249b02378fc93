/*
 * Builds flat shapes out of triangles: rectangles, rounded rectangles, triangles, circles, arcs,
 * stars and saw blades. A step does nothing unless the shape is dirty or new; otherwise it makes
 * sure of the mesh components, lets BuildShape pick a builder for m_Type, and has the quad builder
 * turn the triangles into the mesh. The shape methods share that one quad builder and address its
 * triangles by index, so the number they add must match the number they fill. SetTexture and
 * ForceUpdate run the same step at once instead of waiting for the next fixed step.
 */
#include "presentation/graphics/vector_shapes.h"

#include "foundation/app/game.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/mesh/quad_object.h"

#include <cmath>

using platform::Vector2;
using platform::Vector3;

namespace marlint {

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}

bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// The point at `degrees` from the top, clockwise, on the radii `radius`.
Vector3 PointAt(const Vector3& centre, const Vector2& radius, double degrees) {
    // Sine goes to x and cosine to y, so 0 degrees lies straight above the centre and 90 to its
    // right. Unequal radii give an ellipse.
    const double a = degrees * (platform::Mathf::PI / 180.0);
    return Vector3(centre.x + static_cast<float>(radius.x * std::sin(a)),
                   centre.y + static_cast<float>(radius.y * std::cos(a)), centre.z);
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CVectorShapes::FixedUpdate() {
    Step();
}

void CVectorShapes::ForceUpdate() {
    m_Dirty = true;
    Step();
}

void CVectorShapes::Step() {
    if (!m_Initialised) {
        m_Initialised = true;
        // Emptying the references makes CheckGetComponents put a new mesh in the filter, so the
        // shape does not write into a mesh the filter held before.
        m_Components.m_Filter.reset();
        m_Components.m_Renderer.reset();
        m_Dirty = true;
    } else if (!m_Dirty) {
        return;
    }
    CheckGetComponents();
    BuildShape();
    Builder().RebuildUsingTris(this);
    // Cleared last: a build that throws leaves the shape dirty and is tried again on the next
    // step, while a change marked during the build counts as done.
    m_Dirty = false;
}

// The owner is set on every access, so the builder knows its object whichever path reaches it
// first. InternalQuadData must not give null here.
UIQuadObject& CVectorShapes::Builder() {
    UIQuadObject& quad = *InternalQuadData();
    quad.m_GameObject = &gameObject();
    return quad;
}

// --- building -------------------------------------------------------------------------------------------------------

void CVectorShapes::Dirty() {
    m_Dirty = true;
}

void CVectorShapes::SetRadius(const Vector2& radius) {
    // The builders halve m_Size, so this value acts as a diameter: (100, 100) gives a circle
    // reaching 50 from its centre.
    m_Size = radius;
    Generate(false, true, true);
}

void CVectorShapes::Generate(bool /*forceUpdate*/, bool /*updateUV*/, bool /*stripColourData*/) {
    // Forced, so the shape is rebuilt even when the atlas has no image of this name.
    SetTexture(m_Filename, true);
}

void CVectorShapes::SetTexture(const std::string& fileName, bool forced) {
    m_Components.m_Filter.reset();
    m_Components.m_Renderer.reset();
    CheckGetComponents();
    m_Filename = fileName;
    std::shared_ptr<ostrik::CImageData> image;
    if (const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance()) image = atlas->Get(fileName);
    // The image is also null when there is no atlas manager. An unforced call then ends before the
    // texture and material change, though the new name is already stored.
    if (!image && !forced) return;
    m_Dirty = true;
    UIQuadObject& quad = Builder();
    // A builder that holds no atlas data skips this and keeps the material override it has.
    if (quad.m_AtlasData) {
        quad.m_AtlasData = image;
        m_Texture = image && image->m_SheetData ? image->m_SheetData->m_Texture : nullptr;
        std::shared_ptr<platform::Material> material = Util::UIMaterial(true);
        material->setMainTexture(m_Texture);
        m_ColourAndMaterial.m_MaterialOverride = std::move(material);
    }
    m_Components.m_Renderer->setSharedMaterial(m_ColourAndMaterial.m_MaterialOverride);
    // m_Dirty was set above, so this rebuilds now.
    Step();
}

void CVectorShapes::CheckGetComponents() {
    platform::GameObject& object = gameObject();
    if (!m_Components.m_Filter) {
        auto* filter = object.GetComponent<platform::MeshFilter>();
        if (!filter) filter = object.AddComponent<platform::MeshFilter>();
        // Made each time the filter reference is empty, even if the object already had a filter.
        // It is marked dynamic because the shape rewrites it on every rebuild.
        auto mesh = std::make_shared<platform::Mesh>();
        mesh->MarkDynamic();
        filter->setSharedMesh(std::move(mesh));
        m_Components.m_Filter = filter;
    }
    if (!m_Components.m_Renderer) {
        auto* renderer = object.GetComponent<platform::MeshRenderer>();
        if (!renderer) renderer = object.AddComponent<platform::MeshRenderer>();
        // A shape placed with its designer-set material override draws with it from its first build.
        if (!renderer->sharedMaterial() && m_ColourAndMaterial.m_MaterialOverride)
            renderer->setSharedMaterial(m_ColourAndMaterial.m_MaterialOverride);
        m_Components.m_Renderer = renderer;
    }
}

// Despite its name, m_StepAngle is the number of segments in a full turn: 36 gives segments of 10
// degrees. The clamped value is written back to the field.
float CVectorShapes::ClampedStepAngle() {
    // Written so that a value that is not a number takes the smallest step.
    m_StepAngle =
        m_StepAngle >= kMinStepAngle ? (m_StepAngle <= kMaxStepAngle ? m_StepAngle : kMaxStepAngle) : kMinStepAngle;
    return m_StepAngle;
}

// Rounds up so that a partial segment still gets its triangle: with step 36, a range of 90 gives 9
// segments and 95 gives 10. A range or step that is zero, negative or NaN gives 0.
int CVectorShapes::SegmentCount(float range, float step) {
    if (!(range > 0) || !(step > 0)) return 0;
    // A count a rounding error above a whole number is that whole number, not one more segment of zero width.
    const double segments = static_cast<double>(range) * static_cast<double>(step) / 360.0;
    return static_cast<int>(std::ceil(segments - 1e-6));
}

void CVectorShapes::BuildShape() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& quad = Builder();
    const bool circular = m_Type == _ShapeType::Circle || m_Type == _ShapeType::Arc || m_Type == _ShapeType::Star ||
                          m_Type == _ShapeType::SawBlade;
    // Circular shapes do not use m_CornerSize, so a bad value there does not stop them. A shape
    // that fails the test is emptied, not left with its old triangles.
    if (!Finite(m_Size) || (!circular && !Finite(m_CornerSize))) {
        quad.ClearQuads();
        return;
    }
    if (circular) {
        // Position 0 selects the mode in which BuildCircle replaces the whole content and finishes
        // the shape itself.
        BuildCircle(m_StartEndAngles.x, m_StartEndAngles.y, m_Size, m_Type, Vector3(0, 0, 0), 0);
        return;
    }
    switch (m_Type) {
    case _ShapeType::Rectangle:
        BuildRectangle();
        break;
    case _ShapeType::ChamferRectangle:
        BuildChamferRectangle();
        break;
    case _ShapeType::Triangle:
        BuildTriangle();
        break;
    default:
        quad.ClearQuads();
        break;
    }
}

// Fills two triangles that must already exist, at first and first + 1. Both run clockwise when x0
// < x1 and y0 < y1, the same winding as the circle segments; swapped bounds reverse it.
void CVectorShapes::SetBox(int first, float x0, float x1, float y0, float y1) {
    UIQuadObject& quad = Builder();
    quad.SetTriData(first, Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x0, y0, 0));
    quad.SetTriData(first + 1, Vector3(x1, y1, 0), Vector3(x1, y0, 0), Vector3(x0, y0, 0));
}

void CVectorShapes::BuildRectangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& quad = Builder();
    quad.ClearQuads();
    quad.AppendTris(2);
    if (!m_Solid) {
        quad.ResetTriData();
        return;
    }
    const float hx = m_Size.x / 2;
    const float hy = m_Size.y / 2;
    const float c = m_CornerSize;
    switch (m_SliceType) {
    case _RectSliceType::Quad:
        SetBox(0, -hx, hx, -hy, hy);
        quad.CalculateTriUVs(m_Size);
        break;
    case _RectSliceType::Slice3_Horizontal: {
        quad.AppendTris(4);
        // With width 100 and corner size 10, x1 is 40: the middle box spans -40 to 40 and the end
        // strips take the outer 10 on each side. The corner size should not exceed half the width,
        // or the middle box turns over.
        const float x1 = hx - c;
        SetBox(0, -x1, x1, -hy, hy);
        SetBox(2, -hx, -x1, -hy, hy);
        SetBox(4, x1, hx, -hy, hy);
        quad.CalculateTriUVs(m_Size);
        Place();
        break;
    }
    case _RectSliceType::Slice3_Vertical: {
        // The same split along the height: 40 with corner size 10 gives a middle from -10 to 10
        // and strips out to -20 and 20.
        quad.AppendTris(4);
        const float y1 = hy - c;
        SetBox(0, -hx, hx, -y1, y1);
        SetBox(2, -hx, hx, -hy, -y1);
        SetBox(4, -hx, hx, y1, hy);
        quad.CalculateTriUVs(m_Size);
        Place();
        break;
    }
    }
}

void CVectorShapes::BuildChamferRectangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& quad = Builder();
    // The corners are quarter turns, and BuildCircle works out its own count from the same range
    // and step. The two must agree, or the corners would overlap or leave gaps in the triangle
    // slots.
    const int k = SegmentCount(90, ClampedStepAngle());
    // Six triangles for three boxes, then k for each corner: with 36 segments per turn k is 9,
    // which makes 42.
    quad.AddTris(6 + 4 * k);
    if (!m_Solid) {
        quad.ResetTriData();
        return;
    }
    const float c = m_CornerSize;
    // Corners this small are drawn square; BuildRectangle clears the triangles added above and
    // starts again.
    if (c <= 1) {
        BuildRectangle();
        return;
    }
    quad.m_RenderedSize = m_Size;
    CalculateAnchorPosition();
    const float hx = m_Size.x / 2;
    const float hy = m_Size.y / 2;
    // The corner centres lie c inside the edges: for size 200 by 100 and c 20 they are at x ±80
    // and y ±30. The first box fills the full width between them, the other two the strips above
    // and below.
    const float x1 = hx - c;
    const float y1 = hy - c;
    SetBox(0, -hx, hx, -y1, y1);
    SetBox(2, -x1, x1, y1, y1 + c);
    SetBox(4, -x1, x1, -y1 - c, -y1);
    // Doubled because BuildCircle takes diameters.
    const Vector2 d(2 * c, 2 * c);
    // Clockwise from the top left, each quarter starting k slots after the one before: 6, 15, 24
    // and 33 when k is 9.
    BuildCircle(270, 360, d, _ShapeType::Circle, Vector3(-x1, y1, 0), 6);
    BuildCircle(0, 90, d, _ShapeType::Circle, Vector3(x1, y1, 0), 6 + k);
    BuildCircle(90, 180, d, _ShapeType::Circle, Vector3(x1, -y1, 0), 6 + 2 * k);
    BuildCircle(180, 270, d, _ShapeType::Circle, Vector3(-x1, -y1, 0), 6 + 3 * k);
    // Done once for the whole shape, since BuildCircle leaves UVs and placement to its caller when
    // it fills existing slots.
    quad.CalculateTriUVs(m_Size);
    Place();
}

void CVectorShapes::BuildTriangle() {
    m_DrawType = enums::_DrawType::Tris;
    UIQuadObject& quad = Builder();
    quad.ClearQuads();
    quad.AppendTris(1);
    if (!m_Solid) return;
    const float hx = m_Size.x / 2;
    const float hy = m_Size.y / 2;
    // Apex at the middle of the top edge: size 60 by 40 gives (0, 20), (30, -20) and (-30, -20).
    quad.SetTriData(0, Vector3(0, hy, 0), Vector3(hx, -hy, 0), Vector3(-hx, -hy, 0));
    quad.CalculateTriUVs(m_Size);
    Place();
}

// Works in two modes. At appendPosition 0 or below it clears the builder, adds its own triangles,
// then sets UVs and placement. Above 0 it writes into slots the caller has already added, starting
// at that index.
void CVectorShapes::BuildCircle(float start, float end, const Vector2& diameters, _ShapeType type,
                                const Vector3& centreOffset, int appendPosition) {
    UIQuadObject& quad = Builder();
    const bool replace = appendPosition <= 0;
    if (replace) {
        m_DrawType = enums::_DrawType::Tris;
        quad.ClearQuads();
    }
    const float step = ClampedStepAngle();
    const bool arc = type == _ShapeType::Arc;
    const bool pointed = type == _ShapeType::Star || type == _ShapeType::SawBlade;
    // Pointed shapes ignore the given angles and go all the way round.
    if (pointed) {
        start = 0;
        end = 360;
    }
    // Each type is checked for just the extra values it uses. In replace mode the builder is
    // already cleared, so a bad value leaves an empty shape.
    if (!Finite(start) || !Finite(end) || !Finite(diameters) || (arc && !Finite(m_InnerRadius)) ||
        (pointed && !Finite(m_PointHeightOffset)) || !std::isfinite(centreOffset.x) || !std::isfinite(centreOffset.y) ||
        !std::isfinite(centreOffset.z))
        return;
    start = platform::Mathf::Clamp(start, -360.0f, 360.0f);
    // start has to be clamped first, as it is the lower limit here. An end before the start
    // collapses onto it, so 90 to 45 draws nothing.
    end = platform::Mathf::Clamp(end, start, 360.0f);
    const double segment = 360.0 / static_cast<double>(step);
    const int n = SegmentCount(end - start, step);
    if (replace) quad.AppendTris(arc ? 2 * n : n);

    const Vector2 r = diameters / 2;
    // m_InnerRadius is halved like the outer size, so it too acts as a diameter.
    const Vector2 ri = m_InnerRadius / 2;
    const float h = pointed ? m_PointHeightOffset : 0;
    const Vector2 outer(r.x + h, r.y + h);
    const Vector3& o = centreOffset;
    const Vector3 zero(0, 0, 0);
    const int first = replace ? 0 : appendPosition;
    for (int i = 0; i < n; ++i) {
        const double a1 = start + i * segment;
        // The last segment stops exactly at end: from 0 to 95 in steps of 10 it covers 90 to 95.
        // The others are computed from start by multiplication, so rounding does not add up.
        const double a2 = i == n - 1 ? static_cast<double>(end) : start + (i + 1) * segment;
        Vector2 r1 = r, r2 = r;
        // Even segments start at the outer radius and odd ones end there, so neighbours meet at
        // the same radius and two segments make one point: 36 segments give 18 points.
        if (type == _ShapeType::Star) {
            (i % 2 == 0 ? r1 : r2) = outer;
        } else if (type == _ShapeType::SawBlade) {
            // Every segment falls from the outer radius to the base one, and the next jumps back
            // out, so each segment is a tooth.
            r1 = outer;
        }
        // Collapsed triangles cover no area but keep the slot count as it was reserved.
        if (!m_Solid) {
            if (arc) {
                quad.SetTriData(first + 2 * i, zero, zero, zero);
                quad.SetTriData(first + 2 * i + 1, zero, zero, zero);
            } else {
                quad.SetTriData(first + i, zero, zero, zero);
            }
            continue;
        }
        // A ring segment is a four-sided piece cut along the diagonal from inner1 to outer2, hence
        // two slots per segment.
        if (arc) {
            const Vector3 inner1 = PointAt(o, ri, a1);
            const Vector3 outer2 = PointAt(o, r2, a2);
            quad.SetTriData(first + 2 * i, inner1, PointAt(o, r1, a1), outer2);
            quad.SetTriData(first + 2 * i + 1, inner1, outer2, PointAt(o, ri, a2));
        } else {
            quad.SetTriData(first + i, o, PointAt(o, r1, a1), PointAt(o, r2, a2));
        }
    }
    if (replace) {
        quad.CalculateTriUVs(m_Size);
        Place();
    }
}

void CVectorShapes::Place() {
    const Game* shell = Game::Instance();
    // Without the shell or a first 2D camera the object keeps its present position.
    if (!shell || shell->m_2DCameraArray.empty() || !shell->m_2DCameraArray.front().m_Camera) return;
    UpdatePositionViaAnchor();
}

} // namespace marlint

void RegisterVectorShapeTypes(platform::TypeRegistry& reg) {
    using marlint::CVectorShapes;
    // The strings are separate from the C++ identifiers, so renaming a member does not change its
    // registered name.
    reg.type<CVectorShapes>("marlint.CVectorShapes")
        .base<marlint::CBaseGraphic>()
        .field("m_Type", &CVectorShapes::m_Type)
        .field("m_Stroke", &CVectorShapes::m_Stroke)
        .field("m_StrokeThickness", &CVectorShapes::m_StrokeThickness)
        .field("m_StrokeColour", &CVectorShapes::m_StrokeColour)
        .field("m_Solid", &CVectorShapes::m_Solid)
        .field("m_StepAngle", &CVectorShapes::m_StepAngle)
        .field("m_Size", &CVectorShapes::m_Size)
        .field("m_SliceType", &CVectorShapes::m_SliceType)
        .field("m_CornerSize", &CVectorShapes::m_CornerSize)
        .field("m_InnerRadius", &CVectorShapes::m_InnerRadius)
        .field("m_StartEndAngles", &CVectorShapes::m_StartEndAngles)
        .field("m_PointHeightOffset", &CVectorShapes::m_PointHeightOffset)
        .field("m_Dirty", &CVectorShapes::m_Dirty)
        .field("m_Initialised", &CVectorShapes::m_Initialised)
        .field("m_Texture", &CVectorShapes::m_Texture)
        .field("m_Filename", &CVectorShapes::m_Filename)
        .field("m_SelectedTextureIndex", &CVectorShapes::m_SelectedTextureIndex)
        .method<&CVectorShapes::Dirty>("Dirty")
        .method<&CVectorShapes::ForceUpdate>("ForceUpdate")
        .method<&CVectorShapes::SetRadius>("SetRadius");
}
