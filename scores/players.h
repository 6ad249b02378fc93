#pragma once
// Net.CPlayers: the player spawner. It keeps player records with object templates and creates a player object from
// the first record's template at its own position.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Net {

class CPlayers : public platform::Behaviour {
public:
    enum class _State { None = 0, Idle = 1, Connected = 2, Observing = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, None, Idle, Connected, Observing)
    enum class _PlayerType { Default = 0 };
    BOOST_DESCRIBE_NESTED_ENUM(_PlayerType, Default)

    /// One player and the template its object is made from.
    class CPlayerPrefab {
    public:
        _State m_State = _State::None;
        _PlayerType m_Type = _PlayerType::Default;
        /// An object template (or a scene object to copy).
        platform::Ref<platform::GameObject> m_Prefab;
        std::string m_DeviceId;
        std::int32_t m_PlayerId = -1;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// Where spawned players go; none: the scene root.
    platform::Ref<platform::GameObject> m_Parent;
    /// Read by no operation.
    CPlayerPrefab m_Player;
    std::vector<CPlayerPrefab> m_PlayerPrefabs;

    /// Appends a record with no template, Observing, Default, player id -1 and no device id.
    void CreatePlayer(_PlayerType _type);
    /// Logs "[ Spawn Player ]" and creates an active object from the first record's template at this object's
    /// position and rotation, under m_Parent when set. Without a record or a template it logs and creates nothing.
    /// Returns the new object, or none.
    platform::GameObject* SpawnPlayer(_PlayerType _type);
};

} // namespace Net

/// "Net.CPlayers" and its record.
void RegisterPlayersTypes(platform::TypeRegistry& registry);
