#pragma once
// CDailyWords: the daily words, one a line (the text before a line's first space), optionally merged into the
// dictionary once its common words have been added and while it is idle.

#include "dictionary/dictionary.h"
#include "platform/assets.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDailyWords : public platform::Behaviour {
public:
    std::shared_ptr<platform::TextAsset> m_DailyWordsResource;
    /// The dictionary; it and its common-words reference are needed.
    platform::Ref<Dictionary::CDictionary> m_DictionaryComp;
    bool m_AddWordsToDictionary = false;
    int m_TotalWords = 0;
    bool m_Initialised = false;
    std::vector<std::string> m_Words;
    /// Characters that disqualify a word (U+FFFD as its UTF-8 bytes).
    std::vector<std::string> m_InvalidChars{" ", ".", ",", "/", "'", "\"", "\xEF\xBF\xBD", "?", "-"};

    /// First fixed step: LoadWords. Later steps: the merge once the common words are added and the dictionary idle,
    /// then the component disables itself.
    void FixedUpdate() override;

    /// Reads the resource's words, lower-cased, without duplicates, empty lines or words with invalid characters.
    void LoadWords();
    void LoadText(std::string_view text);
    bool HasInvalidChars(std::string_view input) const;
    /// Whether the list holds the lower-cased word.
    bool DoesWordExitInList(std::string_view word) const;
};

/// "CDailyWords".
void RegisterDailyWordsTypes(platform::TypeRegistry& registry);
