/*
 * Keeps words with their anagrams in a list in memory and in a text file of one comma-separated
 * line per word. Save replaces the whole file from the list, while Append adds a line to the file
 * and leaves the list alone. A Save after Append therefore drops the appended line unless the list
 * also holds that word. AddAnagram and DoesWordExistInList work on the list only.
 */
#include "dictionary/anagrams.h"

#include "dictionary/word_text.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/log.h"

#include <filesystem>
#include <fstream>

namespace Dictionary {

namespace {

// Folds A to Z only; other bytes, such as those of accented UTF-8 letters, pass unchanged and must
// match exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "tea" with {"eat", "ate"} gives "tea,eat,ate"; with no anagrams the line is the word alone.
std::string Line(const std::string& word, const std::vector<std::string>& anagrams) {
    std::string line = word;
    for (const std::string& anagram : anagrams)
        line.append(",").append(anagram);
    return line;
}

} // namespace

std::string CAnagrams::FilePath() {
    return (std::filesystem::path(platform::Application::persistentDataPath()) / "anagrams.txt").string();
}

void CAnagrams::Save() {
    std::string text;
    for (const CWordAndAnagrams& record : m_Anagrams)
        text.append(Line(record.m_Word, record.m_Anagrams)).push_back('\n');
    std::string problem;
    if (!platform::WriteFileAtomically(FilePath(), text, problem))
        platform::Debug::LogError(std::string("[ Anagrams: cannot write ") + problem + " ]", this);
}

void CAnagrams::DeleteFile() {
    std::error_code error;
    // With the error_code overload, a missing file or a failed removal neither throws nor gets
    // logged.
    std::filesystem::remove(FilePath(), error);
}

void CAnagrams::Append(const std::string& word, const std::vector<std::string>& words) {
    const std::string line = Line(word, words);
    // Checking the joined line covers the word and its anagrams at once; a break inside would
    // split one record in two.
    if (WordText::HasLineBreak(line)) {
        platform::Debug::Log("[ Anagrams: a word must be one line of text ]", this);
        return;
    }
    const std::filesystem::path file = FilePath();
    std::string text;
    std::string problem;
    std::error_code error;
    // A missing file leaves the text empty and is created below. An unreadable one ends the call,
    // since writing would replace its contents with the new line alone.
    if (std::filesystem::exists(file, error) && !WordText::ReadFile(file, text, problem)) {
        platform::Debug::LogError(std::string("[ Anagrams: cannot read ") + problem + " ]", this);
        return;
    }
    // Without this, "on,no" after an unterminated "tea,eat" would become "tea,eaton,no".
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    text.append(line).push_back('\n');
    if (!platform::WriteFileAtomically(file, text, problem))
        platform::Debug::LogError(std::string("[ Anagrams: cannot write ") + problem + " ]", this);
}

void CAnagrams::AddAnagram(const std::string& word, const std::vector<std::string>& anagrams) {
    m_Anagrams.push_back(CWordAndAnagrams{word, anagrams});
    // Duplicates are not filtered, so a word added twice counts twice.
    ++m_WordsWithAnagramsCount;
}

bool CAnagrams::DoesWordExistInList(std::string_view word) const {
    for (const CWordAndAnagrams& record : m_Anagrams) {
        // Equal lengths keep the index below within both strings.
        if (record.m_Word.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = LowerAscii(record.m_Word[i]) == LowerAscii(word[i]);
        if (same) return true;
    }
    return false;
}

} // namespace Dictionary

void RegisterAnagramsTypes(platform::TypeRegistry& reg) {
    using Dictionary::CAnagrams;
    reg.record<CAnagrams::CWordAndAnagrams>("Dictionary.CAnagrams.CWordAndAnagrams")
        .field("m_Word", &CAnagrams::CWordAndAnagrams::m_Word)
        .field("m_Anagrams", &CAnagrams::CWordAndAnagrams::m_Anagrams);
    reg.type<CAnagrams>("Dictionary.CAnagrams")
        .field("m_AnagramTextFile", &CAnagrams::m_AnagramTextFile)
        .field("m_WordsWithAnagramsCount", &CAnagrams::m_WordsWithAnagramsCount)
        .field("m_Anagrams", &CAnagrams::m_Anagrams)
        .method<&CAnagrams::Load>("Load")
        .method<&CAnagrams::Save>("Save")
        .method<&CAnagrams::DeleteFile>("DeleteFile");
}
