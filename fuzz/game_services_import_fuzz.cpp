// The game-services data file reader and the exported player-table converter over arbitrary bytes. A data file
// either reads whole, within its bounds and with finite times, or fails with an error naming the file; a player
// table either gives a JSON document with its one "PlayerData" member or fails the same way.

#include "platform/value.h"
#include "scores/game_services_import.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool NamesFile(const std::runtime_error& fault, const std::string& name) {
    return std::string_view(fault.what()).substr(0, name.size()) == name;
}

void CheckDataFile(std::string_view text) {
    using namespace GameServices;
    CDataFileContent content;
    try {
        content = ReadDataFile(text, "fuzz.xml");
    } catch (const std::runtime_error& fault) {
        Check(NamesFile(fault, "fuzz.xml"));
        return;
    }
    Check(content.m_Notifications.size() <= kMaxDataFileItems && content.m_Achievements.size() <= kMaxDataFileItems &&
          content.m_Leaderboards.size() <= kMaxDataFileItems);
    Check(std::isfinite(content.m_NotificationDisplayTime) && std::isfinite(content.m_AchievementDisplayTime));
    for (const CNotification& banner : content.m_Notifications)
        Check(std::isfinite(banner.m_DisplayTime) && banner.m_DisplayTime >= 0);
    for (const CAchievementData& data : content.m_Achievements)
        Check(data.m_UnlockCompletedCount >= 1 && !data.m_ShowOnCompleted.empty());
}

void CheckPlayerTable(std::string_view text) {
    std::string document;
    try {
        document = GameServices::ConvertPlayerTable(text, "fuzz.json");
    } catch (const std::runtime_error& fault) {
        Check(NamesFile(fault, "fuzz.json"));
        return;
    }
    const platform::Json back = platform::ParseJson<platform::Json>(document, "document");
    Check(back.is_object() && back.size() == 1 && back.contains("PlayerData") && back["PlayerData"].is_object());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDataFile(text);
    CheckPlayerTable(text);
    return 0;
}
