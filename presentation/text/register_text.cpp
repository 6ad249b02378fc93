/*
 * Hands one type registry to the register function of each text component in turn; a new text type
 * becomes known through RegisterTextTypes only once its own function is called here too.
 */
#include "presentation/text/register_text.h"

#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"
#include "presentation/text/font_modifier.h"
#include "presentation/text/localization.h"
#include "presentation/text/localized_objects.h"
#include "presentation/text/scroll_text.h"
#include "presentation/text/text_appear.h"

void RegisterTextTypes(platform::TypeRegistry& registry) {
    RegisterFontManagerTypes(registry);
    RegisterFontModifierTypes(registry);
    RegisterLocalizationTypes(registry);
    RegisterLocalizedObjectsTypes(registry);
    RegisterBitmapFontTypes(registry);
    RegisterScrollTextTypes(registry);
    RegisterTextAppearTypes(registry);
}
