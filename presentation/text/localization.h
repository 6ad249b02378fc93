#pragma once
// CLocalization: the game's string table in every language; labels show the translation of a text that is one of
// its keys.
//
// Declared so far with what the bitmap-font labels use: the instance, the loaded flag and the look-up. The table,
// its loading and the languages complete it; until then the look-up answers every text unchanged, as it does for a
// text that is no key of the table, and says once per world that there is no table yet.

#include "foundation/core/singleton.h"
#include "platform/reflection.h"

#include <string>

class CLocalization : public CSingleton<CLocalization> {
public:
    /// Run-time: the table is loaded.
    bool m_DataLoaded = false;

    bool DataLoaded() const noexcept { return m_DataLoaded; }
    /// The text for a key in the current language; a text that is no key comes back unchanged.
    std::string Get(const std::string& stringname);
};

/// "CLocalization".
void RegisterLocalizationTypes(platform::TypeRegistry& registry);
