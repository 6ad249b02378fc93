/*
 * Runs one name entry as a small state machine spread over engine steps. FixedUpdate settles the
 * starting name once, EnterText picks a finish list and opens the keyboard, and Update polls that
 * keyboard until it reports done. The typed text then goes through CleanName, into the preferences
 * when a key is set, and on to CallMessages. m_StoredId carries the chosen list from EnterText to
 * CallMessages, and m_EnteringName keeps Update idle between entries.
 */
#include "foundation/services/mobile_name_entry.h"

#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/input.h"

#include <stdexcept>

namespace {

/// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

/// Decodes the well-formed sequence of `length` bytes at `at`; false for an overlong form, a surrogate, a value past
/// U+10FFFF or a missing continuation byte.
bool Decode(std::string_view text, std::size_t at, std::size_t length, char32_t& out) {
    // Checked before any byte is read, so a sequence cut off by the end of the text is never read
    // past it.
    if (at + length > text.size()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 1) {
        out = byte(0);
        return true;
    }
    // The mask strips the length marker from the lead byte. For 0xC3 0xA9 the length is 2, the
    // mask 0x1F and the value 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
    char32_t value = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return false;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length, so the first two entries are only padding. The bytes 0xE0 0x80
    // 0x80 decode to 0, below the 0x800 a three-byte form needs, and are refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    out = value;
    return true;
}

// Tests the decoded character, not raw bytes, so continuation bytes between 0x80 and 0x9F inside a
// valid letter are not mistaken for control characters.
bool Dropped(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == U'|' || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string CMobileNameEntry::CleanName(std::string_view text) {
    std::string name;
    std::size_t characters = 0;
    std::size_t at = 0;
    // The limit counts kept characters only: dropped ones use up no room, and 16 characters may
    // take up to 64 bytes.
    while (at < text.size() && characters < kMaxNameLength) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        char32_t c = 0;
        if (length == 0 || !Decode(text, at, length, c)) {
            ++at; // a stray byte: skipped on its own
            continue;
        }
        if (!Dropped(c)) {
            // The whole sequence is copied at once, so the cut at the limit cannot split a
            // character.
            name.append(text.substr(at, length));
            ++characters;
        }
        at += length;
    }
    return name;
}

void CMobileNameEntry::FixedUpdate() {
    if (m_Initialised) return;
    // Set before the key is looked at, so a key assigned after the first step is not read.
    m_Initialised = true;
    if (m_StashelValue.empty()) return;
    if (platform::PlayerPrefs::HasKey(m_StashelValue)) {
        m_DefaultValue = CleanName(platform::PlayerPrefs::GetString(m_StashelValue));
    } else {
        platform::PlayerPrefs::SetString(m_StashelValue, m_DefaultValue);
        platform::PlayerPrefs::Save();
    }
}

void CMobileNameEntry::EnterText(const std::string& id) {
    if (m_FinishEntryMessages.empty()) throw std::out_of_range("CMobileNameEntry.EnterText: there are no finish lists");
    int selected = 0;
    if (!id.empty()) {
        // Parsing and range checks come before any member changes, so a refused id leaves a
        // running entry as it was.
        selected = platform::ParseInt(id);
        if (selected < 0)
            throw std::out_of_range("CMobileNameEntry.EnterText: no finish list " + id + " (lists count from 0)");
        // With three lists, id "7" gives last = 2 and selects the third.
        const int last = static_cast<int>(m_FinishEntryMessages.size()) - 1;
        if (selected > last) selected = last;
    }
    m_StoredId = selected;
    Util::ProcessMessages(m_OnShowEntryMessages, nullptr);
    m_Keyboard = platform::TouchScreenKeyboard::Open(platform::Input::state(), m_DefaultValue);
    m_EnteringName = true;
}

void CMobileNameEntry::Update() {
    if (!m_EnteringName || !m_Keyboard || m_Keyboard->status() != platform::KeyboardStatus::Done) return;
    // Cleared before the messages run, so the list runs once per entry and a message that calls
    // EnterText can start a new one.
    m_EnteringName = false;
    m_DefaultValue = CleanName(m_Keyboard->text);
    if (!m_StashelValue.empty()) {
        platform::PlayerPrefs::SetString(m_StashelValue, m_DefaultValue);
        platform::PlayerPrefs::Save();
    }
    CallMessages();
}

void CMobileNameEntry::CallMessages() {
    // Checked again because setStoredId accepts any number. The negative test comes first, since
    // the cast would turn -1 into a huge index.
    if (m_StoredId < 0 || static_cast<std::size_t>(m_StoredId) >= m_FinishEntryMessages.size())
        throw std::out_of_range("CMobileNameEntry.CallMessages: no finish list " + std::to_string(m_StoredId));
    Util::ProcessMessages(m_FinishEntryMessages[static_cast<std::size_t>(m_StoredId)].m_OnFinishEntryMessages,
                          m_DefaultValue);
}

void RegisterMobileNameEntryTypes(platform::TypeRegistry& reg) {
    reg.record<CMobileNameEntry::CFinishMessageData>("CMobileNameEntry.CFinishMessageData")
        .field("m_OnFinishEntryMessages", &CMobileNameEntry::CFinishMessageData::m_OnFinishEntryMessages);
    // The keyboard handle is the device's, opened by EnterText: no scene can hold one.
    reg.type<CMobileNameEntry>("CMobileNameEntry")
        .field("m_DefaultValue", &CMobileNameEntry::m_DefaultValue)
        .field("m_StashelValue", &CMobileNameEntry::m_StashelValue)
        .field("m_EnteringName", &CMobileNameEntry::m_EnteringName)
        .field("m_OnShowEntryMessages", &CMobileNameEntry::m_OnShowEntryMessages)
        .field("m_FinishEntryMessages", &CMobileNameEntry::m_FinishEntryMessages)
        .field("m_Initialised", &CMobileNameEntry::m_Initialised)
        .field("m_StoredId", &CMobileNameEntry::m_StoredId)
        .method<&CMobileNameEntry::EnterText>("EnterText")
        .method<&CMobileNameEntry::CallMessages>("CallMessages");
}
