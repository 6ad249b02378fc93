#pragma once
// CLocaleGraphicData: one entry of the locale-graphic modifier, an atlas image shown for a language.

#include "platform/device.h"
#include "platform/reflection.h"

#include <string>

class CLocaleGraphicData {
public:
    /// The platform's system language the image is for.
    platform::SystemLanguage m_Language = platform::SystemLanguage::Unknown;
    /// The atlas image's file name.
    std::string m_Resource;
};

/// "CLocaleGraphicData".
void RegisterLocaleGraphicDataTypes(platform::TypeRegistry& registry);
