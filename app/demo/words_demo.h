#pragma once
// The words scene's driver: on the dictionary's loaded messages and on its "New letters" button it searches for a
// random word and every word made of its letters, then shows the letters in their tile colours, the words by length
// with their scores and a category word, and puts the longest word in the word pot; "Keep" adds that word to the
// custom dictionary.

#include "dictionary/categories.h"
#include "dictionary/custom_dictionary.h"
#include "dictionary/dictionary.h"
#include "dictionary/scrabble_data.h"
#include "dictionary/word_pot.h"
#include "foundation/core/singleton.h"
#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/text/bitmap_font.h"

#include <string>
#include <vector>

namespace pegfall::demo {

class CWordsDemo : public CSingleton<CWordsDemo> {
public:
    platform::Ref<Dictionary::CDictionary> m_Dictionary;
    platform::Ref<Dictionary::CScrabbleData> m_ScrabbleData;
    platform::Ref<Dictionary::CWordPot> m_WordPot;
    platform::Ref<CCustomDictionary> m_CustomDictionary;
    platform::Ref<CCategories> m_Categories;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_LettersLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_WordsLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_StatusLabel;
    /// The search's shortest and longest word, the fewest words it needs and the letters shown.
    int m_MinLength = 3;
    int m_MaxLength = 7;
    int m_MinWords = 8;
    int m_LetterCount = 16;

    /// The letters shown and the words of the last search, the longest first of them.
    std::string m_Letters;
    std::vector<std::string> m_FoundWords;
    std::string m_LongestWord;

    /// Collects a finished search.
    void FixedUpdate() override;
    /// Starts a search (refused by the dictionary unless it is idle).
    void NewLetters();
    /// Adds the longest word of the last search to the custom dictionary.
    void Keep();

private:
    void ShowResult();
    bool m_Searching = false;
};

/// The runner's summary lines of a words scene: dictionary words, search letters, search words, word pot, custom
/// words.
void AddWordsDemoSummary(platform::Engine& engine);

} // namespace pegfall::demo

/// "pegfall.demo.CWordsDemo".
void RegisterWordsDemoTypes(platform::TypeRegistry& registry);
