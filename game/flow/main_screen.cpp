#include "game/flow/main_screen.h"

#include "game/table/pinball_kit.h"
#include "presentation/text/bitmap_font.h"

void CMain::CheckShowThemeButton() {
    m_ThemeButtonObject->SetActive(false);
    const std::shared_ptr<CPinballKit::CGameDataUI>& table = CPinballKit::Instance->m_CurrentTableUI;
    if (table && table->m_CanChangeTheme) m_ThemeButtonObject->SetActive(true);
}

void CMain::ResetGameData() {
    m_StartGameTime = platform::DateTime::Now();
    m_CurrentGameTime = m_StartGameTime;
    m_GameTimeLabel->SetText("00h 00m 00s", false);
}
