#include "presentation/graphics/quad_modifiers.h"

void CQuadModifiers::Process(marlint::UI::CSprite* /*sprite*/) {}

void RegisterQuadModifierTypes(platform::TypeRegistry& reg) {
    reg.record<CQuadModifiers::CQuadData>("CQuadModifiers.CQuadData")
        .field("m_Position", &CQuadModifiers::CQuadData::m_Position)
        .field("m_UV", &CQuadModifiers::CQuadData::m_UV)
        .field("m_Scale", &CQuadModifiers::CQuadData::m_Scale)
        .field("m_Rotation", &CQuadModifiers::CQuadData::m_Rotation);
    reg.type<CQuadModifiers>("CQuadModifiers")
        .field("m_ModifierEnabled", &CQuadModifiers::m_ModifierEnabled)
        .field("m_TransformModifier", &CQuadModifiers::m_TransformModifier)
        .field("m_QuadData", &CQuadModifiers::m_QuadData);
}
