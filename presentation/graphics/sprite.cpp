#include "presentation/graphics/sprite.h"

#include "platform/log.h"
#include "platform/world.h"

namespace marlint::UI {

namespace {
/// Whether the missing hit test has been reported in this world.
platform::WorldStatic<bool> s_UIBlockCheckReported;
} // namespace

bool CSprite::UIBlockCheck() {
    if (!s_UIBlockCheckReported.get()) {
        s_UIBlockCheckReported = true;
        platform::Debug::Log("[ CSprite.UIBlockCheck: no hit test until sprites have drawn bounds; nothing is "
                             "claimed ]",
                             this);
    }
    return false;
}

} // namespace marlint::UI

void RegisterSpriteTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CSprite;
    reg.type<CSprite>("marlint.UI.CSprite").base<Sorvane::Components::CBaseComponent>();
}
