#include "game/scoring/score_lozenge.h"

#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

void CScoreLozenge::SetValue(const std::string& text, float multiplier) {
    // Entry 0 colours every multiplier without an entry of its own; a lozenge without any entry keeps its colour
    // and still shows the points.
    const CMultiplierColor* colour = m_MultiplierColours.empty() ? nullptr : &m_MultiplierColours.front();
    for (const CMultiplierColor& entry : m_MultiplierColours) {
        if (entry.m_Multiplier == multiplier) {
            colour = &entry;
            break;
        }
    }
    if (colour) m_Lozenge->SetColour(colour->m_Colour, 0);
    m_ScoreValue->SetText(text, true);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterScoreLozengeTypes(platform::TypeRegistry& reg) {
    using M = CScoreLozenge::CMultiplierColor;
    reg.record<M>("CScoreLozenge.CMultiplierColor")
        .field("m_Multiplier", &M::m_Multiplier)
        .field("m_Colour", &M::m_Colour);
    reg.type<CScoreLozenge>("CScoreLozenge")
        .field("m_Lozenge", &CScoreLozenge::m_Lozenge)
        .field("m_ScoreValue", &CScoreLozenge::m_ScoreValue)
        .field("m_MultiplierColours", &CScoreLozenge::m_MultiplierColours);
}
