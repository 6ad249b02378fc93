#pragma once
// CBaseFontModifier: the base of the modifiers that change how a bitmap-font label lays out its text, such as the
// character replacement that draws atlas images in place of chosen characters.
//
// Declared so far with what the label's layout uses: the symbol records (looked up by character while the label
// lays its text out) and the slot the label calls after its layout. The character replacement completes it.

#include "platform/math.h"
#include "platform/reflection.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/quad_modifiers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}

class CBaseFontModifier : public CQuadModifiers {
public:
    /// A character drawn as an atlas image.
    class CSymbolData {
    public:
        /// The character (a UTF-16 code unit).
        std::uint16_t m_Symbol = 0;
        /// The atlas image's file name.
        std::string m_Resource;
        float m_OriginalScale = 1;
        int m_TotalSymbolsInString = 0;
        /// Character indices of the symbol in the label's text.
        std::vector<int> m_ArrayIds;
        std::vector<platform::Vector3> m_Positions;
        std::shared_ptr<ostrik::CImageData> m_ImageData;
    };

    /// Nothing sets it.
    bool m_Initialised = false;
    std::vector<CSymbolData> m_Symbols;

    bool IsInitialised() const noexcept { return m_Initialised; }
    /// The first symbol record of that character, or null; valid until m_Symbols changes.
    const CSymbolData* GetSymbolData(char16_t symbol) const;
    /// Called by the label after it has laid its text out. Nothing in the base.
    virtual void CheckAndUpdate(marlint::UI::CBaseBitmapFont* font);
};

/// "CBaseFontModifier" and its record "CBaseFontModifier.CSymbolData".
void RegisterFontModifierTypes(platform::TypeRegistry& registry);
