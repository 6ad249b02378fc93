#pragma once
// CMain: the main screen around a table in play: the family's logo, the game clock, the watch-video dialog, the theme
// button and the theme panel that changes the tables' overlay picture, and the way back from a table (FadeOff).

#include "platform/datetime.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

class CPlinko;
namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CTransformAnimate;
} // namespace marlint::UI::Modifiers

class CMain : public platform::Behaviour {
public:
    enum class _DialogState { Closed = 0, Closing = 1, Open = 2, Opening = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_DialogState, Closed, Closing, Open, Opening)

    /// Seconds the screen counts as paused after it is enabled.
    static constexpr float kStartSeconds = 1.5f;

    // --- the data model, in declaration order ----------------------------------------------------------------------
    /// Not read.
    platform::Ref<platform::GameObject> m_TopGridAnchorPoint;
    platform::Ref<platform::GameObject> m_BottomGridAnchorPoint;
    platform::Ref<platform::GameObject> m_PinballTableObject;
    /// Shown while the player leaves a table, hidden when the screen is disabled.
    platform::Ref<platform::GameObject> m_GameOverTimerObject;
    /// The game clock.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_GameTimeLabel;
    /// The screen's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// The family logos: Plinko for family 0, Pachinko for any other.
    platform::Ref<platform::GameObject> m_PlinkoLogo;
    platform::Ref<platform::GameObject> m_PachinkoLogo;
    /// Not read.
    platform::Ref<platform::GameObject> m_PlinkoPlus;
    platform::Ref<platform::GameObject> m_PachinkoPlus;
    /// The tables whose overlay the theme panel changes.
    std::vector<platform::Ref<CPlinko>> m_PlinkoTableComps;
    /// The theme button, shown only for tables that allow a theme change.
    platform::Ref<platform::GameObject> m_ThemeButtonObject;
    /// Slides the theme panel in ("-") and out ("back").
    platform::Ref<marlint::UI::Modifiers::CTransformAnimate> m_ThemeDialogAnimComp;
    /// Run time: the theme panel's state.
    _DialogState m_ThemeDialogState = _DialogState::Closed;
    /// Run time: set for the first kStartSeconds after the screen is enabled.
    bool m_IsPaused = false;
    /// Run time.
    bool m_Initialised = false;
    /// Run time: seconds left of the start countdown.
    float m_InitTimer = 0;
    /// Run time: the start of the game and the last clock reading.
    platform::DateTime m_StartGameTime;
    platform::DateTime m_CurrentGameTime;
    /// Run time: the game's elapsed time.
    platform::TimeSpan m_CurrentTimeSpan;

    bool IsPaused() const noexcept { return m_IsPaused; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Paused for the start countdown; the main and HUD click lists back on after a quarter second; the clock starts
    /// at "00h 00m 00s"; the family's logo.
    void OnEnable() override;
    /// Hides the game-over object.
    void OnDisable() override;
    /// The start countdown, then the clock label; the time while a help dialog is open does not count.
    void FixedUpdate() override;
    /// The back key opens the pause dialog while the table is in play (no dialog open, not leaving).
    void LateUpdate() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// Leaves the table: the screen and the kit fade off, the game-over object shows, an open theme panel closes.
    void FadeOff();
    /// Opens the help dialog "watchVideoDialog" with a click sound. The text is not used.
    void AskShowVideoDialog(const std::string& arguments);
    /// Opens a closed theme panel, closes an open one; nothing while it moves.
    void ShowThemeDialog();
    /// The panel's animator has finished: Opening becomes Open, Closing becomes Closed.
    void ThemeDialogAnimFinished();
    /// Every listed table shows the overlay "default" or "usa".
    void SetTableOverlay(const std::string& arguments);

    /// The theme button is hidden, then shown when the kit's current table allows a theme change.
    void CheckShowThemeButton();
    /// Restarts the game clock: start and current time become now and the clock shows "00h 00m 00s".
    void ResetGameData();

    /// The clock's text for an elapsed time: hours, then minutes and seconds with two digits ("1h 02m 03s").
    static std::string ClockText(platform::TimeSpan elapsed);
};

/// "CMain" with its enumeration.
void RegisterMainScreenTypes(platform::TypeRegistry& registry);
