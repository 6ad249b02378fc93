#pragma once
// CSprite: a quad graphic drawn from a texture atlas.
//
// Declared so far with what the application shell needs: the type its click settings hold, and the UI-blocker test
// it runs for each active blocker sprite in a touched frame. The graphic base, the quad and the click handling
// complete it.

#include "platform/reflection.h"
#include "presentation/graphics/base_component.h"

namespace marlint::UI {

class CSprite : public Sorvane::Components::CBaseComponent {
public:
    /// The UI-blocker claim: when the touch's converted position 0 falls on this sprite, sets the shell's
    /// m_UIBlockerPressed and returns true. The hit test needs the sprite's drawn bounds, which come with the quad;
    /// until then it claims nothing and returns false (said once per world in the debug log).
    bool UIBlockCheck();
};

} // namespace marlint::UI

/// "marlint.UI.CSprite".
void RegisterSpriteTypes(platform::TypeRegistry& registry);
