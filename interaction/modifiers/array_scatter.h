#pragma once
// Quad modifiers that place a sprite's quads: CArray from an explicit list, CScatter at random without overlap; and
// CHotSpot, an invisible click area (rectangle, circle, polygon or a graphic's bounds) that runs a message list when
// the shell's click broadcast lands inside it.
//
// Units: positions, sizes and radii are world units (local units for the quads); angles are degrees; the click
// timer is seconds.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/quad_modifiers.h"

#include <boost/describe/enum.hpp>

#include <vector>

namespace marlint {
class CBaseGraphic;
}

namespace marlint::UI::Modifiers {

class CArray : public CQuadModifiers {
public:
    class CQuad {
    public:
        platform::Vector3 m_Position{0, 0, 0};
        float m_Rotation = 0;
        platform::Vector4 m_UV{0, 0, 0, 0};
    };

    bool m_DuplicatePositionsAllowed = false;
    /// The number of entries at the last regeneration.
    int m_Total = 0;
    std::vector<CQuad> m_Array;

    void Process(marlint::UI::CSprite* sprite) override;
    int Size() const { return static_cast<int>(m_Array.size()); }
    /// Appends an entry, unless duplicates are refused and one lies within 0.00001 of the position.
    void AddQuad(const platform::Vector3& position, float rotation, const platform::Vector4& uv);
    /// Removes the first entry at the position, with the quad record at its index.
    void DeleteQuad(const platform::Vector3& position);
    /// The first of the first m_Total records within `radius` of the point.
    bool IsMouseCloseToCoords(const platform::Vector3& point, int radius, platform::Vector3& position) const;
};

class CScatter : public CQuadModifiers {
public:
    /// -1: draws from the engine generator; any other value gives the same layout on every pass.
    int m_Seed = -1;
    int m_Amount = 10;
    float m_Radius = 1;
    platform::Vector2 m_MinMaxScale{1, 1};
    platform::Vector2 m_SizeOfArea{512, 512};
    bool m_AllowOverlap = false;
    bool m_RandomRotation = true;
    float m_DefaultMaxRadius = 0;

    void Process(marlint::UI::CSprite* sprite) override;
    /// Whether a candidate at (x, y) keeps clear of every placed quad (always when overlap is allowed).
    bool Accepts(float x, float y) const;
};

class CHotSpot : public platform::Behaviour {
public:
    /// Not changed at run time.
    enum class _State { None = 0, Clicked = 1, Pressing = 2, Released = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, None, Clicked, Pressing, Released)

    _State m_State = _State::None;
    bool m_ClickAllowed = true;
    /// Editor drawing only.
    bool m_ShowGizmo = true;
    float m_ClickTimer = 0.15f;
    float m_ClickScale = 1;
    enums::_Shape m_Shape = enums::_Shape::Rect;
    platform::Vector3 m_Offset{0, 0, 0};
    platform::Ref<platform::Camera> m_CameraObjectOffset;
    platform::Ref<marlint::CBaseGraphic> m_Graphic;
    float m_CircleRadius = 32;
    /// The rectangle hangs down and right from the hot spot's position.
    platform::Vector2 m_RectSize{64, 64};
    std::vector<platform::Vector2> m_PolyPoints;
    std::vector<ComponentMessenger::MessageData> m_OnClickMessages;
    /// Never sent.
    std::vector<ComponentMessenger::MessageData> m_OnReleaseMessages;
    float m_InternalTimer = 0;
    platform::Vector3 m_CirclePosition{0, 0, 0};
    /// The polygon's edges, two entries per point.
    std::vector<platform::Vector3> m_TempPositions;
    platform::Rect m_TempRect{0, 0, 0, 0};

    void FixedUpdate() override;
    /// The shell's click broadcast: tests the first touch point against the shape.
    void ProcessGenericClicks(bool doubleClicked);
    /// "0" refuses clicks, "1" allows them.
    void Enabled(const std::string& text);
    /// Whether the world point hits the shape (rebuilding the polygon's edges).
    bool Hits(const platform::Vector3& point);

private:
    void BuildPolygonEdges();
    bool InsidePolygon(const platform::Vector2& point) const;
};

} // namespace marlint::UI::Modifiers

/// "marlint.UI.Modifiers.CArray" (with CQuad), "marlint.UI.Modifiers.CScatter" and "marlint.UI.Modifiers.CHotSpot".
void RegisterArrayScatterTypes(platform::TypeRegistry& registry);
