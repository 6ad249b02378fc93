/*
 * Runs 2D physics for an engine by mirroring its components into a Box2D world and carrying the
 * results back to transforms and handlers. Components only register themselves and mark what
 * changed; Flush turns those marks into fixtures, masses and joints, at the next fixed step or
 * when a query needs current shapes. A step reads the transforms the game moved, flushes, lets
 * Box2D step, writes poses back and then delivers contact events, which the Box2D callbacks had
 * only queued. Components and Box2D objects point at each other, so both sides must be unlinked
 * together. Change stamps and last written poses tell the game's own transform changes from those
 * the simulation made.
 */
#include "platform/physics2d.h"

#include "platform/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

// --- shapes in an object's local space -------------------------------------------------------------------------------

namespace detail {

/// What a collider is made of, in its object's local space with the offset applied: circles, solid outlines (convex
/// or any simple polygon) and open lines of segments.
struct ShapeList {
    // Convex goes to Box2D as one polygon, so it may hold at most b2_maxPolygonVertices points.
    // Polygon is split into such pieces first, and a Line of n points becomes up to n - 1 separate
    // edges.
    enum class Kind : uint8_t { Circle, Convex, Polygon, Line };
    // A range in the shared point array, held as indices and not as pointers because the array may
    // reallocate while later pieces are added.
    struct Piece {
        Kind kind;
        uint32_t first = 0; // into points
        uint32_t count = 0;
        // Used by circles alone and still unscaled: the object's scale is applied when the shapes
        // are built.
        float radius = 0;
    };
    std::vector<Piece> pieces;
    std::vector<Vector2> points;

    // Clearing keeps the capacity of both vectors, so a list that is reused stops allocating once
    // it has grown to its largest collider.
    void clear() {
        pieces.clear();
        points.clear();
    }
    // The start index is read before the point is pushed: with four points stored already, the
    // centre lands at index 4 and first must be 4.
    void AddCircle(const Vector2& centre, float radius) {
        pieces.push_back({Kind::Circle, static_cast<uint32_t>(points.size()), 1, radius});
        points.push_back(centre);
    }
    // p must not point into this list's own points, because inserting a vector's own range into
    // itself is undefined.
    void AddOutline(Kind kind, const Vector2* p, size_t count) {
        pieces.push_back({kind, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(count), 0});
        points.insert(points.end(), p, p + count);
    }
};

} // namespace detail

namespace {

// Stands for "not in the list" in the index fields of the active and the watched lists.
constexpr uint32_t kNone = UINT32_MAX;
/// Box2D merges polygon points closer than this.
constexpr float kWeld = 0.5f * b2_linearSlop;
/// Smallest area of a convex piece worth building (Box2D refuses slivers near its float epsilon).
constexpr float kMinArea = 16.0f * b2_epsilon;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

b2Vec2 ToB2(const Vector2& v) {
    return {v.x, v.y};
}
Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

/// The angle of a rotation about z, radians, counter-clockwise.
float AngleOf(const Quaternion& q) {
    // Turns the x axis and measures where it lands, so for a tilted rotation only the projection
    // on the xy plane counts. The result lies between -pi and pi; whole turns are not kept.
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}

// A quaternion holds half the angle: for 90 degrees z and w are both sin 45 = cos 45 = 0.707.
Quaternion RotationZ(float radians) {
    return {0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

/// The same turn from the cosine and sine Box2D keeps for a body (half-angle identities, no trigonometry).
Quaternion RotationZ(const b2Rot& r) {
    // w shrinks to zero near half a turn and must not be divided by there; above this bound it is
    // larger than 0.5. At 90 degrees c = 0 and s = 1 give w = 0.707 and z = 1 / 1.414 = 0.707.
    if (r.c > -0.5f) {
        float w = std::sqrt(0.5f * (1.0f + r.c));
        return {0.0f, 0.0f, r.s / (2.0f * w), w};
    }
    // Near half a turn z is at least sqrt(0.75) = 0.866 and takes over as the divisor. z is always
    // taken positive and w carries the sign of s, which is enough because a quaternion and its
    // negation are the same rotation.
    float z = std::sqrt(0.5f * (1.0f - r.c));
    return {0.0f, 0.0f, z, r.s / (2.0f * z)};
}

/// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
    // The defaults are the identity, so a frame in which only a and d are set is a pure scale.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 operator()(const Vector2& p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};

// An unknown value becomes dynamic, the same fallback that OnFieldsLoaded and setBodyType use.
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

// The z part of the 3D cross product: positive when b lies counter-clockwise of a, zero when they
// are in line, and twice the signed area of the triangle they span.
float Cross(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

// --- convex pieces ---------------------------------------------------------------------------------------------------

/// Makes a Box2D polygon from up to eight points the way b2PolygonShape::Set would take them (welding, hull), and
/// refuses the outlines it would reject (fewer than three distinct points, no area).
bool MakePolygon(const Vector2* points, size_t count, b2PolygonShape& out) {
    // The upper bound protects the fixed-size arrays below, so it has to be tested before they are
    // filled.
    if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Welding: a point closer than kWeld to one already kept is dropped, so the first of a cluster
    // survives and n may end up below count.
    for (size_t i = 0; i < count; ++i) {
        b2Vec2 v = ToB2(points[i]);
        // NaN makes comparisons false, so it would pass the distance test as a unique point and
        // spoil the hull.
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
    // The rightmost point, the lowest one on a tie, is sure to be a hull corner, so the wrap can
    // start there and end when it comes back to it.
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
    // Each round moves to the point that leaves no other on its right, which walks the hull
    // counter-clockwise. The square (0,0), (1,0), (1,1), (0,1) starts at (1,0), goes on to (1,1),
    // (0,1) and (0,0), and closes with m = 4.
    for (;;) {
        // Rounding can keep the wrap from returning to its start. More corners than points means
        // it is going in circles, and the test must come before hull is written.
        if (m >= n) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // The candidate starts at index 0, which may be the current corner itself. That would
            // give a zero vector without a direction, so the next point replaces it.
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            // Among points in one line the farthest wins, so a point in the middle of a straight
            // edge does not become a corner.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    // Points that lie on one line close after two corners.
    if (m < 3) return false;
    b2Vec2 h[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i)
        h[i] = ps[hull[i]];
    // The area as Box2D's centroid computes it.
    float area = 0.0f;
    // A fan of triangles around h[0]; the first and the last term are zero. For the unit square
    // the two in between add 0.5 + 0.5 = 1.
    for (int i = 0; i < m; ++i) {
        b2Vec2 e1 = h[i] - h[0];
        b2Vec2 e2 = (i + 1 < m ? h[i + 1] : h[0]) - h[0];
        area += 0.5f * b2Cross(e1, e2);
    }
    // Written as a negated comparison so that an area of NaN is refused too.
    if (!(area > kMinArea)) return false;
    // Set asserts on a degenerate outline and returns no error, which is why the checks have to
    // come before it.
    out.Set(h, m);
    return true;
}

/// Whether two edges of the closed outline that are not neighbours cross or touch.
bool CrossesItself(const std::vector<Vector2>& p) {
    // Compares pairs of edges, so the cost grows with the square of the point count.
    const size_t n = p.size();
    // Only a bounding box test. It is sufficient because it is asked only for a q whose cross
    // product was exactly zero, that is, one already on the line through a and b.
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
            // d1 and d2 tell on which side of the line a-b the points c and d lie; d3 and d4 tell
            // the same of a and b against the line c-d.
            float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
            float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
            // A proper crossing needs opposite signs in both pairs. The bow tie (0,0), (2,2),
            // (2,0), (0,2) has d1 = -4, d2 = 4, d3 = 4 and d4 = -4 for its two diagonals, so it
            // crosses.
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
            // Touching counts as well: a corner that rests on a distant edge, or a stretch where
            // two edges overlap, has a zero here.
            if ((d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
                (d4 == 0 && onSegment(c, d, b)))
                return true;
        }
    }
    return false;
}

/// Splits a simple polygon (either winding) into convex pieces of at most eight vertices: ear clipping, then
/// neighbouring pieces merged while they stay convex. False when the outline could not be split whole (it crosses
/// itself); the pieces found so far are kept.
bool SplitPolygon(const Vector2* input, size_t count, std::vector<std::vector<Vector2>>& pieces) {
    std::vector<Vector2> p;
    p.reserve(count);
    // Each point is compared with the last one kept. Near-duplicates would leave edges of almost
    // no length, whose turning direction is noise.
    for (size_t i = 0; i < count; ++i)
        if (p.empty() || (input[i] - p.back()).sqrMagnitude() >= kWeld * kWeld) p.push_back(input[i]);
    // The outline closes by itself, so an end that repeats the start is dropped too.
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() < kWeld * kWeld)
        p.pop_back();
    // An outline that has collapsed to fewer than three points yields no piece and still counts as
    // whole, so it raises no warning.
    if (p.size() < 3) return true;
    const bool simple = !CrossesItself(p);
    float area2 = 0;
    // Shoelace sum: twice the signed area, positive for a counter-clockwise outline. The unit
    // square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
    for (size_t i = 0; i < p.size(); ++i)
        area2 += Cross(p[i], p[(i + 1) % p.size()]);
    // Nothing to fill, so no pieces; the crossing test alone decides whether that is a failure.
    // The bow tie (0,0), (2,2), (2,0), (0,2) ends here with false, because its halves cancel to
    // area 0.
    if (!(std::abs(area2) * 0.5f > kMinArea)) return simple;
    // From here on the outline is counter-clockwise, so a positive turn is an outward corner and a
    // negative one a notch.
    if (area2 < 0) std::reverse(p.begin(), p.end());

    // Positive for a left turn at b, negative for a right turn and near zero when the three points
    // run straight.
    auto turn = [&](size_t a, size_t b, size_t c) { return Cross(p[b] - p[a], p[c] - p[b]); };
    // Grows with both edge lengths, so comparing it with turn limits the sine of the angle,
    // whatever the size of the outline.
    auto tolerance = [&](size_t a, size_t b, size_t c) {
        return 1e-6f * (p[b] - p[a]).magnitude() * (p[c] - p[b]).magnitude();
    };

    // Already convex and small enough: one piece.
    const size_t n = p.size();
    // A straight-through corner passes as convex; only a right turn beyond the tolerance rules the
    // shortcut out.
    bool convex = n <= static_cast<size_t>(b2_maxPolygonVertices);
    for (size_t i = 0; convex && i < n; ++i)
        if (turn((i + n - 1) % n, i, (i + 1) % n) < -tolerance((i + n - 1) % n, i, (i + 1) % n)) convex = false;
    // Looking at corners is not enough: a five-pointed star drawn in one stroke turns left at
    // every point and yet crosses itself, so simple is asked for as well.
    if (convex && simple) {
        pieces.push_back(p);
        return true;
    }

    // Ear clipping into triangles (counter-clockwise index triples).
    std::vector<std::vector<size_t>> polys;
    // The corners not cut off yet, as indices into p in counter-clockwise order.
    std::vector<size_t> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = i;
    // A crossing outline is clipped all the same, as far as it goes, but can no longer be reported
    // as whole.
    bool whole = simple;
    // A point on the border counts as inside, so a cut is not laid through another corner.
    auto inside = [&](size_t q, size_t a, size_t b, size_t c) {
        return Cross(p[b] - p[a], p[q] - p[a]) >= 0 && Cross(p[c] - p[b], p[q] - p[b]) >= 0 &&
               Cross(p[a] - p[c], p[q] - p[c]) >= 0;
    };
    // A pass removes one corner or leaves the loop, so this ends. For the L (0,0), (2,0), (2,1),
    // (1,1), (1,2), (0,2) corner 0 is blocked, as (1,1) lies on its cut; corner 1 is the first ear
    // and gives the triangle 0, 1, 2. The six corners end as four triangles.
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < m && !clipped; ++k) {
            size_t a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
            // A notch or a straight-through point cannot be the tip of an ear.
            if (turn(a, b, c) <= tolerance(a, b, c)) continue;
            bool ear = true;
            // The triangle may be cut off only when no other remaining corner lies in it;
            // otherwise the cut would run across the outline.
            for (size_t j = 0; j < m && ear; ++j) {
                size_t q = ring[j];
                if (q == a || q == b || q == c) continue;
                if (inside(q, a, b, c)) ear = false;
            }
            if (!ear) continue;
            polys.push_back({a, b, c});
            // Only the tip b leaves the ring. Its neighbours a and c stay and are now joined by
            // the cut.
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
        }
        if (clipped) continue;
        // No ear: drop a straight-through point if there is one, else the outline crosses itself.
        bool dropped = false;
        // Points in line with their neighbours can block the remaining ears. Taking one out leaves
        // the area as it was, within the tolerance, and the search starts over.
        for (size_t k = 0; k < m && !dropped; ++k) {
            size_t a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
            if (std::abs(turn(a, b, c)) <= tolerance(a, b, c)) {
                ring.erase(ring.begin() + static_cast<long>(k));
                dropped = true;
            }
        }
        if (!dropped) {
            whole = false;
            break;
        }
    }
    // The last three corners form the final triangle. A flat remainder is left out and is not a
    // failure.
    if (ring.size() == 3 && turn(ring[0], ring[1], ring[2]) > tolerance(ring[0], ring[1], ring[2]))
        polys.push_back(ring);

    // Merge neighbours across their shared edge while the result is convex and small enough.
    auto convexRing = [&](const std::vector<size_t>& r) {
        const size_t m = r.size();
        for (size_t i = 0; i < m; ++i) {
            size_t a = r[(i + m - 1) % m], b = r[i], c = r[(i + 1) % m];
            if (turn(a, b, c) < -tolerance(a, b, c)) return false;
        }
        return true;
    };
    // The search starts from the front after each merge, because the list has shifted and the
    // larger piece may fit neighbours it did not fit before. A merge removes one entry, so this
    // ends.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i) {
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                const auto& A = polys[i];
                const auto& B = polys[j];
                // Joining over one edge counts its two end points once: two triangles give 3 + 3 -
                // 2 = 4 corners.
                if (A.size() + B.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices)) continue;
                for (size_t ea = 0; ea < A.size() && !merged; ++ea) {
                    size_t u = A[ea], v = A[(ea + 1) % A.size()];
                    for (size_t eb = 0; eb < B.size(); ++eb) {
                        // Both outlines run counter-clockwise, so an edge that goes from u to v in
                        // A goes from v to u in B.
                        if (B[eb] != v || B[(eb + 1) % B.size()] != u) continue;
                        // A from v round to u, then B's points between u and v.
                        std::vector<size_t> joined;
                        for (size_t s = 0; s < A.size(); ++s)
                            joined.push_back(A[(ea + 1 + s) % A.size()]);
                        // Skips the two shared points. With A = {0, 1, 2} and B = {0, 2, 3}, ea is
                        // 2 and eb is 0: A gives 0, 1, 2 and B adds only 3. The L above ends as
                        // the two pieces {0, 1, 2, 3} and {5, 0, 3, 4}.
                        for (size_t s = 2; s < B.size(); ++s)
                            joined.push_back(B[(eb + s) % B.size()]);
                        if (convexRing(joined)) {
                            polys[i] = std::move(joined);
                            polys.erase(polys.begin() + static_cast<long>(j));
                            // The erase has shifted the entries behind j, so B no longer names the
                            // same piece. The flag makes the surrounding loops stop before it is
                            // used again.
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    for (const auto& r : polys) {
        std::vector<Vector2> piece;
        piece.reserve(r.size());
        for (size_t i : r)
            piece.push_back(p[i]);
        pieces.push_back(std::move(piece));
    }
    return whole;
}

/// One simulation shape ready for a fixture.
struct BuiltShape {
    // Selects which of the three members below counts. They are held by value, so a list of built
    // shapes needs no heap object for each.
    b2Shape::Type type = b2Shape::e_circle;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    // The pointer leads into this object, so it is good only as long as the object stays where it
    // is.
    const b2Shape* shape() const {
        switch (type) {
        case b2Shape::e_polygon:
            return &polygon;
        case b2Shape::e_edge:
            return &edge;
        default:
            return &circle;
        }
    }
};

// --- who listens to stays --------------------------------------------------------------------------------------------

constexpr uint8_t kCollisionStay = 1;
// The two values are bits in a collider's m_stayListeners; 3 means that both kinds of stay are
// wanted.
constexpr uint8_t kTriggerStay = 2;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// The function a component's handler resolves to (GCC's bound member functions): a type that does not override a
// handler resolves to Component's, which does nothing. Stays are reported every step for every touching contact, so
// only objects that have such a handler are worth the walk.
using CollisionHandler = void (*)(Component*, Collision2D&);
using TriggerHandler = void (*)(Component*, Collider2D&);
CollisionHandler CollisionStayOf(Component& c) {
    return (CollisionHandler)(c.*(&Component::OnCollisionStay2D));
}
TriggerHandler TriggerStayOf(Component& c) {
    return (TriggerHandler)(c.*(&Component::OnTriggerStay2D));
}
#pragma GCC diagnostic pop

/// Which stay handlers the object's components override; `plain` is a component that overrides none.
uint8_t StayListeners(const GameObject& go, Component& plain) {
    const CollisionHandler noCollision = CollisionStayOf(plain);
    const TriggerHandler noTrigger = TriggerStayOf(plain);
    uint8_t found = 0;
    for (Component* c : go.components()) {
        if (c->isDead()) continue;
        if (CollisionStayOf(*c) != noCollision) found |= kCollisionStay;
        if (TriggerStayOf(*c) != noTrigger) found |= kTriggerStay;
    }
    return found;
}
#else
// Without that extension every object counts as listening. The handlers called do the same work as
// before; only more contacts are walked.
uint8_t StayListeners(const GameObject&, Component&) {
    return kCollisionStay | kTriggerStay;
}
#endif

} // namespace

// --- the world of one engine -----------------------------------------------------------------------------------------

namespace detail {

// The Box2D callbacks pass in the Collision kinds; PushContact swaps them for the Trigger kinds
// when a sensor is involved.
enum class EventKind : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

// A snapshot of a contact, because Box2D may have destroyed the contact by the time handlers run.
// The colliders are kept as handles, so that delivery can notice when one of them has gone in
// between.
struct ContactEvent {
    EventKind kind;
    uint8_t count = 0;
    ObjectHandle a, b; // the two colliders
    Vector2 normal;    // from a towards b
    Vector2 points[2];
    Vector2 velocityA, velocityB;
};

// Owns the Box2D world and the lists of components that take part in it. Bodies, colliders and
// joints store their own position in these lists, so removal swaps in the last entry without a
// search; the lists therefore keep no fixed order. Dirty flags stand for membership in the
// matching dirty lists, and flag and list must change together.
class PhysicsWorld final : public b2ContactListener, public b2DestructionListener {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    World& world;
    b2World b2;
    // A static body at the origin. It carries the colliders that have no Rigidbody2D and is the
    // far end of hinges without a connected body.
    b2Body* ground = nullptr;

    // --- registration (components call these from their handlers) ----------------------------------------------------
    void EnableBody(Rigidbody2D& rb);
    void DisableBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    // With full the fixtures are made anew, which ends their contacts; without it the shapes may
    // be exchanged in place and touching contacts go on.
    void MarkDirty(Collider2D& c, bool full);
    void AddJoint(HingeJoint2D& j);
    void RemoveJoint(HingeJoint2D& j);
    void MarkDirty(HingeJoint2D& j);
    void MarkMass(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void QueueMove(Rigidbody& rb);

    /// Builds what changed since the last step: shapes, masses, joints.
    void Flush();
    void FixedStep();
    PhysicsModule::Stats Stats() const;

    /// The body the collider belongs to: the nearest one in the world on its object or a parent.
    Rigidbody2D* FindBody(const Collider2D& c) const;
    /// The collider's shapes in the frame of `rb` (or the world's when null); false when an outline was not whole.
    bool BuildShapes(const Collider2D& c, const Rigidbody2D* rb, std::vector<BuiltShape>& out);

private:
    // Box2D's callbacks: only queue.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    // Called for the fixtures of a destroyed body. RemoveBody has emptied the colliders' own lists
    // before that, so there is nothing left to forget.
    void SayGoodbye(b2Fixture*) override {}

    void BuildCollider(Collider2D& c);
    void WakeAround(const b2AABB& box);
    void DestroyFixtures(Collider2D& c);
    void Detach(Collider2D& c);
    void Watch(Collider2D& c, bool watch);
    bool BuildJoint(HingeJoint2D& j);
    void SyncBodies(float dt);
    void WriteBack();
    void CollectStays();
    void Dispatch();
    void DispatchEvent(const ContactEvent& e);
    void DeliverTrigger(const ObjectHandle& self, const ObjectHandle& other, EventKind kind);
    void DeliverCollision(const ObjectHandle& self, Collision2D& collision, EventKind kind);
    void PushContact(b2Contact* contact, EventKind kind);
    bool InSimulation(const Collider2D& c) const;
    // The cast checks no type, so a handle must be resolved as the type it was taken from or as a
    // base of it.
    template <class T> T* Resolve(const ObjectHandle& h) const { return static_cast<T*>(world.Resolve(h)); }

public:
    // Bodies that own a b2Body, disabled ones included; an entry stays until RemoveBody.
    std::vector<Rigidbody2D*> allBodies;
    // The part of allBodies that is enabled and simulated. SyncBodies and WriteBack look at these
    // only.
    std::vector<Rigidbody2D*> activeBodies;
    std::vector<Collider2D*> colliders;
    // Colliders that can move by their own transform; SyncBodies compares their change stamps at
    // each step.
    std::vector<Collider2D*> watched;
    std::vector<Collider2D*> dirtyColliders;
    std::vector<HingeJoint2D*> joints;
    std::vector<HingeJoint2D*> dirtyJoints;
    std::vector<Rigidbody2D*> massDirty;
    // Bodies whose shapes were overwritten in place and whose broad-phase boxes therefore have to
    // be refreshed by Flush.
    std::vector<b2Body*> resync;
    // Bodies that run on a borrowed velocity during this step; WriteBack gives them their own one
    // back.
    std::vector<Rigidbody2D*> moved;
    // Handles and not pointers, since the object may be destroyed before the step that carries out
    // the move.
    std::vector<ObjectHandle> pending3d;

private:
    std::vector<ContactEvent> m_events;
    // Kept apart from m_events because stays are checked against the current state before
    // delivery, while enters and exits go out regardless.
    std::vector<ContactEvent> m_stays;
    // Contacts that began in the current step. The pointers are only compared and not followed, so
    // it does no harm when one has been freed since.
    std::vector<b2Contact*> m_begun;
    // The handles of the components to call for one delivery, copied so that a handler may change
    // the object's component list.
    std::vector<ObjectHandle> m_receivers;
    std::vector<ObjectHandle> m_due;
    // The next three members are scratch buffers for BuildShapes and BuildCollider, kept to spare
    // allocations. Their content means nothing between two builds.
    ShapeList m_local;
    std::vector<BuiltShape> m_built;
    std::vector<std::vector<Vector2>> m_pieces;
    // The value Box2D was last given; FixedStep compares it with the settings.
    Vector2 m_gravity;
    // The parent last written under, and what turns world placements into its local space.
    const Transform* m_parent = nullptr;
    uint64_t m_parentStamp = 0;
    Matrix4x4 m_parentInverse;
    Quaternion m_parentTurnBack;
    bool m_groundMoved = false;
    // True while handlers run, so that a Dispatch reached from inside one returns at once.
    bool m_dispatching = false;
};

PhysicsWorld::PhysicsWorld(World& w) : world(w), b2(b2Vec2(w.settings.gravity.x, w.settings.gravity.y)) {
    m_gravity = w.settings.gravity;
    b2.SetContactListener(this);
    b2.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = b2.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // The b2 member is destroyed after this body has run. Without listeners, nothing it does on
    // its way down can call into an object that is half gone.
    b2.SetContactListener(nullptr);
    b2.SetDestructionListener(nullptr);
    // The components outlive the simulation when the engine goes first: forget every link into it.
    for (Rigidbody2D* rb : allBodies) {
        // With m_physics null the components' own destructors and OnDisable do nothing later on,
        // so none of them reaches into the freed world.
        rb->m_physics = nullptr;
        rb->m_body = nullptr;
        rb->m_activeIndex = kNone;
        rb->m_colliders.clear();
        rb->m_massDirty = false;
    }
    for (Collider2D* c : colliders) {
        c->m_physics = nullptr;
        c->m_body = nullptr;
        c->m_attached = nullptr;
        c->m_fixtures.clear();
        c->m_watchIndex = kNone;
        c->m_dirty = false;
    }
    for (HingeJoint2D* j : joints) {
        j->m_physics = nullptr;
        j->m_joint = nullptr;
        j->m_dirty = false;
    }
}

// --- bodies ----------------------------------------------------------------------------------------------------------

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
    Transform& t = rb.transform();
    // The first call makes the body from the component's stored settings. Later calls find m_body
    // and only switch it on again, so it goes on with the velocities it had when it was disabled.
    if (!rb.m_body) {
        Vector3 p = t.position();
        float angle = AngleOf(t.rotation());
        if (!Finite(Vector2(p.x, p.y)) || !Finite(angle)) {
            world.log().Write(LogLevel::Error,
                              "Rigidbody2D: the object's position or rotation is not a number; the "
                              "body starts at the origin",
                              &rb);
            p = Vector3(0, 0, Finite(p.z) ? p.z : 0);
            angle = 0;
        }
        b2BodyDef def;
        def.type = ToB2(rb.m_bodyType);
        def.position.Set(p.x, p.y);
        def.angle = angle;
        def.linearVelocity = ToB2(rb.m_velocity);
        // The component keeps degrees per second while Box2D takes radians: 180 becomes 3.14.
        def.angularVelocity = rb.m_angularVelocity * Mathf::Deg2Rad;
        def.linearDamping = rb.m_linearDrag;
        def.angularDamping = rb.m_angularDrag;
        def.gravityScale = rb.m_gravityScale;
        def.allowSleep = rb.m_sleepMode != RigidbodySleepMode2D::NeverSleep;
        def.awake = rb.m_sleepMode != RigidbodySleepMode2D::StartAsleep;
        def.fixedRotation = rb.m_freezeRotation;
        def.bullet = rb.m_collisionDetection == CollisionDetectionMode2D::Continuous;
        def.enabled = rb.m_simulated;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.m_body = b2.CreateBody(&def);
        rb.m_physics = this;
        rb.m_allIndex = static_cast<uint32_t>(allBodies.size());
        allBodies.push_back(&rb);
        // Box2D knows no z; the value is kept here and put back whenever a pose is written to the
        // transform.
        rb.m_z = p.z;
        // Noting the pose as both seen and written keeps the next SyncBodies and WriteBack from
        // taking it for a change.
        rb.m_seenStamp = t.changeStamp();
        rb.m_seenScale = t.lossyScale();
        rb.m_writtenX = p.x;
        rb.m_writtenY = p.y;
        rb.m_writtenAngle = angle;
        // The body has no fixtures yet, so this gives it its mass without rotational inertia. The
        // colliders marked below mark the mass again when they are built, and that brings in the
        // real spread.
        ApplyMass(rb);
        // Colliders already in the world below it now belong to it.
        for (Collider2D* c : rb.GetComponentsInChildren<Collider2D>())
            if (c->m_physics == this) MarkDirty(*c, false);
    } else {
        rb.m_body->SetEnabled(rb.m_simulated);
    }
    // Both OnEnable and setSimulated lead here; the index test keeps the body from being listed
    // twice.
    if (rb.m_simulated && rb.m_activeIndex == kNone) {
        rb.m_activeIndex = static_cast<uint32_t>(activeBodies.size());
        activeBodies.push_back(&rb);
    }
}

// Takes the body out of the simulation but keeps it, with its velocities, for EnableBody. Box2D
// drops the contacts of a disabled body, so those that were touching queue their exit events here.
// Calling it on a disabled body changes nothing.
void PhysicsWorld::DisableBody(Rigidbody2D& rb) {
    if (rb.m_body) rb.m_body->SetEnabled(false);
    if (rb.m_activeIndex != kNone) {
        // The last entry moves into the gap. When rb is itself the last one, its index is first
        // written back unchanged, which is why kNone has to be set afterwards.
        Rigidbody2D* last = activeBodies.back();
        activeBodies[rb.m_activeIndex] = last;
        last->m_activeIndex = rb.m_activeIndex;
        activeBodies.pop_back();
        rb.m_activeIndex = kNone;
    }
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    DisableBody(rb);
    // Its colliders go to the next body up, or to the world, at the next build.
    std::vector<Collider2D*> orphans = std::move(rb.m_colliders);
    // A moved-from vector is valid but its content is unspecified; clearing it makes it empty for
    // certain.
    rb.m_colliders.clear();
    for (Collider2D* c : orphans) {
        c->m_fixtures.clear(); // they go with the body
        c->m_body = nullptr;
        c->m_attached = nullptr;
        // Only marked here. By the next flush m_physics and m_body of this body are null, so
        // FindBody passes over it and finds the next one up.
        MarkDirty(*c, true);
    }
    if (rb.m_massDirty) {
        massDirty.erase(std::remove(massDirty.begin(), massDirty.end(), &rb), massDirty.end());
        rb.m_massDirty = false;
    }
    moved.erase(std::remove(moved.begin(), moved.end(), &rb), moved.end());
    if (rb.m_body) {
        // Must come before DestroyBody, or Flush would call SetTransform on a body that has been
        // freed.
        resync.erase(std::remove(resync.begin(), resync.end(), rb.m_body), resync.end());
        // Box2D destroys the joints on the body along with it and reports them to SayGoodbye,
        // which marks those hinges to be built again.
        b2.DestroyBody(rb.m_body); // joints on it say goodbye
        rb.m_body = nullptr;
    }
    Rigidbody2D* last = allBodies.back();
    allBodies[rb.m_allIndex] = last;
    last->m_allIndex = rb.m_allIndex;
    allBodies.pop_back();
    // After this the destructor finds no world and does nothing, so a body that went through
    // OnDestroy is not removed twice.
    rb.m_physics = nullptr;
}

void PhysicsWorld::MarkMass(Rigidbody2D& rb) {
    // The flag keeps the body from being listed twice, however many of its colliders change before
    // the next flush.
    if (rb.m_massDirty) return;
    rb.m_massDirty = true;
    massDirty.push_back(&rb);
}

// Gives the body exactly m_mass, spread as its shapes are. Box2D first sums the shapes at density
// 1, then mass and inertia are scaled together. Other body types are left alone, as they have no
// mass in Box2D.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    b2Body* body = rb.m_body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData(); // shapes of density 1: the spread of the mass
    b2MassData md;
    body->GetMassData(&md);
    const float target = rb.m_mass;
    // Box2D gives the inertia about the body's origin. Taking off mass times squared distance of
    // the centre leaves the inertia about the centre of mass, the part that scales with the mass.
    const float cc = b2Dot(md.center, md.center);
    float centroidal = md.I - md.mass * cc;
    if (md.mass > 0.0f && centroidal > 0.0f) {
        float k = target / md.mass;
        md.mass = target;
        md.I = centroidal * k + target * cc;
        // Box2D takes the centroidal part back out; keep it positive in its own arithmetic.
        if (!(md.I - md.mass * cc > 0.0f)) md.I = 0.0f;
    } else {
        // No fixtures, or only ones without area such as edges. The mass still counts for forces,
        // but with zero inertia Box2D does not let torque turn the body.
        md.mass = target;
        md.I = 0.0f;
    }
    body->SetMassData(&md);
}

// --- colliders -------------------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    // Nothing is built here. The collider enters the simulation at the next Flush, once its body
    // can be looked up.
    c.m_physics = this;
    c.m_index = static_cast<uint32_t>(colliders.size());
    colliders.push_back(&c);
    MarkDirty(c, true);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    // Has to run while m_attached is still set, because it also marks the mass of the body that
    // loses the shape.
    Detach(c);
    Watch(c, false);
    // An entry left behind would make Flush build a collider that has been taken out, or one that
    // no longer exists.
    if (c.m_dirty) {
        dirtyColliders.erase(std::remove(dirtyColliders.begin(), dirtyColliders.end(), &c), dirtyColliders.end());
        c.m_dirty = false;
    }
    Collider2D* last = colliders.back();
    colliders[c.m_index] = last;
    last->m_index = c.m_index;
    colliders.pop_back();
    c.m_physics = nullptr;
}

void PhysicsWorld::MarkDirty(Collider2D& c, bool full) {
    // Stored before the early return, so a full request raises the rank of a lighter mark already
    // in the list, and a lighter one does not lower it.
    if (full) c.m_fullRebuild = true;
    if (c.m_dirty) return;
    c.m_dirty = true;
    dirtyColliders.push_back(&c);
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    // Without a body the fixtures went away together with it, so the pointers are dead and are
    // only forgotten.
    if (c.m_body)
        for (b2Fixture* f : c.m_fixtures)
            c.m_body->DestroyFixture(f);
    c.m_fixtures.clear();
}

void PhysicsWorld::Detach(Collider2D& c) {
    DestroyFixtures(c);
    if (Rigidbody2D* rb = c.m_attached) {
        auto& list = rb->m_colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        MarkMass(*rb);
    }
    c.m_attached = nullptr;
    c.m_body = nullptr;
}

void PhysicsWorld::Watch(Collider2D& c, bool watch) {
    // A call that changes nothing returns at once, so BuildCollider can state the wanted result
    // after each build without knowing the old one.
    if (watch == (c.m_watchIndex != kNone)) return;
    if (watch) {
        c.m_watchIndex = static_cast<uint32_t>(watched.size());
        watched.push_back(&c);
    } else {
        Collider2D* last = watched.back();
        watched[c.m_watchIndex] = last;
        last->m_watchIndex = c.m_watchIndex;
        watched.pop_back();
        c.m_watchIndex = kNone;
    }
}

// Walks from the collider's object up through its parents, so the nearest body wins. The test asks
// for m_body and not for an active body: a disabled body keeps its colliders, a removed one does
// not.
Rigidbody2D* PhysicsWorld::FindBody(const Collider2D& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (Component* comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp); rb && !rb->isDead() && rb->m_physics == this && rb->m_body)
                return rb;
    return nullptr;
}

// Takes the local pieces from the collider, sends their points through one affine frame and makes
// Box2D shapes of them. Degenerate pieces are dropped without notice; only a polygon that crosses
// itself or holds a value that is not finite makes the result false.
bool PhysicsWorld::BuildShapes(const Collider2D& c, const Rigidbody2D* rb, std::vector<BuiltShape>& out) {
    out.clear();
    m_local.clear();
    c.BuildShapes(m_local);
    if (m_local.pieces.empty()) return true;
    const Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    // A circle cannot become an ellipse, so the larger of the two scales counts: radius 1 at scale
    // (2, 3) becomes 3. The absolute value keeps a mirrored object from getting a negative radius.
    const float radiusScale = std::max(std::abs(scale.x), std::abs(scale.y));
    Affine2 frame;
    if (rb && &rb->gameObject() == &c.gameObject()) {
        // On the body's own object: the body carries position and rotation, the shapes only the scale.
        frame.a = scale.x;
        frame.d = scale.y;
    } else {
        const Matrix4x4& m = t.localToWorldMatrix();
        // The matrix is stored by columns: m[0], m[4] and m[12] make the row for x, and m[1], m[5]
        // and m[13] the one for y.
        Affine2 w{m.m[0], m.m[4], m.m[1], m.m[5], m.m[12], m.m[13]};
        if (!rb) {
            frame = w;
        } else {
            // World, then into the body's frame (its object's position and rotation).
            const Transform& bt = rb->transform();
            Vector3 bp = bt.position();
            float angle = AngleOf(bt.rotation());
            float cs = std::cos(angle), sn = std::sin(angle);
            // Subtracts the body's position and turns back by its angle. With the body at (5, 0)
            // turned by 90 degrees, the world point (5, 2) becomes x = 1 * 2 = 2 and y = 0, two
            // units along the body's own x axis. Scale stays in the shapes, as a Box2D body has
            // none.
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
            // The negated comparison also catches NaN. The break leaves only the switch, so the
            // pieces after this one are still built.
            if (!(r > 0.0f) || !Finite(r) || !Finite(pts[0])) break;
            BuiltShape s;
            s.type = b2Shape::e_circle;
            s.circle.m_p = ToB2(pts[0]);
            s.circle.m_radius = r;
            out.push_back(s);
            break;
        }
        // A negative scale turns the order of the points around; that is no problem, because
        // MakePolygon works out the hull for itself.
        case ShapeList::Kind::Convex: {
            BuiltShape s;
            s.type = b2Shape::e_polygon;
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
                BuiltShape s;
                s.type = b2Shape::e_polygon;
                // A piece refused here is too thin to matter, so it does not change whole.
                if (MakePolygon(convex.data(), convex.size(), s.polygon)) out.push_back(s);
            }
            break;
        }
        case ShapeList::Kind::Line: {
            // The line stays open: the last point is not joined to the first.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                if (!Finite(pts[i]) || !Finite(pts[i + 1])) continue;
                // Segments shorter than Box2D's own slop have no usable direction and are passed
                // over.
                if ((pts[i + 1] - pts[i]).sqrMagnitude() < b2_linearSlop * b2_linearSlop) continue;
                BuiltShape s;
                s.type = b2Shape::e_edge;
                s.edge.SetTwoSided(ToB2(pts[i]), ToB2(pts[i + 1]));
                out.push_back(s);
            }
            break;
        }
        }
    }
    return whole;
}

// Brings the fixtures of one collider in line with its present state: finds its body, builds the
// shapes, then either overwrites the existing shapes or replaces the fixtures. It must not run
// while Box2D is stepping, since fixtures cannot be made or destroyed then.
void PhysicsWorld::BuildCollider(Collider2D& c) {
    Rigidbody2D* rb = FindBody(c);
    b2Body* body = rb ? rb->m_body : ground;
    bool whole = BuildShapes(c, rb, m_built);
    if (whole)
        c.m_warned = false;
    else if (!c.m_warned) {
        // One message for each time the outline goes bad: the flag is cleared only by a build that
        // comes out whole.
        c.m_warned = true;
        world.log().Write(LogLevel::Error,
                          c.gameObject().path() + ": " + c.type().name() +
                              ": the points do not form a simple polygon; the parts that cross are left out",
                          &c);
    }
    // A changed collider wakes what it touched and what it touches now; a first build leaves sleepers asleep.
    const bool rebuilt = !c.m_fixtures.empty();
    if (rebuilt) {
        if (rb)
            rb->m_body->SetAwake(true);
        else {
            // The boxes it leaves count as much as the ones it takes up: a sleeper resting on a
            // floor that has moved away would otherwise hang in the air. The old fixtures must
            // still exist at this point.
            for (b2Fixture* f : c.m_fixtures)
                for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
                    WakeAround(f->GetAABB(i));
            // The shapes of a collider without a body are already in world coordinates, because
            // the ground body sits at the origin without a turn.
            b2Transform identity;
            identity.SetIdentity();
            for (const BuiltShape& s : m_built)
                for (int32 i = 0; i < s.shape()->GetChildCount(); ++i) {
                    b2AABB box;
                    s.shape()->ComputeAABB(&box, identity, i);
                    WakeAround(box);
                }
        }
    }
    // The same body and the same kinds of shapes: change them in place, so that touching contacts go on.
    bool inPlace = !c.m_fullRebuild && c.m_body == body && c.m_attached == rb && c.m_fixtures.size() == m_built.size();
    // The casts below are sound only when the old and the new shape are of the same kind.
    for (size_t i = 0; inPlace && i < m_built.size(); ++i)
        if (c.m_fixtures[i]->GetType() != m_built[i].type) inPlace = false;
    c.m_fullRebuild = false;
    if (inPlace) {
        for (size_t i = 0; i < m_built.size(); ++i) {
            b2Shape* shape = c.m_fixtures[i]->GetShape();
            switch (m_built[i].type) {
            case b2Shape::e_polygon:
                *static_cast<b2PolygonShape*>(shape) = m_built[i].polygon;
                break;
            case b2Shape::e_edge:
                *static_cast<b2EdgeShape*>(shape) = m_built[i].edge;
                break;
            default:
                *static_cast<b2CircleShape*>(shape) = m_built[i].circle;
                break;
            }
        }
        // Box2D does not notice a shape that is overwritten. The body is noted here once, and
        // Flush refreshes its boxes after the last collider has been built.
        if (!m_built.empty()) {
            if (body == ground)
                m_groundMoved = true;
            else if (std::find(resync.begin(), resync.end(), body) == resync.end())
                resync.push_back(body);
        }
        if (rb) MarkMass(*rb);
    } else {
        // On a change of body, Detach also takes the collider off the old body's list and marks
        // that body's mass. With the body unchanged only the fixtures go, so the entry in
        // m_colliders remains.
        if (c.m_attached != rb) {
            Detach(c);
        } else {
            DestroyFixtures(c);
        }
        const PhysicsMaterial2D* material = c.m_sharedMaterial.get();
        b2FixtureDef def;
        // A friction of NaN counts as 0.4, as if there were no material, and a negative one as 0.
        // Restitution is held between 0 and 1.
        def.friction = material ? std::max(0.0f, Finite(material->friction) ? material->friction : 0.4f) : 0.4f;
        def.restitution = material ? Mathf::Clamp01(Finite(material->bounciness) ? material->bounciness : 0.0f) : 0.0f;
        // Density 1 makes Box2D report plain areas, which ApplyMass then scales to the mass that
        // is wanted. The ground needs no mass.
        def.density = rb ? 1.0f : 0.0f;
        def.isSensor = c.m_isTrigger;
        // The way back from a fixture to its component, used by the contact callbacks and the
        // overlap queries.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.m_fixtures.reserve(m_built.size());
        for (const BuiltShape& s : m_built) {
            // CreateFixture makes its own copy of the shape, so m_built can be reused for the next
            // collider.
            def.shape = s.shape();
            c.m_fixtures.push_back(body->CreateFixture(&def));
        }
        c.m_body = body;
        if (rb && c.m_attached != rb) {
            c.m_attached = rb;
            rb->m_colliders.push_back(&c);
        }
        if (rb) MarkMass(*rb);
    }
    // A collider moved by its own transform (in the world, or below its body's object) is watched each step.
    Watch(c, !rb || &rb->gameObject() != &c.gameObject());
    // Taken after the build, so that SyncBodies marks the collider again only for changes that
    // come later.
    c.m_seenStamp = c.transform().changeStamp();
}

// Asks the broad phase, which works with boxes, so it may also wake a body that is merely close
// by. Returning true from the callback makes the query go on to the next fixture.
void PhysicsWorld::WakeAround(const b2AABB& box) {
    struct Wake final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* body = f->GetBody();
            if (body->GetType() != b2_staticBody && !body->IsAwake()) body->SetAwake(true);
            return true;
        }
    } wake;
    b2.QueryAABB(&wake, box);
}

// --- joints ----------------------------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(HingeJoint2D& j) {
    // Only listed here. The Box2D joint is made by BuildJoint during a Flush in which both bodies
    // are present.
    j.m_physics = this;
    j.m_index = static_cast<uint32_t>(joints.size());
    joints.push_back(&j);
    MarkDirty(j);
}

void PhysicsWorld::RemoveJoint(HingeJoint2D& j) {
    // Box2D does not call SayGoodbye for a joint destroyed by hand, so the pointer has to be
    // cleared here.
    if (j.m_joint) b2.DestroyJoint(j.m_joint);
    j.m_joint = nullptr;
    if (j.m_dirty) {
        dirtyJoints.erase(std::remove(dirtyJoints.begin(), dirtyJoints.end(), &j), dirtyJoints.end());
        j.m_dirty = false;
    }
    HingeJoint2D* last = joints.back();
    joints[j.m_index] = last;
    last->m_index = j.m_index;
    joints.pop_back();
    j.m_physics = nullptr;
}

void PhysicsWorld::MarkDirty(HingeJoint2D& j) {
    if (j.m_dirty) return;
    j.m_dirty = true;
    dirtyJoints.push_back(&j);
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    auto* j = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    // Lets through only the joint the component holds at present, so a joint that is no longer its
    // own cannot clear the link.
    if (!j || j->m_joint != joint) return;
    j->m_joint = nullptr;
    MarkDirty(*j); // made again when both bodies are there
}

// The result says whether the hinge is settled, not whether a joint exists: false keeps it in the
// dirty list for another try at the next flush, true takes it off even when no joint was made.
bool PhysicsWorld::BuildJoint(HingeJoint2D& j) {
    if (j.m_joint) {
        b2.DestroyJoint(j.m_joint);
        j.m_joint = nullptr;
    }
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (!own || own->m_physics != this || !own->m_body) return false;
    Rigidbody2D* connected = j.m_connectedBody.get();
    b2Body* other = ground;
    if (connected) {
        // The other body is not in this world yet, so the hinge waits; it is not tied to the
        // ground in the meantime.
        if (connected->m_physics != this || !connected->m_body) return false;
        other = connected->m_body;
    }
    if (other == own->m_body) return true; // a hinge to its own body holds nothing
    // Box2D bodies carry no scale, so the anchor has to: anchor (1, 0) on an object of scale 2
    // lies at (2, 0) in the body.
    Vector3 s = own->transform().lossyScale();
    b2RevoluteJointDef def;
    def.bodyA = own->m_body;
    def.bodyB = other;
    def.localAnchorA.Set(j.m_anchor.x * s.x, j.m_anchor.y * s.y);
    if (connected) {
        Vector3 cs = connected->transform().lossyScale();
        def.localAnchorB.Set(j.m_connectedAnchor.x * cs.x, j.m_connectedAnchor.y * cs.y);
    } else {
        // The ground sits at the origin, so without a connected body this anchor is a point in the
        // world and takes no scale.
        def.localAnchorB = ToB2(j.m_connectedAnchor);
    }
    // Trying again would not help as long as the numbers stay as they are, so the hinge counts as
    // settled until something marks it dirty.
    if (!def.localAnchorA.IsValid() || !def.localAnchorB.IsValid()) return true;
    // The angle between the bodies at the time of the build becomes the joint's zero. Limits and
    // jointAngle are counted from that pose.
    def.referenceAngle = other->GetAngle() - own->m_body->GetAngle();
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    j.m_joint = b2.CreateJoint(&def);
    j.ApplyMotorAndLimits();
    return true;
}

// --- 3D bodies -------------------------------------------------------------------------------------------------------

void PhysicsWorld::QueueMove(Rigidbody& rb) {
    // The caller sees to it that a body is queued once, by looking at its pending flags before it
    // sets them.
    pending3d.push_back(rb.handle());
}

// --- the step --------------------------------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    // Colliders come first, because building them marks the masses and the boxes that the loops
    // below work through.
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider2D* c = dirtyColliders[i];
        c->m_dirty = false;
        BuildCollider(*c);
    }
    dirtyColliders.clear();
    // One pass per body after the last shape change, so a body with ten changed colliders is
    // weighed once.
    for (Rigidbody2D* rb : massDirty) {
        rb->m_massDirty = false;
        ApplyMass(*rb);
    }
    massDirty.clear();
    // Moving a body to where it already is changes no pose, but makes Box2D work out the boxes of
    // its fixtures anew.
    if (m_groundMoved) {
        ground->SetTransform(ground->GetPosition(), ground->GetAngle());
        m_groundMoved = false;
    }
    for (b2Body* body : resync)
        body->SetTransform(body->GetPosition(), body->GetAngle());
    resync.clear();
    // Joints whose bodies are not there yet wait in the list.
    size_t keep = 0;
    // Closes the gaps in place: of three hinges of which only the second cannot be built, that one
    // moves to slot 0 and the list shrinks to one. Those kept stay flagged as dirty.
    for (size_t i = 0; i < dirtyJoints.size(); ++i) {
        HingeJoint2D* j = dirtyJoints[i];
        if (BuildJoint(*j))
            j->m_dirty = false;
        else
            dirtyJoints[keep++] = j;
    }
    dirtyJoints.resize(keep);
}

// Carries the game's changes into Box2D before a step. An object whose stamp has not moved costs
// one comparison; otherwise its pose and scale are looked at. Requested moves then become
// velocities for the coming step.
void PhysicsWorld::SyncBodies(float dt) {
    for (Rigidbody2D* rb : activeBodies) {
        Transform& t = rb->transform();
        if (t.changeStamp() != rb->m_seenStamp) {
            rb->m_seenStamp = t.changeStamp();
            Vector3 p = t.position();
            float angle = AngleOf(t.rotation());
            // A pose that is not a number is passed over and the body stays where it was. The
            // stamp has been noted already, so the same bad pose is not looked at again.
            if (Finite(Vector2(p.x, p.y)) && Finite(angle)) {
                b2Body* body = rb->m_body;
                // The stamp also moves for changes that are nothing to Box2D's pose, such as a new
                // scale. Comparing the numbers avoids waking a body for those.
                if (p.x != body->GetPosition().x || p.y != body->GetPosition().y || angle != body->GetAngle()) {
                    body->SetTransform(b2Vec2(p.x, p.y), angle);
                    body->SetAwake(true);
                }
                rb->m_z = p.z;
                rb->m_writtenX = p.x;
                rb->m_writtenY = p.y;
                rb->m_writtenAngle = angle;
            }
            Vector3 s = t.lossyScale();
            // Scale is worked into the fixtures and the hinge anchors, so both have to be rebuilt
            // when it changes, also where this body is the connected one.
            if (s.x != rb->m_seenScale.x || s.y != rb->m_seenScale.y) {
                rb->m_seenScale = s;
                for (Collider2D* c : rb->m_colliders)
                    MarkDirty(*c, false);
                for (HingeJoint2D* j : joints)
                    if (j->GetComponent<Rigidbody2D>() == rb || j->m_connectedBody.get() == rb) MarkDirty(*j);
            }
        }
        if (rb->m_movePending || rb->m_rotatePending) {
            b2Body* body = rb->m_body;
            // The move borrows the body's velocity for one step, so the real one is set aside for
            // WriteBack.
            rb->m_savedVelocity = FromB2(body->GetLinearVelocity());
            rb->m_savedAngularVelocity = body->GetAngularVelocity();
            // The velocity that covers the distance in exactly one step: from x = 1 to x = 1.5
            // with dt = 0.02 it is 0.5 / 0.02 = 25. Unlike a jump to the target, this lets the
            // body push what is in its way.
            if (rb->m_movePending && dt > 0)
                body->SetLinearVelocity(1.0f / dt * (ToB2(rb->m_moveTarget) - body->GetPosition()));
            if (rb->m_rotatePending && dt > 0) body->SetAngularVelocity((rb->m_rotateTarget - body->GetAngle()) / dt);
            body->SetAwake(true);
            moved.push_back(rb);
        }
    }
    // These colliders have no pose in Box2D that could simply be moved; a new placement means new
    // shape coordinates.
    for (Collider2D* c : watched)
        if (c->transform().changeStamp() != c->m_seenStamp) MarkDirty(*c, false);
}

void PhysicsWorld::WriteBack() {
    // Only the velocity that was borrowed is restored, so a body that was only turned keeps the
    // linear velocity the step gave it. Clearing the flags ends the request, whether or not the
    // target was reached.
    for (Rigidbody2D* rb : moved) {
        if (!rb->m_body) continue;
        b2Body* body = rb->m_body;
        if (rb->m_movePending) body->SetLinearVelocity(ToB2(rb->m_savedVelocity));
        if (rb->m_rotatePending) body->SetAngularVelocity(rb->m_savedAngularVelocity);
        rb->m_movePending = false;
        rb->m_rotatePending = false;
    }
    moved.clear();
    m_parent = nullptr; // parents may have come and gone since the last pass
    for (Rigidbody2D* rb : activeBodies) {
        b2Body* body = rb->m_body;
        if (!body->IsAwake()) continue;
        const b2Vec2& p = body->GetPosition();
        const float angle = body->GetAngle();
        // An exact comparison with the pose written last. Without it each awake body would touch
        // its transform at every step, even when nothing had moved.
        if (p.x == rb->m_writtenX && p.y == rb->m_writtenY && angle == rb->m_writtenAngle) continue;
        Transform& t = rb->transform();
        const Vector3 world3(p.x, p.y, rb->m_z);
        // The rotation is written only when the angle has changed, so a rotation the body did not
        // turn is left as it was set.
        const bool turned = angle != rb->m_writtenAngle;
        if (Transform* parent = t.parent()) {
            // Balls share a parent: its inverse is worked out once, not once per ball.
            if (parent != m_parent || parent->changeStamp() != m_parentStamp) {
                // The stamp is compared as well as the pointer, because the parent may itself be a
                // body that was moved earlier in this same pass.
                m_parent = parent;
                m_parentStamp = parent->changeStamp();
                m_parentInverse = parent->localToWorldMatrix().inverse();
                m_parentTurnBack = Quaternion::Inverse(parent->rotation());
            }
            // Box2D's pose is a world pose. The parent's inverse makes it local, and m_z supplies
            // the depth, so the object keeps its world z.
            t.setLocalPosition(m_parentInverse.MultiplyPoint3x4(world3));
            if (turned) t.setLocalRotation(m_parentTurnBack * RotationZ(body->GetTransform().q));
        } else if (turned) {
            t.SetPositionAndRotation(world3, RotationZ(body->GetTransform().q));
        } else {
            t.setPosition(world3);
        }
        rb->m_writtenX = p.x;
        rb->m_writtenY = p.y;
        rb->m_writtenAngle = angle;
        // Read after our own write. This is what lets SyncBodies take any other stamp for a change
        // made by the game.
        rb->m_seenStamp = t.changeStamp();
        // Colliders on children of the body moved with it, not by themselves.
        for (Collider2D* c : rb->m_colliders)
            if (c->m_watchIndex != kNone) c->m_seenStamp = c->transform().changeStamp();
    }
}

void PhysicsWorld::FixedStep() {
    const float dt = world.time().fixedDeltaTime;
    // Gravity is polled here, so a change to the settings takes effect at the next step without a
    // notice to this class.
    if (world.settings.gravity.x != m_gravity.x || world.settings.gravity.y != m_gravity.y) {
        m_gravity = world.settings.gravity;
        b2.SetGravity(ToB2(m_gravity));
    }
    // 3D bodies moved during the FixedUpdates.
    if (!pending3d.empty()) {
        // After the swap, a move requested while the transforms change goes into the emptied list
        // and waits for the next step.
        m_due.swap(pending3d);
        for (const ObjectHandle& h : m_due)
            if (auto* rb = Resolve<Rigidbody>(h)) {
                if (rb->m_movePending && rb->m_rotatePending)
                    rb->transform().SetPositionAndRotation(rb->m_moveTarget, rb->m_rotateTarget);
                else if (rb->m_movePending)
                    rb->transform().setPosition(rb->m_moveTarget);
                else if (rb->m_rotatePending)
                    rb->transform().setRotation(rb->m_rotateTarget);
                // Clearing the flags is also what allows the next MovePosition or MoveRotation to
                // queue the body again.
                rb->m_movePending = rb->m_rotatePending = false;
            }
        m_due.clear();
    }

    // The order counts: SyncBodies marks colliders and hinges that Flush then builds, and both
    // must be done before Step, during which Box2D's world is locked against such changes.
    SyncBodies(dt);
    Flush();
    m_begun.clear();
    // Settings of zero or less still give the solver one pass each.
    b2.Step(dt, std::max(1, world.settings.velocityIterations), std::max(1, world.settings.positionIterations));
    WriteBack();
    CollectStays();
    // Handlers run last, when the world is unlocked and the transforms are up to date, so they may
    // create, move and destroy objects.
    Dispatch();
}

// --- contacts --------------------------------------------------------------------------------------------------------

void PhysicsWorld::PushContact(b2Contact* contact, EventKind kind) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    // Only fixtures made by BuildCollider carry a collider; a contact without one on both sides
    // has nobody to tell.
    if (!ca || !cb) return;
    ContactEvent e;
    e.a = ca->handle();
    e.b = cb->handle();
    // One sensor is enough to make the pair a trigger contact. Such events carry no points and no
    // velocities.
    bool sensor = fa->IsSensor() || fb->IsSensor();
    if (sensor) {
        e.kind = kind == EventKind::CollisionEnter  ? EventKind::TriggerEnter
                 : kind == EventKind::CollisionStay ? EventKind::TriggerStay
                                                    : EventKind::TriggerExit;
    } else {
        e.kind = kind;
        // For an enter this is the velocity before the solver has answered the contact, that is,
        // the speed of the impact.
        e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
        e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
        // At an exit the shapes no longer touch, so there is nothing to read and count stays 0.
        if (kind != EventKind::CollisionExit) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // Matches the two slots in ContactEvent, which are the most a Box2D manifold fills.
            int count = std::min(contact->GetManifold()->pointCount, 2);
            e.count = static_cast<uint8_t>(count);
            e.normal = FromB2(wm.normal);
            for (int i = 0; i < count; ++i)
                e.points[i] = FromB2(wm.points[i]);
        }
    }
    (kind == EventKind::CollisionStay ? m_stays : m_events).push_back(e);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    // CollectStays looks the contact up here, so that a pair does not get an enter and a stay in
    // the same step.
    m_begun.push_back(contact);
    PushContact(contact, EventKind::CollisionEnter);
}

// Also runs outside a step, when a fixture is destroyed or a body is disabled. Such exits lie in
// m_events until the next Dispatch.
void PhysicsWorld::EndContact(b2Contact* contact) {
    PushContact(contact, EventKind::CollisionExit);
}

void PhysicsWorld::CollectStays() {
    m_stays.clear();
    // Who listens this step (the transform is a component that overrides no handler).
    uint8_t any = 0;
    for (Collider2D* c : colliders) {
        c->m_stayListeners = StayListeners(c->gameObject(), c->transform());
        any |= c->m_stayListeners;
    }
    // With no listener at all, the walk over the contacts is spared.
    if (!any) return;
    std::sort(m_begun.begin(), m_begun.end()); // a lookup only; it decides no order
    for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        const uint8_t wanted = fa->IsSensor() || fb->IsSensor() ? kTriggerStay : kCollisionStay;
        auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!ca || !cb || !((ca->m_stayListeners | cb->m_stayListeners) & wanted)) continue;
        // When neither body is awake the pair is at rest, and no stay is reported.
        if (!fa->GetBody()->IsAwake() && !fb->GetBody()->IsAwake()) continue;
        if (std::binary_search(m_begun.begin(), m_begun.end(), c)) continue;
        PushContact(c, EventKind::CollisionStay);
    }
}

bool PhysicsWorld::InSimulation(const Collider2D& c) const {
    // Colliders waiting for their first build have no fixtures, and a disabled body keeps its
    // fixtures, so both the list and the body have to be asked.
    return c.isActiveAndEnabled() && !c.m_fixtures.empty() && c.m_body && c.m_body->IsEnabled();
}

void PhysicsWorld::Dispatch() {
    // Delivery works with the shared m_events and m_receivers, which a nested run would clear
    // under the outer one.
    if (m_dispatching) return;
    m_dispatching = true;
    // Handlers may add events (an object destroyed or deactivated ends its contacts): they are delivered too.
    for (size_t i = 0; i < m_events.size(); ++i) {
        // A copy, because a handler may append to m_events and move its storage. For the same
        // reason the loop reads the size anew at each turn.
        ContactEvent e = m_events[i];
        DispatchEvent(e);
    }
    m_events.clear();
    for (size_t i = 0; i < m_stays.size(); ++i) {
        ContactEvent e = m_stays[i];
        auto* a = Resolve<Collider2D>(e.a);
        auto* b = Resolve<Collider2D>(e.b);
        // An earlier handler may have destroyed or switched off either side since the stays were
        // collected. The loop above has no such filter, as an exit is due exactly when a side has
        // left the simulation.
        if (!a || !b || !InSimulation(*a) || !InSimulation(*b)) continue;
        DispatchEvent(e);
    }
    m_stays.clear();
    // Exits raised by the stay handlers wait for the next step.
    m_dispatching = false;
}

void PhysicsWorld::DispatchEvent(const ContactEvent& e) {
    switch (e.kind) {
    case EventKind::TriggerEnter:
    case EventKind::TriggerStay:
    case EventKind::TriggerExit:
        // Both sides are told, each with the other as argument. The first call may destroy a
        // collider, so the second resolves both handles again.
        DeliverTrigger(e.a, e.b, e.kind);
        DeliverTrigger(e.b, e.a, e.kind);
        return;
    default:
        break;
    }
    // Fills in one side's view of the contact. It runs just before that side is called, so
    // whatever the first side's handlers destroyed is noticed by the second.
    auto fill = [&](Collision2D& col, const ObjectHandle& self, const ObjectHandle& other, bool selfIsA) {
        auto* s = Resolve<Collider2D>(self);
        auto* o = Resolve<Collider2D>(other);
        if (!s || !o) return false;
        col.m_collider = Ref<Collider2D>(o);
        col.m_otherCollider = Ref<Collider2D>(s);
        col.m_rigidbody = Ref<Rigidbody2D>(o->m_attached);
        col.m_otherRigidbody = Ref<Rigidbody2D>(s->m_attached);
        // The velocity of the other side as seen from this one: with A at rest and B moving at
        // (-3, 0), A gets (-3, 0) and B gets (3, 0).
        col.m_relativeVelocity = selfIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
        col.m_contactCount = e.count;
        // The stored normal runs from a to b; each side is given the one that points towards
        // itself. A ball on a floor gets it pointing up, whichever of the two Box2D put first.
        Vector2 n = selfIsA ? -e.normal : e.normal;
        for (int i = 0; i < e.count; ++i)
            col.m_contacts[i] = {e.points[i], n};
        return true;
    };
    Collision2D col;
    if (fill(col, e.a, e.b, true)) DeliverCollision(e.a, col, e.kind);
    Collision2D other;
    if (fill(other, e.b, e.a, false)) DeliverCollision(e.b, other, e.kind);
}

void PhysicsWorld::DeliverTrigger(const ObjectHandle& selfHandle, const ObjectHandle& otherHandle, EventKind kind) {
    auto* self = Resolve<Collider2D>(selfHandle);
    if (!self || !Resolve<Collider2D>(otherHandle) || !self->gameObject().activeInHierarchy()) return;
    // The stay was queued because at least one side listens; this side may not be the one.
    if (kind == EventKind::TriggerStay && !(self->m_stayListeners & kTriggerStay)) return;
    // The handles are collected before the first call, since a handler may add or remove
    // components and upset a walk over the live list. The shared buffer is sound because Dispatch
    // does not nest.
    m_receivers.clear();
    const auto& comps = self->gameObject().components();
    for (size_t i = 1; i < comps.size(); ++i)
        m_receivers.push_back(comps[i]->handle());
    const char* name = kind == EventKind::TriggerEnter  ? "OnTriggerEnter2D"
                       : kind == EventKind::TriggerStay ? "OnTriggerStay2D"
                                                        : "OnTriggerExit2D";
    for (size_t i = 0; i < m_receivers.size(); ++i) {
        auto* c = Resolve<Component>(m_receivers[i]);
        if (!c || !c->isActiveAndEnabled()) continue;
        // Looked up again for each receiver, because the one before may have destroyed the other
        // collider. Then nobody further can be called.
        auto* other = Resolve<Collider2D>(otherHandle);
        if (!other) break;
        try {
            if (kind == EventKind::TriggerEnter)
                c->OnTriggerEnter2D(*other);
            else if (kind == EventKind::TriggerStay)
                c->OnTriggerStay2D(*other);
            else
                c->OnTriggerExit2D(*other);
        } catch (...) {
            // A handler that throws is reported, and the remaining receivers still get their call.
            world.ReportFault(c, name, std::current_exception());
        }
    }
}

void PhysicsWorld::DeliverCollision(const ObjectHandle& selfHandle, Collision2D& collision, EventKind kind) {
    // Works like DeliverTrigger, except that the other side is not resolved again: the collision
    // was filled just before and is passed by reference to one receiver after the other.
    auto* self = Resolve<Collider2D>(selfHandle);
    if (!self || !self->gameObject().activeInHierarchy()) return;
    if (kind == EventKind::CollisionStay && !(self->m_stayListeners & kCollisionStay)) return;
    m_receivers.clear();
    const auto& comps = self->gameObject().components();
    for (size_t i = 1; i < comps.size(); ++i)
        m_receivers.push_back(comps[i]->handle());
    const char* name = kind == EventKind::CollisionEnter  ? "OnCollisionEnter2D"
                       : kind == EventKind::CollisionStay ? "OnCollisionStay2D"
                                                          : "OnCollisionExit2D";
    for (size_t i = 0; i < m_receivers.size(); ++i) {
        auto* c = Resolve<Component>(m_receivers[i]);
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            if (kind == EventKind::CollisionEnter)
                c->OnCollisionEnter2D(collision);
            else if (kind == EventKind::CollisionStay)
                c->OnCollisionStay2D(collision);
            else
                c->OnCollisionExit2D(collision);
        } catch (...) {
            world.ReportFault(c, name, std::current_exception());
        }
    }
}

PhysicsModule::Stats PhysicsWorld::Stats() const {
    // Counts what takes part in the simulation: active bodies, colliders that have fixtures, and
    // contacts that really touch. Box2D also lists pairs whose boxes merely overlap. Trigger
    // contacts are included.
    PhysicsModule::Stats s;
    s.bodies = static_cast<int>(activeBodies.size());
    for (Rigidbody2D* rb : activeBodies)
        if (rb->m_body->IsAwake()) ++s.awakeBodies;
    for (Collider2D* c : colliders)
        if (!c->m_fixtures.empty()) ++s.colliders;
    for (const b2Contact* c = b2.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++s.contacts;
    return s;
}

} // namespace detail

using detail::PhysicsWorld;

namespace {

/// The physics of the component's world, or nullptr (logged once per world) when none is installed.
PhysicsWorld* FindPhysics(const Component& c) {
    World& w = c.world();
    if (Engine* e = w.engine())
        if (auto* m = e->module<PhysicsModule>()) return &m->physics();
    static WorldStatic<bool> warned;
    if (!warned.get()) {
        warned = true;
        w.log().Write(LogLevel::Error,
                      "2D physics is not installed in this engine; bodies and colliders stay out of "
                      "the simulation",
                      &c);
    }
    return nullptr;
}

// The lookup for the static queries, which have no component to ask. It stays quiet without the
// module, and the queries then find nothing.
PhysicsWorld* CurrentPhysics() {
    World& w = World::Current();
    if (Engine* e = w.engine())
        if (auto* m = e->module<PhysicsModule>()) return &m->physics();
    return nullptr;
}

bool InLayerMask(const Collider2D& c, int mask) {
    // Bit n of the mask stands for layer n: mask 5 has bits 0 and 2 set and lets layers 0 and 2
    // through. Taking the layer modulo 32 keeps the shift within the width of an int.
    return (mask & (1 << (c.gameObject().layer & 31))) != 0;
}

// Narrows the candidates of a Box2D box query down to colliders that really overlap a shape or
// contain a point. It keeps references to the caller's shape and point, so it must not outlive the
// call that made them.
class Overlaps final : public b2QueryCallback {
public:
    Overlaps(const b2Shape& shape, const b2Transform& xf, const b2Vec2* point, int mask, bool firstOnly)
        : m_shape(shape), m_xf(xf), m_point(point), m_mask(mask), m_firstOnly(firstOnly) {}
    bool ReportFixture(b2Fixture* f) override {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!c || !InLayerMask(*c, m_mask)) return true;
        // A collider may consist of several fixtures but is listed once; this also spares the
        // exact test for the remaining ones.
        if (std::find(found.begin(), found.end(), c) != found.end()) return true;
        const b2Transform& xf = f->GetBody()->GetTransform();
        bool hit = false;
        // A point has its own exact test; the circle is left unused in that case.
        if (m_point)
            hit = f->TestPoint(*m_point);
        else
            for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
                hit = b2TestOverlap(&m_shape, 0, f->GetShape(), i, m_xf, xf);
        if (hit) found.push_back(c);
        // Returning false ends the query. With firstOnly the result is whichever hit Box2D visits
        // first, not the nearest one.
        return !(hit && m_firstOnly);
    }
    std::vector<Collider2D*> found;

private:
    const b2Shape& m_shape;
    b2Transform m_xf;
    const b2Vec2* m_point;
    int m_mask;
    bool m_firstOnly;
};

std::vector<Collider2D*> QueryCircle(const Vector2& point, float radius, const b2Vec2* exactPoint, int mask,
                                     bool firstOnly) {
    PhysicsWorld* physics = CurrentPhysics();
    if (!physics || !Finite(point) || !Finite(radius) || radius < 0) return {};
    // Builds the marked changes first, so that a collider enabled or reshaped since the last step
    // is found as it is now.
    physics->Flush();
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf;
    xf.Set(ToB2(point), 0.0f);
    Overlaps query(circle, xf, exactPoint, mask, firstOnly);
    b2AABB box;
    // The box only picks candidates. A collider near one of its corners can lie outside the
    // circle, and the exact test in Overlaps turns it down.
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    physics->b2.QueryAABB(&query, box);
    return std::move(query.found);
}

} // namespace

// --- Collision2D -----------------------------------------------------------------------------------------------------

Ref<GameObject> Collision2D::gameObject() const noexcept {
    // m_collider is the other party, so this is the object that was hit and not the one whose
    // handler is running. transform below works the same way.
    Collider2D* c = m_collider.get();
    return c ? Ref<GameObject>(&c->gameObject()) : Ref<GameObject>();
}

Ref<Transform> Collision2D::transform() const noexcept {
    Collider2D* c = m_collider.get();
    return c ? Ref<Transform>(&c->transform()) : Ref<Transform>();
}

const ContactPoint2D& Collision2D::GetContact(int index) const {
    // An exit event carries no points, so any index throws there.
    if (index < 0 || index >= m_contactCount)
        throw std::out_of_range("contact " + std::to_string(index) + " of a collision with " +
                                std::to_string(m_contactCount) + " contact points");
    return m_contacts[index];
}

// --- Rigidbody2D -----------------------------------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
    // OnDestroy and the end of the physics world both clear m_physics, so this acts only when
    // neither has happened.
    if (m_physics) m_physics->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    // The world is looked up on the first enable; after that the stored pointer leads to the body
    // that already exists.
    if (m_physics)
        m_physics->EnableBody(*this);
    else if (PhysicsWorld* p = FindPhysics(*this))
        p->EnableBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (m_physics) m_physics->DisableBody(*this); // the body keeps its velocities for when it comes back
}

void Rigidbody2D::OnDestroy() {
    if (m_physics) m_physics->RemoveBody(*this);
}

void Rigidbody2D::OnFieldsLoaded() {
    // Loaded values bypass the setters, so the limits are applied here again. A mass of NaN
    // becomes 1, while zero or a negative one becomes 0.0001.
    if (!Finite(m_mass) || m_mass < 0.0001f) m_mass = Finite(m_mass) ? 0.0001f : 1.0f;
    if (!Finite(m_gravityScale)) m_gravityScale = 1.0f;
    if (!Finite(m_linearDrag) || m_linearDrag < 0) m_linearDrag = 0.0f;
    if (!Finite(m_angularDrag) || m_angularDrag < 0) m_angularDrag = 0.0f;
    // The enum fields may hold a number that no enumerator has; such values fall back to a
    // default.
    if (m_bodyType != RigidbodyType2D::Kinematic && m_bodyType != RigidbodyType2D::Static)
        m_bodyType = RigidbodyType2D::Dynamic;
    if (m_collisionDetection != CollisionDetectionMode2D::Continuous)
        m_collisionDetection = CollisionDetectionMode2D::Discrete;
    if (m_sleepMode != RigidbodySleepMode2D::NeverSleep && m_sleepMode != RigidbodySleepMode2D::StartAsleep)
        m_sleepMode = RigidbodySleepMode2D::StartAwake;
}

bool Rigidbody2D::isInWorld() const noexcept {
    // A body is kept while it is disabled, so the pointer alone does not tell whether it takes
    // part.
    return m_body && m_activeIndex != UINT32_MAX && m_body->IsEnabled();
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static) type = RigidbodyType2D::Dynamic;
    if (type == m_bodyType) return;
    m_bodyType = type;
    if (m_body) {
        // Changing the type makes Box2D work out the mass from the shapes again, so the wanted
        // mass has to be applied afterwards.
        m_body->SetType(ToB2(type));
        m_physics->ApplyMass(*this);
    }
}

void Rigidbody2D::setMass(float mass) {
    if (!Finite(mass)) return;
    // The lower bound keeps a zero or negative mass away from Box2D.
    m_mass = std::max(mass, 0.0001f);
    if (m_body) m_physics->ApplyMass(*this);
}

void Rigidbody2D::setGravityScale(float scale) {
    // The pattern of the setters here: a value that is not finite is ignored and the old one
    // stays, the field keeps the value for a body made later, and a body that exists gets it at
    // once.
    if (!Finite(scale)) return;
    m_gravityScale = scale;
    if (m_body) m_body->SetGravityScale(scale);
}

void Rigidbody2D::setDrag(float drag) {
    if (!Finite(drag)) return;
    m_linearDrag = std::max(drag, 0.0f);
    if (m_body) m_body->SetLinearDamping(m_linearDrag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    if (!Finite(drag)) return;
    m_angularDrag = std::max(drag, 0.0f);
    if (m_body) m_body->SetAngularDamping(m_angularDrag);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (m_body) {
        m_body->SetFixedRotation(freeze); // resets the mass data
        m_physics->ApplyMass(*this);
    }
}

void Rigidbody2D::setCollisionDetectionMode(CollisionDetectionMode2D mode) {
    m_collisionDetection = mode == CollisionDetectionMode2D::Continuous ? CollisionDetectionMode2D::Continuous
                                                                        : CollisionDetectionMode2D::Discrete;
    if (m_body) m_body->SetBullet(m_collisionDetection == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::setSleepMode(RigidbodySleepMode2D mode) {
    // Only the permission to sleep reaches an existing body. Whether it starts awake or asleep
    // matters just once, when EnableBody makes it.
    m_sleepMode = mode;
    if (m_body) m_body->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

void Rigidbody2D::setSimulated(bool simulated) {
    if (simulated == m_simulated) return;
    m_simulated = simulated;
    // With no body or on an inactive object only the flag is stored; EnableBody reads it when the
    // object becomes active.
    if (!m_physics || !m_body || !gameObject().activeInHierarchy()) return;
    if (simulated)
        m_physics->EnableBody(*this);
    else
        m_physics->DisableBody(*this);
}

Vector2 Rigidbody2D::position() const {
    if (m_body) return FromB2(m_body->GetPosition());
    Vector3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::setPosition(const Vector2& position) {
    if (!Finite(position)) return;
    Transform& t = transform();
    Vector3 p = t.position();
    // Moves the object at once, without a sweep or a push on what lies between; MovePosition is
    // the way that does push. The world z is kept.
    t.setPosition(Vector3(position.x, position.y, p.z));
    if (m_body) {
        m_body->SetTransform(ToB2(position), m_body->GetAngle());
        m_body->SetAwake(true);
        // Transform and body now agree, and noting that keeps SyncBodies and WriteBack from
        // treating the pose as news.
        m_z = p.z;
        m_writtenX = position.x;
        m_writtenY = position.y;
        m_seenStamp = t.changeStamp();
    }
}

float Rigidbody2D::rotation() const {
    // Box2D's angle counts whole turns and can pass 360 degrees, while the fallback below stays
    // within -180 and 180.
    if (m_body) return m_body->GetAngle() * Mathf::Rad2Deg;
    return AngleOf(transform().rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::setRotation(float degrees) {
    if (!Finite(degrees)) return;
    float radians = degrees * Mathf::Deg2Rad;
    Transform& t = transform();
    // Replaces the whole rotation, so a tilt about x or y is lost.
    t.setRotation(RotationZ(radians));
    if (m_body) {
        m_body->SetTransform(m_body->GetPosition(), radians);
        m_body->SetAwake(true);
        m_writtenAngle = radians;
        m_seenStamp = t.changeStamp();
    }
}

Vector2 Rigidbody2D::velocity() const {
    return m_body ? FromB2(m_body->GetLinearVelocity()) : m_velocity;
}

void Rigidbody2D::setVelocity(const Vector2& velocity) {
    if (!Finite(velocity)) return;
    // The starting value for a body made later. Once there is a body, velocity reads from Box2D,
    // and this field does not follow what the simulation does.
    m_velocity = velocity;
    if (m_body) m_body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * Mathf::Rad2Deg : m_angularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) return;
    m_angularVelocity = degreesPerSecond;
    if (m_body) m_body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    // Without a body the push is lost and not kept for later.
    if (!m_body || !Finite(force)) return;
    // An impulse changes the velocity at once. A force works over the coming step, after which
    // Box2D clears it, so a steady push has to be repeated each step.
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        m_body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode) {
    // The position is a point in the world; a push that does not run through the centre of mass
    // also turns the body.
    if (!m_body || !Finite(force) || !Finite(position)) return;
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else
        m_body->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!m_body || !Finite(torque)) return;
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyAngularImpulse(torque, true);
    else
        m_body->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(const Vector2& position) {
    // Only a request: SyncBodies turns it into a velocity at the next step. Of several calls
    // before that step the last one counts, and a body that is not active keeps the request until
    // it is.
    if (!Finite(position)) return;
    m_moveTarget = position;
    m_movePending = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Finite(degrees)) return;
    // The target is held against the body's angle with its whole turns: from 350 to 10 degrees is
    // a turn of -340, not of 20.
    m_rotateTarget = degrees * Mathf::Deg2Rad;
    m_rotatePending = true;
}

void Rigidbody2D::Sleep() {
    if (m_body) m_body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const {
    if (m_body) return m_body->IsAwake();
    // Without a body this tells how one would start out.
    return m_sleepMode != RigidbodySleepMode2D::StartAsleep && m_bodyType != RigidbodyType2D::Static;
}

// --- Collider2D ------------------------------------------------------------------------------------------------------

Collider2D::~Collider2D() {
    if (m_physics) m_physics->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    // Registered already, so a second enable must not list the collider twice.
    if (m_physics) return;
    if (PhysicsWorld* p = FindPhysics(*this)) p->AddCollider(*this);
}

void Collider2D::OnDisable() {
    // Unlike a body, a disabled collider gives up its fixtures. Contacts that were touching end
    // here and queue their exits.
    if (m_physics) m_physics->RemoveCollider(*this);
}

void Collider2D::OnFieldsLoaded() {
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    // A light mark: if the number and kinds of shapes stay the same, the build changes them in
    // place. Setters take values unchecked; unusable ones are dropped when the shapes are built.
    if (m_physics) m_physics->MarkDirty(*this, false);
}

void Collider2D::setOffset(const Vector2& offset) {
    m_offset = offset;
    ShapeChanged();
}

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    // The sensor flag, like the material's numbers, is read only when a fixture is created, so new
    // fixtures are needed. Contacts that were touching end and begin again.
    if (m_physics) m_physics->MarkDirty(*this, true);
}

void Collider2D::setSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    m_sharedMaterial = std::move(material);
    if (m_physics) m_physics->MarkDirty(*this, true);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The built link can be relied on only while no change is waiting. Otherwise the answer is
    // looked up along the parents, without forcing a flush.
    if (m_physics && !m_dirty) return m_attached;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

Bounds Collider2D::bounds() const {
    // Worked out from the local shapes and the transform, not from Box2D, so it also holds for a
    // collider that is disabled or waiting to be built.
    detail::ShapeList local;
    BuildShapes(local);
    const Transform& t = transform();
    Vector3 position = t.position();
    if (local.pieces.empty()) return Bounds(position, Vector3::zero());
    const Matrix4x4& m = t.localToWorldMatrix();
    Vector3 s = t.lossyScale();
    float radiusScale = std::max(std::abs(s.x), std::abs(s.y));
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = Mathf::NegativeInfinity,
          maxY = Mathf::NegativeInfinity;
    for (const auto& piece : local.pieces) {
        // The same rule for circles as in the simulation: the larger axis scale, and no negative
        // radius. Corner points get no margin.
        float r = piece.kind == detail::ShapeList::Kind::Circle ? std::max(piece.radius, 0.0f) * radiusScale : 0.0f;
        for (uint32_t i = 0; i < piece.count; ++i) {
            const Vector2& p = local.points[piece.first + i];
            Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
            minX = std::min(minX, w.x - r);
            minY = std::min(minY, w.y - r);
            maxX = std::max(maxX, w.x + r);
            maxY = std::max(maxY, w.y + r);
        }
    }
    Bounds b;
    b.SetMinMax(Vector3(minX, minY, position.z), Vector3(maxX, maxY, position.z));
    return b;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
    if (!m_physics || !Finite(point)) return false;
    // A flush builds all marked colliders, not only this one, so it is done only when this one is
    // out of date.
    if (m_dirty) m_physics->Flush();
    // A body that is switched off keeps its fixtures, and they would still answer the test below.
    if (m_attached && !m_attached->isInWorld()) return false;
    for (b2Fixture* f : m_fixtures)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

void CircleCollider2D::setRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}
void CircleCollider2D::BuildShapes(detail::ShapeList& out) const {
    out.AddCircle(offset(), m_radius);
}

void BoxCollider2D::setSize(const Vector2& size) {
    m_size = size;
    ShapeChanged();
}
void BoxCollider2D::BuildShapes(detail::ShapeList& out) const {
    // Size (2, 4) with offset (1, 0) gives half sizes (1, 2) and corners from (0, -2) to (2, 2).
    Vector2 h = m_size * 0.5f, o = offset();
    Vector2 corners[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    out.AddOutline(detail::ShapeList::Kind::Convex, corners, 4);
}

void EdgeCollider2D::setPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    ShapeChanged();
}
void EdgeCollider2D::BuildShapes(detail::ShapeList& out) const {
    if (m_points.size() < 2) return;
    // Marks where this outline begins, so the offset moves only the points added here, even if the
    // list held others before.
    size_t first = out.points.size();
    out.AddOutline(detail::ShapeList::Kind::Line, m_points.data(), m_points.size());
    for (size_t i = first; i < out.points.size(); ++i)
        out.points[i] += offset();
}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    ShapeChanged();
}
void PolygonCollider2D::BuildShapes(detail::ShapeList& out) const {
    // Too few points is an empty collider, not a broken one, so no warning follows.
    if (m_points.size() < 3) return;
    size_t first = out.points.size();
    out.AddOutline(detail::ShapeList::Kind::Polygon, m_points.data(), m_points.size());
    for (size_t i = first; i < out.points.size(); ++i)
        out.points[i] += offset();
}

void CapsuleCollider2D::setSize(const Vector2& size) {
    m_size = size;
    ShapeChanged();
}
void CapsuleCollider2D::setDirection(CapsuleDirection2D direction) {
    m_direction = direction;
    ShapeChanged();
}
void CapsuleCollider2D::BuildShapes(detail::ShapeList& out) const {
    // Any direction other than horizontal counts as vertical.
    bool vertical = m_direction != CapsuleDirection2D::Horizontal;
    float along = std::abs(vertical ? m_size.y : m_size.x);
    float across = std::abs(vertical ? m_size.x : m_size.y);
    float r = across * 0.5f;
    Vector2 o = offset();
    // When the capsule is no longer than it is wide, the straight part vanishes and a single
    // circle is left.
    if (along <= across) {
        out.AddCircle(o, r);
        return;
    }
    // An upright capsule of size (1, 3) has r = 0.5 and half = 1.5 - 0.5 = 1: circles at one unit
    // above and below the centre, with a box 1 wide and 2 high between them.
    float half = along * 0.5f - r; // from the centre to each end circle's centre
    Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
    Vector2 side = vertical ? Vector2(1, 0) : Vector2(0, 1);
    out.AddCircle(o + axis * half, r);
    out.AddCircle(o - axis * half, r);
    // The corners run counter-clockwise for an upright capsule and clockwise for a lying one. Both
    // work, as MakePolygon sorts out the hull itself.
    Vector2 corners[4] = {o - axis * half - side * r, o - axis * half + side * r, o + axis * half + side * r,
                          o + axis * half - side * r};
    out.AddOutline(detail::ShapeList::Kind::Convex, corners, 4);
}

// --- HingeJoint2D ----------------------------------------------------------------------------------------------------

HingeJoint2D::~HingeJoint2D() {
    if (m_physics) m_physics->RemoveJoint(*this);
}

void HingeJoint2D::OnEnable() {
    if (m_physics) return;
    if (PhysicsWorld* p = FindPhysics(*this)) p->AddJoint(*this);
}

void HingeJoint2D::OnDisable() {
    if (m_physics) m_physics->RemoveJoint(*this);
}

void HingeJoint2D::OnFieldsLoaded() {
    Changed();
}

void HingeJoint2D::Changed() {
    // For changes that need a new Box2D joint, such as the connected body or an anchor. Motor and
    // limits are set on the existing joint by ApplyMotorAndLimits.
    if (m_physics) m_physics->MarkDirty(*this);
}

// Copies motor and limit settings to the joint, if there is one. BuildJoint calls it right after
// making a joint, so the setters may run at any time before that and nothing is lost.
void HingeJoint2D::ApplyMotorAndLimits() {
    auto* joint = static_cast<b2RevoluteJoint*>(m_joint);
    if (!joint) return;
    float speed = Finite(m_motor.motorSpeed) ? m_motor.motorSpeed * Mathf::Deg2Rad : 0.0f;
    float torque = Finite(m_motor.maxMotorTorque) ? std::max(m_motor.maxMotorTorque, 0.0f) : 0.0f;
    joint->EnableMotor(m_useMotor);
    joint->SetMotorSpeed(speed);
    joint->SetMaxMotorTorque(torque);
    float lower = Finite(m_limits.min) ? m_limits.min * Mathf::Deg2Rad : 0.0f;
    float upper = Finite(m_limits.max) ? m_limits.max * Mathf::Deg2Rad : 0.0f;
    // Box2D asserts that the lower limit is not above the upper one, so limits given the wrong way
    // round are exchanged: 90 and -30 become -30 to 90.
    if (lower > upper) std::swap(lower, upper);
    joint->SetLimits(lower, upper);
    joint->EnableLimit(m_useLimits);
}

void HingeJoint2D::setConnectedBody(Ref<Rigidbody2D> body) {
    m_connectedBody = body;
    Changed();
}
void HingeJoint2D::setAnchor(const Vector2& anchor) {
    m_anchor = anchor;
    Changed();
}
void HingeJoint2D::setConnectedAnchor(const Vector2& anchor) {
    m_connectedAnchor = anchor;
    Changed();
}
void HingeJoint2D::setUseMotor(bool use) {
    m_useMotor = use;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setMotor(const JointMotor2D& motor) {
    m_motor = motor;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setUseLimits(bool use) {
    m_useLimits = use;
    ApplyMotorAndLimits();
}
void HingeJoint2D::setLimits(const JointAngleLimits2D& limits) {
    m_limits = limits;
    ApplyMotorAndLimits();
}

float HingeJoint2D::jointAngle() const {
    // Measured from the pose in which the joint was built. Without a joint the answer is 0, which
    // cannot be told from a hinge at its zero.
    return m_joint ? static_cast<b2RevoluteJoint*>(m_joint)->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}
float HingeJoint2D::jointSpeed() const {
    return m_joint ? static_cast<b2RevoluteJoint*>(m_joint)->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}
Rigidbody2D* HingeJoint2D::attachedRigidbody() const {
    return GetComponent<Rigidbody2D>();
}

// --- Physics2D -------------------------------------------------------------------------------------------------------

Vector2 Physics2D::gravity() {
    return World::Current().settings.gravity;
}

void Physics2D::setGravity(const Vector2& gravity) {
    if (!Finite(gravity)) return;
    // Only the setting changes here; FixedStep notices the difference and passes it on to Box2D.
    World::Current().settings.gravity = gravity;
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
    // Stops at the first hit, so with several colliders in the circle the choice is Box2D's and
    // not the nearest.
    auto found = QueryCircle(point, radius, nullptr, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
    return QueryCircle(point, radius, nullptr, layerMask, false);
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
    b2Vec2 p = ToB2(point);
    // Radius 0 shrinks the search box to the point itself, and passing p selects the exact point
    // test. An edge collider has no inside and is not found this way.
    auto found = QueryCircle(point, 0.0f, &p, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

// --- Rigidbody (3D) --------------------------------------------------------------------------------------------------

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setRotation(const Quaternion& rotation) {
    transform().setRotation(rotation);
}
Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::setPosition(const Vector3& position) {
    transform().setPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // Read before the flag is set: only the first request since the last step puts the body in the
    // queue, and a move and a turn share that one entry.
    bool queued = m_movePending || m_rotatePending;
    m_rotateTarget = Quaternion::Normalize(rotation);
    m_rotatePending = true;
    if (!queued)
        if (PhysicsWorld* p = FindPhysics(*this)) p->QueueMove(*this);
}

void Rigidbody::MovePosition(const Vector3& position) {
    bool queued = m_movePending || m_rotatePending;
    m_moveTarget = position;
    m_movePending = true;
    if (!queued)
        if (PhysicsWorld* p = FindPhysics(*this)) p->QueueMove(*this);
}

// --- the module ------------------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule(Engine& engine) : m_physics(std::make_unique<PhysicsWorld>(engine.world())) {}
// Defined here because deleting through the unique_ptr needs the complete PhysicsWorld.
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::FixedStep(Engine&) {
    m_physics->FixedStep();
}

PhysicsModule::Stats PhysicsModule::stats() const {
    return m_physics->Stats();
}

void InstallPhysics(Engine& engine) {
    // A second call finds the module and does nothing, so the engine keeps its one simulation.
    if (!engine.module<PhysicsModule>()) engine.AddModule(std::make_unique<PhysicsModule>(engine));
}

void RegisterPhysicsTypes(TypeRegistry& reg) {
    if (reg.Find("Rigidbody2D")) return; // registered already
    reg.record<PhysicsMaterial2D>("PhysicsMaterial2D")
        .field("friction", &PhysicsMaterial2D::friction)
        .field("bounciness", &PhysicsMaterial2D::bounciness);
    reg.record<JointMotor2D>("JointMotor2D")
        .field("motorSpeed", &JointMotor2D::motorSpeed)
        .field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
    reg.record<JointAngleLimits2D>("JointAngleLimits2D")
        .field("min", &JointAngleLimits2D::min)
        .field("max", &JointAngleLimits2D::max);
    // Only settings are registered. The velocities, the simulated flag and the links into Box2D
    // are not among the fields.
    reg.type<Rigidbody2D>("Rigidbody2D")
        .field("bodyType", &Rigidbody2D::m_bodyType)
        .field("mass", &Rigidbody2D::m_mass)
        .field("gravityScale", &Rigidbody2D::m_gravityScale)
        .field("linearDrag", &Rigidbody2D::m_linearDrag)
        .field("angularDrag", &Rigidbody2D::m_angularDrag)
        .field("freezeRotation", &Rigidbody2D::m_freezeRotation)
        .field("collisionDetection", &Rigidbody2D::m_collisionDetection)
        .field("sleepMode", &Rigidbody2D::m_sleepMode);
    // Registered ahead of the colliders below, which name it as their base.
    reg.type<Collider2D>("Collider2D")
        .field("offset", &Collider2D::m_offset)
        .field("isTrigger", &Collider2D::m_isTrigger)
        .field("sharedMaterial", &Collider2D::m_sharedMaterial);
    reg.type<CircleCollider2D>("CircleCollider2D").base<Collider2D>().field("radius", &CircleCollider2D::m_radius);
    reg.type<BoxCollider2D>("BoxCollider2D").base<Collider2D>().field("size", &BoxCollider2D::m_size);
    reg.type<EdgeCollider2D>("EdgeCollider2D").base<Collider2D>().field("points", &EdgeCollider2D::m_points);
    reg.type<PolygonCollider2D>("PolygonCollider2D").base<Collider2D>().field("points", &PolygonCollider2D::m_points);
    reg.type<CapsuleCollider2D>("CapsuleCollider2D")
        .base<Collider2D>()
        .field("size", &CapsuleCollider2D::m_size)
        .field("direction", &CapsuleCollider2D::m_direction);
    reg.type<HingeJoint2D>("HingeJoint2D")
        .field("connectedBody", &HingeJoint2D::m_connectedBody)
        .field("anchor", &HingeJoint2D::m_anchor)
        .field("connectedAnchor", &HingeJoint2D::m_connectedAnchor)
        .field("useMotor", &HingeJoint2D::m_useMotor)
        .field("motor", &HingeJoint2D::m_motor)
        .field("useLimits", &HingeJoint2D::m_useLimits)
        .field("limits", &HingeJoint2D::m_limits);
    reg.type<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::m_isKinematic);
}

} // namespace platform
