#pragma once
// CMobileNameEntry: the player's name, typed on the on-screen keyboard. EnterText opens the keyboard on the current
// name; when the player confirms, the name is cleaned, kept under a preference key and handed to the selected finish
// list. A keyboard closed any other way leaves the entry running until the next EnterText.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TouchScreenKeyboard;
}

class CMobileNameEntry : public platform::Behaviour {
public:
    /// One finish list; EnterText picks one by number.
    struct CFinishMessageData {
        /// Each entry's argument text becomes the name.
        std::vector<ComponentMessenger::MessageData> m_OnFinishEntryMessages;
    };

    /// The longest name kept, in characters: what a leaderboard row and the banners show in full.
    static constexpr std::size_t kMaxNameLength = 16;

    /// The current name.
    std::string m_DefaultValue;
    /// Preference key of the name; empty: the name is not stored.
    std::string m_StashelValue;
    /// The keyboard EnterText opened.
    std::shared_ptr<platform::TouchScreenKeyboard> m_Keyboard;
    bool m_EnteringName = false;
    /// Run when the keyboard opens.
    std::vector<ComponentMessenger::MessageData> m_OnShowEntryMessages;
    std::vector<CFinishMessageData> m_FinishEntryMessages;
    /// The stored name has been read.
    bool m_Initialised = false;
    /// The selected finish list.
    int m_StoredId = 0;

    const std::string& DefaultValue() const noexcept { return m_DefaultValue; }
    void setDefaultValue(std::string value) { m_DefaultValue = std::move(value); }
    const std::string& StashelValue() const noexcept { return m_StashelValue; }
    void setStashelValue(std::string value) { m_StashelValue = std::move(value); }
    int StoredId() const noexcept { return m_StoredId; }
    void setStoredId(int id) noexcept { m_StoredId = id; }

    /// The first step reads the stored name, or stores the current one.
    void FixedUpdate() override;
    /// Takes the name once the keyboard reports done.
    void Update() override;

    /// Selects finish list `id` (the first for an empty text, the last for a number past the end), runs the show
    /// list and opens the keyboard on the name. A text that is no whole number, a negative number or an entry
    /// without finish lists is a fault of the call (std::invalid_argument, std::out_of_range), and nothing happens.
    void EnterText(const std::string& id);
    /// Gives the name to every entry of the selected finish list and runs it; std::out_of_range when the selected
    /// list does not exist.
    void CallMessages();

    /// `text` as a name: control characters, '|' and malformed UTF-8 removed, then cut to kMaxNameLength characters.
    static std::string CleanName(std::string_view text);
};

/// Registers "CMobileNameEntry" and its record "CMobileNameEntry.CFinishMessageData".
void RegisterMobileNameEntryTypes(platform::TypeRegistry& registry);
