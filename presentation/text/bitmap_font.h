#pragma once
// CBaseBitmapFont: a text label drawn from a bitmap font.
//
// Declared so far as the type the application shell's product settings hold (the game-name label); the graphic base,
// the font and the layout complete it.

#include "platform/reflection.h"
#include "presentation/graphics/base_component.h"

namespace marlint::UI::Font {

class CBaseBitmapFont : public Sorvane::Components::CBaseComponent {};

} // namespace marlint::UI::Font

/// "marlint.UI.Font.CBaseBitmapFont".
void RegisterBitmapFontTypes(platform::TypeRegistry& registry);
