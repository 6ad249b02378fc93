/*
 * Turns a text asset into one flat list of lower-case words and answers lookups on it. The first
 * fixed step does the load and then sends the loaded messages; LoadText can also be called
 * directly and replaces the list. Lookups lower-case their argument the same way as the stored
 * words, so the caller's case does not matter.
 */
#include "dictionary/basic_dictionary.h"

#include "dictionary/word_text.h"
#include "foundation/util/util.h"
#include "platform/log.h"

#include <algorithm>

void CBasicDictionary::FixedUpdate() {
    if (m_Initialised) return;
    // Set before the load, so a failed read is not tried again on the next step.
    m_Initialised = true;
    if (m_BasicDictionaryFile) {
        try {
            LoadText(m_BasicDictionaryFile->text);
        } catch (const std::exception& fault) {
            platform::Debug::LogError(std::string("[ Basic dictionary: cannot read ") + m_BasicDictionaryFile->name +
                                          ": " + fault.what() + " ]",
                                      this);
        }
    } else {
        platform::Debug::Log("[ Missing Dictionary File ]", this);
    }
    // Sent after a failed read or a missing asset too, so the messages alone do not prove that
    // there are words.
    Util::ProcessMessages(m_OnLoadedMessages, this);
}

// A word with an invalid character is dropped whole, not stripped: with the default list "Cat" is
// stored as "cat", while "don't" is left out.
void CBasicDictionary::LoadText(std::string_view text) {
    m_Words.clear();
    for (std::string_view line : Dictionary::WordText::Lines(text))
        m_Words.push_back(Dictionary::WordText::Lower(line));
    // An empty line is no word.
    std::erase_if(m_Words, [this](const std::string& word) { return word.empty() || HasInvalidChars(word); });
    m_TotalWordCount = static_cast<int>(m_Words.size());
}

// Searches from the front, so a duplicated word gives its lowest index. An index holds only until
// the next LoadText.
int CBasicDictionary::GetWordArrayId(std::string_view word) const {
    const auto it = std::find(m_Words.begin(), m_Words.end(), Dictionary::WordText::Lower(word));
    return it == m_Words.end() ? -1 : static_cast<int>(it - m_Words.begin());
}

bool CBasicDictionary::DoesWordExist(std::string_view word) const {
    return GetWordArrayId(word) >= 0;
}

// An empty entry is skipped because find would match it in any input and so disqualify every word.
bool CBasicDictionary::HasInvalidChars(std::string_view input) const {
    for (const std::string& invalid : m_InvalidChars)
        if (!invalid.empty() && input.find(invalid) != std::string_view::npos) return true;
    return false;
}

void RegisterBasicDictionaryTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CBasicDictionary>(reg, "CBasicDictionary")
        .field("m_BasicDictionaryFile", &CBasicDictionary::m_BasicDictionaryFile)
        .field("m_TotalWordCount", &CBasicDictionary::m_TotalWordCount)
        .field("m_OnLoadedMessages", &CBasicDictionary::m_OnLoadedMessages)
        .field("m_Initialised", &CBasicDictionary::m_Initialised)
        .field("m_InvalidChars", &CBasicDictionary::m_InvalidChars)
        .field("m_Words", &CBasicDictionary::m_Words);
}
