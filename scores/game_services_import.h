#pragma once
// The game-services data file and the backend player-table export, read into plain values so that the component
// applies a file whole or not at all.
//
// The data file is XML read with the program's own parser. Its root holds seven elements read by position (their
// names are free): 0 settings (attribute 0: services enabled), 1 not read, 2 notification banners (attribute 0: the
// display time of banners picked by id; one child per banner with attributes title, description, display time, id),
// 3 achievements (attributes enabled, show banner icon, banner display time; one child per achievement with id,
// title, description, icon image, points, requests needed, enabled, internal, comma-separated prerequisite ids),
// 4 leaderboards (one child per board with name, not read, description, ordering, initial score, enabled), 5 not
// read, 6 share settings (when it has children, three are expected). Flags read as Util.ParseBool, numbers in the
// fixed culture; times are seconds and may have fractions.

#include "scores/game_services.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace GameServices {

/// What one data file gives, before it is applied.
struct CDataFileContent {
    bool m_Enable = true;
    /// Whether the banner element had children and an attribute, so that the banners replace the old ones.
    bool m_HasNotifications = false;
    float m_NotificationDisplayTime = 3;
    std::vector<CNotification> m_Notifications;
    bool m_AchievementsEnabled = true;
    bool m_ShowBannerIcon = true;
    float m_AchievementDisplayTime = 3;
    std::vector<CAchievementData> m_Achievements;
    /// Whether the board element had children, so that the boards replace the old ones.
    bool m_HasLeaderboards = false;
    std::vector<CGameServices::CLeaderboardData> m_Leaderboards;
};

/// Most banners, achievements or boards one data file may list.
inline constexpr std::size_t kMaxDataFileItems = 1000;
/// Bytes of the largest exported player table read.
inline constexpr std::size_t kMaxPlayerTableBytes = 8 * 1024 * 1024;
/// Most players one exported table may hold.
inline constexpr std::size_t kMaxPlayerTableEntries = 100000;

/// Reads a whole data file. Throws std::runtime_error whose text starts with `_fileName` when the text does not
/// parse, an element or attribute is missing or a value is bad.
CDataFileContent ReadDataFile(std::string_view _text, const std::string& _fileName);

/// Turns an exported player table (a JSON array of player objects, or an object whose "results" array holds them)
/// into the player-data document text. Throws std::runtime_error whose text starts with `_fileName` when the table
/// does not read.
std::string ConvertPlayerTable(std::string_view _text, const std::string& _fileName);

} // namespace GameServices
