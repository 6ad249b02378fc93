/*
 * Waits on each fixed step for the sprite to be ready, then searches the entries a single time and
 * rebuilds the sprite from the first match.
 */
#include "interaction/modifiers/locale_graphic.h"

#include "presentation/text/localization.h"

namespace marlint::UI::Modifiers {

void CLocaleGraphic::FixedUpdate() {
    if (m_Initialised) return;
    CSprite& sprite = *m_Quad;
    if (!sprite.IsIntialised()) return;
    const platform::SystemLanguage language = CLocalization::Instance.get()->m_ForcedLanguage;
    // Set after the lookups above, so a throw there leaves the choice open, and before the search,
    // so a language without an entry also ends it.
    m_Initialised = true;
    for (const CLocaleGraphicData& entry : m_LocaleData) {
        if (entry.m_Language != language) continue;
        sprite.m_Misc.m_Filename = entry.m_Resource;
        sprite.DeleteObject();
        sprite.Generate(false, true, true);
        return;
    }
}

} // namespace marlint::UI::Modifiers

void RegisterLocaleGraphicTypes(platform::TypeRegistry& reg) {
    using C = marlint::UI::Modifiers::CLocaleGraphic;
    reg.type<C>("marlint.UI.Modifiers.CLocaleGraphic")
        .field("m_Quad", &C::m_Quad)
        .field("m_LocaleData", &C::m_LocaleData)
        .field("m_Initialised", &C::m_Initialised);
}
