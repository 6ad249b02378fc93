/*
 * Runs the screen around a table: enabling it starts a short pause countdown and the game clock,
 * and each fixed step moves both on. The clock is the difference between two readings,
 * m_StartGameTime and m_CurrentGameTime, and time under a help dialog is taken out by moving the
 * start forward. The theme panel is a small state machine: ShowThemeDialog and FadeOff start a
 * move, and ThemeDialogAnimFinished completes it. The help manager, the title and the table kit
 * are reached through shared instances.
 */
#include "game/flow/main_screen.h"

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "game/flow/back_key.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/title.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/transform_animators.h"
#include "platform/time.h"
#include "presentation/audio/audio_library.h"
#include "presentation/text/bitmap_font.h"

#include <cstdio>

namespace {

constexpr const char* kClockAtStart = "00h 00m 00s";

} // namespace

std::string CMain::ClockText(platform::TimeSpan elapsed) {
    // Three 32-bit numbers of up to 11 characters, five fixed characters and the closing zero need
    // 39 at the most, so 48 is enough.
    char text[48];
    std::snprintf(text, sizeof text, "%dh %02dm %02ds", elapsed.Hours(), elapsed.Minutes(), elapsed.Seconds());
    return text;
}

void CMain::OnEnable() {
    m_IsPaused = true;
    m_Initialised = false;
    CGameManager* manager = CGameManager::Instance.get().get();
    if (manager) {
        manager->m_MainClickList->Enable("1,0.25");
        manager->m_HudClickList->Enable("1,0.25");
    }
    m_InitTimer = kStartSeconds;
    m_StartGameTime = platform::DateTime::Now();
    // Both times come from one reading, so the elapsed time starts at exactly zero.
    m_CurrentGameTime = m_StartGameTime;
    m_GameTimeLabel->SetText(kClockAtStart, false);
    // The family is the title's choice, read through the game manager.
    const bool plinko = CGameManager::Instance.get()->m_TitleComp->TableTypeSelected() == 0;
    // Both logos are set each time, so the one shown for an earlier family goes off.
    m_PlinkoLogo->SetActive(plinko);
    m_PachinkoLogo->SetActive(!plinko);
}

void CMain::OnDisable() {
    m_GameOverTimerObject->SetActive(false);
}

void CMain::FixedUpdate() {
    // The countdown also runs under an open dialog, because it comes before the dialog test.
    // m_Initialised is set by the first of these steps that finds a game instance.
    if (m_InitTimer > 0) {
        m_InitTimer -= platform::Time::deltaTime();
        if (Game::Instance()) m_Initialised = true;
    }
    // Tested outside the block above, so the step that takes the timer to zero or below also ends
    // the pause.
    if (m_InitTimer <= 0) m_IsPaused = false;
    const platform::DateTime now = platform::DateTime::Now();
    // With a start of 10:00:00, a last reading of 10:00:20 and now 10:00:21, the start moves to
    // 10:00:01 and the elapsed time stays at 20 seconds.
    if (CGameManager::Instance->m_HelpManagerComp->IsDialogOpen()) {
        // The clock counts the time in play: the time under a dialog (the scale dialog before the first ball, a
        // pause) moves the start on, so the label goes on from where it stopped instead of jumping.
        m_StartGameTime += now - m_CurrentGameTime;
        // Must follow the line above, which needs the old reading: the other way round the
        // difference would be zero and the dialog's time would count.
        m_CurrentGameTime = now;
        return;
    }
    m_CurrentGameTime = now;
    m_CurrentTimeSpan = m_CurrentGameTime - m_StartGameTime;
    m_GameTimeLabel->SetText(ClockText(m_CurrentTimeSpan), false);
}

void CMain::LateUpdate() {
    // Not while the player leaves the table (the game-over object shows) or while a dialog answers the key.
    if (m_GameOverTimerObject && m_GameOverTimerObject->activeSelf()) return;
    // The order matters: Take is called only when no dialog is open, so a press meant for a dialog
    // is left to it.
    if (back_key::DialogOpen() || !back_key::Take()) return;
    const CGameManager* manager = CGameManager::Instance.get().get();
    if (CHelpManager* help = manager ? manager->m_HelpManagerComp.get() : nullptr) help->ShowDialog("pauseDialog");
}

// --- message targets -------------------------------------------------------------------------------------------------

void CMain::FadeOff() {
    m_FadeComp->Fade("off");
    // Also marks that the player is leaving: while this object is active LateUpdate ignores the
    // back key, until OnDisable hides it.
    m_GameOverTimerObject->SetActive(true);
    CPinballKit::Instance->FadeOff();
    // Only a panel that has fully opened is sent back; one already on its way out is not started
    // again.
    if (m_ThemeDialogState == _DialogState::Open) {
        m_ThemeDialogAnimComp->Play("back");
        m_ThemeDialogState = _DialogState::Closing;
    }
}

void CMain::AskShowVideoDialog(const std::string&) {
    marlint::Audio::CAudioLibrary::Instance->PlayFromGroup("click,0,1,0.3");
    CGameManager::Instance->m_HelpManagerComp->ShowDialog("watchVideoDialog");
    Util::Log(this, "[ Show Video Dialog ]", this, Logging::General);
}

void CMain::ShowThemeDialog() {
    // A full round is Closed, Opening, Open, Closing, Closed. A tap during Opening or Closing
    // matches neither branch, so a move cannot be restarted halfway.
    if (m_ThemeDialogState == _DialogState::Open) {
        m_ThemeDialogAnimComp->Play("back");
        m_ThemeDialogState = _DialogState::Closing;
    } else if (m_ThemeDialogState == _DialogState::Closed) {
        m_ThemeDialogAnimComp->Play("-");
        m_ThemeDialogState = _DialogState::Opening;
    }
}

void CMain::ThemeDialogAnimFinished() {
    // The animator has to report the end of each move here; without that the state would stay
    // Opening or Closing and ShowThemeDialog would ignore further taps.
    if (m_ThemeDialogState == _DialogState::Opening)
        m_ThemeDialogState = _DialogState::Open;
    else if (m_ThemeDialogState == _DialogState::Closing)
        m_ThemeDialogState = _DialogState::Closed;
}

void CMain::SetTableOverlay(const std::string& arguments) {
    // The text is passed on unchanged. Each entry is used without a test, so the list must hold no
    // empty reference.
    for (const platform::Ref<CPlinko>& table : m_PlinkoTableComps)
        table->SetTableOverlay(arguments);
}

void CMain::CheckShowThemeButton() {
    // Hidden first, so the button stays off both when there is no current table and when the table
    // has a fixed theme.
    m_ThemeButtonObject->SetActive(false);
    const std::shared_ptr<CPinballKit::CGameDataUI>& table = CPinballKit::Instance->m_CurrentTableUI;
    if (table && table->m_CanChangeTheme) m_ThemeButtonObject->SetActive(true);
}

void CMain::ResetGameData() {
    // Restarts only the clock; the pause countdown and m_IsPaused keep their values, unlike in
    // OnEnable.
    m_StartGameTime = platform::DateTime::Now();
    m_CurrentGameTime = m_StartGameTime;
    m_GameTimeLabel->SetText(kClockAtStart, false);
}

// --- registration ----------------------------------------------------------------------------------------------------

void RegisterMainScreenTypes(platform::TypeRegistry& reg) {
    // The clock's date and time fields are run-time only and have no scene form.
    reg.type<CMain>("CMain")
        .field("m_TopGridAnchorPoint", &CMain::m_TopGridAnchorPoint)
        .field("m_BottomGridAnchorPoint", &CMain::m_BottomGridAnchorPoint)
        .field("m_PinballTableObject", &CMain::m_PinballTableObject)
        .field("m_GameOverTimerObject", &CMain::m_GameOverTimerObject)
        .field("m_GameTimeLabel", &CMain::m_GameTimeLabel)
        .field("m_FadeComp", &CMain::m_FadeComp)
        .field("m_PlinkoLogo", &CMain::m_PlinkoLogo)
        .field("m_PachinkoLogo", &CMain::m_PachinkoLogo)
        .field("m_PlinkoPlus", &CMain::m_PlinkoPlus)
        .field("m_PachinkoPlus", &CMain::m_PachinkoPlus)
        .field("m_PlinkoTableComps", &CMain::m_PlinkoTableComps)
        .field("m_ThemeButtonObject", &CMain::m_ThemeButtonObject)
        .field("m_ThemeDialogAnimComp", &CMain::m_ThemeDialogAnimComp)
        .field("m_ThemeDialogState", &CMain::m_ThemeDialogState)
        .field("m_IsPaused", &CMain::m_IsPaused)
        .field("m_Initialised", &CMain::m_Initialised)
        .field("m_InitTimer", &CMain::m_InitTimer)
        .method<&CMain::FadeOff>("FadeOff")
        .method<&CMain::AskShowVideoDialog>("AskShowVideoDialog")
        .method<&CMain::ShowThemeDialog>("ShowThemeDialog")
        .method<&CMain::ThemeDialogAnimFinished>("ThemeDialogAnimFinished")
        .method<&CMain::SetTableOverlay>("SetTableOverlay")
        .method<&CMain::CheckShowThemeButton>("CheckShowThemeButton")
        .method<&CMain::ResetGameData>("ResetGameData");
}
