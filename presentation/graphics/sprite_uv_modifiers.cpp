/*
 * Feeds a sprite's UV override from two components, one moving it along curves and one cropping it
 * at a point. On a fixed step each computes a rectangle, stores it in the sprite's
 * m_UVSettings.m_Override and calls Generate to rebuild the quad. The crop depends on the UV
 * rectangle and height that its OnEnable captured, and runs for a limited number of steps.
 */
#include "presentation/graphics/sprite_uv_modifiers.h"

#include "platform/log.h"
#include "platform/time.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/sprite.h"

#include <cmath>
#include <string>

void CSpriteUVOffsetModifier::FixedUpdate() {
    marlint::UI::CSprite* sprite = m_SpriteComp.get();
    if (!sprite) return;
    m_Timer += platform::Time::deltaTime() * m_Speed;
    // Wraps both ways: 1.25 becomes 0.25, and with a negative speed -0.25 becomes 0.75.
    if (m_Timer >= 1 || m_Timer < 0) m_Timer = platform::Mathf::Repeat(m_Timer, 1);
    m_OffsetX = m_AnimCurveX.Evaluate(m_Timer);
    m_OffsetY = m_AnimCurveY.Evaluate(m_Timer);
    const platform::Vector4& base = m_OriginalOffset;
    // The sprite negates w to get a v coordinate, so adding to y and subtracting from w moves both
    // edges the same way: from (0, 1, 1, 0) an offset of 0.25 puts them at 1.25 and 0.25.
    m_InternalOffset = platform::Vector4(base.x + m_OffsetX, base.y + m_OffsetY, base.z, base.w - m_OffsetY);
    sprite->m_UVSettings.m_Override = m_InternalOffset;
    sprite->Generate(false, true, true);
}

void CUVCrop::Refuse(const char* reason) {
    platform::LogOnce(std::string("CUVCrop: ") + reason + "." + std::to_string(GetInstanceID()),
                      std::string("CUVCrop on ") + gameObject().name + ": " + reason + "; the crop is disabled", this);
    setEnabled(false);
}

void CUVCrop::OnEnable() {
    m_UpdateCounter = kStepsAfterEnable;
    const marlint::UI::CSprite* sprite = m_Sprite.get();
    if (!sprite) return Refuse("no sprite");
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    const std::shared_ptr<ostrik::CImageData> image = atlas ? atlas->Get(sprite->m_Misc.m_Filename) : nullptr;
    if (!image) return Refuse("no atlas image of the sprite's name");
    m_OriginalUV = image->m_MetaData.m_UV;
    m_InitialSize = sprite->m_Misc.m_AddToSize;
    // Zero, NaN and infinity are refused; a negative height passes.
    if (!(std::abs(m_InitialSize.y) > 0) || !std::isfinite(m_InitialSize.y))
        return Refuse("the sprite's added size has no height");
}

void CUVCrop::FixedUpdate() {
    if (m_UpdateCounter <= 0) return;
    marlint::UI::CSprite* sprite = m_Sprite.get();
    const platform::GameObject* point = m_CropPoint.get();
    if (!sprite) return Refuse("no sprite");
    if (!point) return Refuse("no crop point");
    const float height = m_InitialSize.y;
    const float t = (transform().position().y - point->transform().position().y) / height;
    const platform::Vector4& uv = m_OriginalUV;
    // The last term is negated because the sprite negates it again. With uv.y 0.2, uv.w 0.6 and t
    // 0.25 the edges are 0.6 and 0.5, a quarter of the image; t is not clamped.
    m_CalculatedUV = platform::Vector4(uv.x, uv.w, uv.z, -(uv.w - t * (uv.w - uv.y)));
    sprite->m_UVSettings.m_Override = m_CalculatedUV;
    sprite->m_Misc.m_SetAsActualSize = true;
    sprite->m_Misc.m_AddToSize = platform::Vector2(kCropWidth, height * t);
    // Comes before Generate, which is told not to update the UVs, so the rebuilt quad takes the
    // cropped ones.
    sprite->UseUVOverrides();
    sprite->Generate(true, false, true);
    if (--m_UpdateCounter <= 0) setEnabled(false);
}

void RegisterSpriteUVOffsetModifierTypes(platform::TypeRegistry& reg) {
    using T = CSpriteUVOffsetModifier;
    reg.type<T>("CSpriteUVOffsetModifier")
        .field("m_SpriteComp", &T::m_SpriteComp)
        .field("m_OriginalOffset", &T::m_OriginalOffset)
        .field("m_Speed", &T::m_Speed)
        .field("m_AnimCurveX", &T::m_AnimCurveX)
        .field("m_AnimCurveY", &T::m_AnimCurveY)
        .field("m_Timer", &T::m_Timer)
        .field("m_OffsetX", &T::m_OffsetX)
        .field("m_OffsetY", &T::m_OffsetY)
        .field("m_InternalOffset", &T::m_InternalOffset);
}

void RegisterUVCropTypes(platform::TypeRegistry& reg) {
    using T = CUVCrop;
    reg.type<T>("CUVCrop")
        .field("m_Sprite", &T::m_Sprite)
        .field("m_CropPoint", &T::m_CropPoint)
        .field("m_CropDirection", &T::m_CropDirection)
        .field("m_DisableWhenProcessed", &T::m_DisableWhenProcessed)
        .field("m_OriginalUV", &T::m_OriginalUV)
        .field("m_UpdateCounter", &T::m_UpdateCounter)
        .field("m_InitialSize", &T::m_InitialSize)
        .field("m_CalculatedUV", &T::m_CalculatedUV);
}
