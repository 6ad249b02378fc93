#pragma once
// CBaseGraphicList: a designer-set list of sprites that other components treat as one area, such as the touch
// blockers under which a camera controller ignores the pointer.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

namespace marlint::UI {
class CSprite;
}

class CBaseGraphicList : public platform::Behaviour {
public:
    std::vector<platform::Ref<marlint::UI::CSprite>> m_Graphics;

    /// Whether the world point lies on any sprite of the list that exists, is active in the hierarchy and has been
    /// built (its quad's area test).
    bool IsWithinAnyGraphic(const platform::Vector3& worldPoint) const;
    /// Whether the sprite is one of the list.
    bool Contains(const marlint::UI::CSprite* sprite) const;
};

/// Registers "CBaseGraphicList".
void RegisterBaseGraphicListTypes(platform::TypeRegistry& registry);
