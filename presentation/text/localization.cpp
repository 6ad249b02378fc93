#include "presentation/text/localization.h"

#include "platform/log.h"

std::string CLocalization::Get(const std::string& stringname) {
    platform::LogOnce("CLocalization.Get: no string table",
                      "[ CLocalization.Get: there is no string table until localisation is built; texts show as they "
                      "are given ]",
                      this);
    return stringname;
}

void RegisterLocalizationTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CLocalization>(reg, "CLocalization").field("m_DataLoaded", &CLocalization::m_DataLoaded);
}
