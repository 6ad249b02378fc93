#pragma once
// CMetaData: the registry of named preference entries. Designer-set groups of typed keys with default values are
// read from (or created in) the preference store on the registry's first fixed step and kept in memory, where any
// component reads and writes them by key. The registry also offers thin helpers over the preference store that
// message lists call by name.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <string>
#include <vector>

class CMetaData : public platform::Behaviour {
public:
    /// How an entry's value is kept in the preference store.
    enum class _Type : int { _String = 0, _Int = 1, _Date = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, _String, _Int, _Date)

    /// One entry: a preference key with its current value.
    struct CUserData {
        _Type m_Type = _Type::_String;
        /// The key (the preference name).
        std::string m_ValueLabel;
        /// The current value, always held as text.
        std::string m_Value;
        /// After loading, "0" is stored under the key; the value in memory stays the loaded one for this run.
        bool m_ResetOnLoad = false;
        /// The entry is read from and written to the preference store; otherwise it keeps its designer value.
        bool m_IsPlayerPref = true;
    };

    /// A named list of entries.
    struct CGroup {
        std::string m_Name;
        std::vector<CUserData> m_Data;
    };

    /// The key of the player's name, added to group 0 by the load.
    static constexpr const char* kPlayerNameKey = "playernameValue";
    /// How many characters of the device's identifier follow "Player_" in the default name.
    static constexpr std::size_t kPlayerNameIdLength = 6;

    /// Log each entry as it is loaded or created (category General).
    bool m_LogDataOnLoad = false;
    /// Designer-set; the load appends the player-name entry to group 0.
    std::vector<CGroup> m_Groups;
    /// Run once, in the fixed step that completes the load.
    std::vector<ComponentMessenger::MessageData> m_OnDataLoadedMessages;
    /// False until the first fixed step has loaded every entry.
    bool m_IsDataLoaded = false;
    /// "" at construction, "0x0" once loading has started.
    std::string m_GUID;

    /// The registry of the world, set by the start handler of the most recently started one.
    static inline platform::WorldStatic<platform::Ref<CMetaData>> m_Instance;
    /// The registered registry, or nullptr.
    static CMetaData* Instance() { return m_Instance.get().get(); }

    bool IsDataLoaded() const noexcept { return m_IsDataLoaded; }
    const std::string& GUID() const noexcept { return m_GUID; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Registers this registry as m_Instance (a later one simply replaces it).
    void Start() override;
    /// The load, on the first fixed step only: adds the default player-name entry, loads or creates every backed
    /// entry, saves the store once, sets the loaded flag and runs the loaded messages. A fault on the way (a
    /// non-numeric designer value of an `_Int` entry to be created) ends the load; it is not tried again.
    void FixedUpdate() override;

    // --- registry operations ----------------------------------------------------------------------------------------
    /// In every group, the first entry whose key equals `key` ignoring case gets `value`; a backed entry also stores
    /// it as text and saves the store (once per group that holds the key). `save` is not read: backed entries are
    /// always saved.
    void SetUserDataKeyValue(const std::string& key, const std::string& value, bool save);
    /// The value of the first entry, groups in list order, whose key equals `key` ignoring case; "" when none.
    std::string GetUserDataKeyValue(const std::string& key) const;
    /// Adds a backed text entry `name` to the group named exactly `group`: the stored text when `name` is stored,
    /// else `defaultValue`, which is then stored and saved. Nothing for an unknown group.
    void AddData(const std::string& group, const std::string& name, const std::string& defaultValue);
    /// Adds to the group named exactly `group` a backed text entry `name` holding the stored text ("" when absent).
    /// Nothing for an unknown group.
    void GetData(const std::string& group, const std::string& name);
    /// The first group named exactly `name`, or nullptr. Valid until m_Groups changes.
    CGroup* FindGroup(const std::string& name);
    /// Every entry, backed or not, takes the stored text of its key ("" when absent).
    void Reload();
    /// Every entry whose key is stored takes the stored integer of its key as decimal text.
    void UpdateData();

    // --- preference-store operations --------------------------------------------------------------------------------
    // The message targets take one text; where they need two values, they are its first two comma-separated fields.
    // A missing field is a fault (std::out_of_range).

    /// "key,value": when the key is absent, stores the value and saves.
    void CreateKey(const std::string& keyAndValue);
    /// "key,value": when the key exists, stores the value and saves.
    void SetKeyValueViaInspector(const std::string& keyAndValue);
    /// First field the key: stores "1" when absent, else the stored text read as an integer plus one; saves either
    /// way. A stored text that is no integer, or one at the integer's maximum, is a fault and changes nothing.
    void IncrementKey(const std::string& key);
    /// First field the key: when it exists, stores "0" and saves.
    void ClearKey(const std::string& key);
    /// Deletes the key when it exists (no save).
    void Delete(const std::string& key);
    /// Saves, then deletes every stored preference (no save afterwards).
    void Delete();
    /// Deletes every stored preference, then saves.
    void ClearAllStashel();
    /// Saves the store.
    void Destroy();
    /// Saves the store.
    void SaveOverride();
    bool KeyExists(const std::string& key) const;
    /// The stored text; "" when absent.
    std::string GetKeyValue(const std::string& key) const;
    /// The stored integer; 0 when absent.
    int GetKeyValueInt(const std::string& key) const;
    /// Stores the text; saves only when `save`.
    void SetKeyValue(const std::string& key, const std::string& value, bool save);
    /// Stores the integer; saves only when `save`.
    void SetKeyValueInt(const std::string& key, int value, bool save);

private:
    /// Loads or creates one backed entry, then logs it and applies its reset.
    void LoadEntry(CUserData& entry);

    /// Set when the load begins, so that a load ended by a fault is not started again.
    bool m_LoadStarted = false;
};

/// The type, its two records and its enumeration.
void RegisterMetaDataTypes(platform::TypeRegistry& registry);
