#pragma once
// CBasicDictionary: a plain word list, one word a line, lower-cased, without words holding an invalid character.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/assets.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBasicDictionary : public CSingleton<CBasicDictionary> {
public:
    std::shared_ptr<platform::TextAsset> m_BasicDictionaryFile;
    int m_TotalWordCount = 0;
    /// Run when the list is loaded.
    std::vector<ComponentMessenger::MessageData> m_OnLoadedMessages;
    bool m_Initialised = false;
    /// Characters that disqualify a word (U+FFFD as its UTF-8 bytes).
    std::vector<std::string> m_InvalidChars{" ", ".", ",", "/", "'", "\"", "\xEF\xBF\xBD", "?", "-"};
    std::vector<std::string> m_Words;

    /// First fixed step: reads the list and sends m_OnLoadedMessages.
    void FixedUpdate() override;

    const std::vector<std::string>& Words() const { return m_Words; }
    bool IsLoaded() const { return m_TotalWordCount > 0; }
    /// The index of the lower-cased word, or -1.
    int GetWordArrayId(std::string_view word) const;
    bool DoesWordExist(std::string_view word) const;
    bool HasInvalidChars(std::string_view input) const;

    /// Reads the words of the text (the asset's, on the first fixed step).
    void LoadText(std::string_view text);
};

/// "CBasicDictionary".
void RegisterBasicDictionaryTypes(platform::TypeRegistry& registry);
