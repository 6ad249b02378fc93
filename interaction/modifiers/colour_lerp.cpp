/*
 * Runs a repeating colour cycle and hands the blended colour to graphics and a camera. Play
 * measures the cycle and rewinds it; from then on FixedUpdate moves the timer, looks for the node
 * pair around it and writes the blend out. The pair's colours and the blend factor are kept
 * between steps, so a timer that falls in no pair repeats the last result. Nodes need ascending
 * times, because only neighbours in the list are blended.
 */
#include "interaction/modifiers/colour_lerp.h"

#include "platform/time.h"

#include <algorithm>
#include <cstddef>

namespace marlint::UI::Modifiers {

void CColourLerp::OnEnable() {
    if (m_StartOnEnable) Play();
}

void CColourLerp::Play() {
    // Starting from 0 lets a list that has become shorter shorten the cycle too.
    m_MaxTime = 0;
    for (const CColourNode& node : m_ColourNodes)
        m_MaxTime = std::max(m_MaxTime, node.m_Time);
    m_InternalTimer = 0;
    // Entries added after this are ignored until the next Play, because FixedUpdate stops at these
    // counts.
    m_NodeCount = static_cast<int>(m_ColourNodes.size());
    m_ObjectCount = static_cast<int>(m_GraphicObjects.size());
    m_Started = true;
}

void CColourLerp::FixedUpdate() {
    if (!m_Started) return;
    m_InternalTimer += platform::Time::deltaTime() * m_Speed;
    // Because the timer restarts on reaching the last node's time, that node's colour is
    // approached but not held; a pause on it needs a further node of the same colour.
    if (m_InternalTimer >= m_MaxTime) m_InternalTimer = 0;

    // The counts are those Play took; the lists may have shrunk since, so they are bounded by the lists as well.
    const std::size_t nodes = std::min(static_cast<std::size_t>(std::max(m_NodeCount, 0)), m_ColourNodes.size());
    // Writing the bound as i + 1 also covers lists of no or one node, where the unsigned nodes - 1
    // could wrap around.
    for (std::size_t i = 0; i + 1 < nodes; ++i) {
        const CColourNode& from = m_ColourNodes[i];
        const CColourNode& to = m_ColourNodes[i + 1];
        // from.m_Time <= timer < to.m_Time, so the span is above zero.
        if (from.m_Time <= m_InternalTimer && m_InternalTimer < to.m_Time) {
            // With nodes at 1 and 3 seconds, a timer of 1.5 gives 0.25.
            m_LerpTime = (m_InternalTimer - from.m_Time) / (to.m_Time - from.m_Time);
            m_SourceColour = from.m_Colour;
            m_DestinationColour = to.m_Colour;
        }
    }
    const float t = std::clamp(m_LerpTime, 0.0f, 1.0f);
    const platform::Color& a = m_SourceColour;
    const platform::Color& b = m_DestinationColour;
    m_CalculatedColour =
        platform::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);

    const std::size_t graphics =
        std::min(static_cast<std::size_t>(std::max(m_ObjectCount, 0)), m_GraphicObjects.size());
    for (std::size_t i = 0; i < graphics; ++i) {
        if (marlint::CBaseGraphic* graphic = m_GraphicObjects[i].get()) {
            graphic->SetColour(m_CalculatedColour, -1);
            // This comes after SetColour so that m_MaxAlpha, not the blended alpha, has the last
            // word.
            graphic->ModifyColourAndAlpha(m_MaxAlpha, m_MaxAlpha);
        }
    }
    // The camera, unlike the graphics, takes the blended alpha as it is.
    if (platform::Camera* camera = m_Camera.get()) camera->backgroundColor = m_CalculatedColour;
}

} // namespace marlint::UI::Modifiers

void RegisterColourLerpTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::CColourLerp;
    using Node = CColourLerp::CColourNode;
    reg.record<Node>("marlint.UI.Modifiers.CColourLerp.CColourNode")
        .field("m_Time", &Node::m_Time)
        .field("m_Colour", &Node::m_Colour);
    reg.type<CColourLerp>("marlint.UI.Modifiers.CColourLerp")
        .field("m_StartOnEnable", &CColourLerp::m_StartOnEnable)
        .field("m_Speed", &CColourLerp::m_Speed)
        .field("m_MaxAlpha", &CColourLerp::m_MaxAlpha)
        .field("m_Camera", &CColourLerp::m_Camera)
        .field("m_ColourNodes", &CColourLerp::m_ColourNodes)
        .field("m_GraphicObjects", &CColourLerp::m_GraphicObjects)
        .field("m_Started", &CColourLerp::m_Started)
        .field("m_NodeCount", &CColourLerp::m_NodeCount)
        .field("m_ObjectCount", &CColourLerp::m_ObjectCount)
        .field("m_MaxTime", &CColourLerp::m_MaxTime)
        .field("m_InternalTimer", &CColourLerp::m_InternalTimer)
        .field("m_LerpTime", &CColourLerp::m_LerpTime)
        .field("m_SourceColour", &CColourLerp::m_SourceColour)
        .field("m_DestinationColour", &CColourLerp::m_DestinationColour)
        .field("m_CalculatedColour", &CColourLerp::m_CalculatedColour)
        .method<&CColourLerp::Play>("Play");
}
