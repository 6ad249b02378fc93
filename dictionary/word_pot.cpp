/*
 * Keeps a bounded list of used words in memory and mirrors it to a text file. Adding and looking
 * up first make sure the file has been read, and each accepted word rewrites the whole file.
 */
#include "dictionary/word_pot.h"

#include "dictionary/word_text.h"
#include "platform/device.h"
#include "platform/log.h"

#include <algorithm>

namespace Dictionary {

std::filesystem::path CWordPot::FilePath() {
    return std::filesystem::path(platform::Application::persistentDataPath()) / "wordpot.dat";
}

void CWordPot::FixedUpdate() {
    EnsureLoaded();
}

void CWordPot::EnsureLoaded() {
    if (m_Initialised) return;
    Load();
    m_Initialised = true;
}

void CWordPot::Load() {
    const std::filesystem::path file = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // With no file yet, the words already in the list, which scene data can fill, become its
        // first content.
        Save();
        return;
    }
    std::string text;
    std::string problem;
    if (!WordText::ReadFile(file, text, problem)) {
        platform::Debug::LogError(std::string("[ Word pot: cannot read ") + problem + " ]", this);
        return;
    }
    // Cleared only after a successful read, so a failed one leaves the words in memory as they
    // were.
    m_Words.clear();
    for (std::string_view line : WordText::Lines(text))
        if (!line.empty()) m_Words.emplace_back(line);
}

void CWordPot::Save() {
    std::string problem;
    if (!WordText::WriteWords(FilePath(), m_Words, problem))
        platform::Debug::LogError(std::string("[ Word pot: cannot write ") + problem + " ]", this);
}

void CWordPot::Add(const std::string& word) {
    // The file holds one word a line and loading drops empty lines, so such words would come back
    // split or not at all.
    if (word.empty() || WordText::HasLineBreak(word)) {
        platform::Debug::Log("[ Word pot: a word must be one line of text ]", this);
        return;
    }
    EnsureLoaded();
    m_Words.push_back(WordText::Upper(word));
    const auto limit = static_cast<std::size_t>(std::max(m_MaxWordsInPot, 0));
    // The new word counts too: at a limit of 250, the 250th word gives an excess of 1 and leaves
    // 249. A limit of 0 or less empties the pot, as the erase is capped at the size.
    const std::size_t excess = m_Words.size() >= limit ? m_Words.size() - limit + 1 : 0;
    m_Words.erase(m_Words.begin(), m_Words.begin() + static_cast<std::ptrdiff_t>(std::min(excess, m_Words.size())));
    Save();
}

bool CWordPot::IsWordInPot(std::string_view word) {
    EnsureLoaded();
    return std::find(m_Words.begin(), m_Words.end(), WordText::Upper(word)) != m_Words.end();
}

} // namespace Dictionary

void RegisterWordPotTypes(platform::TypeRegistry& reg) {
    using Dictionary::CWordPot;
    reg.type<CWordPot>("Dictionary.CWordPot")
        .field("m_MaxWordsInPot", &CWordPot::m_MaxWordsInPot)
        .field("m_Words", &CWordPot::m_Words)
        .field("m_Initialised", &CWordPot::m_Initialised)
        .method<&CWordPot::Add>("Add")
        .method<&CWordPot::Save>("Save")
        .method<&CWordPot::Load>("Load");
}
