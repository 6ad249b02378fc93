#include "presentation/text/localization.h"

#include "platform/log.h"
#include "platform/world.h"

namespace {
/// Whether the missing string table has been reported in this world.
platform::WorldStatic<bool> s_TableReported;
} // namespace

std::string CLocalization::Get(const std::string& stringname) {
    if (!s_TableReported.get()) {
        s_TableReported = true;
        platform::Debug::Log("[ CLocalization.Get: there is no string table until localisation is built; texts show "
                             "as they are given ]",
                             this);
    }
    return stringname;
}

void RegisterLocalizationTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CLocalization>(reg, "CLocalization").field("m_DataLoaded", &CLocalization::m_DataLoaded);
}
