/*
 * Fills a sprite modifier's quad records, either one for one from a stored list or by random
 * trial, and separately decides whether a touch lands in a click area. Both Process methods
 * rebuild m_QuadData from scratch and then pass the quad object just the number of records. For
 * the click area, a broadcast must first pass the allowed flag and the timer, then Hits tests the
 * first touch point against the chosen shape, and a hit sends the click messages. FixedUpdate runs
 * the timer down between clicks.
 */
#include "interaction/modifiers/array_scatter.h"

#include "foundation/app/game_controller.h"
#include "foundation/logging/logging.h"
#include "foundation/util/util.h"
#include "platform/render.h"
#include "platform/time.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

#include <cmath>

namespace marlint::UI::Modifiers {

using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {

/// Positions this close (squared) are the same position.
constexpr float kSamePositionSqr = 9.99999944e-11f;

} // namespace

// --- the explicit list ----------------------------------------------------------------------------------------------

void CArray::Process(marlint::UI::CSprite* sprite) {
    // Nothing is touched when the update check declines, so the records of the previous pass stay
    // valid for lookups.
    if (!sprite || !UpdateCheck()) return;
    m_QuadData.clear();
    // Records are written in list order, one per entry; DeleteQuad relies on the two lists sharing
    // their indices.
    for (const CQuad& entry : m_Array) {
        CQuadData data;
        data.m_Position = entry.m_Position;
        data.m_Rotation = entry.m_Rotation;
        data.m_UV = entry.m_UV;
        data.m_Scale = 1;
        m_QuadData.push_back(data);
    }
    if (UIQuadObject* quad = sprite->InternalQuadData()) quad->AddQuads(static_cast<int>(m_QuadData.size()));
    m_Total = static_cast<int>(m_Array.size());
}

// Changes the list alone; the quad records and m_Total follow at the next Process that passes its
// update check.
void CArray::AddQuad(const Vector3& position, float rotation, const Vector4& uv) {
    if (!m_DuplicatePositionsAllowed)
        for (const CQuad& entry : m_Array)
            if ((entry.m_Position - position).sqrMagnitude() < kSamePositionSqr) return;
    m_Array.push_back({position, rotation, uv});
}

void CArray::DeleteQuad(const Vector3& position) {
    for (std::size_t i = 0; i < m_Array.size(); ++i) {
        if ((m_Array[i].m_Position - position).sqrMagnitude() >= kSamePositionSqr) continue;
        m_Array.erase(m_Array.begin() + static_cast<std::ptrdiff_t>(i));
        // Entries added since the last Process have no record yet, so the index may lie past the
        // end of the records.
        if (i < m_QuadData.size()) m_QuadData.erase(m_QuadData.begin() + static_cast<std::ptrdiff_t>(i));
        // Stopping here limits a call to one removal, so a position stored twice needs two calls.
        return;
    }
}

bool CArray::IsMouseCloseToCoords(const Vector3& point, int radius, Vector3& position) const {
    // m_Total is clamped at 0 before the cast, since a negative value would turn into a huge
    // unsigned one. After a DeleteQuad the total can be 5 with 4 records left, and the smaller
    // number wins.
    const std::size_t count = std::min(m_QuadData.size(), static_cast<std::size_t>(std::max(m_Total, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        // The first match in list order is taken, not the nearest, and a distance equal to the
        // radius counts.
        if (Vector3::Distance(m_QuadData[i].m_Position, point) <= static_cast<float>(radius)) {
            position = m_QuadData[i].m_Position;
            return true;
        }
    }
    // A miss also overwrites the output with the origin, so callers must go by the return value.
    position = Vector3(0, 0, 0);
    return false;
}

// --- random placement -----------------------------------------------------------------------------------------------

bool CScatter::Accepts(float x, float y) const {
    if (m_AllowOverlap) return true;
    const Vector3 candidate(x, y, 0);
    // The candidate's own scale is not drawn until it has been accepted, so just the placed quad's
    // scale widens the gap. With radius 10 and a placed scale of 2, a candidate 19 away is refused
    // and one 20 away is accepted.
    for (const CQuadData& placed : m_QuadData)
        if (Vector3::Distance(candidate, placed.m_Position) < m_DefaultMaxRadius * placed.m_Scale) return false;
    return true;
}

void CScatter::Process(marlint::UI::CSprite* sprite) {
    if (!sprite || !UpdateCheck()) return;
    m_DefaultMaxRadius = m_Radius;
    // Must happen before the loop, because Accepts tests candidates against these records.
    m_QuadData.clear();
    // A seeded pass borrows the shared generator: its state is stored here and put back after the
    // loop. A return added in between would leave the seeded state in place for other users.
    const bool seeded = m_Seed != -1;
    if (seeded) {
        Util::StoreRandomState();
        Util::SetRandomSeed(m_Seed);
    }
    UIQuadObject* quad = sprite->InternalQuadData();
    // Each placed quad shows the sprite's image.
    const Vector4 uv = quad ? ImageUV(*quad) : Vector4(0, 0, 0, 0);
    // Truncated to whole units, so an area 5 wide gives a half width of 2, and positions fall on
    // whole coordinates.
    const int hx = static_cast<int>(m_SizeOfArea.x * 0.5f);
    const int hy = static_cast<int>(m_SizeOfArea.y * 0.5f);
    // Scales are drawn as whole hundredths: a range of 0.5 to 1.25 becomes 50 to 125 and is
    // multiplied by 0.01 after the draw.
    const int scaleMin = static_cast<int>(m_MinMaxScale.x * 100);
    const int scaleMax = static_cast<int>(m_MinMaxScale.y * 100);
    // The cap on attempts ends the loop when the area is too crowded, so fewer than m_Amount quads
    // may result.
    for (int attempt = 0; attempt < 1000 && static_cast<int>(m_QuadData.size()) < m_Amount; ++attempt) {
        // The order of draws fixes a seeded layout: x, y, then rotation if enabled, then scale. A
        // refused candidate still uses up two draws, so reordering or adding a draw changes
        // existing layouts.
        const int x = Util::GetNextRandom(-hx, hx);
        const int y = Util::GetNextRandom(-hy, hy);
        if (!Accepts(static_cast<float>(x), static_cast<float>(y))) continue;
        CQuadData data;
        data.m_Position = Vector3(static_cast<float>(x), static_cast<float>(y), 0);
        data.m_Rotation = m_RandomRotation ? static_cast<float>(Util::GetNextRandom(0, 360)) : 0.0f;
        data.m_Scale = static_cast<float>(Util::GetNextRandom(scaleMin, scaleMax)) * 0.01f;
        data.m_UV = uv;
        m_QuadData.push_back(data);
    }
    if (seeded) Util::UseOriginalRandomState();
    if (quad) quad->AddQuads(static_cast<int>(m_QuadData.size()));
}

// --- the hot spot ---------------------------------------------------------------------------------------------------

void CHotSpot::FixedUpdate() {
    if (m_InternalTimer > 0) m_InternalTimer -= platform::Time::deltaTime();
}

// Any other text leaves the flag as it was.
void CHotSpot::Enabled(const std::string& text) {
    if (text == "0")
        m_ClickAllowed = false;
    else if (text == "1")
        m_ClickAllowed = true;
}

// The double-click argument is ignored.
void CHotSpot::ProcessGenericClicks(bool) {
    if (!gameObject().activeInHierarchy() || !m_ClickAllowed || m_InternalTimer > 0) return;
    // Set before the hit test, so a miss starts the wait as well. At 0.15 seconds and steps of
    // 0.02, clicks are ignored until the eighth step.
    m_InternalTimer = m_ClickTimer;
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller) throw platform::MissingReference("CHotSpot: no touch controller is registered");
    if (Hits(controller->m_ConvertedPos.at(0))) Util::ProcessMessages(m_OnClickMessages, this);
}

bool CHotSpot::Hits(const Vector3& point) {
    const Vector3 own = transform().position();
    switch (m_Shape) {
    case enums::_Shape::Rect: {
        const Vector3 camera = m_CameraObjectOffset ? m_CameraObjectOffset->transform().position() : Vector3(0, 0, 0);
        const float left = camera.x + own.x + m_Offset.x;
        // The height is subtracted because the position marks the top left corner. At (100, 50)
        // with size 64 by 64, no offset and no camera, the area spans x 100 to 164 and y -14 to
        // 50.
        const float bottom = camera.y + own.y - m_RectSize.y + m_Offset.y;
        m_TempRect = platform::Rect(left, bottom, m_RectSize.x, m_RectSize.y);
        return m_TempRect.Contains(Vector2(point.x, point.y));
    }
    case enums::_Shape::Circle:
        m_CirclePosition = Vector3(own.x + m_Offset.x, own.y + m_Offset.y, 0);
        // The centre has z 0 and the distance is taken in three dimensions, so the point's z
        // counts too.
        return Vector3::Distance(point, m_CirclePosition) <= m_CircleRadius;
    case enums::_Shape::Polygon: {
        // Rebuilt for each test, so the edges follow the object's current position.
        BuildPolygonEdges();
        const bool hit = InsidePolygon(Vector2(point.x, point.y));
        if (hit) Util::Log(this, "[ HotSpot Clicked ]", this, Logging::General);
        return hit;
    }
    case enums::_Shape::Graphic: {
        if (!m_Graphic) return false;
        const platform::Renderer* renderer = m_Graphic->gameObject().GetComponent<platform::Renderer>();
        if (!renderer) return false;
        // A drawn graphic is flat: the touch is tested against its bounds on the screen's plane, whatever its depth.
        const platform::Bounds bounds = renderer->bounds();
        return point.x >= bounds.min().x && point.x <= bounds.max().x && point.y >= bounds.min().y &&
               point.y <= bounds.max().y;
    }
    }
    return false;
}

void CHotSpot::BuildPolygonEdges() {
    const std::size_t count = m_PolyPoints.size();
    if (m_TempPositions.size() != 2 * count) m_TempPositions.assign(2 * count, Vector3(0, 0, 0));
    // Besides skipping shapes without an edge, this keeps count - 1 below from wrapping around
    // when there are no points.
    if (count < 2) return;
    const Vector3 own = transform().position();
    // The offset counts twice in x and y, as the designers' polygons were drawn with it so.
    const auto place = [&](const Vector2& p) {
        Vector3 v = own + m_Offset + Vector3(p.x + m_Offset.x, p.y + m_Offset.y, 0);
        v.y += 28.63f;
        // The scale multiplies the finished sum, own position included: own x 10, point x 5, no
        // offset and scale 2 give 30.
        return v * m_ClickScale;
    };
    for (std::size_t k = 0; k + 1 < count; ++k) {
        m_TempPositions[2 * k] = place(m_PolyPoints[k]);
        m_TempPositions[2 * k + 1] = place(m_PolyPoints[k + 1]);
    }
    // The last edge runs back to the first point and closes the outline.
    m_TempPositions[2 * (count - 1)] = place(m_PolyPoints[count - 1]);
    m_TempPositions[2 * (count - 1) + 1] = place(m_PolyPoints[0]);
}

bool CHotSpot::InsidePolygon(const Vector2& p) const {
    // Fewer than two points leave at most two entries, which can never be hit.
    if (m_TempPositions.size() < 3) return false;
    const std::size_t vertices = m_TempPositions.size() / 2;
    bool inside = false;
    // Starting from the last vertex makes the first pass test the closing edge. Only the even
    // entries are read, as each odd one repeats the start of the next edge.
    Vector3 old = m_TempPositions[2 * (vertices - 1)];
    for (std::size_t i = 0; i < vertices; ++i) {
        const Vector3 now = m_TempPositions[2 * i];
        const Vector3 p1 = now.x > old.x ? old : now;
        const Vector3 p2 = now.x > old.x ? now : old;
        const float t = std::trunc(p1.y);
        // Even-odd test: each edge passing above the point flips the result. The x range excludes
        // the left end and includes the right, so a vertex shared by two edges is not counted
        // twice. For a square from (0, 0) to (4, 4) and the point (2, 1), the top edge gives -12 <
        // 0 and flips, the bottom gives 4 < 0 and does not, so the point is inside.
        if ((now.x < p.x) == (p.x <= old.x) && (p2.x - p1.x) * (p.y - t) < (p.x - p1.x) * (p2.y - t)) inside = !inside;
        old = now;
    }
    return inside;
}

} // namespace marlint::UI::Modifiers

void RegisterArrayScatterTypes(platform::TypeRegistry& reg) {
    using A = marlint::UI::Modifiers::CArray;
    using S = marlint::UI::Modifiers::CScatter;
    using H = marlint::UI::Modifiers::CHotSpot;
    reg.record<A::CQuad>("marlint.UI.Modifiers.CArray.CQuad")
        .field("m_Position", &A::CQuad::m_Position)
        .field("m_Rotation", &A::CQuad::m_Rotation)
        .field("m_UV", &A::CQuad::m_UV);
    reg.type<A>("marlint.UI.Modifiers.CArray")
        .base<CQuadModifiers>()
        .field("m_DuplicatePositionsAllowed", &A::m_DuplicatePositionsAllowed)
        .field("m_Total", &A::m_Total)
        .field("m_Array", &A::m_Array);
    reg.type<S>("marlint.UI.Modifiers.CScatter")
        .base<CQuadModifiers>()
        .field("m_Seed", &S::m_Seed)
        .field("m_Amount", &S::m_Amount)
        .field("m_Radius", &S::m_Radius)
        .field("m_MinMaxScale", &S::m_MinMaxScale)
        .field("m_SizeOfArea", &S::m_SizeOfArea)
        .field("m_AllowOverlap", &S::m_AllowOverlap)
        .field("m_RandomRotation", &S::m_RandomRotation)
        .field("m_DefaultMaxRadius", &S::m_DefaultMaxRadius);
    // Hits is not registered; by name, the hot spot is reached through the click broadcast and the
    // Enabled switch.
    reg.type<H>("marlint.UI.Modifiers.CHotSpot")
        .field("m_State", &H::m_State)
        .field("m_ClickAllowed", &H::m_ClickAllowed)
        .field("m_ShowGizmo", &H::m_ShowGizmo)
        .field("m_ClickTimer", &H::m_ClickTimer)
        .field("m_ClickScale", &H::m_ClickScale)
        .field("m_Shape", &H::m_Shape)
        .field("m_Offset", &H::m_Offset)
        .field("m_CameraObjectOffset", &H::m_CameraObjectOffset)
        .field("m_Graphic", &H::m_Graphic)
        .field("m_CircleRadius", &H::m_CircleRadius)
        .field("m_RectSize", &H::m_RectSize)
        .field("m_PolyPoints", &H::m_PolyPoints)
        .field("m_OnClickMessages", &H::m_OnClickMessages)
        .field("m_OnReleaseMessages", &H::m_OnReleaseMessages)
        .field("m_InternalTimer", &H::m_InternalTimer)
        .field("m_CirclePosition", &H::m_CirclePosition)
        .field("m_TempPositions", &H::m_TempPositions)
        .field("m_TempRect", &H::m_TempRect)
        .method<&H::ProcessGenericClicks>("ProcessGenericClicks")
        .method<&H::Enabled>("Enabled");
}
