/*
 * Lays out or stretches the quads of a sprite. The ring and the grid rebuild m_QuadData with one
 * record per copy, then ask the sprite's mesh builder for that many quads; when their image check
 * declines, they only size the quads to the records already there. The stretch keeps no records:
 * it changes the sprite's added size and offset from the distance between two objects, then has
 * the sprite size itself again.
 */
#include "presentation/graphics/quad_modifier_kinds.h"

#include "presentation/atlas/image_data.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

#include <cmath>
#include <memory>

using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {

/// The mesh builder reads a record rotation of exactly 0 as no turn and of exactly 180 as a half turn, while every
/// other angle a turns by 180 - a degrees. A ring's angles are written one full turn on at those two values, so that
/// every copy turns by the same rule.
float RingRotation(float degrees) {
    // 0 becomes 360, which turns by 180 - 360 = -180 degrees, and 180 becomes 540, which turns by
    // -360.
    return degrees == 0.0f || degrees == 180.0f ? degrees + 360.0f : degrees;
}

} // namespace

void CCircleArray::Process(marlint::UI::CSprite* sprite) {
    if (!sprite) return;
    if (!UpdateCheckForImage(*sprite)) {
        SizeQuadsToRecords(*sprite);
        return;
    }
    UIQuadObject& quad = *sprite->InternalQuadData();
    m_QuadData.clear();
    // With the flag on, the last copy lands on the end angle. For 0 to 180 degrees and 3 copies,
    // the step is 90 (0, 90, 180) with it and 60 (0, 60, 120) without. A single copy with the flag
    // on would divide by zero, so the step becomes 0 and it sits at the start angle.
    const int divisor = m_LastQuadIsStartAngle ? m_Amount - 1 : m_Amount;
    m_AngleDiv = divisor > 0 ? static_cast<float>(m_EndAngle - m_StartAngle) / static_cast<float>(divisor) : 0.0f;
    const Vector4 uv = ImageUV(quad);
    for (int i = 0; i < m_Amount; ++i) {
        const float theta = m_AngleDiv * static_cast<float>(i) + static_cast<float>(m_StartAngle);
        CQuadData data;
        if (m_RotateQuads) {
            data.m_Position = Vector3(m_Radius, 0, 0);
            // Turned copies share one position and differ only in angle: theta 90 gives 180, which
            // RingRotation writes as 540.
            data.m_Rotation = RingRotation(theta + 90.0f);
        } else {
            const float radians = theta * platform::Mathf::Deg2Rad;
            // Sine for x and cosine for y put angle 0 at the top and run clockwise: radius 100 at
            // 90 degrees gives about (100, 0).
            data.m_Position = Vector3(m_Radius * std::sin(radians), m_Radius * std::cos(radians), 0);
            data.m_Rotation = 0;
        }
        data.m_Scale = 1;
        data.m_UV = uv;
        m_QuadData.push_back(data);
    }
    quad.AddQuads(static_cast<int>(m_QuadData.size()));
}

void CGridModifier::Process(marlint::UI::CSprite* sprite) {
    if (!sprite) return;
    if (!UpdateCheckForImage(*sprite)) {
        SizeQuadsToRecords(*sprite);
        return;
    }
    UIQuadObject& quad = *sprite->InternalQuadData();
    m_QuadData.clear();
    const Vector2 image = quad.m_AtlasData ? quad.m_AtlasData->m_MetaData.m_TrimSize : Vector2(512, 512);
    // Each axis falls back to the image size by itself at -1 or below; 0 counts as a set size and
    // stacks the copies along that axis.
    const Vector2 size(m_SetItemSize.x > -1 ? m_SetItemSize.x : image.x,
                       m_SetItemSize.y > -1 ? m_SetItemSize.y : image.y);
    const Vector4 uv = ImageUV(quad);
    // The grid size is a float, so a fraction adds a row: 2.5 gives rows 0, 1 and 2. Zero or less
    // gives none.
    for (int r = 0; static_cast<float>(r) < m_GridSize.y; ++r) {
        for (int c = 0; static_cast<float>(c) < m_GridSize.x; ++c) {
            CQuadData data;
            // Padding is measured in items and shifts every copy alike: width 100 and padding 0.5
            // put the first two columns at 50 and 150.
            data.m_Position = Vector3(size.x * (static_cast<float>(c) + m_Padding.x),
                                      size.y * (static_cast<float>(r) + m_Padding.y), 0);
            data.m_Scale = m_InitialItemScale;
            data.m_Rotation = m_InitialRotation;
            data.m_UV = uv;
            m_QuadData.push_back(data);
        }
    }
    quad.AddQuads(static_cast<int>(m_QuadData.size()));
}

void CResizeUsingAspect::Process(marlint::UI::CSprite* sprite) {
    if (!sprite) return;
    UIQuadObject& quad = *sprite->InternalQuadData();
    // The stretch draws the sprite's own quad: a sprite whose only modifier this is still gets one.
    if (quad.m_Quads.empty()) quad.AddQuads(1);
    if (!m_BaseObject || !m_ScalePoint || !UpdateCheck()) return;
    const float distance =
        Vector3::Distance(m_BaseObject->transform().position(), m_ScalePoint->transform().position());
    sprite->m_Misc.m_AddToSize = Vector2(m_OriginalSize.x, distance);
    const float shift = (distance - m_OriginalSize.y) / 2;
    // Only the change since the last run is applied, so repeated runs do not add up. With an
    // original height of 100, a distance of 140 moves the offset by -20, and a later 180 by
    // another -20, for a shift of 40 in total.
    sprite->m_Offset.y += m_AppliedShift - shift;
    m_AppliedShift = shift;
    // The sprite sized its quad before the modifiers ran: size it again from the new addition.
    sprite->UpdateSize(false);
}

void RegisterQuadModifierKindTypes(platform::TypeRegistry& reg) {
    // m_AngleDiv is registered with the settings, but each rebuild of the ring computes it anew.
    reg.type<CCircleArray>("CCircleArray")
        .base<CQuadModifiers>()
        .field("m_StartAngle", &CCircleArray::m_StartAngle)
        .field("m_EndAngle", &CCircleArray::m_EndAngle)
        .field("m_Amount", &CCircleArray::m_Amount)
        .field("m_Radius", &CCircleArray::m_Radius)
        .field("m_RotateQuads", &CCircleArray::m_RotateQuads)
        .field("m_LastQuadIsStartAngle", &CCircleArray::m_LastQuadIsStartAngle)
        .field("m_AngleDiv", &CCircleArray::m_AngleDiv);
    reg.type<CGridModifier>("CGridModifier")
        .base<CQuadModifiers>()
        .field("m_InitialItemScale", &CGridModifier::m_InitialItemScale)
        .field("m_InitialRotation", &CGridModifier::m_InitialRotation)
        .field("m_GridSize", &CGridModifier::m_GridSize)
        .field("m_Padding", &CGridModifier::m_Padding)
        .field("m_SetItemSize", &CGridModifier::m_SetItemSize)
        .field("m_QuadEnabled", &CGridModifier::m_QuadEnabled);
    reg.type<CResizeUsingAspect>("CResizeUsingAspect")
        .base<CQuadModifiers>()
        .field("m_BaseObject", &CResizeUsingAspect::m_BaseObject)
        .field("m_ScalePoint", &CResizeUsingAspect::m_ScalePoint)
        .field("m_OriginalSize", &CResizeUsingAspect::m_OriginalSize);
}
