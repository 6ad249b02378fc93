#pragma once
// What the game-services component's source files share: its log lines, stored board values and small object
// switches.

#include "foundation/logging/logging.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "scores/game_services.h"

#include <cstdint>
#include <string>

namespace GameServices::services_detail {

using State = CGameServices::_State;
using Duration = CGameServices::_LeaderboardDuration;
using Ordering = CGameServices::_LeaderboardOrdering;

/// The most dummy rows one board receives.
inline constexpr std::int32_t kMaxDummyRows = 1000;

inline void LogServices(const CGameServices* self, const std::string& text) {
    Util::Log(self, text, self, Logging::GameServices);
}

inline void LogGeneral(const CGameServices* self, const std::string& text) {
    Util::Log(self, text, self, Logging::General);
}

inline void SetActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

template <class C> inline void SetObjectActive(const platform::Ref<C>& component, bool value) {
    if (component) component->gameObject().SetActive(value);
}

inline void WriteStored(const std::string& key, std::int64_t value) {
    platform::PlayerPrefs::SetString(key, std::to_string(value));
    platform::PlayerPrefs::Save();
}

/// The stored value of a board: 0 when the key is missing, the board's initial score when the text is no integer.
inline std::int64_t ReadStored(const std::string& key, const CGameServices::CLeaderboardData& board) {
    if (!platform::PlayerPrefs::HasKey(key)) return 0;
    std::int64_t value = 0;
    if (platform::TryParseInt64(platform::PlayerPrefs::GetString(key), value)) return value;
    platform::LogWarningOnce(std::string("CGameServices: unreadable stored value ") + key,
                             std::string("[ CGameServices: the stored value '") + key +
                                 "' is no integer; read as the initial score " + std::to_string(board.m_InitialScore) +
                                 " ]");
    return board.m_InitialScore;
}

inline std::string DeviceIdentifier() {
    return platform::SystemInfo::deviceUniqueIdentifier();
}


} // namespace GameServices::services_detail
