#include "presentation/text/font_modifier.h"

#include "platform/log.h"
#include "platform/render.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/mesh/shared_mesh.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/text_units.h"

#include <string>

using platform::Vector3;

namespace {

/// Quad `id`'s UVs from an atlas image's rectangle (u left, v bottom, u right, v top) as SetUV(left, top, right,
/// bottom) writes them. The rectangle is not written back: the image record is shared by every graphic showing it,
/// and in the (left, top, right, bottom) order its v values would trade places.
void SetUprightUV(UIQuadObject& quad, int id, const platform::Vector4& rect) {
    if (id < 0 || id >= static_cast<int>(quad.m_Quads.size())) return;
    auto& uvs = quad.m_Quads[static_cast<std::size_t>(id)].m_SingleUVs;
    uvs.at(3) = platform::Vector2(rect.x, rect.w);
    uvs.at(2) = platform::Vector2(rect.z, rect.w);
    uvs.at(1) = platform::Vector2(rect.z, rect.y);
    uvs.at(0) = platform::Vector2(rect.x, rect.y);
    quad.setDirty(true);
}

} // namespace

const CBaseFontModifier::CSymbolData* CBaseFontModifier::GetSymbolData(char16_t symbol) {
    for (CSymbolData& data : m_Symbols) {
        if (data.m_Symbol != symbol) continue;
        if (!data.m_ImageData)
            if (const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance())
                data.m_ImageData = atlas->Get(data.m_Resource);
        return &data;
    }
    return nullptr;
}

void CBaseFontModifier::CheckAndUpdate(marlint::UI::CBaseBitmapFont* /*font*/) {}

void CCharacterReplace::CheckAndUpdate(marlint::UI::CBaseBitmapFont* font) {
    if (!font || !m_ModifierEnabled) return;

    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    for (CSymbolData& symbol : m_Symbols) {
        symbol.m_ArrayIds.clear();
        symbol.m_Positions.clear();
        symbol.m_TotalSymbolsInString = 0;
        symbol.m_ImageData = atlas ? atlas->Get(symbol.m_Resource) : nullptr;
        // Before the atlas has loaded any image every look-up fails; only a loaded atlas without the image is
        // reported.
        if (!symbol.m_ImageData && atlas && !atlas->m_ImageData.empty())
            platform::LogOnce("CCharacterReplace missing image " + symbol.m_Resource,
                              "[ Missing Symbol Image " + symbol.m_Resource + " ]", this);
    }
    m_QuadData.clear();

    // Stored positions belong to placed characters only: line breaks, wrapping spaces and characters past the
    // layout's limits have none, so each character's own position is looked up through the label.
    const std::u16string text = marlint::UI::TextUnits::FromUtf8(font->DefaultText());
    const std::vector<Vector3>& stored = font->StoredPositions();
    bool waiting = false;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const char16_t unit = text[static_cast<std::size_t>(i)];
        for (CSymbolData& symbol : m_Symbols) {
            if (symbol.m_Symbol != unit) continue;
            if (!symbol.m_ImageData) waiting = true;
            const int placed = font->StoredPositionIndex(i);
            if (placed < 0 || placed >= static_cast<int>(stored.size())) continue;
            const Vector3& at = stored[static_cast<std::size_t>(placed)];
            symbol.m_ArrayIds.push_back(i);
            symbol.m_Positions.emplace_back(at.x / 2, at.y, 0.0f);
            ++symbol.m_TotalSymbolsInString;
        }
    }

    m_WaitingLabel =
        waiting ? platform::Ref<marlint::UI::CBaseBitmapFont>(font) : platform::Ref<marlint::UI::CBaseBitmapFont>();

    if (marlint::UI::CSprite* sprite = m_SymbolSprite.get()) DrawFirstSymbol(*sprite);
}

void CCharacterReplace::FixedUpdate() {
    marlint::UI::CBaseBitmapFont* label = m_WaitingLabel.get();
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    if (!label || !atlas) return;
    for (const CSymbolData& symbol : m_Symbols) {
        if (symbol.m_ImageData || !atlas->Get(symbol.m_Resource)) continue;
        m_WaitingLabel = platform::Ref<marlint::UI::CBaseBitmapFont>();
        label->Generate(false, true, true);
        return;
    }
}

void CCharacterReplace::DrawFirstSymbol(marlint::UI::CSprite& sprite) {
    UIQuadObject* quad = sprite.InternalQuadData();
    if (!quad) return;
    // A sprite that has not generated yet has no mesh to draw into.
    if (!sprite.m_Components.m_Filter) sprite.Generate(false, true, true);

    const CSymbolData* symbol = m_Symbols.empty() ? nullptr : &m_Symbols.front();
    const std::size_t count = symbol && symbol->m_ImageData ? symbol->m_Positions.size() : 0;
    if (count == 0) {
        // Nothing to draw: what the sprite drew before goes.
        quad->ClearQuads();
        if (sprite.m_Components.m_Filter)
            mesh_sharing::WriteSharedMesh(*sprite.m_Components.m_Filter, [](platform::Mesh& mesh) { mesh.Clear(); });
        return;
    }

    const std::shared_ptr<ostrik::CImageData>& image = symbol->m_ImageData;
    quad->m_AtlasData = image;
    if (platform::MeshRenderer* renderer = sprite.m_Components.m_Renderer.get()) {
        const std::shared_ptr<platform::Material>& override = sprite.m_ColourAndMaterial.m_MaterialOverride;
        if (override)
            renderer->setSharedMaterial(override);
        else if (image->m_SheetData)
            renderer->setSharedMaterial(image->m_SheetData->m_Material);
    }

    const platform::Vector4 uv = image->m_MetaData.m_UV;
    const platform::Vector2 size = image->m_MetaData.m_TrimSize * symbol->m_OriginalScale;
    quad->AddQuads(static_cast<int>(count));
    for (std::size_t k = 0; k < count; ++k) {
        const int id = static_cast<int>(k);
        // SetUV as (left, top, right, bottom) of the image, which is what SetQuadSize's corners (bottom ones first)
        // need for the image to stand upright.
        SetUprightUV(*quad, id, uv);
        quad->SetQuadPosition(id, symbol->m_Positions[k]);
        quad->SetQuadSize(id, size.x, size.y);
        quad->m_Quads[k].m_Enabled = true;
    }
    quad->Rebuild(false);
}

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
    reg.type<CCharacterReplace>("CCharacterReplace")
        .base<CBaseFontModifier>()
        .field("m_SymbolSprite", &CCharacterReplace::m_SymbolSprite);
}
