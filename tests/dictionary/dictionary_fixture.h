#pragma once
// A world with one dictionary on its own object, its word list given as text, and a note taker that its loaded
// messages reach.

#include "dictionary/dictionary.h"
#include "platform/assets.h"
#include "platform/testing/test_world.h"
#include "platform/world.h"

#include "tests/support/recorders.h"

#include <memory>
#include <string>
#include <vector>

namespace dictionary_testing {

inline std::shared_ptr<platform::TextAsset> TextOf(const std::string& text) {
    auto asset = std::make_shared<platform::TextAsset>();
    asset->name = "words/test";
    asset->text = text;
    return asset;
}

struct DictionaryWorld {
    explicit DictionaryWorld(const std::string& text, bool withAsset = true) {
        notes = t.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
        dictionary = t.Create("Dictionary")->AddComponent<Dictionary::CDictionary>();
        if (withAsset) dictionary->m_Asset = TextOf(text);
        dictionary->m_OnDataLoadedMessages.push_back(pegfall::testing::NoteCall(notes, "loaded"));
    }
    /// Runs past the start delay; the deterministic world lands the load on the step after it.
    void RunLoad() { t.RunSeconds(1.1); }
    /// Every word of the first 26 lists, in list order.
    std::vector<std::string> Words() const {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < std::min<std::size_t>(26, dictionary->m_WordLists.size()); ++i)
            for (const Dictionary::CWordAndMeaning& record : dictionary->m_WordLists[i].m_Words)
                words.push_back(record.m_Word);
        return words;
    }
    int Loads() const { return notes->Count("loaded"); }

    platform::testing::TestWorld t{pegfall::testing::RegisterEverySubsystemAndRecorders};
    pegfall::testing::NoteTaker* notes = nullptr;
    Dictionary::CDictionary* dictionary = nullptr;
};

} // namespace dictionary_testing
