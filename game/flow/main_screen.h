#pragma once
// CMain: the main screen around a table in play: the family's logo, the game clock, the theme button and panel, and
// the way back from a table.
//
// Declared so far with what the table kit calls (the theme button check and the clock reset); the clock's ticking,
// the logos, the theme panel and the way back come with the game-flow screens.

#include "platform/datetime.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace marlint::UI {
class CBaseBitmapFont;
}

class CMain : public platform::Behaviour {
public:
    /// The game clock.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_GameTimeLabel;
    /// The theme button, shown only for tables that allow a theme change.
    platform::Ref<platform::GameObject> m_ThemeButtonObject;
    /// Run-time: the start of the game and the last clock reading.
    platform::DateTime m_StartGameTime;
    platform::DateTime m_CurrentGameTime;

    /// The theme button is hidden, then shown when the kit's current table allows a theme change.
    void CheckShowThemeButton();
    /// Restarts the game clock: start and current time become now and the clock shows "00h 00m 00s".
    void ResetGameData();
};
