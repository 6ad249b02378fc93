#include "presentation/text/bitmap_font.h"

void RegisterBitmapFontTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Font::CBaseBitmapFont;
    reg.type<CBaseBitmapFont>("marlint.UI.Font.CBaseBitmapFont").base<Sorvane::Components::CBaseComponent>();
}
