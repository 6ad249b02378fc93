#pragma once
// CWordPot remembers the words recently used, one upper-case word a line in "wordpot.dat" in the persistent-data
// folder, so that a game can avoid repeating them. The file is written whole through the platform's atomic save.

#include "platform/object.h"
#include "platform/reflection.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Dictionary {

class CWordPot : public platform::Behaviour {
public:
    /// An add trims the oldest words while the pot holds this many or more.
    int m_MaxWordsInPot = 250;
    std::vector<std::string> m_Words;
    bool m_Initialised = false;

    /// First fixed step: Load, then m_Initialised.
    void FixedUpdate() override;

    /// Appends the upper-cased word, removes the oldest words while the pot holds m_MaxWordsInPot or more, and
    /// saves. A word with a line break or an empty word is refused with a log line. Loads the file first when the
    /// first fixed step has not.
    void Add(const std::string& word);
    /// Writes every word, one a line, replacing the file.
    void Save();
    /// Replaces the words with the file's lines; a missing file is created empty.
    void Load();
    /// Whether the upper-cased word equals a stored word.
    bool IsWordInPot(std::string_view word);

    static std::filesystem::path FilePath();

private:
    void EnsureLoaded();
};

} // namespace Dictionary

/// "Dictionary.CWordPot".
void RegisterWordPotTypes(platform::TypeRegistry& registry);
