/*
 * Registers the language and image file name of a locale entry under their member names.
 */
#include "foundation/device/locale_graphic_data.h"

void RegisterLocaleGraphicDataTypes(platform::TypeRegistry& reg) {
    reg.record<CLocaleGraphicData>("CLocaleGraphicData")
        .field("m_Language", &CLocaleGraphicData::m_Language)
        .field("m_Resource", &CLocaleGraphicData::m_Resource);
}
