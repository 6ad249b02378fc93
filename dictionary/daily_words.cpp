/*
 * Reads a word list from a text resource on the first fixed step, then on later steps waits for
 * the dictionary to be ready and, if merging is switched on, hands the words over. It disables
 * itself once that is done, or when there is no dictionary or common-words component to wait for.
 * The list is held in lower case without duplicates, which its membership test relies on.
 */
#include "dictionary/daily_words.h"

#include "dictionary/common_words.h"
#include "dictionary/word_text.h"
#include "platform/log.h"

#include <algorithm>

void CDailyWords::FixedUpdate() {
    if (!m_Initialised) {
        LoadWords();
        m_Initialised = true;
        return;
    }
    Dictionary::CDictionary* dictionary = m_DictionaryComp.get();
    CCommonWords* common = dictionary ? dictionary->m_CommonWordsComp.get() : nullptr;
    if (!common) {
        platform::LogOnce("Daily words: no dictionary or common words",
                          "[ Daily words: the dictionary and its common words are needed to add the words ]", this);
        setEnabled(false);
        return;
    }
    // The merge has to wait for an idle dictionary: AddWordToDictionary refuses words while a
    // worker is loading or searching, and the list is cleared right after the loop, so words
    // offered too early would be lost.
    if (!common->m_CommonWordsAdded.load(std::memory_order_acquire) || !dictionary->Loaded()) return;
    if (m_AddWordsToDictionary) {
        for (const std::string& word : m_Words)
            dictionary->AddWordToDictionary(word);
        m_Words.clear();
    }
    // Zero after a merge, as the words now belong to the dictionary.
    m_TotalWords = static_cast<int>(m_Words.size());
    // Adding words does not update the dictionary's total, so it is recounted once at the end.
    dictionary->CountTotalWords();
    setEnabled(false);
}

void CDailyWords::LoadWords() {
    if (!m_DailyWordsResource) {
        platform::Debug::Log("[ Daily words: no word resource ]", this);
        return;
    }
    try {
        LoadText(m_DailyWordsResource->text);
    } catch (const std::exception& fault) {
        platform::Debug::LogError(
            std::string("[ Daily words: cannot read ") + m_DailyWordsResource->name + ": " + fault.what() + " ]", this);
    }
}

// Appends to the list. "Apple 12" gives "apple", a later "APPLE" is skipped as a duplicate, and
// "don't" is dropped under the default invalid characters. A line that starts with a space gives
// an empty word and is skipped.
void CDailyWords::LoadText(std::string_view text) {
    for (std::string_view line : Dictionary::WordText::Lines(text)) {
        std::string word = Dictionary::WordText::Lower(line.substr(0, line.find(' ')));
        if (word.empty() || HasInvalidChars(word) || DoesWordExitInList(word)) continue;
        m_Words.push_back(std::move(word));
    }
    m_TotalWords = static_cast<int>(m_Words.size());
}

bool CDailyWords::HasInvalidChars(std::string_view input) const {
    // An empty entry is passed over because find("") matches at position 0 and would disqualify
    // every word.
    for (const std::string& invalid : m_InvalidChars)
        if (!invalid.empty() && input.find(invalid) != std::string_view::npos) return true;
    return false;
}

bool CDailyWords::DoesWordExitInList(std::string_view word) const {
    return std::find(m_Words.begin(), m_Words.end(), Dictionary::WordText::Lower(word)) != m_Words.end();
}

void RegisterDailyWordsTypes(platform::TypeRegistry& reg) {
    reg.type<CDailyWords>("CDailyWords")
        .field("m_DailyWordsResource", &CDailyWords::m_DailyWordsResource)
        .field("m_DictionaryComp", &CDailyWords::m_DictionaryComp)
        .field("m_AddWordsToDictionary", &CDailyWords::m_AddWordsToDictionary)
        .field("m_TotalWords", &CDailyWords::m_TotalWords)
        .field("m_Initialised", &CDailyWords::m_Initialised)
        .field("m_Words", &CDailyWords::m_Words)
        .field("m_InvalidChars", &CDailyWords::m_InvalidChars)
        .method<&CDailyWords::LoadWords>("LoadWords");
}
