/*
 * Tests a world point or a sprite against a list of sprites, walking it in order and stopping at
 * the first match.
 */
#include "presentation/graphics/base_graphic_list.h"

#include "platform/render.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"

bool CBaseGraphicList::IsWithinAnyGraphic(const platform::Vector3& worldPoint) const {
    for (const platform::Ref<marlint::UI::CSprite>& ref : m_Graphics) {
        marlint::UI::CSprite* sprite = ref.get();
        // An empty reference or an inactive sprite is passed over, so hiding a sprite also removes
        // its area.
        if (!sprite || !sprite->gameObject().activeInHierarchy()) continue;
        // A sprite that has not been drawn yet has no area.
        const UIQuadObject* quad = sprite->m_InternalQuadData.get();
        // The builder is read from its field because InternalQuadData() would also make the sprite
        // its owner.
        if (!quad || !sprite->gameObject().GetComponent<platform::Renderer>()) continue;
        if (quad->IsClickWithinArea(worldPoint)) return true;
    }
    return false;
}

bool CBaseGraphicList::Contains(const marlint::UI::CSprite* sprite) const {
    // Null must not match an empty entry.
    if (!sprite) return false;
    for (const platform::Ref<marlint::UI::CSprite>& ref : m_Graphics)
        if (ref.get() == sprite) return true;
    return false;
}

void RegisterBaseGraphicListTypes(platform::TypeRegistry& reg) {
    reg.type<CBaseGraphicList>("CBaseGraphicList").field("m_Graphics", &CBaseGraphicList::m_Graphics);
}
