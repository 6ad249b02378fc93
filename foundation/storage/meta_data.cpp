/*
 * Holds groups of named entries in memory and mirrors the backed ones in the preference store.
 * Start publishes the instance; the first FixedUpdate adds a player-name entry, passes each backed
 * entry to LoadEntry, saves, raises the loaded flag and only then runs the message list. The
 * registry operations work on m_Groups, and some write through to the store. The key helpers touch
 * the store alone, so a value they change does not show in the entries until these are refreshed,
 * for instance by Reload.
 */
#include "foundation/storage/meta_data.h"

#include "foundation/logging/logging.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"

#include <limits>
#include <stdexcept>
#include <string_view>

using platform::PlayerPrefs;

namespace {

/// The comma-separated field at `index` of a message argument; std::out_of_range when the text has fewer fields.
std::string Field(std::string_view text, std::size_t index) {
    // For "coins,5" and index 1 the comma is at 5, so start becomes 6 and the result is "5". Index
    // 0 skips the loop and takes the text up to the first comma. A trailing comma yields an empty
    // last field rather than a fault, and a field can never contain a comma itself.
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            throw std::out_of_range("\"" + std::string(text) + "\" has no field " + std::to_string(index));
        start = comma + 1;
    }
    std::size_t end = text.find(',', start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CMetaData::Start() {
    m_Instance = this;
}

void CMetaData::FixedUpdate() {
    if (m_LoadStarted) return;
    // Set before any work, because an exception further down would otherwise let the next fixed
    // step run the load again and append a second player-name entry.
    m_LoadStarted = true;

    m_GUID = "0x0";
    if (!m_Groups.empty()) {
        CUserData name;
        name.m_Type = _Type::_String;
        name.m_ValueLabel = kPlayerNameKey;
        name.m_IsPlayerPref = true;
        // The per-install identifier the platform keeps in the persistent-data folder, never the machine's own.
        name.m_Value = "Player_" + platform::SystemInfo::deviceUniqueIdentifier().substr(0, kPlayerNameIdLength);
        // Appended before the loop below so that it is loaded like the designer's entries: a name
        // already stored replaces this default, otherwise the default is stored. An identifier
        // starting "a1b2c3d4" gives "Player_a1b2c3".
        m_Groups[0].m_Data.push_back(std::move(name));
    }

    // Indices, not iterators: nothing below changes the lists, but a reference must not outlive a reallocation.
    for (std::size_t g = 0; g < m_Groups.size(); ++g)
        for (std::size_t e = 0; e < m_Groups[g].m_Data.size(); ++e)
            if (m_Groups[g].m_Data[e].m_IsPlayerPref) LoadEntry(m_Groups[g].m_Data[e]);

    // One save covers all the writes made by LoadEntry, which does not save by itself.
    PlayerPrefs::Save();
    // Raised before the messages run, so that a handler asking IsDataLoaded gets true.
    m_IsDataLoaded = true;
    Util::ProcessMessages(m_OnDataLoadedMessages, nullptr);
}

// The direction depends on the key: a stored value overwrites the designer's default in memory,
// while a missing key is created from that default. A _Date entry is neither read nor created here
// and keeps its designer text.
void CMetaData::LoadEntry(CUserData& entry) {
    const std::string& key = entry.m_ValueLabel;
    std::string prefix;
    if (PlayerPrefs::HasKey(key)) {
        prefix = "[ Stashel: ";
        switch (entry.m_Type) {
        case _Type::_Int:
            // A typed read: an integer stored as decimal text (as SetUserDataKeyValue and IncrementKey store it)
            // comes back as that integer.
            entry.m_Value = std::to_string(PlayerPrefs::GetInt(key));
            break;
        case _Type::_String:
            entry.m_Value = PlayerPrefs::GetString(key);
            break;
        case _Type::_Date:
            break;
        }
    } else {
        prefix = "[ Stashel: Create Key ";
        switch (entry.m_Type) {
        case _Type::_Int:
            PlayerPrefs::SetInt(key, platform::ParseInt(entry.m_Value));
            break;
        case _Type::_String:
            PlayerPrefs::SetString(key, entry.m_Value);
            break;
        case _Type::_Date:
            break;
        }
    }
    if (m_LogDataOnLoad) Util::Log(this, prefix + key + " - " + entry.m_Value + " ]", this, Logging::General);
    // Runs last, so memory and the log keep the loaded value: a stored 7 stays 7 for this run,
    // while the next run loads 0. A key created just above is reset as well.
    if (entry.m_ResetOnLoad) PlayerPrefs::SetString(key, "0");
}

// --- registry operations --------------------------------------------------------------------------------------------

void CMetaData::SetUserDataKeyValue(const std::string& key, const std::string& value, bool /*save*/) {
    for (CGroup& group : m_Groups)
        for (CUserData& entry : group.m_Data) {
            if (!platform::EqualsIgnoreCase(entry.m_ValueLabel, key)) continue;
            entry.m_Value = value;
            if (entry.m_IsPlayerPref) {
                // Uses the entry's own spelling of the key, not the caller's, so setting "coins"
                // still updates an entry stored as "Coins".
                PlayerPrefs::SetString(entry.m_ValueLabel, value);
                PlayerPrefs::Save();
            }
            break; // on to the next group
        }
}

std::string CMetaData::GetUserDataKeyValue(const std::string& key) const {
    for (const CGroup& group : m_Groups)
        for (const CUserData& entry : group.m_Data)
            if (platform::EqualsIgnoreCase(entry.m_ValueLabel, key)) return entry.m_Value;
    // A caller cannot tell an unknown key from an entry whose value is empty.
    return "";
}

// The new entry keeps the struct's defaults: text type, backed, no reset. Names are not compared
// with those already in the group, so a repeated call appends another entry, and
// GetUserDataKeyValue goes on returning the earlier one.
void CMetaData::AddData(const std::string& group, const std::string& name, const std::string& defaultValue) {
    CGroup* found = FindGroup(group);
    if (!found) return;
    CUserData entry;
    entry.m_ValueLabel = name;
    if (PlayerPrefs::HasKey(name)) {
        entry.m_Value = PlayerPrefs::GetString(name);
    } else {
        entry.m_Value = defaultValue;
        PlayerPrefs::SetString(name, defaultValue);
        PlayerPrefs::Save();
    }
    // The group pointer remains valid because only the group's own list grows; references to
    // entries in that list may not survive the append.
    found->m_Data.push_back(std::move(entry));
}

void CMetaData::GetData(const std::string& group, const std::string& name) {
    CGroup* found = FindGroup(group);
    if (!found) return;
    CUserData entry;
    entry.m_ValueLabel = name;
    // Unlike AddData, this only reads: a missing key is not created in the store.
    entry.m_Value = PlayerPrefs::GetString(name);
    found->m_Data.push_back(std::move(entry));
}

CMetaData::CGroup* CMetaData::FindGroup(const std::string& name) {
    for (CGroup& group : m_Groups)
        if (group.m_Name == name) return &group;
    return nullptr;
}

// Discards values held only in memory: an entry without a stored key becomes empty, and one that
// was reset on load picks up the stored "0" unless the key has been written since.
void CMetaData::Reload() {
    for (CGroup& group : m_Groups)
        for (CUserData& entry : group.m_Data)
            entry.m_Value = PlayerPrefs::GetString(entry.m_ValueLabel);
}

// Entries without a stored key keep their value here, whereas Reload empties them.
void CMetaData::UpdateData() {
    for (CGroup& group : m_Groups)
        for (CUserData& entry : group.m_Data)
            if (PlayerPrefs::HasKey(entry.m_ValueLabel))
                entry.m_Value = std::to_string(PlayerPrefs::GetInt(entry.m_ValueLabel));
}

// --- preference-store operations ------------------------------------------------------------------------------------

void CMetaData::CreateKey(const std::string& keyAndValue) {
    const std::string key = Field(keyAndValue, 0);
    // Both fields are read before the key is looked up, so an argument without a comma throws even
    // when the key exists and nothing would be written.
    const std::string value = Field(keyAndValue, 1);
    if (PlayerPrefs::HasKey(key)) return;
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}

void CMetaData::SetKeyValueViaInspector(const std::string& keyAndValue) {
    const std::string key = Field(keyAndValue, 0);
    const std::string value = Field(keyAndValue, 1);
    // The counterpart of CreateKey: "lives,3" changes an existing "lives" but never creates it.
    if (!PlayerPrefs::HasKey(key)) return;
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}

// Counts in text form: absent becomes "1", and "9" becomes "10". Anything after a first comma in
// the argument is ignored.
void CMetaData::IncrementKey(const std::string& text) {
    const std::string key = Field(text, 0);
    if (!PlayerPrefs::HasKey(key)) {
        PlayerPrefs::SetString(key, "1");
    } else {
        const int count = platform::ParseInt(PlayerPrefs::GetString(key));
        // The count never wraps round to a negative number.
        if (count == std::numeric_limits<int>::max())
            throw std::out_of_range("the count under \"" + key + "\" is at its maximum");
        PlayerPrefs::SetString(key, std::to_string(count + 1));
    }
    PlayerPrefs::Save();
}

void CMetaData::ClearKey(const std::string& text) {
    const std::string key = Field(text, 0);
    if (!PlayerPrefs::HasKey(key)) return;
    // The key stays in the store with the text "0", so KeyExists still returns true; Delete
    // removes the key itself.
    PlayerPrefs::SetString(key, "0");
    PlayerPrefs::Save();
}

void CMetaData::Delete(const std::string& key) {
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}

void CMetaData::Delete() {
    // The save comes before the deletion, so it commits pending writes and not the removal.
    // ClearAllStashel uses the opposite order to commit the emptied store. Neither touches the
    // entries in m_Groups.
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
}

void CMetaData::ClearAllStashel() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
}

// Only flushes the store; the component and its entries stay as they are.
void CMetaData::Destroy() {
    PlayerPrefs::Save();
}

void CMetaData::SaveOverride() {
    PlayerPrefs::Save();
}

// Asks the store and not m_Groups, so an entry that is not backed is not found by its presence in
// a group.
bool CMetaData::KeyExists(const std::string& key) const {
    return PlayerPrefs::HasKey(key);
}

std::string CMetaData::GetKeyValue(const std::string& key) const {
    return PlayerPrefs::GetString(key);
}

int CMetaData::GetKeyValueInt(const std::string& key) const {
    return PlayerPrefs::GetInt(key);
}

// Bypasses the entries: GetUserDataKeyValue does not see the new text until the entry is
// refreshed. Passing false for `save` lets a caller group several writes under one later save.
void CMetaData::SetKeyValue(const std::string& key, const std::string& value, bool save) {
    PlayerPrefs::SetString(key, value);
    if (save) PlayerPrefs::Save();
}

void CMetaData::SetKeyValueInt(const std::string& key, int value, bool save) {
    PlayerPrefs::SetInt(key, value);
    if (save) PlayerPrefs::Save();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterMetaDataTypes(platform::TypeRegistry& reg) {
    using Self = CMetaData;
    reg.record<Self::CUserData>("CMetaData.CUserData")
        .field("m_Type", &Self::CUserData::m_Type)
        .field("m_ValueLabel", &Self::CUserData::m_ValueLabel)
        .field("m_Value", &Self::CUserData::m_Value)
        .field("m_ResetOnLoad", &Self::CUserData::m_ResetOnLoad)
        .field("m_IsPlayerPref", &Self::CUserData::m_IsPlayerPref);
    reg.record<Self::CGroup>("CMetaData.CGroup")
        .field("m_Name", &Self::CGroup::m_Name)
        .field("m_Data", &Self::CGroup::m_Data);
    // Delete is overloaded, so each registration needs a cast to name the overload meant: one
    // takes a key, the other takes nothing and clears the whole store.
    reg.type<Self>("CMetaData")
        .field("m_LogDataOnLoad", &Self::m_LogDataOnLoad)
        .field("m_Groups", &Self::m_Groups)
        .field("m_OnDataLoadedMessages", &Self::m_OnDataLoadedMessages)
        .field("m_IsDataLoaded", &Self::m_IsDataLoaded)
        .field("m_GUID", &Self::m_GUID)
        .method<&Self::Reload>("Reload")
        .method<&Self::UpdateData>("UpdateData")
        .method<&Self::CreateKey>("CreateKey")
        .method<&Self::SetKeyValueViaInspector>("SetKeyValueViaInspector")
        .method<&Self::IncrementKey>("IncrementKey")
        .method<&Self::ClearKey>("ClearKey")
        .method<static_cast<void (Self::*)(const std::string&)>(&Self::Delete)>("Delete")
        .method<static_cast<void (Self::*)()>(&Self::Delete)>("Delete")
        .method<&Self::ClearAllStashel>("ClearAllStashel")
        .method<&Self::Destroy>("Destroy")
        .method<&Self::SaveOverride>("SaveOverride")
        .method<&Self::KeyExists>("KeyExists")
        .method<&Self::GetKeyValue>("GetKeyValue")
        .method<&Self::GetKeyValueInt>("GetKeyValueInt");
}
