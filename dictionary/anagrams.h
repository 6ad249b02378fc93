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

/// Keeps a list of words with their anagrams in "Resources/datafiles/anagrams.txt" under the data folder.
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
    /// Deletes the file and writes one line per record.
    void Save();
    void DeleteFile();
    /// Appends the line "word,anagram,anagram..." to the file.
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
