#pragma once
// CCustomDictionary: the player's own words, one a line (each ended by "\n") in a file of the persistent-data
// folder, written whole through the platform's atomic save.

#include "platform/object.h"
#include "platform/reflection.h"

#include <string>
#include <string_view>
#include <vector>

class CCustomDictionary : public platform::Behaviour {
public:
    int m_WordCount = 0;
    bool m_Initialised = false;
    /// The file's name; replaced at load by its full path in the persistent-data folder. A name with "/", "\\" or
    /// ".." is refused (the words are then kept for this run only).
    std::string m_FileName = "customdictionary.txt";
    bool m_HasLoaded = false;
    std::vector<std::string> m_Words;

    /// First fixed step: resolves the file, loads it, sets m_HasLoaded and m_Initialised, disables the component.
    void FixedUpdate() override;

    bool HasLoaded() const { return m_HasLoaded; }
    const std::vector<std::string>& Words() const { return m_Words; }

    /// Replaces the words with the file's lines when it exists.
    void Load();
    /// Writes every word followed by "\n", replacing the file.
    void Save();
    /// Adds a word not yet listed (ignoring case) and saves; a word with a line break or an empty word is refused
    /// with a log line. Loads the file first when the first fixed step has not.
    void Add(const std::string& word);
    bool DoesWordExist(std::string_view word) const;
    /// Removes the first word equal to it ignoring case and saves.
    void DeleteWord(const std::string& word);

private:
    /// Resolves m_FileName once; false when the name is refused.
    bool ResolveFile();
    void EnsureLoaded();
    bool m_Resolved = false;
    bool m_FileRefused = false;
};

/// "CCustomDictionary".
void RegisterCustomDictionaryTypes(platform::TypeRegistry& registry);
