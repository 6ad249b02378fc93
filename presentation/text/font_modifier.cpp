#include "presentation/text/font_modifier.h"

const CBaseFontModifier::CSymbolData* CBaseFontModifier::GetSymbolData(char16_t symbol) const {
    for (const CSymbolData& data : m_Symbols)
        if (data.m_Symbol == symbol) return &data;
    return nullptr;
}

void CBaseFontModifier::CheckAndUpdate(marlint::UI::CBaseBitmapFont* /*font*/) {}

void RegisterFontModifierTypes(platform::TypeRegistry& reg) {
    using Symbol = CBaseFontModifier::CSymbolData;
    reg.record<Symbol>("CBaseFontModifier.CSymbolData")
        .field("m_Symbol", &Symbol::m_Symbol)
        .field("m_Resource", &Symbol::m_Resource)
        .field("m_OriginalScale", &Symbol::m_OriginalScale)
        .field("m_TotalSymbolsInString", &Symbol::m_TotalSymbolsInString)
        .field("m_ArrayIds", &Symbol::m_ArrayIds)
        .field("m_Positions", &Symbol::m_Positions)
        .field("m_ImageData", &Symbol::m_ImageData);
    reg.type<CBaseFontModifier>("CBaseFontModifier")
        .base<CQuadModifiers>()
        .field("m_Initialised", &CBaseFontModifier::m_Initialised)
        .field("m_Symbols", &CBaseFontModifier::m_Symbols);
}
