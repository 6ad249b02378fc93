/*
 * Keeps player records and makes objects from them: CreatePlayer appends a record without a
 * template, while SpawnPlayer copies the first record's template, so a list that begins with a
 * created record spawns nothing until that record is given one.
 */
#include "scores/players.h"

#include "foundation/logging/logging.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace Net {

// The type argument is ignored here and in SpawnPlayer; Default is the one value it has.
void CPlayers::CreatePlayer(_PlayerType /*_type*/) {
    CPlayerPrefab player;
    player.m_State = _State::Observing;
    player.m_Type = _PlayerType::Default;
    player.m_PlayerId = -1;
    m_PlayerPrefabs.push_back(std::move(player));
}

platform::GameObject* CPlayers::SpawnPlayer(_PlayerType /*_type*/) {
    Util::Log(this, "[ Spawn Player ]", this, Logging::General);
    // The empty test must come first, as front() on an empty vector is undefined.
    platform::GameObject* prefab = m_PlayerPrefabs.empty() ? nullptr : m_PlayerPrefabs.front().m_Prefab.get();
    if (!prefab) {
        platform::LogWarningOnce("CPlayers: no player template",
                                 "[ CPlayers ] SpawnPlayer needs a first player record with a template", this);
        return nullptr;
    }
    const platform::Transform& own = transform();
    platform::GameObject* player = platform::Instantiate(*prefab, own.position(), own.rotation(), nullptr);
    // Makes the copy active even when the template is not.
    player->SetActive(true);
    if (platform::GameObject* parent = m_Parent.get()) player->transform().SetParent(&parent->transform(), true);
    return player;
}

} // namespace Net

void RegisterPlayersTypes(platform::TypeRegistry& reg) {
    using P = Net::CPlayers;
    reg.record<P::CPlayerPrefab>("Net.CPlayers.CPlayerPrefab")
        .field("m_State", &P::CPlayerPrefab::m_State)
        .field("m_Type", &P::CPlayerPrefab::m_Type)
        .field("m_Prefab", &P::CPlayerPrefab::m_Prefab)
        .field("m_DeviceId", &P::CPlayerPrefab::m_DeviceId)
        .field("m_PlayerId", &P::CPlayerPrefab::m_PlayerId);
    reg.type<P>("Net.CPlayers")
        .field("m_Parent", &P::m_Parent)
        .field("m_Player", &P::m_Player)
        .field("m_PlayerPrefabs", &P::m_PlayerPrefabs);
}
