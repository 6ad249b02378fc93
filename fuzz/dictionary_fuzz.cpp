// The word-list readers over arbitrary bytes, through the dictionary: the bytes are its asset, read as format A on
// the calling thread and by the timed worker load, and as format B one frame after its call; the loaded lists are
// then looked up and searched. Malformed lines are skipped, never thrown; anything that escapes, and every fault the
// sanitizers see, is a finding.

#include "dictionary/dictionary.h"
#include "dictionary/register.h"
#include "foundation/register.h"
#include "platform/assets.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void RegisterTypes(platform::TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterDictionaryTypes(reg);
}

void Search(Dictionary::CDictionary& d, const std::string& letters) {
    (void)d.IsWordInDictionary(letters);
    (void)d.GetRandomDefinitionViaWord(letters);
    (void)d.FindWordsUsingLetters(letters, 3, 9, 1, true, nullptr, 3, false);
    int id = 0;
    (void)d.FindWordWithinLetterString(letters, 3, 5, nullptr, id);
    d.TopUpLetterUserString(20, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world(RegisterTypes);
    auto* d = world.Create("Dictionary")->AddComponent<Dictionary::CDictionary>();
    auto asset = std::make_shared<platform::TextAsset>();
    asset->name = "fuzz";
    asset->text.assign(reinterpret_cast<const char*>(data), size);
    d->m_Asset = asset;
    const std::string letters = asset->text.substr(0, 12);

    d->LoadDictionaryWithoutThread();
    Search(*d, letters);
    d->LoadCompleteDictionary();
    world.RunFrames(2);
    Search(*d, letters);
    // The timed load on the worker, then a search on one.
    d->m_State = Dictionary::CDictionary::_State::Loading;
    world.RunSeconds(1.1);
    d->FindWordsUsingCoroutine(3, 5, 1);
    (void)d->FinishedProcessing();
    Search(*d, letters);
    return 0;
}
