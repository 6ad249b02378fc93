/*
 * Decides when a quad modifier regenerates its records, and lets one that keeps its records still
 * size the sprite's quad list. UpdateCheck answers from the baked flag, the type and
 * m_FirstRunOnly, which it uses up; UpdateCheckForImage wraps it and raises that flag again while
 * the sprite's image is still to come. The base Process does nothing, so a derived kind has to
 * fill m_QuadData.
 */
#include "presentation/graphics/quad_modifiers.h"

#include "presentation/atlas/image_data.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

platform::Vector4 CQuadModifiers::ImageUV(const UIQuadObject& quad) {
    return quad.m_AtlasData ? quad.m_AtlasData->m_MetaData.m_UV : platform::Vector4(0, 0, 0, 0);
}

bool CQuadModifiers::UpdateCheck() {
    if (m_IsBaked) return false;
    switch (m_Type) {
    case enums::_ModifierType::ViaComponent:
        return false;
    case enums::_ModifierType::AlwaysUpdate:
        return true;
    case enums::_ModifierType::PreProcess:
    case enums::_ModifierType::Runtime:
        break;
    }
    // The first call returns true, and later ones return false until something sets m_FirstRunOnly
    // again.
    if (!m_FirstRunOnly) return false;
    m_FirstRunOnly = false;
    return true;
}

void CQuadModifiers::Process(marlint::UI::CSprite* /*sprite*/) {}

bool CQuadModifiers::UpdateCheckForImage(const marlint::UI::CSprite& sprite) {
    if (!UpdateCheck()) return false;
    const bool once = m_Type == enums::_ModifierType::PreProcess || m_Type == enums::_ModifierType::Runtime;
    const UIQuadObject* quad = sprite.m_InternalQuadData.get();
    // This has to follow UpdateCheck, which has just cleared the flag. A sprite without a file
    // name has no atlas image to wait for, so its single run stands.
    if (once && !sprite.m_Misc.m_Filename.empty() && quad && !quad->m_AtlasData) m_FirstRunOnly = true;
    return true;
}

void CQuadModifiers::SizeQuadsToRecords(marlint::UI::CSprite& sprite) const {
    // Without records the quad list keeps its present size instead of shrinking to zero.
    if (m_QuadData.empty()) return;
    if (UIQuadObject* quad = sprite.InternalQuadData()) quad->AddQuads(static_cast<int>(m_QuadData.size()));
}

void RegisterQuadModifierTypes(platform::TypeRegistry& reg) {
    reg.record<CQuadModifiers::CQuadData>("CQuadModifiers.CQuadData")
        .field("m_Position", &CQuadModifiers::CQuadData::m_Position)
        .field("m_UV", &CQuadModifiers::CQuadData::m_UV)
        .field("m_Scale", &CQuadModifiers::CQuadData::m_Scale)
        .field("m_Rotation", &CQuadModifiers::CQuadData::m_Rotation);
    reg.type<CQuadModifiers>("CQuadModifiers")
        .field("m_Type", &CQuadModifiers::m_Type)
        .field("m_ModifierEnabled", &CQuadModifiers::m_ModifierEnabled)
        .field("m_RefreshOnRun", &CQuadModifiers::m_RefreshOnRun)
        .field("m_TransformModifier", &CQuadModifiers::m_TransformModifier)
        .field("m_IsBaked", &CQuadModifiers::m_IsBaked)
        .field("m_FirstRunOnly", &CQuadModifiers::m_FirstRunOnly)
        .field("m_QuadData", &CQuadModifiers::m_QuadData);
}
