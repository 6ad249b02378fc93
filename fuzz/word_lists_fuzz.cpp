// The word-list readers over arbitrary bytes: the categories, the plain word list, the daily words and the common
// words read the bytes as their text asset, and the custom dictionary and the word pot read them as their file in
// the persistent-data folder. The lists are then looked up, drawn from and written back. Anything that escapes, and
// every fault the sanitizers see, is a finding.

#include "dictionary/basic_dictionary.h"
#include "dictionary/categories.h"
#include "dictionary/common_words.h"
#include "dictionary/custom_dictionary.h"
#include "dictionary/daily_words.h"
#include "dictionary/register.h"
#include "dictionary/word_pot.h"
#include "foundation/register.h"
#include "platform/assets.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

void RegisterTypes(platform::TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterDictionaryTypes(reg);
}

std::shared_ptr<platform::TextAsset> AssetOf(const std::string& text) {
    auto asset = std::make_shared<platform::TextAsset>();
    asset->name = "fuzz";
    asset->text = text;
    return asset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world(RegisterTypes);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string probe = text.substr(0, 12);

    auto* categories = world.Create("Categories")->AddComponent<CCategories>();
    categories->m_TextResource = AssetOf(text);
    auto* basic = world.Create("Basic")->AddComponent<CBasicDictionary>();
    basic->m_BasicDictionaryFile = AssetOf(text);
    auto* daily = world.Create("Daily")->AddComponent<CDailyWords>();
    daily->m_DailyWordsResource = AssetOf(text);
    auto* common = world.Create("Common")->AddComponent<CCommonWords>();
    common->m_Asset = AssetOf(text);

    std::filesystem::create_directories(world.persistentDataPath());
    for (const char* name : {"customdictionary.txt", "wordpot.dat"})
        std::ofstream(world.persistentDataPath() / name, std::ios::binary) << text;
    auto* custom = world.Create("Custom")->AddComponent<CCustomDictionary>();
    auto* pot = world.Create("Pot")->AddComponent<Dictionary::CWordPot>();

    world.RunSeconds(1.2);
    const auto category = categories->PickRandomCategory(false);
    (void)categories->GetRandomWord(category, 6, false);
    (void)categories->GetCategory(probe);
    (void)basic->DoesWordExist(probe);
    (void)daily->DoesWordExitInList(probe);
    for (int length = 0; length < 12; ++length)
        (void)common->GetWord(length);
    (void)common->DoesWordExitInList(0, probe);
    (void)custom->DoesWordExist(probe);
    custom->Add(probe);
    custom->DeleteWord(probe);
    (void)pot->IsWordInPot(probe);
    pot->Add(probe);
    return 0;
}
