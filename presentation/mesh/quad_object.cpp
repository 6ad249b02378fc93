/*
 * Turns a list of quads or triangles into vertex, UV, colour and index arrays and writes them to
 * the mesh of the graphic's filter. For quads, CalcQuadArrays lays out corners and UVs, in nine
 * sections if a corner size is set, and Rebuild assembles the enabled ones while m_Dirty is set.
 * For triangles, SetTriData and CalculateTriUVs fill the list and RebuildUsingTris uploads it.
 * After an upload the arrays share the mesh's lists, so SetColour asks for a writable list before
 * it edits one. GetComponents provides the graphic and the filter these steps rely on.
 */
#include "presentation/mesh/quad_object.h"

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "platform/render.h"
#include "platform/world.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/mesh/shared_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::Color;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {

/// The corner element each vertex slot of a quad takes its position from.
constexpr int kSlotCorner[4] = {1, 0, 3, 2};

/// The four UV elements of a rectangle (x, y, z, w): (x, w), (z, w), (z, y), (x, y).
void SetUVElements(CCornerList<Vector2>& uvs, const Vector4& rect) {
    // With x, y as the left and bottom and z, w as the right and top, the elements run clockwise
    // from the top left: (0, 0, 1, 1) gives (0, 1), (1, 1), (1, 0), (0, 0).
    uvs.at(0) = Vector2(rect.x, rect.w);
    uvs.at(1) = Vector2(rect.z, rect.w);
    uvs.at(2) = Vector2(rect.z, rect.y);
    uvs.at(3) = Vector2(rect.x, rect.y);
}

/// The UV elements with the padding cut from them (x from the left u, y from the bottom v, z from the right u, w
/// from the top v). The quad's own UVs stay as they are, so a recalculation never pads twice.
CCornerList<Vector2> PaddedUVs(const CCornerList<Vector2>& uvs, const Vector4& pad) {
    // A padding of 0.1 in x and z narrows u from 0..1 to 0.1..0.9. The quad needs four UV
    // elements; on a triangle's three, at(3) throws.
    CCornerList<Vector2> out = uvs;
    out.at(3) = Vector2(uvs.at(3).x + pad.x, uvs.at(3).y + pad.y);
    out.at(2) = Vector2(uvs.at(2).x - pad.z, uvs.at(2).y + pad.y);
    out.at(1) = Vector2(uvs.at(1).x - pad.z, uvs.at(1).y - pad.w);
    out.at(0) = Vector2(uvs.at(0).x + pad.x, uvs.at(0).y - pad.w);
    return out;
}

/// Rot(p): the identity when the angle is 0, else the turn by the cached sine and cosine (z becomes 0).
Vector3 Rotate(const Vector3& p, float angle, float sin, float cos) {
    // The angle alone picks the shortcut, whatever `sin` and `cos` hold, and it is the one path on
    // which a corner keeps its z.
    if (angle == 0) return p;
    return Vector3(p.x * cos - p.y * sin, p.y * cos + p.x * sin, 0);
}

/// The application shell's screen record; throws platform::MissingReference without a shell.
const CUIData& ScreenRecord() {
    return Game::m_Instance.get()->m_UIData;
}

} // namespace

// The draw type fixes how many corners and UVs there are, and with that which builder can read the
// element: Rebuild reads elements 0 to 3, RebuildUsingTris 0 to 2.
CSingleQuadData::CSingleQuadData(enums::_DrawType drawType) {
    switch (drawType) {
    case enums::_DrawType::Quads:
        m_SingleVerts.assign(4, Vector3(0, 0, 0));
        m_SingleUVs.assign(4, Vector2(0, 0));
        break;
    case enums::_DrawType::Tris:
        m_SingleVerts.assign(3, Vector3(0, 0, 0));
        m_SingleUVs.assign(3, Vector2(0, 0));
        break;
    }
}

// Reads through view(), which does not make the scratch block; writers use get(), which does.
const std::vector<Color>& UIQuadObject::ColourOverrideArray() const {
    return m_Scratch.view().m_ColourOverrideArray;
}

const std::vector<Vector3>& UIQuadObject::SlicedPositions() const {
    return m_Scratch.view().m_SlicedPositions;
}

const std::vector<Vector4>& UIQuadObject::UVSlices() const {
    return m_Scratch.view().m_UVSlices;
}

marlint::CBaseGraphic& UIQuadObject::graphic() const {
    return *m_BaseGraphic;
}

// --- the quad list --------------------------------------------------------------------------------------------------

void UIQuadObject::AddQuads(int count) {
    // The count alone is compared. With the same count the quads stay, with their corners, offsets
    // and enabled flags; with another one all are replaced by fresh quads.
    if (static_cast<int>(m_Quads.size()) == count) return;
    m_Quads.clear();
    for (int i = 0; i < count; ++i)
        m_Quads.emplace_back(enums::_DrawType::Quads);
}

// As in AddQuads, a matching count leaves the list alone, whatever kind its elements are. To
// change a list from quads to triangles, call ClearQuads first.
void UIQuadObject::AddTris(int count) {
    if (static_cast<int>(m_Quads.size()) == count) return;
    m_Quads.clear();
    AppendTris(count);
}

// Adds at the end without a look at the count, so the triangles already held keep their indices
// and corners.
void UIQuadObject::AppendTris(int count) {
    for (int i = 0; i < count; ++i)
        m_Quads.emplace_back(enums::_DrawType::Tris);
}

void UIQuadObject::AddQuadData() {
    // A list of exactly one element is kept as it is; an empty or longer one is replaced by a
    // single fresh quad.
    if (m_Quads.size() == 1) return;
    m_Quads.clear();
    m_Quads.emplace_back(enums::_DrawType::Quads);
}

void UIQuadObject::ClearQuads() {
    m_Quads.clear();
}

void UIQuadObject::SetQuadPosition(int id, const Vector3& offset) {
    // An id past the end is ignored, but a negative one passes this test, becomes a huge size_t
    // and makes at() throw. The offset is added after the turn and the scale, so neither affects
    // it.
    if (id >= static_cast<int>(m_Quads.size())) return;
    m_Quads.at(static_cast<size_t>(id)).m_Offset = offset;
}

// Both sizes are halves, and the quad starts at its origin and extends to the right: (3, 2) spans
// x 0 to 6 and y -2 to 2. CalcQuadArrays would overwrite these corners, so follow with Rebuild,
// not RebuildMesh, and set m_Dirty before it.
void UIQuadObject::SetQuadSize(int id, float width, float height) {
    auto& verts = m_Quads.at(static_cast<size_t>(id)).m_SingleVerts;
    verts.at(0).x = 2 * width;
    verts.at(0).y = -height;
    verts.at(1).x = 0;
    verts.at(1).y = -height;
    verts.at(2).x = 0;
    verts.at(2).y = height;
    verts.at(3).x = 2 * width;
    verts.at(3).y = height;
}

// Here `width` is the full width and `height` half the height, and the quad stands on y = 0: (3,
// 2) spans x 0 to 3 and y 0 to 4. As with SetQuadSize, z and m_Dirty are left alone.
void UIQuadObject::SetQuadSizeLetter(int id, float width, float height) {
    auto& verts = m_Quads.at(static_cast<size_t>(id)).m_SingleVerts;
    verts.at(0).x = width;
    verts.at(0).y = 0;
    verts.at(1).x = 0;
    verts.at(1).y = 0;
    verts.at(2).x = 0;
    verts.at(2).y = 2 * height;
    verts.at(3).x = width;
    verts.at(3).y = 2 * height;
}

void UIQuadObject::SetUV(int id, double left, double top, double right, double bottom) {
    const Vector4 rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                       static_cast<float>(bottom));
    // Kept in the atlas data even when `id` names no quad, because CalcQuadArrays later fills the
    // UVs of unsliced quads from there.
    if (m_AtlasData) m_AtlasData->m_MetaData.m_UV = rect;
    if (id >= 0 && id < static_cast<int>(m_Quads.size())) {
        auto& uvs = m_Quads[static_cast<size_t>(id)].m_SingleUVs;
        // A triangle has three UVs and is skipped, as SetUVElements writes four.
        if (uvs.size() >= 4) SetUVElements(uvs, rect);
    }
    m_Dirty = true;
}

// --- building -------------------------------------------------------------------------------------------------------

void UIQuadObject::RebuildMesh(bool updateUV, bool dirty) {
    // With `dirty` false the corners and UVs are still recalculated, but Rebuild then returns at
    // its dirty test and the mesh keeps its old content.
    m_Dirty = dirty;
    CalcQuadArrays(updateUV, m_SliceCornerSize);
}

void UIQuadObject::CalcQuadArrays(bool updateUV, float sliceCornerSize) {
    marlint::CBaseGraphic& g = graphic();
    // Triangles take their corners from SetTriData and have no fourth corner for the loop below to
    // write.
    if (g.m_DrawType != enums::_DrawType::Quads) return;

    if (sliceCornerSize > 0 && !m_Quads.empty()) {
        // The first quad's scale stands for all nine sections: a corner size of 10 at scale 2
        // gives 20.
        const float c = m_Quads.front().m_QuadScale * sliceCornerSize;
        CalcSlicedPositions(c);
        CalcUVSlices(c);
    }

    const float hw = m_RenderedSize.x / 2;
    const float hh = m_RenderedSize.y / 2;
    const float z = m_Position.z;
    const bool sliced = sliceCornerSize != 0;
    const std::vector<Vector3>& slicedPositions = SlicedPositions();
    const std::vector<Vector4>& uvSlices = UVSlices();
    for (size_t k = 0; k < m_Quads.size(); ++k) {
        CSingleQuadData& quad = m_Quads[k];
        // A disabled quad keeps its old corners but still counts in `k`, so quad 4 takes section 4
        // even when quad 3 is off.
        if (!quad.m_Enabled) continue;
        auto& corners = quad.m_SingleVerts;
        if (sliced) {
            for (size_t i = 0; i < 4; ++i)
                corners.at(i) = slicedPositions.at(4 * k + i);
        } else {
            const float s = quad.m_QuadScale;
            // The corners run top right, top left, bottom left, bottom right around the centre. A
            // size of 100 x 40 at scale 1 puts the first at (50, 20); kSlotCorner later reorders
            // them to start at the top left.
            corners.at(0) = Vector3(hw * s, hh * s, z);
            corners.at(1) = Vector3(-hw * s, hh * s, z);
            corners.at(2) = Vector3(-hw * s, -hh * s, z);
            corners.at(3) = Vector3(hw * s, -hh * s, z);
        }
        // With `updateUV` false, UVs set by hand stay. An unsliced quad also keeps its UVs while
        // the atlas image has no sheet material.
        if (g.m_UseAtlasUV && updateUV) {
            if (sliced) {
                SetUVElements(quad.m_SingleUVs, uvSlices.at(k));
            } else if (m_AtlasData && m_AtlasData->m_SheetData && m_AtlasData->m_SheetData->m_Material) {
                SetUVElements(quad.m_SingleUVs, m_AtlasData->m_MetaData.m_UV);
            }
        }
        // The UV padding is cut at assembly, from a copy (Rebuild).
    }
    // False lets override colours keep their own alpha.
    Rebuild(false);
}

void UIQuadObject::CalcSlicedPositions(float cornerSize) {
    float c = cornerSize;
    // The corner follows the screen: 20 units on a screen 540 pixels high, designed for 1080,
    // become 10. CalcUVSlices gets the size without this factor, so the same strip of the image
    // fills the smaller corner.
    if (m_ScaleAsPercetage) {
        const CUIData& ui = ScreenRecord();
        if (ui.m_ScaleType == CUIData::_ScaleType::ScaleToFitHeight)
            c *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        else
            c *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
    }
    const float s = m_Quads.front().m_QuadScale;
    const float hw = m_RenderedSize.x / 2;
    const float hh = m_RenderedSize.y / 2;
    // What the two corners leave between them. At scale 1 a 100 x 60 shape with c = 10 has W 80
    // and H 40: the top-left section covers x -50 to -40, the top edge -40 to 40 and the top-right
    // section 40 to 50.
    const float W = m_RenderedSize.x - 2 * c;
    const float H = m_RenderedSize.y - 2 * c;
    std::vector<Vector3>& positions = m_Scratch.get().m_SlicedPositions;
    // The list only ever grows here, so later calculations write into the same storage.
    if (positions.size() < 36) positions.resize(36, Vector3(0, 0, 0));

    struct Span {
        float x, y, width, height;
    };
    // Quad k takes entry k of this table and entry k of the UV table in CalcUVSlices, so both must
    // keep the same order.
    const Span spans[9] = {
        {-hw * s, hh * s, c, c},            // top-left
        {s * (hw - c), hh * s, c, c},       // top-right
        {-hw * s, s * (c - hh), c, c},      // bottom-left
        {s * (hw - c), s * (c - hh), c, c}, // bottom-right
        {s * (c - hw), hh * s, W, c},       // top edge
        {s * (c - hw), s * (c - hh), W, c}, // bottom edge
        {-hw * s, s * (hh - c), c, H},      // left edge
        {s * (hw - c), s * (hh - c), c, H}, // right edge
        {s * (c - hw), s * (hh - c), W, H}, // centre
    };
    for (size_t i = 0; i < 9; ++i) {
        const Span& sp = spans[i];
        // x, y is the section's top-left point and the height counts downwards. Corner 0 is
        // therefore on the left, while an unsliced quad has it on the right; the UV table swaps
        // left and right to match.
        positions[4 * i + 0] = Vector3(sp.x, sp.y, 0);
        positions[4 * i + 1] = Vector3(sp.x + sp.width, sp.y, 0);
        positions[4 * i + 2] = Vector3(sp.x + sp.width, sp.y - sp.height, 0);
        positions[4 * i + 3] = Vector3(sp.x, sp.y - sp.height, 0);
    }
}

// Cuts the image's UV rectangle at the same nine sections as the positions. Without an atlas image
// the whole 0..1 range is cut, in proportion to the rendered size.
void UIQuadObject::CalcUVSlices(float c) {
    float L = 0, B = 0, R = 1, T = 1;
    float cu = 0, cv = 0;
    if (m_AtlasData) {
        const auto& meta = m_AtlasData->m_MetaData;
        L = meta.m_UV.x;
        B = meta.m_UV.y;
        R = meta.m_UV.z;
        T = meta.m_UV.w;
        // The corner's share of the trimmed image, turned into UV units: with u from 0.2 to 0.6
        // over a trim width of 200, a corner of 20 gives 20 * 0.4 / 200 = 0.04. The trim size must
        // not be zero.
        cu = c * (R - L) / meta.m_TrimSize.x;
        cv = c * (T - B) / meta.m_TrimSize.y;
    } else {
        cu = c / m_RenderedSize.x;
        cv = c / m_RenderedSize.y;
    }
    // Mirrored in u, as the section corners are: (u right, v bottom, u left, v top).
    m_Scratch.get().m_UVSlices = {
        Vector4(L + cu, T - cv, L, T),           // top-left
        Vector4(R, T - cv, R - cu, T),           // top-right
        Vector4(L + cu, B, L, B + cv),           // bottom-left
        Vector4(R, B, R - cu, B + cv),           // bottom-right
        Vector4(R - cu, T - cv, L + cu, T),      // top edge
        Vector4(R - cu, B, L + cu, B + cv),      // bottom edge
        Vector4(L + cu, B + cv, L, T - cv),      // left edge
        Vector4(R, B + cv, R - cu, T - cv),      // right edge
        Vector4(R - cu, B + cv, L + cu, T - cv), // centre
    };
}

// Assembles the enabled quads without gaps: `k` walks the list and `e` counts the quads written.
// With quads 0 and 2 enabled, quad 2 fills vertices 4 to 7 and indices 6 to 11. `overrideAlpha`
// gives override colours the graphic's alpha in place of their own.
void UIQuadObject::Rebuild(bool overrideAlpha) {
    marlint::CBaseGraphic& g = graphic();
    if (g.m_DrawType != enums::_DrawType::Quads || !m_Dirty) return;

    // find() gives null for a block never made, so clearing these fields does not make one.
    if (CQuadScratch* scratch = m_Scratch.find())
        scratch->m_BlankVector = scratch->m_QuadPos = scratch->m_TempPos = scratch->m_ScrOffset = Vector3(0, 0, 0);
    DropArrays();
    Color& colour = g.m_ColourAndMaterial.m_Colour;
    const float maxAlpha = g.m_ColourAndMaterial.m_MaxAlpha;
    // `colour` refers to the graphic's own record, so the cap lasts: an alpha of 0.9 cut to 0.6
    // stays 0.6 when the maximum rises later.
    if (colour.a >= maxAlpha) colour.a = maxAlpha;

    const float graphicAngle = g.m_IgnoreRotation ? 0.0f : g.m_Rotation + m_RotationOffset;
    // Taking the angle from 360 makes a positive rotation clockwise: at 90 degrees the sine is -1
    // and the cosine 0, and Rotate takes (1, 0) to (0, -1).
    m_Sin = std::sin((360.0f - graphicAngle) * platform::Mathf::Deg2Rad);
    m_Cos = std::cos((360.0f - graphicAngle) * platform::Mathf::Deg2Rad);

    size_t enabled = 0;
    for (const auto& quad : m_Quads)
        if (quad.m_Enabled) ++enabled;
    m_Vertices.emplace(4 * enabled, Vector3(0, 0, 0));
    m_UV.emplace(4 * enabled, Vector2(0, 0));
    m_Colours.emplace(4 * enabled, Color());
    m_Indices.emplace(6 * enabled, 0);

    // Without the application the arrays have their sizes but no content. m_Dirty stays set, so a
    // later call tries again.
    if (!Game::Instance()) return;

    auto& vertices = *m_Vertices;
    auto& uv = *m_UV;
    auto& colours = *m_Colours;
    auto& indices = *m_Indices;

    CQuadModifiers* first = g.m_Modifiers.empty() ? nullptr : g.m_Modifiers.front().get();
    const bool modifierData = first && first->m_ModifierEnabled && !first->m_QuadData.empty();
    // Decides whether a modifier's position is scaled and turned with the corner or added
    // afterwards. For corner (1, 0), position (10, 0), scale 2 and no turn, the first gives (22,
    // 0) and the second (12, 0).
    const bool combined = g.m_UseAtlasUV && !(g.m_UseLocalPosition && first && first->m_QuadData.size() > 1);

    const std::vector<Color>& overrideColours = ColourOverrideArray();
    size_t e = 0;
    for (size_t k = 0; k < m_Quads.size(); ++k) {
        const CSingleQuadData& quad = m_Quads[k];
        if (!quad.m_Enabled) continue;

        Vector3 P(0, 0, 0);
        float S = 1;
        float angle = graphicAngle;
        if (modifierData) {
            const CQuadModifiers::CQuadData& data = first->m_QuadData.at(k);
            P = Vector3(data.m_Position.x, data.m_Position.y, 0);
            // For quads with modifier data the graphic's own angle is not used: either the entry's
            // rotation applies or, at 0, Rotate returns the point unturned.
            angle = g.m_IgnoreRotation ? data.m_Rotation : 0.0f;
            // The formula below would give 180 - 180 = 0 and leave the quad unturned, so the half
            // turn is set directly.
            if (angle == 180.0f) {
                m_Sin = std::sin(platform::Mathf::PI);
                m_Cos = std::cos(platform::Mathf::PI);
            } else {
                m_Sin = std::sin((180.0f - angle) * platform::Mathf::Deg2Rad);
                m_Cos = std::cos((180.0f - angle) * platform::Mathf::Deg2Rad);
            }
            S = g.m_IgnoreScale ? data.m_Scale : 1.0f;
        }

        const size_t base = 4 * e;
        for (size_t j = 0; j < 4; ++j) {
            // For an unsliced quad the slots run clockwise from the top left, in the same order as
            // its UV elements.
            const Vector3& corner = quad.m_SingleVerts.at(kSlotCorner[j]);
            vertices[base + j] = combined ? Rotate((corner + P) * S, angle, m_Sin, m_Cos) + quad.m_Offset
                                          : Rotate(corner * S, angle, m_Sin, m_Cos) + P + quad.m_Offset;
        }

        if (m_ColourOverride) {
            // Override colours are counted over the enabled quads, not the whole list. When they
            // run out, the vertices keep the default colour they were made with.
            if (e < overrideColours.size()) {
                Color c = overrideColours[e];
                if (overrideAlpha) c.a = colour.a;
                for (size_t j = 0; j < 4; ++j)
                    colours[base + j] = c;
            }
        } else {
            for (size_t j = 0; j < 4; ++j)
                colours[base + j] = colour;
        }

        // Made for each rebuild from the quad's untouched UVs, so repeated rebuilds do not narrow
        // the image further.
        const CCornerList<Vector2> padded = PaddedUVs(quad.m_SingleUVs, m_UVPadding);
        for (size_t j = 0; j < 4; ++j)
            uv[base + j] = padded[j];
        if (first) {
            if (!first->m_QuadData.empty() && g.m_UseAtlasUV) {
                // Replaces the padded UVs, so the padding has no effect here. Slots 0 and 1 take
                // y, where SetUVElements gives them w.
                const Vector4& r = first->m_QuadData.at(e).m_UV;
                uv[base + 0] = Vector2(r.x, r.y);
                uv[base + 1] = Vector2(r.z, r.y);
                uv[base + 2] = Vector2(r.z, r.w);
                uv[base + 3] = Vector2(r.x, r.w);
            } else if (!g.m_UseAtlasUV && modifierData) {
                // Outside an atlas the quad shows the whole texture, from its top left at slot 0.
                uv[base + 0] = Vector2(0, 1);
                uv[base + 1] = Vector2(1, 1);
                uv[base + 2] = Vector2(1, 0);
                uv[base + 3] = Vector2(0, 0);
            }
        }

        const int v = static_cast<int>(base);
        const size_t i = 6 * e;
        // Two triangles share the edge between slots 1 and 3. For v = 4 they are 4, 5, 7 and 5, 6,
        // 7, both in the same direction.
        indices[i + 0] = v;
        indices[i + 1] = v + 1;
        indices[i + 2] = v + 3;
        indices[i + 3] = v + 1;
        indices[i + 4] = v + 2;
        indices[i + 5] = v + 3;
        ++e;
    }

    // An empty quad list leaves the mesh as it was, unlike in RebuildUsingTris. A list whose quads
    // are all disabled does upload, and empties it.
    if (!m_Quads.empty() && g.m_Components.m_Filter) {
        mesh_sharing::WriteSharedMesh(*g.m_Components.m_Filter, [&](platform::Mesh& mesh) {
            mesh.Clear();
            mesh.SetVertices(vertices);
            mesh.SetUVs(uv);
            mesh.SetColors(colours);
            mesh.SetTriangles(indices);
        });
        ShareArraysWithMesh();
    }
    // Cleared only here, so a rebuild cut short by an exception runs again on the next call.
    m_Dirty = false;
}

// Uploads on each call, with no test of m_Dirty, the draw type or the enabled flags. Each triangle
// gets three vertices of its own, so neighbours may differ in UV at a common point.
void UIQuadObject::RebuildUsingTris(marlint::CBaseGraphic* owner) {
    m_BaseGraphic = owner;
    marlint::CBaseGraphic& g = graphic();
    const size_t n = m_Quads.size();
    m_Vertices.emplace(3 * n, Vector3(0, 0, 0));
    m_UV.emplace(3 * n, Vector2(0, 0));
    m_Colours.emplace(3 * n, g.m_ColourAndMaterial.m_Colour);
    m_Indices.emplace(3 * n, 0);
    // Slots 0 and 1 swap their corners, and the indices below read the slots backwards. Together
    // that draws corners 2, 0, 1, the same direction round as the p0, p1, p2 given to SetTriData.
    constexpr int kTriSlot[3] = {1, 0, 2};
    for (size_t i = 0; i < n; ++i) {
        const CSingleQuadData& tri = m_Quads[i];
        for (size_t j = 0; j < 3; ++j) {
            (*m_Vertices)[3 * i + j] = tri.m_SingleVerts.at(kTriSlot[j]);
            (*m_UV)[3 * i + j] = tri.m_SingleUVs.at(kTriSlot[j]);
        }
        // Triangle 2 owns vertices 6 to 8 and writes the indices 8, 7, 6.
        const int v = static_cast<int>(3 * i);
        (*m_Indices)[3 * i + 0] = v + 2;
        (*m_Indices)[3 * i + 1] = v + 1;
        (*m_Indices)[3 * i + 2] = v;
    }
    // An empty list uploads an empty mesh, so a shape that builds nothing draws nothing.
    if (g.m_Components.m_Filter) {
        mesh_sharing::WriteSharedMesh(*g.m_Components.m_Filter, [this](platform::Mesh& mesh) {
            mesh.Clear();
            // std::as_const picks the read-only access, as the upload changes none of the lists.
            mesh.SetVertices(*std::as_const(m_Vertices));
            mesh.SetUVs(*std::as_const(m_UV));
            mesh.SetColors(*std::as_const(m_Colours));
            mesh.SetTriangles(*std::as_const(m_Indices));
        });
        ShareArraysWithMesh();
    }
}

// Sets corners only; call CalculateTriUVs afterwards, as it derives the UVs from them. An id
// outside the list throws.
void UIQuadObject::SetTriData(int quadId, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    auto& corners = m_Quads.at(static_cast<size_t>(quadId)).m_SingleVerts;
    corners.at(0) = p0;
    corners.at(1) = p1;
    corners.at(2) = p2;
}

// Collapses the triangles to zero area without changing their count, so they draw nothing until
// SetTriData fills them again. Their UVs stay.
void UIQuadObject::ResetTriData() {
    for (auto& tri : m_Quads)
        for (size_t j = 0; j < 3 && j < tri.m_SingleVerts.size(); ++j)
            tri.m_SingleVerts[j] = Vector3(0, 0, 0);
}

// Maps corners around the origin onto the image, with `maxBounds` as the full width and height.
// For u from 0.2 to 0.6 and a width of 100, x = -50 gives 0.2, x = 0 gives 0.4 and x = 50 gives
// 0.6. Without an atlas image the UVs stay as they are.
void UIQuadObject::CalculateTriUVs(const Vector2& maxBounds) {
    if (!m_AtlasData) return;
    const Vector4& rect = m_AtlasData->m_MetaData.m_UV;
    const Vector2 uvMin(rect.x, rect.y);
    const Vector2 d = Vector2(rect.z, rect.w) - uvMin;
    // Over a zero size the corners take the image's centre on that axis.
    const auto along = [](float low, float span, float corner, float bounds) {
        return bounds == 0 ? low + span / 2 : low + span / 2 + corner * span / bounds;
    };
    for (auto& tri : m_Quads) {
        for (size_t k = 0; k < 3; ++k) {
            const Vector3& c = tri.m_SingleVerts.at(k);
            tri.m_SingleUVs.at(k) =
                Vector2(along(uvMin.x, d.x, c.x, maxBounds.x), along(uvMin.y, d.y, c.y, maxBounds.y));
        }
    }
}

// --- colours --------------------------------------------------------------------------------------------------------

void UIQuadObject::EnableColourOverride(bool value, int amount) {
    // Switching on, even a second time, resets all override colours to transparent black, so
    // UpdateQuadColour has to follow. Switching off clears the list without making a scratch
    // block. Neither marks the builder dirty.
    m_ColourOverride = value;
    if (value)
        m_Scratch.get().m_ColourOverrideArray.assign(static_cast<size_t>(std::max(amount, 0)), Color(0, 0, 0, 0));
    else if (CQuadScratch* scratch = m_Scratch.find())
        scratch->m_ColourOverrideArray.clear();
}

void UIQuadObject::UpdateQuadColour(int id, const Color& colour) {
    CQuadScratch* scratch = m_Scratch.find();
    // Without a scratch block there are no override colours, so any id fails with the same
    // exception type as an id past the end of the list.
    if (!scratch) throw std::out_of_range("UIQuadObject.UpdateQuadColour: no override colour " + std::to_string(id));
    scratch->m_ColourOverrideArray.at(static_cast<size_t>(id)) = colour;
}

// Only stores the value; the next Rebuild caps it at the maximum alpha and puts it on the
// vertices.
void UIQuadObject::SetAlpha(float alpha) {
    graphic().m_ColourAndMaterial.m_Colour.a = alpha;
    m_Dirty = true;
}

void UIQuadObject::SetColour(const Color& colour) {
    // Before the first build the call does nothing at all: the graphic's record does not take the
    // colour either.
    if (!m_Vertices) return;
    marlint::CBaseGraphic& g = graphic();
    Color& record = g.m_ColourAndMaterial.m_Colour;
    // The alpha of `colour` is not used; the record keeps its own.
    record.r = colour.r;
    record.g = colour.g;
    record.b = colour.b;
    if (!m_Colours || std::as_const(m_Colours)->empty())
        m_Colours.emplace(m_SliceCornerSize > 0 ? 36 : std::as_const(m_Vertices)->size());
    // The array may be sharing the mesh's list, so a writable one is asked for before the fill.
    // The fill covers all vertices, those with override colours included.
    std::vector<Color>& colours = m_Colours.Writable();
    std::fill(colours.begin(), colours.end(), record);
    if (g.m_Components.m_Filter) {
        mesh_sharing::WriteSharedMesh(
            *g.m_Components.m_Filter, [&colours](platform::Mesh& mesh) { mesh.SetColors(colours); },
            ArraysReadingMesh());
        ShareArraysWithMesh();
    }
}

void UIQuadObject::ModifyColourAndAlpha(float maxAlpha) {
    marlint::CBaseGraphic& g = graphic();
    Color& record = g.m_ColourAndMaterial.m_Colour;
    // The record is limited even when there are no vertex colours to update.
    record.a = platform::Mathf::Clamp(record.a, 0.0f, maxAlpha);
    if (!m_Colours || std::as_const(m_Colours)->empty()) return;
    platform::GameObject* object = m_GameObject.get();
    const std::string name = object ? object->name : std::string();
    // With a mesh the colours are made apart and handed to it, and the array then reads the mesh's list.
    std::vector<Color> made;
    bool making = false;
    try {
        platform::Mesh* mesh = nullptr;
        if (g.m_Components.m_Filter) mesh = g.m_Components.m_Filter->sharedMesh().get();
        if (mesh) {
            const size_t vertexCount = m_Vertices ? std::as_const(m_Vertices)->size() : 0;
            const size_t colourCount = std::as_const(m_Colours)->size();
            // Colours, vertices and mesh must agree in count before anything is written; otherwise
            // the call logs and leaves the mesh alone.
            if (colourCount != vertexCount || colourCount != static_cast<size_t>(mesh->vertexCount())) {
                Util::Log(this, "[ Vertices -> Colour Error ]" + name, object, Logging::Sprite);
                return;
            }
            made = *std::as_const(m_Colours);
            making = true;
        }
        const size_t perQuad = g.m_DrawType == enums::_DrawType::Tris ? 3 : 4;
        std::vector<Color>& colours = making ? made : m_Colours.Writable();
        size_t e = 0;
        for (size_t i = 0; i < m_Quads.size(); ++i) {
            // Disabled quads have no vertices, so `e` moves on only for enabled ones, as in
            // Rebuild. An index that still runs past the colours throws from at() and ends in the
            // handler below.
            if (i >= colours.size() || !m_Quads[i].m_Enabled) continue;
            for (size_t j = 0; j < perQuad; ++j)
                colours.at(perQuad * e + j) = record;
            ++e;
        }
        if (making) {
            // Cleared before `made` is moved away; a fault during the write would otherwise store
            // the emptied list as the colours.
            making = false;
            platform::MeshFilter& filter = *g.m_Components.m_Filter;
            mesh_sharing::WriteSharedMesh(
                filter, [&made](platform::Mesh& m) { m.SetColors(std::move(made)); }, ArraysReadingMesh());
            const std::shared_ptr<platform::Mesh>& held = filter.sharedMesh();
            m_Colours.Read(held, held->colors());
            ShareArraysWithMesh();
        }
    } catch (const std::exception&) {
        // The colours set before the fault stay, as they do without a mesh.
        if (making) m_Colours.emplace(std::move(made));
        Util::Log(this, "[ Error ] ( " + name + " )", object, Logging::General);
    }
}

void UIQuadObject::setGlobalScale(float value) {
    // Stored before the check, so the new scale stays even when the missing image throws.
    m_GlobalScale = value;
    if (!m_AtlasData) throw platform::MissingReference("UIQuadObject.GlobalScale: the builder has no atlas image");
    // A trimmed image of 200 x 100 at 0.5 renders as 100 x 50. The corners follow only in
    // CalcQuadArrays, so use RebuildMesh afterwards; Rebuild alone would upload the old ones.
    m_RenderedSize = m_AtlasData->m_MetaData.m_TrimSize * value;
    m_Dirty = true;
}

// --- the object -----------------------------------------------------------------------------------------------------

void UIQuadObject::Show() {
    // A missing object is ignored, and SetActive is called only when the state really changes.
    // Hide works the same way.
    if (platform::GameObject* object = m_GameObject.get(); object && !object->activeSelf()) object->SetActive(true);
}

void UIQuadObject::Hide() {
    if (platform::GameObject* object = m_GameObject.get(); object && object->activeSelf()) object->SetActive(false);
}

bool UIQuadObject::IsClickWithinArea(const Vector3& worldPoint) const {
    return IsClickWithinArea(worldPoint, Vector2(0, 0));
}

bool UIQuadObject::IsClickWithinArea(const Vector3& worldPoint, const Vector2& boundsPadding) const {
    platform::Ref<platform::MeshRenderer> renderer(m_GameObject->GetComponent<platform::MeshRenderer>());
    platform::Bounds bounds = renderer->bounds();
    // Extents are half sizes, so the padding counts on both sides: an extent of 50 with a padding
    // of 5 reaches 55 each way.
    bounds.extents.x += boundsPadding.x;
    bounds.extents.y += boundsPadding.y;
    // The point takes the depth of the bounds' centre, so only x and y decide.
    return bounds.Contains(Vector3(worldPoint.x, worldPoint.y, bounds.center.z));
}

void UIQuadObject::CalcAnchorPosition(Vector3& position, const Vector3& offset, const Vector3& objectPosition) const {
    const marlint::CBaseGraphic* g = m_BaseGraphic.get();
    // Without a graphic there is no anchor, and `position` keeps what the caller passed in.
    if (!g) return;
    const CUIData& ui = ScreenRecord();
    const float W = ui.m_CalcPixelWidth;
    const float H = ui.m_CalcPixelHeight;
    const Vector3& o = offset;
    const Vector3& p = objectPosition;
    using O = enums::_ORIGIN;
    // The screen's centre is the origin, so its edges lie at half the width and height. On 1920 x
    // 1080, TopRight with the offset (-20, -10) gives (940, 530). The offset's signs differ
    // between anchors, so an offset does not carry over from one to another.
    switch (g->m_Anchor) {
    case O::TopLeft:
        position.x = -W / 2 - o.x;
        position.y = H / 2 + o.y;
        break;
    case O::TopRight:
        position.x = W / 2 + o.x;
        position.y = H / 2 + o.y;
        break;
    case O::BottomLeft:
        position.x = -W / 2 - o.x;
        position.y = -H / 2 + o.y;
        break;
    case O::BottomRight:
        position.x = W / 2 - o.x;
        position.y = -H / 2 + o.y;
        break;
    case O::BottomCenter:
        position.x = o.x;
        position.y = -H / 2 - o.y;
        break;
    case O::TopCenter:
        position.x = o.x;
        position.y = H / 2 + o.y;
        break;
    case O::RightCenter:
        position.x = W / 2 - o.x;
        position.y = -o.y;
        break;
    case O::LeftCenter:
        position.x = -W / 2 + o.x;
        position.y = -o.y;
        break;
    case O::ScreenPosition:
        position.x = o.x + p.x;
        position.y = o.y + p.y;
        break;
    // World positions ignore the offset, while the two cases after this use the offset alone.
    case O::WorldSpace:
        position.x = p.x;
        position.y = p.y;
        break;
    case O::Inherited:
    case O::_3DSpace:
        position.x = o.x;
        position.y = o.y;
        break;
    // x and y stay as passed in, but the depth below is still set.
    default:
        break;
    }
    position.z = g->m_IgnoreZOrder ? g->transform().position().z : g->m_GraphicDepth;
    // A quarter of the extra height is added whatever the anchor: 1280 calculated against 1080
    // designed raises y by 50.
    if (g->m_UseCalculatedPosition)
        position.y += (ui.m_CalcPixelHeight - static_cast<float>(ui.m_DesignedScreenHeight)) * 0.25f;
}

// --- lifecycle ------------------------------------------------------------------------------------------------------

void UIQuadObject::GetComponents() {
    platform::GameObject& object = *m_GameObject;
    // A graphic set earlier is kept; the object is searched only when there is none.
    if (!m_BaseGraphic) m_BaseGraphic = object.GetComponent<marlint::CBaseGraphic>();
    marlint::CBaseGraphic& g = graphic();

    auto* renderer = object.GetComponent<platform::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<platform::MeshRenderer>();
    g.m_Components.m_Renderer = renderer;
    auto* filter = object.GetComponent<platform::MeshFilter>();
    if (!filter) filter = object.AddComponent<platform::MeshFilter>();
    g.m_Components.m_Filter = filter;

    // The holder's mesh is let go (it goes once nothing else holds it) and a new empty one takes its place.
    if (g.m_LockedVertexArray) ArraysOwnTheirLists();
    // Locked arrays took their own lists just above, while the filter still held the old mesh.
    // After the swap below, the test against the filter's mesh would no longer find them.
    auto mesh = mesh_sharing::NewMesh();
    if (g.m_UseDynamicFlag) mesh->MarkDynamic();
    filter->setSharedMesh(std::move(mesh));

    // m_Dirty is not touched, so quads need it set before Rebuild fills the new mesh.
    if (!g.m_LockedVertexArray) DropArrays();
}

void UIQuadObject::RemoveComponents() {
    marlint::CBaseGraphic* g = m_BaseGraphic.get();
    if (!g) return;
    platform::MeshFilter* filter = g->m_Components.m_Filter.get();
    platform::MeshRenderer* renderer = g->m_Components.m_Renderer.get();
    // Has to come first: it finds the mesh through the graphic's filter reference, which is reset
    // next. The arrays keep their content after the components are gone.
    if (filter) ArraysOwnTheirLists();
    g->m_Components.m_Filter.reset();
    g->m_Components.m_Renderer.reset();
    if (filter) {
        filter->setSharedMesh(nullptr);
        platform::Object::DestroyImmediate(filter);
    }
    if (renderer) platform::Object::DestroyImmediate(renderer);
}

// Lets go of the four arrays only. The quads, the object and its components stay, so a rebuild can
// fill the arrays again.
void UIQuadObject::Destroy() {
    DropArrays();
}

void UIQuadObject::Clear() {
    DropArrays();
}

void UIQuadObject::ShareArraysWithMesh() {
    marlint::CBaseGraphic& g = graphic();
    if (!g.m_Components.m_Filter) return;
    const std::shared_ptr<platform::Mesh>& mesh = g.m_Components.m_Filter->sharedMesh();
    if (!mesh) return;
    m_Vertices.ShareWith(mesh, mesh->vertices());
    m_UV.ShareWith(mesh, mesh->uv());
    m_Colours.ShareWith(mesh, mesh->colors());
    // The index array is a single list, so it is shared only with a mesh that has exactly one
    // submesh.
    if (mesh->subMeshCount() == 1) m_Indices.ShareWith(mesh, mesh->GetTriangles(0));
}

void UIQuadObject::ArraysOwnTheirLists() {
    marlint::CBaseGraphic& g = graphic();
    if (!g.m_Components.m_Filter) return;
    const std::shared_ptr<platform::Mesh>& mesh = g.m_Components.m_Filter->sharedMesh();
    // Writable() is called for its effect alone: an array reading the mesh gets a list of its own.
    // Arrays that do not read it are left alone.
    if (m_Vertices.Reads(mesh)) m_Vertices.Writable();
    if (m_UV.Reads(mesh)) m_UV.Writable();
    if (m_Colours.Reads(mesh)) m_Colours.Writable();
    if (m_Indices.Reads(mesh)) m_Indices.Writable();
}

int UIQuadObject::ArraysReadingMesh() const {
    const marlint::CBaseGraphic& g = graphic();
    if (!g.m_Components.m_Filter) return 0;
    const std::shared_ptr<platform::Mesh>& mesh = g.m_Components.m_Filter->sharedMesh();
    // From 0 to 4. Colour-only writes hand this count to WriteSharedMesh; Rebuild has no need to,
    // as its arrays were just made anew.
    return int(m_Vertices.Reads(mesh)) + int(m_UV.Reads(mesh)) + int(m_Colours.Reads(mesh)) +
           int(m_Indices.Reads(mesh));
}

void UIQuadObject::DropArrays() {
    // With the vertices absent, SetColour does nothing until the next build.
    m_Vertices.reset();
    m_UV.reset();
    m_Colours.reset();
    m_Indices.reset();
}

// --- registration ---------------------------------------------------------------------------------------------------

namespace {

/// Whether the quad is what CSingleQuadData() makes.
bool IsFreshQuad(const CSingleQuadData& quad) {
    const CSingleQuadData fresh;
    // Compares bytes, not values, so -0 counts as different from 0 and is not dropped as a default
    // when written.
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    const auto sameList = [](const auto& a, const auto& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    return quad.m_Enabled == fresh.m_Enabled && same(quad.m_QuadScale, fresh.m_QuadScale) &&
           same(quad.m_Rotation, fresh.m_Rotation) && same(quad.m_Offset, fresh.m_Offset) &&
           sameList(quad.m_SingleVerts, fresh.m_SingleVerts) && sameList(quad.m_SingleUVs, fresh.m_SingleUVs);
}

bool IsDefault(const Vector3& v) {
    const Vector3 zero(0, 0, 0);
    return std::memcmp(&v, &zero, sizeof(v)) == 0;
}
template <class E> bool IsDefault(const std::vector<E>& list) {
    return list.empty();
}
bool IsDefault(const CSingleQuadData& quad) {
    return IsFreshQuad(quad);
}

/// A field kept in the scratch block: it reads as a fresh block's until the block is made, and writing that value
/// over a block never made leaves it unmade (it reads the same).
template <class V>
void ScratchField(platform::TypeBuilder<UIQuadObject>& type, std::string name, V CQuadScratch::*member) {
    type.property<V>(
        std::move(name), [member](const UIQuadObject& q) { return q.m_Scratch.view().*member; },
        [member](UIQuadObject& q, V value) {
            // Once the block exists a default value has to be written too, or the old one would
            // remain.
            if (q.m_Scratch.made() || !IsDefault(value)) q.m_Scratch.get().*member = std::move(value);
        });
}

/// A mesh array as a plain list: absent reads as [], and [] loads as absent.
template <class E>
void MeshArray(platform::TypeBuilder<UIQuadObject>& type, std::string name, CMeshList<E> UIQuadObject::*member) {
    type.property<std::vector<E>>(
        std::move(name), [member](const UIQuadObject& q) { return (q.*member).value_or(std::vector<E>{}); },
        [member](UIQuadObject& q, std::vector<E> value) {
            // A present but empty list would pass SetColour's test for vertices, so an empty one
            // is stored as absent.
            if (value.empty())
                (q.*member).reset();
            else
                (q.*member).emplace(std::move(value));
        });
}

} // namespace

void RegisterQuadObjectTypes(platform::TypeRegistry& reg) {
    reg.record<CSingleQuadData>("CSingleQuadData")
        .field("m_Enabled", &CSingleQuadData::m_Enabled)
        .field("m_QuadScale", &CSingleQuadData::m_QuadScale)
        .field("m_Rotation", &CSingleQuadData::m_Rotation)
        .field("m_Offset", &CSingleQuadData::m_Offset)
        .field("m_SingleVerts", &CSingleQuadData::m_SingleVerts)
        .field("m_SingleUVs", &CSingleQuadData::m_SingleUVs);

    auto quad = reg.record<UIQuadObject>("UIQuadObject");
    quad.field("m_GameObject", &UIQuadObject::m_GameObject).field("m_BaseGraphic", &UIQuadObject::m_BaseGraphic);
    MeshArray(quad, "m_Vertices", &UIQuadObject::m_Vertices);
    MeshArray(quad, "m_UV", &UIQuadObject::m_UV);
    MeshArray(quad, "m_Colours", &UIQuadObject::m_Colours);
    MeshArray(quad, "m_Indices", &UIQuadObject::m_Indices);
    quad.field("m_ColourOverride", &UIQuadObject::m_ColourOverride)
        .field("m_Sin", &UIQuadObject::m_Sin)
        .field("m_Cos", &UIQuadObject::m_Cos);
    // The scratch fields are listed among the object's own, so the record does not show that they
    // live in a separate block.
    ScratchField(quad, "m_BlankVector", &CQuadScratch::m_BlankVector);
    ScratchField(quad, "m_QuadPos", &CQuadScratch::m_QuadPos);
    ScratchField(quad, "m_TempPos", &CQuadScratch::m_TempPos);
    ScratchField(quad, "m_ScrOffset", &CQuadScratch::m_ScrOffset);
    ScratchField(quad, "m_ColourOverrideArray", &CQuadScratch::m_ColourOverrideArray);
    quad.field("m_Dirty", &UIQuadObject::m_Dirty)
        .field("m_UpdateUV", &UIQuadObject::m_UpdateUV)
        .field("m_UVPadding", &UIQuadObject::m_UVPadding)
        .field("m_Position", &UIQuadObject::m_Position)
        .field("m_GlobalScale", &UIQuadObject::m_GlobalScale)
        .field("m_RenderedSize", &UIQuadObject::m_RenderedSize)
        .field("m_AllowScreenPositionCalculation", &UIQuadObject::m_AllowScreenPositionCalculation)
        .field("m_RotationOffset", &UIQuadObject::m_RotationOffset)
        .field("m_SliceCornerSize", &UIQuadObject::m_SliceCornerSize)
        .field("m_ScaleAsPercetage", &UIQuadObject::m_ScaleAsPercetage)
        .field("m_AtlasData", &UIQuadObject::m_AtlasData)
        .field("m_UseActualScreenSize", &UIQuadObject::m_UseActualScreenSize)
        .field("m_Quads", &UIQuadObject::m_Quads);
    ScratchField(quad, "m_SlicedPositions", &CQuadScratch::m_SlicedPositions);
    ScratchField(quad, "m_UVSlices", &CQuadScratch::m_UVSlices);
    ScratchField(quad, "m_TempQuad", &CQuadScratch::m_TempQuad);
}
