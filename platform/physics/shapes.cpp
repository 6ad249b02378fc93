// Shapes: simple polygons split into convex pieces of at most eight vertices, and a collider's outline turned into
// Box2D shapes in its body's frame.

#include "platform/physics/physics_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

using namespace detail;

// --- convex pieces --------------------------------------------------------------------------------------------------

namespace {

/// Makes a Box2D polygon from up to eight points the way b2PolygonShape::Set would take them (welding, hull), and
/// refuses the outlines it would reject (fewer than three distinct points, no area).
bool MakePolygon(const Vector2* points, size_t count, b2PolygonShape& out) {
    if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (size_t i = 0; i < count; ++i) {
        b2Vec2 v = ToB2(points[i]);
        if (!v.IsValid()) return false;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < kWeld * kWeld) {
                unique = false;
                break;
            }
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;
    // Gift wrapping, as Box2D does it, to see what hull it will find.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= n) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    b2Vec2 h[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i)
        h[i] = ps[hull[i]];
    // The area as Box2D's centroid computes it.
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        b2Vec2 e1 = h[i] - h[0];
        b2Vec2 e2 = (i + 1 < m ? h[i + 1] : h[0]) - h[0];
        area += 0.5f * b2Cross(e1, e2);
    }
    if (!(area > kMinArea)) return false;
    out.Set(h, m);
    return true;
}

/// Whether two edges of the closed outline that are not neighbours cross or touch.
bool CrossesItself(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    auto onSegment = [](const Vector2& a, const Vector2& b, const Vector2& q) {
        return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
               q.y <= std::max(a.y, b.y);
    };
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue; // neighbours share a point
            const Vector2& c = p[j];
            const Vector2& d = p[(j + 1) % n];
            float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
            float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
            if ((d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
                (d4 == 0 && onSegment(c, d, b)))
                return true;
        }
    }
    return false;
}

/// The turns of a counter-clockwise outline, by point index.
struct Turns {
    const std::vector<Vector2>& p;

    /// Positive where the outline turns left at b.
    float turn(size_t a, size_t b, size_t c) const { return Cross(p[b] - p[a], p[c] - p[b]); }
    /// What counts as straight at b.
    float tolerance(size_t a, size_t b, size_t c) const {
        return 1e-6f * (p[b] - p[a]).magnitude() * (p[c] - p[b]).magnitude();
    }
    /// Whether point q lies in the counter-clockwise triangle a, b, c (edges included).
    bool inside(size_t q, size_t a, size_t b, size_t c) const {
        return Cross(p[b] - p[a], p[q] - p[a]) >= 0 && Cross(p[c] - p[b], p[q] - p[b]) >= 0 &&
               Cross(p[a] - p[c], p[q] - p[c]) >= 0;
    }
    /// Whether the ring of point indices never turns right.
    bool convex(const std::vector<size_t>& r) const {
        const size_t m = r.size();
        for (size_t i = 0; i < m; ++i) {
            size_t a = r[(i + m - 1) % m], b = r[i], c = r[(i + 1) % m];
            if (turn(a, b, c) < -tolerance(a, b, c)) return false;
        }
        return true;
    }
};

/// Ear clipping of the outline's n points into triangles (counter-clockwise index triples). False when it stops with
/// no ear left and no straight-through point to drop (the outline crosses itself).
bool ClipEars(const Turns& o, size_t n, std::vector<std::vector<size_t>>& polys) {
    std::vector<size_t> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = i;
    bool whole = true;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < m && !clipped; ++k) {
            size_t a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
            if (o.turn(a, b, c) <= o.tolerance(a, b, c)) continue;
            bool ear = true;
            for (size_t j = 0; j < m && ear; ++j) {
                size_t q = ring[j];
                if (q == a || q == b || q == c) continue;
                if (o.inside(q, a, b, c)) ear = false;
            }
            if (!ear) continue;
            polys.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
        }
        if (clipped) continue;
        // No ear: drop a straight-through point if there is one, else the outline crosses itself.
        bool dropped = false;
        for (size_t k = 0; k < m && !dropped; ++k) {
            size_t a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
            if (std::abs(o.turn(a, b, c)) <= o.tolerance(a, b, c)) {
                ring.erase(ring.begin() + static_cast<long>(k));
                dropped = true;
            }
        }
        if (!dropped) {
            whole = false;
            break;
        }
    }
    if (ring.size() == 3 && o.turn(ring[0], ring[1], ring[2]) > o.tolerance(ring[0], ring[1], ring[2]))
        polys.push_back(ring);
    return whole;
}

/// Merges neighbouring pieces across their shared edge while the result is convex and has at most eight points.
void MergePieces(const Turns& o, std::vector<std::vector<size_t>>& polys) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i) {
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                const auto& A = polys[i];
                const auto& B = polys[j];
                if (A.size() + B.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices)) continue;
                for (size_t ea = 0; ea < A.size() && !merged; ++ea) {
                    size_t u = A[ea], v = A[(ea + 1) % A.size()];
                    for (size_t eb = 0; eb < B.size(); ++eb) {
                        if (B[eb] != v || B[(eb + 1) % B.size()] != u) continue;
                        // A from v round to u, then B's points between u and v.
                        std::vector<size_t> joined;
                        for (size_t s = 0; s < A.size(); ++s)
                            joined.push_back(A[(ea + 1 + s) % A.size()]);
                        for (size_t s = 2; s < B.size(); ++s)
                            joined.push_back(B[(eb + s) % B.size()]);
                        if (o.convex(joined)) {
                            polys[i] = std::move(joined);
                            polys.erase(polys.begin() + static_cast<long>(j));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}

/// Splits a simple polygon (either winding) into convex pieces of at most eight vertices: ear clipping, then
/// neighbouring pieces merged while they stay convex. False when the outline could not be split whole (it crosses
/// itself); the pieces found so far are kept.
bool SplitPolygon(const Vector2* input, size_t count, std::vector<std::vector<Vector2>>& pieces) {
    std::vector<Vector2> p;
    p.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (p.empty() || (input[i] - p.back()).sqrMagnitude() >= kWeld * kWeld) p.push_back(input[i]);
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() < kWeld * kWeld)
        p.pop_back();
    if (p.size() < 3) return true;
    const bool simple = !CrossesItself(p);
    float area2 = 0;
    for (size_t i = 0; i < p.size(); ++i)
        area2 += Cross(p[i], p[(i + 1) % p.size()]);
    if (!(std::abs(area2) * 0.5f > kMinArea)) return simple;
    if (area2 < 0) std::reverse(p.begin(), p.end());
    const Turns outline{p};

    // Already convex and small enough: one piece.
    const size_t n = p.size();
    bool convex = n <= static_cast<size_t>(b2_maxPolygonVertices);
    for (size_t i = 0; convex && i < n; ++i)
        if (outline.turn((i + n - 1) % n, i, (i + 1) % n) < -outline.tolerance((i + n - 1) % n, i, (i + 1) % n))
            convex = false;
    if (convex && simple) {
        pieces.push_back(p);
        return true;
    }

    std::vector<std::vector<size_t>> polys;
    const bool clippedWhole = ClipEars(outline, n, polys);
    const bool whole = simple && clippedWhole;
    MergePieces(outline, polys);
    for (const auto& r : polys) {
        std::vector<Vector2> piece;
        piece.reserve(r.size());
        for (size_t i : r)
            piece.push_back(p[i]);
        pieces.push_back(std::move(piece));
    }
    return whole;
}

} // namespace

// --- a collider's shapes in its body's frame -----------------------------------------------------------------------

bool PhysicsWorld::BuildShapes(const Collider2D& c, const Rigidbody2D* rb, std::vector<BuiltShape>& out) {
    out.clear();
    m_local.clear();
    c.BuildShapes(m_local);
    if (m_local.pieces.empty()) return true;
    const Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    const float radiusScale = std::max(std::abs(scale.x), std::abs(scale.y));
    Affine2 frame;
    if (rb && &rb->gameObject() == &c.gameObject()) {
        // On the body's own object: the body carries position and rotation, the shapes only the scale.
        frame.a = scale.x;
        frame.d = scale.y;
    } else {
        const Matrix4x4& m = t.localToWorldMatrix();
        Affine2 w{m.m[0], m.m[4], m.m[1], m.m[5], m.m[12], m.m[13]};
        if (!rb) {
            frame = w;
        } else {
            // World, then into the body's frame (its object's position and rotation).
            const Transform& bt = rb->transform();
            Vector3 bp = bt.position();
            float angle = AngleOf(bt.rotation());
            float cs = std::cos(angle), sn = std::sin(angle);
            frame.a = cs * w.a + sn * w.c;
            frame.b = cs * w.b + sn * w.d;
            frame.c = -sn * w.a + cs * w.c;
            frame.d = -sn * w.b + cs * w.d;
            frame.tx = cs * (w.tx - bp.x) + sn * (w.ty - bp.y);
            frame.ty = -sn * (w.tx - bp.x) + cs * (w.ty - bp.y);
        }
    }
    bool whole = true;
    std::vector<Vector2> pts;
    for (const auto& piece : m_local.pieces) {
        const Vector2* src = m_local.points.data() + piece.first;
        pts.assign(src, src + piece.count);
        for (Vector2& p : pts)
            p = frame(p);
        switch (piece.kind) {
        case ShapeList::Kind::Circle: {
            float r = piece.radius * radiusScale;
            if (!(r > 0.0f) || !Finite(r) || !Finite(pts[0])) break;
            out.push_back(BuiltShape::Circle(ToB2(pts[0]), r));
            break;
        }
        case ShapeList::Kind::Convex: {
            BuiltShape s = BuiltShape::Polygon();
            if (MakePolygon(pts.data(), pts.size(), s.polygon)) out.push_back(s);
            break;
        }
        case ShapeList::Kind::Polygon: {
            bool finite = std::all_of(pts.begin(), pts.end(), [](const Vector2& v) { return Finite(v); });
            if (!finite) {
                whole = false;
                break;
            }
            m_pieces.clear();
            if (!SplitPolygon(pts.data(), pts.size(), m_pieces)) whole = false;
            for (const auto& convex : m_pieces) {
                BuiltShape s = BuiltShape::Polygon();
                if (MakePolygon(convex.data(), convex.size(), s.polygon)) out.push_back(s);
            }
            break;
        }
        case ShapeList::Kind::Line: {
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                if (!Finite(pts[i]) || !Finite(pts[i + 1])) continue;
                if ((pts[i + 1] - pts[i]).sqrMagnitude() < b2_linearSlop * b2_linearSlop) continue;
                out.push_back(BuiltShape::Edge(ToB2(pts[i]), ToB2(pts[i + 1])));
            }
            break;
        }
        }
    }
    return whole;
}

} // namespace platform
