#pragma once
// CLocaleGraphic: picks a sprite's image by language, once per scene load. On its first fixed step it shows the
// image of the first entry whose language is the localisation's forced language; without such an entry the sprite
// keeps its image. It never looks again.

#include "foundation/device/locale_graphic_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/sprite.h"

#include <vector>

namespace marlint::UI::Modifiers {

class CLocaleGraphic : public platform::Behaviour {
public:
    /// The sprite whose image is chosen.
    platform::Ref<CSprite> m_Quad;
    std::vector<CLocaleGraphicData> m_LocaleData;
    /// Run-time: the choice has been made.
    bool m_Initialised = false;

    /// Once: the matching entry's image becomes the sprite's file name and the sprite is regenerated. Needs the
    /// sprite and the localisation component (throws platform::MissingReference without them).
    void FixedUpdate() override;
};

} // namespace marlint::UI::Modifiers

/// "marlint.UI.Modifiers.CLocaleGraphic".
void RegisterLocaleGraphicTypes(platform::TypeRegistry& registry);
