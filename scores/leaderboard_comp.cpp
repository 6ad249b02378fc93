/*
 * Sets up the leaderboard panel each time it is enabled and runs down a small timer in fixed
 * steps. OnEnable first takes the description, note and buttons from the game services, then lets
 * the panel's own type override the buttons, so the order of those two stages matters.
 */
#include "scores/leaderboard_comp.h"

#include "interaction/modifiers/fades.h"
#include "platform/time.h"
#include "presentation/text/bitmap_font.h"
#include "scores/game_services.h"

#include <algorithm>
#include <cmath>

namespace {

void SetActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

} // namespace

void CLeaderboardComp::OnEnable() {
    // The panel reads the game services; a panel placed without them only applies its own type.
    if (const GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get()) {
        using Services = GameServices::CGameServices;
        const auto& boards = services->m_LeaderboardSettings.m_Leaderboards;
        // The first board supplies the text even if it is disabled; the m_Enabled test applies
        // only to the buttons below.
        if (m_Description && !boards.empty()) m_Description->SetText(boards.front().m_Description);
        const Services::CInternetSettings& internet = services->m_InternetSettings;
        if (m_LoggedInNote && !internet.m_LocalLeaderboardOnly) {
            // With local boards only, the note keeps whatever state it had. Otherwise it is
            // switched only when its state differs from the offline flag.
            const bool offline = !internet.m_DoWeHaveInternet;
            if (m_LoggedInNote->activeSelf() != offline) m_LoggedInNote->SetActive(offline);
        }
        // This loop only turns buttons on. For a Social panel, a button without a matching enabled
        // board therefore keeps its earlier state.
        for (const Services::CLeaderboardData& board : boards) {
            if (!board.m_Enabled) continue;
            if (board.m_Type == Services::_LeaderboardType::Local) SetActive(m_LocalLeaderboardButton, true);
            if (board.m_Type == Services::_LeaderboardType::Global) SetActive(m_GlobalLeaderboardButton, true);
        }
    }
    // Runs last so that the type wins: with an enabled Global board, a Local panel has its global
    // button turned on above and off again here.
    if (m_LeaderType == _Type::Local) {
        SetActive(m_LocalLeaderboardButton, false);
        SetActive(m_GlobalLeaderboardButton, false);
    } else if (m_LeaderType == _Type::World) {
        SetActive(m_LocalLeaderboardButton, true);
        SetActive(m_GlobalLeaderboardButton, true);
    }
}

void CLeaderboardComp::FixedUpdate() {
    // An infinite timer would never count down and a NaN would fail the test below and stay, so
    // both become 0.
    if (!std::isfinite(m_DiscToggleTimer)) m_DiscToggleTimer = 0;
    // The clamp stops the last step going negative: 0.01 left with a step of 0.02 gives 0.
    if (m_DiscToggleTimer > 0) m_DiscToggleTimer = std::max(0.0f, m_DiscToggleTimer - platform::Time::deltaTime());
}

void CLeaderboardComp::UpdateLeaderboardButtons() {}

void RegisterLeaderboardCompTypes(platform::TypeRegistry& reg) {
    using T = CLeaderboardComp;
    reg.type<T>("CLeaderboardComp")
        .field("m_LeaderType", &T::m_LeaderType)
        .field("m_Description", &T::m_Description)
        .field("m_LoggedInNote", &T::m_LoggedInNote)
        .field("m_FadeAnim", &T::m_FadeAnim)
        .field("m_LocalLeaderboardButton", &T::m_LocalLeaderboardButton)
        .field("m_GlobalLeaderboardButton", &T::m_GlobalLeaderboardButton)
        .field("m_DiscToggleTimer", &T::m_DiscToggleTimer)
        .method<&T::UpdateLeaderboardButtons>("UpdateLeaderboardButtons");
}
