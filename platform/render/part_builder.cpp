// Building one renderer part: a sub-mesh projected by the camera's matrix, clipped against the view's guard band and
// near and far planes, and split where a tiled or clamped texture's UVs leave 0..1.

#include "platform/render/render_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::detail {

namespace {

/// Clip-space planes a vertex lies outside of: x and y beyond a guard band of kGuard times the view (so that huge
/// triangles stay within the rasteriser's range), z before the near or past the far plane.
constexpr float kGuard = 4.0f;
// One bit for each plane, so codes can be combined with | and &. The six together make 63;
// BuildPart adds bit 64 for UVs.
enum : uint8_t { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8, kNear = 16, kFar = 32 };

// For w = 2 the guard band ends at x = 8, so x = 9 sets kRight. A negative w fails at least one of
// the two z tests whatever z is, so code 0 also means the vertex is not behind the camera.
uint8_t Outcode(const Vector4& c) {
    uint8_t code = 0;
    if (c.x < -kGuard * c.w) code |= kLeft;
    if (c.x > kGuard * c.w) code |= kRight;
    if (c.y < -kGuard * c.w) code |= kBottom;
    if (c.y > kGuard * c.w) code |= kTop;
    if (c.z < -c.w) code |= kNear;
    if (c.z > c.w) code |= kFar;
    return code;
}

// Negative just where Outcode sets the plane's bit. It is linear in c, so ClipPolygon can find the
// crossing on an edge from the distances of its two ends.
float PlaneDistance(const Vector4& c, uint8_t plane) {
    switch (plane) {
    case kLeft:
        return c.x + kGuard * c.w;
    case kRight:
        return kGuard * c.w - c.x;
    case kBottom:
        return c.y + kGuard * c.w;
    case kTop:
        return kGuard * c.w - c.y;
    case kNear:
        return c.z + c.w;
    default:
        return c.w - c.z;
    }
}

/// A vertex while it is clipped: clip-space position, UV in texture units, tinted colour.
struct ClipVertex {
    Vector4 clip;
    Vector2 uv;
    Color color;
};

/// A vertex on the target: pixels from the top left, UV in texture units (v up), tinted colour.
struct ScreenVertex {
    float x, y;
    Vector2 uv;
    Color color;
};

// Defined only for the two vertex types below, which lets ClipPolygon cut both in clip space and
// on the target.
template <class V> V Lerp(const V& a, const V& b, float t);

template <> ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {Vector4::LerpUnclamped(a.clip, b.clip, t), Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color::LerpUnclamped(a.color, b.color, t)};
}

template <> ScreenVertex Lerp(const ScreenVertex& a, const ScreenVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, Vector2::LerpUnclamped(a.uv, b.uv, t),
            Color::LerpUnclamped(a.color, b.color, t)};
}

/// One Sutherland-Hodgman pass: keeps the part of the polygon where distance(v) >= 0.
template <class V, class D> void ClipPolygon(std::vector<V>& poly, std::vector<V>& scratch, D distance) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const V& a = poly[i];
        const V& b = poly[(i + 1) % n];
        const float da = distance(a), db = distance(b);
        if (da >= 0) scratch.push_back(a);
        // The edge crosses the boundary. Distances 3 and -1 give t = 3 / 4, three quarters of the
        // way from a to b. The signs differ, so the divisor can't be 0.
        if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

/// The bands of one UV axis a texture samples from: [lo, hi] shown as (value + shift), or all at `fixed` for the
/// stretched edges of a clamped texture.
struct UvBand {
    float lo, hi, shift;
    bool fixed;
    float fixedValue;
};

// Slack for rounding, so that a UV such as 1.00005 doesn't cause a split.
constexpr float kUvEpsilon = 1e-4f;
constexpr int kMaxTiles = 64;

// Lists the bands that the range [lo, hi] touches. With Clamp, -0.5..1.5 gives three: the
// stretched low edge, the texture itself and the stretched high edge.
void Bands(float lo, float hi, TextureWrapMode wrap, std::vector<UvBand>& out) {
    out.clear();
    const float inf = std::numeric_limits<float>::infinity();
    if (wrap == TextureWrapMode::Clamp) {
        if (lo < 0) out.push_back({-inf, 0, 0, true, 0});
        if (hi > 0 && lo < 1) out.push_back({0, 1, 0, false, 0});
        if (hi > 1) out.push_back({1, inf, 0, true, 1});
        // A range that is just 0 or just 1 matches none of the tests above and still needs a band.
        if (out.empty()) out.push_back({0, 1, 0, false, 0});
        return;
    }
    // With Repeat, 0.25..2.5 gives tiles 0, 1 and 2. The epsilon keeps a range of exactly 0..1 in
    // the single tile 0.
    float first = std::floor(lo + kUvEpsilon);
    float last = std::ceil(hi - kUvEpsilon) - 1;
    // A range with no width on a tile border, such as 2..2, gives first = 2 and last = 1; it gets
    // tile 2.
    if (last < first) last = first;
    // Bounds the work for one polygon to 64 bands on each axis.
    if (last - first + 1 > kMaxTiles) last = first + kMaxTiles - 1;
    // The shift brings a tile back to 0..1: 2.3 in tile 2 becomes 0.3.
    for (float k = first; k <= last; k += 1)
        out.push_back({k, k + 1, -k, false, 0});
}

/// Appends a screen polygon as a triangle fan.
void EmitPolygon(const std::vector<ScreenVertex>& poly, bool textured, PartLists& part) {
    if (poly.size() < 3) return;
    // xy holds two floats per vertex, so this is the index of the first vertex appended here.
    // Earlier vertices keep their indices.
    const int base = static_cast<int>(part.xy.size() / 2);
    for (const ScreenVertex& v : poly) {
        part.xy.push_back(v.x);
        part.xy.push_back(v.y);
        part.colors.emplace_back(v.color);
        if (textured) {
            part.uv.push_back(Mathf::Clamp01(v.uv.x));
            part.uv.push_back(1.0f - Mathf::Clamp01(v.uv.y));
        }
    }
    // Five corners give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4). A fan is enough because
    // a clipped triangle stays convex.
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
        part.indices.push_back(base);
        part.indices.push_back(base + k);
        part.indices.push_back(base + k + 1);
    }
    // The part now has vertices that the mesh doesn't, so Reproject must refuse it.
    part.direct = false;
}

/// Cuts a screen polygon where its UVs cross the texture's edges and emits each piece with UVs inside 0..1: the
/// texture tiles (Repeat) or its edges stretch (Clamp).
void EmitSplitByUv(const std::vector<ScreenVertex>& poly, TextureWrapMode wrap, PartLists& part) {
    // Reads poly[0], so the polygon must not be empty; BuildPart passes at least three vertices.
    float uLo = poly[0].uv.x, uHi = uLo, vLo = poly[0].uv.y, vHi = vLo;
    for (const ScreenVertex& v : poly) {
        uLo = std::min(uLo, v.uv.x);
        uHi = std::max(uHi, v.uv.x);
        vLo = std::min(vLo, v.uv.y);
        vHi = std::max(vHi, v.uv.y);
    }
    std::vector<UvBand> uBands, vBands;
    Bands(uLo, uHi, wrap, uBands);
    Bands(vLo, vHi, wrap, vBands);
    std::vector<ScreenVertex> column, piece, scratch;
    for (const UvBand& ub : uBands) {
        // Each u band is cut from the whole polygon, and each v band below from that column. An
        // infinite bound is an open side and needs no cut.
        column = poly;
        if (std::isfinite(ub.lo)) ClipPolygon(column, scratch, [&](const ScreenVertex& v) { return v.uv.x - ub.lo; });
        if (std::isfinite(ub.hi)) ClipPolygon(column, scratch, [&](const ScreenVertex& v) { return ub.hi - v.uv.x; });
        if (column.size() < 3) continue;
        for (const UvBand& vb : vBands) {
            piece = column;
            if (std::isfinite(vb.lo))
                ClipPolygon(piece, scratch, [&](const ScreenVertex& v) { return v.uv.y - vb.lo; });
            if (std::isfinite(vb.hi))
                ClipPolygon(piece, scratch, [&](const ScreenVertex& v) { return vb.hi - v.uv.y; });
            if (piece.size() < 3) continue;
            for (ScreenVertex& v : piece) {
                // Remapped only after the cuts, which compare against the original UVs.
                v.uv.x = ub.fixed ? ub.fixedValue : v.uv.x + ub.shift;
                v.uv.y = vb.fixed ? vb.fixedValue : v.uv.y + vb.shift;
            }
            EmitPolygon(piece, true, part);
        }
    }
}

bool InUnitRange(const Vector2& uv) {
    return uv.x >= -kUvEpsilon && uv.x <= 1 + kUvEpsilon && uv.y >= -kUvEpsilon && uv.y <= 1 + kUvEpsilon;
}

} // namespace

// Gives the part one slot for each mesh vertex, in mesh order. Triangles that need no cutting
// refer to those slots by index; the others are clipped, split if their UVs require it, and
// appended with vertices of their own. `scratch` is overwritten, and its arrays are reused from
// call to call.
void BuildPart(RendererCache::Part& out, const Mesh& mesh, int subMesh, const MaterialLook& look, const Matrix4x4& mvp,
               const Viewport& viewport, PartScratch& scratch) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::vector<int>& triangles = mesh.GetTriangles(subMesh);
    const size_t n = vertices.size();
    const bool textured = look.texture != nullptr;
    const TextureWrapMode wrap = look.wrap;
    const Vector2 scale = look.scale, offset = look.offset;
    const Color tint = look.tint;
    const bool hasUv = !mesh.uv().empty();

    PartLists& part = scratch.lists;
    part.direct = true;
    // Vertices outside a plane keep (0, 0). No emitted triangle uses their slots, since a nonzero
    // code sends its triangles down the clipping path.
    part.xy.assign(2 * n, 0.0f);
    part.colors.resize(n);
    part.uv.assign(textured ? 2 * n : 0, 0.0f);
    part.indices.clear();
    scratch.clip.resize(n);
    scratch.outside.resize(n);
    scratch.uvs.resize(n);

    for (size_t i = 0; i < n; ++i) {
        const Vector3& v = vertices[i];
        const Vector4 c = mvp * Vector4(v.x, v.y, v.z, 1.0f);
        scratch.clip[i] = c;
        uint8_t code = Outcode(c);
        // Tested before bit 64 is added, so a vertex whose UV alone is out of range still gets its
        // position, which the split below reads.
        if (code == 0) viewport.ToScreen(c, part.xy[2 * i], part.xy[2 * i + 1]);
        part.colors[i] = Color32(VertexColor(mesh, i, tint));
        if (textured) {
            const Vector2 raw = hasUv ? mesh.uv()[i] : Vector2(0, 0);
            const Vector2 uv{raw.x * scale.x + offset.x, raw.y * scale.y + offset.y};
            scratch.uvs[i] = uv;
            // Bit 64: the UV leaves the texture; triangles using it are split.
            if (!InUnitRange(uv)) code |= 64;
            part.uv[2 * i] = Mathf::Clamp01(uv.x);
            part.uv[2 * i + 1] = 1.0f - Mathf::Clamp01(uv.y);
        }
        scratch.outside[i] = code;
    }

    // Needs code 0 everywhere, so a UV out of range also clears it, as does a mesh without
    // vertices.
    bool inside = n > 0;
    for (size_t i = 0; i < n; ++i)
        inside = inside && scratch.outside[i] == 0;

    std::vector<ClipVertex> clipPoly, clipScratch;
    std::vector<ScreenVertex> screenPoly;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        // Triangles with an index outside the vertex array are skipped.
        if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ia) >= n || static_cast<size_t>(ib) >= n ||
            static_cast<size_t>(ic) >= n)
            continue;
        const uint8_t any = scratch.outside[ia] | scratch.outside[ib] | scratch.outside[ic];
        // Codes 2, 10 and 2 share bit 2, so the triangle lies beyond the right plane. Codes 2, 1
        // and 0 share none and go on to clipping. The mask drops bit 64, because UVs out of range
        // are no reason to cull.
        const uint8_t all = scratch.outside[ia] & scratch.outside[ib] & scratch.outside[ic] & 63;
        if (all) continue; // wholly beyond one plane
        if (any == 0) {
            part.indices.push_back(ia);
            part.indices.push_back(ib);
            part.indices.push_back(ic);
            continue;
        }
        const uint8_t planes = any & 63;
        screenPoly.clear();
        // Only UVs are out of range, so the positions already on the target serve as they are.
        if (planes == 0) {
            for (int i : {ia, ib, ic})
                screenPoly.push_back({part.xy[2 * i], part.xy[2 * i + 1], textured ? scratch.uvs[i] : Vector2(),
                                      VertexColor(mesh, static_cast<size_t>(i), tint)});
        } else {
            clipPoly.clear();
            for (int i : {ia, ib, ic})
                clipPoly.push_back({scratch.clip[i], textured ? scratch.uvs[i] : Vector2(),
                                    VertexColor(mesh, static_cast<size_t>(i), tint)});
            // Planes with no vertex beyond them are skipped, as a cut there would change nothing.
            // After near and far, w is at least 0 for every vertex left.
            for (uint8_t plane : {kNear, kFar, kLeft, kRight, kBottom, kTop}) {
                if (!(planes & plane)) continue;
                ClipPolygon(clipPoly, clipScratch,
                            [plane](const ClipVertex& v) { return PlaneDistance(v.clip, plane); });
                if (clipPoly.size() < 3) break;
            }
            if (clipPoly.size() < 3) continue;
            for (const ClipVertex& v : clipPoly) {
                ScreenVertex s{0, 0, v.uv, v.color};
                viewport.ToScreen(v.clip, s.x, s.y);
                screenPoly.push_back(s);
            }
        }
        // Checked again because clipping may have removed the corners whose UVs were out of range.
        bool leaves = false;
        if (textured)
            for (const ScreenVertex& v : screenPoly)
                leaves = leaves || !InUnitRange(v.uv);
        if (leaves)
            EmitSplitByUv(screenPoly, wrap, part);
        else
            EmitPolygon(screenPoly, textured, part);
    }
    out.textured = textured;
    out.direct = part.direct;
    out.inside = inside;
    out.Store(part.xy, part.colors, part.uv, part.indices);
}

// Moves an already built part to a new matrix without rebuilding it; colours, UVs and indices
// stay. It works only if the part's vertices match the mesh's one to one and all of them were, and
// still are, inside every plane. False means the part can't be reused this way.
bool Reproject(RendererCache::Part& part, const Mesh& mesh, const Matrix4x4& mvp, const Viewport& viewport,
               PartScratch& scratch) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const size_t n = vertices.size();
    if (!part.inside || !part.direct || static_cast<size_t>(part.vertexCount) != n) return false;
    scratch.clip.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& v = vertices[i];
        scratch.clip[i] = mvp * Vector4(v.x, v.y, v.z, 1.0f);
        if (Outcode(scratch.clip[i]) != 0) return false;
    }
    // Written only after every vertex has passed, so a false return leaves the part's positions as
    // they were.
    float* xy = part.xy();
    for (size_t i = 0; i < n; ++i)
        viewport.ToScreen(scratch.clip[i], xy[2 * i], xy[2 * i + 1]);
    return true;
}

// Tells whether a part without triangles would come out empty again under the new matrix: it does
// if all vertices lie beyond one common plane. Vertices spread over several planes return false,
// since a triangle between them might cross the view.
bool StaysCulled(RendererCache::Part& part, const Mesh& mesh, const Matrix4x4& mvp) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const size_t n = vertices.size();
    if (part.indexCount != 0 || static_cast<size_t>(part.vertexCount) != n || n == 0) return false;
    // Starts with all six planes and keeps those shared by each vertex so far; the loop ends early
    // once none is left.
    uint8_t common = 63;
    for (size_t i = 0; i < n && common; ++i) {
        const Vector3& v = vertices[i];
        common &= Outcode(mvp * Vector4(v.x, v.y, v.z, 1.0f));
    }
    if (!common) return false;
    // As BuildPart leaves it: no vertex placed on the target, colours and UVs as built, no triangle.
    float* xy = part.xy();
    std::fill(xy, xy + 2 * n, 0.0f);
    part.inside = false;
    return true;
}

} // namespace platform::detail
