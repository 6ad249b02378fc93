#pragma once
// CBaseFontModifier: the base of the modifiers that change how a bitmap-font label lays out and draws its text. Its
// symbol records name characters drawn as atlas images: the label's layout gives such a character the image's
// width, then calls CheckAndUpdate. CCharacterReplace draws the images of the first symbol record on a sprite of its
// own, at the places the layout stored for those characters.

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/quad_modifiers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
class CSprite;
} // namespace marlint::UI

class CBaseFontModifier : public CQuadModifiers {
public:
    /// A character drawn as an atlas image.
    class CSymbolData {
    public:
        /// The character (a UTF-16 code unit).
        std::uint16_t m_Symbol = 0;
        /// The atlas image's file name.
        std::string m_Resource;
        /// Multiplies the image's trimmed size, both for the character's width in the layout and for the drawn
        /// image.
        float m_OriginalScale = 1;
        /// Number of times the character was found at a stored position in the last layout.
        int m_TotalSymbolsInString = 0;
        /// Code-unit indices of the character in the label's text.
        std::vector<int> m_ArrayIds;
        /// Where each of them is drawn, in the symbol sprite's local units.
        std::vector<platform::Vector3> m_Positions;
        /// The atlas image of m_Resource, looked up on every CheckAndUpdate; null when the atlas has none.
        std::shared_ptr<ostrik::CImageData> m_ImageData;
    };

    /// Nothing sets it.
    bool m_Initialised = false;
    std::vector<CSymbolData> m_Symbols;

    bool IsInitialised() const noexcept { return m_Initialised; }
    /// The first symbol record of that character, or null; valid until m_Symbols changes. A record without its
    /// image takes it from the atlas here, so that the layout asking for the symbol's width already has it.
    const CSymbolData* GetSymbolData(char16_t symbol);
    /// Called by the label after it has laid its text out. Nothing in the base.
    virtual void CheckAndUpdate(marlint::UI::CBaseBitmapFont* font);
};

/// Draws atlas images in place of chosen characters of a label: after each layout it gathers, per symbol record,
/// the indices and stored positions of its character, and draws the first record's image at each of them on
/// m_SymbolSprite (one quad per place).
class CCharacterReplace : public CBaseFontModifier {
public:
    /// The sprite that draws the symbol images; it takes the first record's image and sheet material.
    platform::Ref<marlint::UI::CSprite> m_SymbolSprite;

    /// Nothing when the modifier is disabled. A character without a stored position is skipped; a record whose
    /// image the atlas lacks draws nothing (logged once per image name).
    void CheckAndUpdate(marlint::UI::CBaseBitmapFont* font) override;
    /// While the last layout met a symbol whose image the atlas had not loaded: once the atlas has it, the label
    /// is generated again, so that the symbol gets its width and is drawn.
    void FixedUpdate() override;

private:
    void DrawFirstSymbol(marlint::UI::CSprite& sprite);

    /// The label whose last layout met a symbol without its image; empty otherwise.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_WaitingLabel;
};

/// "CBaseFontModifier" with its record "CBaseFontModifier.CSymbolData", and "CCharacterReplace".
void RegisterFontModifierTypes(platform::TypeRegistry& registry);
