/*
 * Works out an anchor point, adds an offset and writes the result to the object's transform. Fixed
 * steps and the two message targets all go through Place, which keeps the anchor point, the placed
 * flag and the countdown of due steps between calls. Clearing the flag buys one placement even
 * after the countdown has run out. Screen anchors and the percentage offset need the Game
 * instance; without it a screen anchor reuses its last point.
 */
#include "interaction/modifiers/anchor_position.h"

#include "foundation/app/game.h"
#include "platform/camera.h"

#include <algorithm>

namespace marlint::UI::Modifiers {

namespace {

/// The point of a corner or edge anchor from the screen record: x from the view width W, y from the orthographic size
/// O at the corners and from the view height H at the centred edges, whose x is the offset's. False for any other
/// anchor, which keeps its point.
bool ScreenPoint(enums::_ORIGIN anchor, const CUIData& ui, float offsetX, platform::Vector2& point) {
    const float w = ui.m_CalcPixelWidth;
    const float h = ui.m_CalcPixelHeight;
    const float o = ui.m_OrthographicSize;
    using O = enums::_ORIGIN;
    // The corners take O undivided, while the centred edges halve H. With W = 10 and O = 8,
    // TopLeft gives (-5, 8).
    switch (anchor) {
    case O::TopLeft:
        point = {-w / 2, o};
        return true;
    case O::TopRight:
        point = {w / 2, o};
        return true;
    case O::BottomLeft:
        point = {-w / 2, -o};
        return true;
    case O::BottomRight:
        point = {w / 2, -o};
        return true;
    case O::BottomCenter:
        point = {offsetX, -h / 2};
        return true;
    case O::TopCenter:
        point = {offsetX, h / 2};
        return true;
    case O::RightCenter:
        point = {w / 2, 0};
        return true;
    case O::LeftCenter:
        point = {-w / 2, 0};
        return true;
    default:
        return false;
    }
}

} // namespace

void CAnchorPosition::OnEnable() {
    m_Updated = false;
}

void CAnchorPosition::FixedUpdate() {
    Place();
}

void CAnchorPosition::UpdatePosition() {
    m_Updated = false;
    Place();
}

// Does the same as UpdatePosition; both names are registered as callable methods.
void CAnchorPosition::ForceUpdate() {
    m_Updated = false;
    Place();
}

void CAnchorPosition::Place() {
    // Starting from 20, the 20th placement brings the counter to 0 and the next fixed step returns
    // here, unless the flag was cleared or checking is continuous.
    if (m_Updated && m_UpdateCounter <= 0 && !m_ContinuousCheck) return;
    // A forced call uses up a counted step too. The floor at 0 keeps continuous checking from
    // driving the counter negative.
    m_UpdateCounter = std::max(m_UpdateCounter - 1, 0);

    const Game* shell = Game::Instance();
    platform::Transform& t = transform();
    // This is a reference to the field, so what is written below carries over to the next
    // placement. Center and the screen anchors leave z as it was.
    platform::Vector3& a = m_AnchorPosition;
    using O = enums::_ORIGIN;
    // A linked object overrides whatever anchor is set.
    if (platform::GameObject* link = m_LinkToObject.get()) {
        a = link->transform().position();
    } else if (m_Anchor == O::ScreenPosition || m_Anchor == O::WorldSpace) {
        a = t.position();
    } else if (m_Anchor == O::Center) {
        a.x = 0;
        a.y = 0;
    } else if (platform::Vector2 point; shell && ScreenPoint(m_Anchor, shell->m_UIData, m_OffsetPosition.x, point)) {
        a.x = point.x;
        a.y = point.y;
    }
    // On every placement, so a kept anchor point is scaled again.
    a.x *= m_DefaultScale.x;
    a.y *= m_DefaultScale.y;

    platform::Vector3 d = m_OffsetPosition;
    if (m_PositionAsPercentage && shell) {
        const CUIData& ui = shell->m_UIData;
        // Only y of the chosen offset is used; x and z still come from m_OffsetPosition.
        m_UpdatePosition = m_TestDevice == _Device::Apple ? m_AppleBannerOffset.m_Offset : m_OffsetPosition;
        d.y = m_UpdatePosition.y;
        // A view without width has no aspect: the offset is taken unscaled rather than as NaN.
        if (ui.m_CalcPixelWidth > 0)
            d.y *= m_AspectMultiplierCurve.Evaluate(ui.m_CalcPixelHeight / ui.m_CalcPixelWidth);
    }

    // The anchor's y becomes depth here: anchor (4, 3), camera scale 2 and offset (1, 0, 5) give
    // (9, 0, 11). The offset is read straight from the field, so the percentage rule does not
    // alter this position, and the local scale is left alone.
    if (m_3DScene) {
        t.setPosition(platform::Vector3(a.x * m_CameraScale + m_OffsetPosition.x, m_OffsetPosition.y,
                                        a.y * m_CameraScale + m_OffsetPosition.z));
    } else {
        t.setPosition(d + a);
        if (m_RescaleUsingDefaultScale) t.setLocalScale(m_DefaultScale);
    }
    m_Updated = true;
}

} // namespace marlint::UI::Modifiers

void RegisterAnchorPositionTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CAnchorPosition;
    using Offset = T::CPhoneTypeOffset;
    reg.record<Offset>("marlint.UI.Modifiers.CAnchorPosition.CPhoneTypeOffset")
        .field("m_Scale", &Offset::m_Scale)
        .field("m_Offset", &Offset::m_Offset);
    reg.type<T>("marlint.UI.Modifiers.CAnchorPosition")
        .field("m_TestDevice", &T::m_TestDevice)
        .field("m_PositionAsPercentage", &T::m_PositionAsPercentage)
        .field("m_3DScene", &T::m_3DScene)
        .field("m_UseDefaultOffset", &T::m_UseDefaultOffset)
        .field("m_RescaleUsingDefaultScale", &T::m_RescaleUsingDefaultScale)
        .field("m_ContinuousCheck", &T::m_ContinuousCheck)
        .field("m_CameraScale", &T::m_CameraScale)
        .field("m_DefaultScale", &T::m_DefaultScale)
        .field("m_OffsetPosition", &T::m_OffsetPosition)
        .field("m_CameraOrthoSize", &T::m_CameraOrthoSize)
        .field("m_LinkToObject", &T::m_LinkToObject)
        .field("m_Anchor", &T::m_Anchor)
        .field("m_AspectMultiplierCurve", &T::m_AspectMultiplierCurve)
        .field("m_AppleBannerOffset", &T::m_AppleBannerOffset)
        .field("m_UpdateCounter", &T::m_UpdateCounter)
        .field("m_Updated", &T::m_Updated)
        .field("m_AnchorPosition", &T::m_AnchorPosition)
        .field("m_UpdatePosition", &T::m_UpdatePosition)
        .method<&T::UpdatePosition>("UpdatePosition")
        .method<&T::ForceUpdate>("ForceUpdate");
}
