#include "presentation/text/bitmap_font.h"

void RegisterBitmapFontTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CBaseBitmapFont;
    reg.type<CBaseBitmapFont>("marlint.UI.CBaseBitmapFont").base<Sorvane::Components::CBitmapFontNode>();
}
