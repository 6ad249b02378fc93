// The localisation table reader over arbitrary bytes, through the component: the table is the asset of a
// localisation that loads it on its first fixed step, and every key is then looked up in every language it lists. A
// bad table or entry is reported and skipped, never thrown; anything that escapes, and every fault the sanitizers
// see, is a finding.

#include "foundation/register.h"
#include "platform/assets.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"
#include "presentation/text/localization.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void RegisterTypes(platform::TypeRegistry& reg) {
    platform::RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world(RegisterTypes);
    auto* localization = world.Create("Localization")->AddComponent<CLocalization>();
    auto table = std::make_shared<platform::TextAsset>();
    table->name = "fuzz";
    table->text.assign(reinterpret_cast<const char*>(data), size);
    localization->m_LocalizationData = table;
    world.RunFrames(2);
    for (std::size_t i = 0; i < localization->m_Languages.size(); ++i) {
        localization->SetLanguageCode(localization->m_Languages[i].m_Abbreviation);
        (void)CLocalization::LanguagesCode(localization->m_Languages[i]);
        for (const CLocalization::CTextString& string : localization->m_Strings)
            (void)localization->Get(string.m_StringName);
    }
    return 0;
}
