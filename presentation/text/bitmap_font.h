#pragma once
// CBaseBitmapFont: a text label drawn from a bitmap font.
//
// Declared so far as a graphic (the application shell's game-name label, the faders' label lists); the font and the
// layout complete it.

#include "platform/reflection.h"
#include "presentation/graphics/node_bases.h"

namespace marlint::UI {

class CBaseBitmapFont : public Sorvane::Components::CBitmapFontNode {};

} // namespace marlint::UI

/// "marlint.UI.CBaseBitmapFont".
void RegisterBitmapFontTypes(platform::TypeRegistry& registry);
