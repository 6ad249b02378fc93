#pragma once
// CAnagrams: an editor tool that keeps a list of words with their anagrams in a text file under the data folder,
// one line per word: the word followed by "," and each anagram.

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Dictionary {

/// Keeps a list of words with their anagrams in "anagrams.txt" in the persistent-data folder, one line per word: the
/// word followed by "," and each anagram. Every write replaces the file through the platform's atomic save.
class CAnagrams : public platform::Behaviour {
public:
    struct CWordAndAnagrams {
        std::string m_Word;
        std::vector<std::string> m_Anagrams;
    };

    /// Stored only.
    std::shared_ptr<platform::TextAsset> m_AnagramTextFile;
    int m_WordsWithAnagramsCount = 0;
    std::vector<CWordAndAnagrams> m_Anagrams;

    void Load() {}
    /// Writes one line per record, replacing the file.
    void Save();
    void DeleteFile();
    /// Adds the line "word,anagram,anagram..." at the end of the file. A word or anagram with a line break is refused
    /// with a log line.
    void Append(const std::string& word, const std::vector<std::string>& words);
    void AddAnagram(const std::string& word, const std::vector<std::string>& anagrams);
    /// Compared ignoring case.
    bool DoesWordExistInList(std::string_view word) const;
    /// The file's path.
    static std::string FilePath();
};

} // namespace Dictionary

/// "Dictionary.CAnagrams" and its record.
void RegisterAnagramsTypes(platform::TypeRegistry& registry);
