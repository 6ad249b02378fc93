/*
 * Drives a word search that runs over several frames and presents its outcome. NewLetters starts
 * the search and sets m_Searching, FixedUpdate polls the dictionary until it has finished, and
 * ShowResult then copies the letters and words into this component and fills the labels and the
 * word pot. Keep and the summary provider work from those copies, so they describe the last
 * collected search even while a new one runs. The scrabble data, categories, pot and labels are
 * optional.
 */
#include "app/demo/words_demo.h"

#include "dictionary/word_text.h"
#include "platform/culture.h"
#include "platform/math.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pegfall::demo {

namespace {

// Maps a colour part from 0..1 to 0..255. Values outside the range are clamped first, so 1.2 gives
// 255, and 0.5 gives 127.5, which lround takes up to 128.
std::string Channel(float value) {
    return platform::FormatNumber(static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)), "");
}

std::string ColourTag(const platform::Color& colour) {
    return std::string("[#") + Channel(colour.r) + "," + Channel(colour.g) + "," + Channel(colour.b) + "#]";
}

std::string Number(int value) {
    return platform::FormatNumber(value, "");
}

} // namespace

void CWordsDemo::NewLetters() {
    Dictionary::CDictionary* dictionary = m_Dictionary.get();
    // A search starts only from an idle dictionary (loaded, no search running).
    if (!dictionary || m_Searching || !dictionary->Loaded()) return;
    dictionary->FindWordsUsingCoroutine(m_MinLength, m_MaxLength, m_MinWords);
    // The call returns no result, so the dictionary's state shows whether a search began. If it is
    // still idle, m_Searching stays false and FixedUpdate does not wait for a result.
    m_Searching = dictionary->m_State.load(std::memory_order_acquire) != Dictionary::CDictionary::_State::Idle;
    if (m_Searching && m_StatusLabel) m_StatusLabel->SetText("Searching...");
}

void CWordsDemo::FixedUpdate() {
    Dictionary::CDictionary* dictionary = m_Dictionary.get();
    // The flag is cleared before the result is shown, so each started search is collected once.
    if (!m_Searching || !dictionary || !dictionary->FinishedProcessing()) return;
    m_Searching = false;
    ShowResult();
}

// Needs m_Dictionary set and its search finished; FixedUpdate checks both before calling.
void CWordsDemo::ShowResult() {
    Dictionary::CDictionary& dictionary = *m_Dictionary;
    // The top-up to m_LetterCount comes before the letters are copied, so m_Letters holds what the
    // dictionary has after it.
    dictionary.TopUpLetterUserString(m_LetterCount, true);
    m_Letters = dictionary.m_LettersUsedInCompleteWordList;
    m_FoundWords = dictionary.PossibleWordLists();
    m_LongestWord.clear();
    // Only a strictly longer word replaces the current one, so of "stone" and "notes" the one
    // found first stays. With no words found the result is empty.
    for (const std::string& word : m_FoundWords)
        if (word.size() > m_LongestWord.size()) m_LongestWord = word;

    const Dictionary::CScrabbleData* scrabble = m_ScrabbleData.get();
    if (m_LettersLabel) {
        std::string text;
        for (char letter : m_Letters) {
            // Each letter gets its own colour tag in front of it, white when there is no scrabble
            // data.
            text += ColourTag(scrabble ? scrabble->Colour(letter) : platform::Color::white());
            text.push_back(letter);
        }
        m_LettersLabel->SetText(text);
    }
    if (m_WordsLabel) {
        // The reversed key order lists long words first: "cat", "stone", "act" become a group of
        // five letters, then a group of three with "cat" before "act". A "|" separates the groups.
        std::map<std::size_t, std::vector<std::string>, std::greater<>> byLength;
        for (const std::string& word : m_FoundWords)
            byLength[word.size()].push_back(word);
        std::string text;
        for (const auto& [length, words] : byLength) {
            if (!text.empty()) text += "|";
            text += Number(static_cast<int>(length)) + " letters:";
            for (std::size_t n = 0; n < words.size(); ++n)
                text.append(n == 0 ? " " : ", ")
                    .append(words[n])
                    .append(" ")
                    .append(Number(scrabble ? scrabble->WordScore(words[n]) : 0));
        }
        if (CCategories* categories = m_Categories.get()) {
            if (const auto category = categories->PickRandomCategory(false)) {
                const std::string other = categories->GetRandomWord(category, 10, false);
                text.append("||Category ")
                    .append(category->m_Description)
                    .append("; another category's word: ")
                    .append(other);
            }
        }
        m_WordsLabel->SetText(text);
    }
    // The word goes into the pot before the status line is built, so the pot count shown there
    // already reflects this call.
    if (!m_LongestWord.empty() && m_WordPot) m_WordPot->Add(m_LongestWord);
    if (m_StatusLabel) {
        const int potWords = m_WordPot ? static_cast<int>(m_WordPot->m_Words.size()) : 0;
        const int points = scrabble ? scrabble->WordScore(m_LongestWord) : 0;
        m_StatusLabel->SetText(std::string("Longest ") + m_LongestWord + ", " + Number(points) +
                               " points; words in the pot: " + Number(potWords));
    }
}

// Does nothing before a search has found a word. The word is stored in lower case, while the
// status line shows it as it was found.
void CWordsDemo::Keep() {
    CCustomDictionary* custom = m_CustomDictionary.get();
    if (!custom || m_LongestWord.empty()) return;
    custom->Add(Dictionary::WordText::Lower(m_LongestWord));
    if (m_StatusLabel)
        m_StatusLabel->SetText(std::string("Kept ") + m_LongestWord + "; custom words: " + Number(custom->m_WordCount));
}

// The lambda looks the singleton up when the summary is built, not when it is registered, so this
// can be called before a scene exists. Without a words scene it adds no lines; with one, a missing
// part counts as 0.
void AddWordsDemoSummary(platform::Engine& engine) {
    engine.AddSummaryProvider([](std::vector<std::pair<std::string, std::string>>& lines) {
        const CWordsDemo* demo = CWordsDemo::Instance.get().get();
        if (!demo) return;
        const Dictionary::CDictionary* dictionary = demo->m_Dictionary.get();
        lines.emplace_back("dictionary words", Number(dictionary ? dictionary->m_TotalWords : 0));
        lines.emplace_back("search letters", demo->m_Letters);
        std::string words;
        for (const std::string& word : demo->m_FoundWords) {
            if (!words.empty()) words += ',';
            words += word;
        }
        lines.emplace_back("search words", words);
        const Dictionary::CWordPot* pot = demo->m_WordPot.get();
        lines.emplace_back("word pot", Number(pot ? static_cast<int>(pot->m_Words.size()) : 0));
        const CCustomDictionary* custom = demo->m_CustomDictionary.get();
        lines.emplace_back("custom words", Number(custom ? custom->m_WordCount : 0));
    });
}

} // namespace pegfall::demo

void RegisterWordsDemoTypes(platform::TypeRegistry& reg) {
    using pegfall::demo::CWordsDemo;
    RegisterSingleton<CWordsDemo>(reg, "pegfall.demo.CWordsDemo")
        .field("m_Dictionary", &CWordsDemo::m_Dictionary)
        .field("m_ScrabbleData", &CWordsDemo::m_ScrabbleData)
        .field("m_WordPot", &CWordsDemo::m_WordPot)
        .field("m_CustomDictionary", &CWordsDemo::m_CustomDictionary)
        .field("m_Categories", &CWordsDemo::m_Categories)
        .field("m_LettersLabel", &CWordsDemo::m_LettersLabel)
        .field("m_WordsLabel", &CWordsDemo::m_WordsLabel)
        .field("m_StatusLabel", &CWordsDemo::m_StatusLabel)
        .field("m_MinLength", &CWordsDemo::m_MinLength)
        .field("m_MaxLength", &CWordsDemo::m_MaxLength)
        .field("m_MinWords", &CWordsDemo::m_MinWords)
        .field("m_LetterCount", &CWordsDemo::m_LetterCount)
        .field("m_Letters", &CWordsDemo::m_Letters)
        .field("m_FoundWords", &CWordsDemo::m_FoundWords)
        .field("m_LongestWord", &CWordsDemo::m_LongestWord)
        .method<&CWordsDemo::NewLetters>("NewLetters")
        .method<&CWordsDemo::Keep>("Keep");
}
