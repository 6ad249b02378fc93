/*
 * Keeps a list of words in memory and mirrors it to a text file in the persistent-data folder. The
 * file is read lazily, by the first fixed step or by the first call that changes the list,
 * whichever comes first. A change that takes effect rewrites the whole file at once. The file name
 * is turned into a path one time before any reading or writing, and a refused name turns both into
 * no-ops, so the words then live in memory alone.
 */
#include "dictionary/custom_dictionary.h"

#include "dictionary/word_text.h"
#include "platform/device.h"
#include "platform/log.h"

#include <algorithm>
#include <filesystem>

using namespace Dictionary;

// Does its work on the first call and afterwards repeats the verdict. The full path overwrites
// m_FileName, so a second pass would find separators in it and refuse it; m_Resolved prevents
// that.
bool CCustomDictionary::ResolveFile() {
    if (m_Resolved) return !m_FileRefused;
    m_Resolved = true;
    if (!WordText::IsPlainFileName(m_FileName)) {
        m_FileRefused = true;
        platform::Debug::LogError(std::string("[ Custom dictionary: the file name ") + m_FileName +
                                      " is refused (a name without \"/\" or \"..\" is needed) ]",
                                  this);
        return false;
    }
    m_FileName = (std::filesystem::path(platform::Application::persistentDataPath()) / m_FileName).string();
    return true;
}

void CCustomDictionary::EnsureLoaded() {
    if (m_HasLoaded) return;
    Load();
    // Set even when Load found no file, so an absent file is not looked for again at each change.
    m_HasLoaded = true;
}

void CCustomDictionary::FixedUpdate() {
    if (m_Initialised) return;
    EnsureLoaded();
    m_Initialised = true;
    setEnabled(false);
}

void CCustomDictionary::Load() {
    if (!ResolveFile()) return;
    std::error_code ec;
    // No file is the normal first run: nothing is logged and the list stays as it is. The
    // error_code overload reports a file-system error as "not there" instead of throwing.
    if (!std::filesystem::exists(m_FileName, ec)) return;
    std::string text;
    std::string problem;
    if (!WordText::ReadFile(m_FileName, text, problem)) {
        platform::Debug::LogError(std::string("[ Custom dictionary: cannot read ") + problem + " ]", this);
        return;
    }
    // Cleared only after the text has been read, so a failed read keeps the words in memory.
    m_Words.clear();
    for (std::string_view line : WordText::Lines(text))
        if (!line.empty()) m_Words.emplace_back(line);
    m_WordCount = static_cast<int>(m_Words.size());
}

void CCustomDictionary::Save() {
    if (!ResolveFile()) return;
    std::string problem;
    if (!WordText::WriteWords(m_FileName, m_Words, problem))
        platform::Debug::LogError(std::string("[ Custom dictionary: cannot write ") + problem + " ]", this);
}

void CCustomDictionary::Add(const std::string& word) {
    // The file holds one word a line: a word with a break would come back as two, and an empty one
    // would be skipped by Load.
    if (word.empty() || WordText::HasLineBreak(word)) {
        platform::Debug::Log("[ Custom dictionary: a word must be one line of text ]", this);
        return;
    }
    // Must come before the save: Save writes the whole list, so saving an unread list would
    // replace the file's words with the new one alone.
    EnsureLoaded();
    if (DoesWordExist(word)) return;
    m_Words.push_back(word);
    m_WordCount = static_cast<int>(m_Words.size());
    Save();
}

bool CCustomDictionary::DoesWordExist(std::string_view word) const {
    return std::any_of(m_Words.begin(), m_Words.end(),
                       [&](const std::string& stored) { return WordText::SameIgnoringCase(stored, word); });
}

void CCustomDictionary::DeleteWord(const std::string& word) {
    EnsureLoaded();
    // Removes one entry. Load does not filter duplicates, so a file that lists "cat" and "Cat"
    // still leaves the second after one call.
    const auto it = std::find_if(m_Words.begin(), m_Words.end(),
                                 [&](const std::string& stored) { return WordText::SameIgnoringCase(stored, word); });
    if (it == m_Words.end()) return;
    m_Words.erase(it);
    m_WordCount = static_cast<int>(m_Words.size());
    Save();
}

void RegisterCustomDictionaryTypes(platform::TypeRegistry& reg) {
    reg.type<CCustomDictionary>("CCustomDictionary")
        .field("m_WordCount", &CCustomDictionary::m_WordCount)
        .field("m_Initialised", &CCustomDictionary::m_Initialised)
        .field("m_FileName", &CCustomDictionary::m_FileName)
        .field("m_HasLoaded", &CCustomDictionary::m_HasLoaded)
        .field("m_Words", &CCustomDictionary::m_Words)
        .method<&CCustomDictionary::Load>("Load")
        .method<&CCustomDictionary::Save>("Save")
        .method<&CCustomDictionary::Add>("Add")
        .method<&CCustomDictionary::DeleteWord>("DeleteWord");
}
