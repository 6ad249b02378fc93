#pragma once
// The dialogs that show the game's score over the table: the all-balls-dropped dialog (the total, the balls dropped
// and the drawn values, with a restart and a way back to the table selection) and the pause dialog (the score, the
// audio switch and the way back).
//
// Both collect, once per dialog object, the score areas found below the table parent (objects whose name contains
// "ScoreArea_Table"), switch the screens' click lists off while shown, refresh the score label every 0.25 s, and
// end in their disable handler: back to play, or leaving the table through the main screen.
//
// Units: label offsets are the labels' layout units; the drawn-value window and swipe bound are world units.

#include "foundation/util/units.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <cstddef>
#include <vector>

class CBallManager;
class CLastDroppedUI;
class CScoreArea;
namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CGenericClickList;
} // namespace marlint::UI::Modifiers
namespace marlint::UI::Widgets {
class CSwiper;
class CCheckBox;
} // namespace marlint::UI::Widgets

class CAllBallsDroppedDialog : public platform::Behaviour {
public:
    /// The drawn-value list scrolls only beyond this many values, by one line (m_LineOffset, 75 by default: 0.75
    /// world units) for each value beyond them, so that the oldest value can be brought into the window.
    static constexpr int kVisibleValues = 16;
    /// A drawn-value label is shown only while its world y lies within this window (both ends included). The
    /// dialog is drawn by the UI camera, whose world units are design pixels: the window is -6.8 to 7.14 world units
    /// times kDesignPixelsPerWorldUnit.
    static constexpr float kWindowBottom = -680;
    static constexpr float kWindowTop = 714;
    /// Seconds between refreshes of the score label.
    static constexpr float kRefreshSeconds = 0.25f;
    /// The most drawn-value labels the dialog makes: the last-dropped list keeps at most this many values.
    static constexpr std::size_t kMaxDrawnLabels = 249;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// Distance between two drawn-value labels (layout units).
    float m_LineOffset = 75;
    /// Shows the balls dropped.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BallCountLabel;
    /// Shows the total.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ScoreLabel;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    platform::Ref<CBallManager> m_BallManagerComp;
    /// Shown exactly when the current table lists its drawn values on this dialog.
    platform::Ref<platform::GameObject> m_DrawBallsPanel;
    /// The drawn values of the game, newest first.
    platform::Ref<CLastDroppedUI> m_LastDrawnBallComp;
    /// Scrolls the drawn-value labels.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// Label i shows drawn value i.
    std::vector<platform::Ref<marlint::UI::CBaseBitmapFont>> m_ScoreLabels;
    /// Switched off while the dialog is shown.
    std::vector<platform::Ref<marlint::UI::Modifiers::CGenericClickList>> m_DisableClickLists;
    /// Searched for the score areas.
    platform::Ref<platform::GameObject> m_TableParent;
    /// Run-time: the score areas found below the table parent.
    std::vector<platform::Ref<CScoreArea>> m_ScoreAreas;
    /// Run-time: the dialog closes toward the table selection.
    bool m_QuitToTableSelection = false;
    /// Run-time: the score areas have been collected.
    bool m_ScoreAreaInitialised = false;
    /// Run-time: seconds since the score label was last refreshed.
    float m_UpdateTimer = 0;
    /// Run-time scratch.
    platform::Vector3 m_TempPosition{0, 0, 0};

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Collects the score areas once, switches the click lists off, shows the balls dropped, the total and the
    /// drawn values, bounds the swipe list, and shows the drawn-value panel and the table's post-dialog object.
    void OnEnable() override;
    /// A drawn-value label is active only while it has a value and lies within the visible window; the back key is
    /// the quit button.
    void Update() override;
    /// Refreshes the score label every kRefreshSeconds.
    void FixedUpdate() override;
    /// Forgets the open dialog; toward the table selection the main screen fades off; otherwise the click lists come
    /// back, the table restarts and the score areas are reset.
    void OnDisable() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// The quit button: closes toward the table selection.
    void QuitToTableSelection();
    /// The restart button: closes back to the same table.
    void FadeOff();

    /// The total of the collected score areas' game scores.
    int TotalScore() const;
    /// Values the list can show: the drawn values that have a label.
    int ShownValueCount() const;

private:
    void Close(bool quit);
    void ShowScore();
    /// Copies of the last drawn-value label until there is one for each of `values` (at most kMaxDrawnLabels).
    void AddLabelsFor(std::size_t values);
    void ShowDrawnValues();
    /// The drawn values on their labels and the swipe list's bound for them.
    void ShowDrawnValuesAndBound();

    /// How many drawn values the labels were filled with: a value that comes in while the dialog is open (the last
    /// ball's hole, reached after the pit has counted the ball) is shown too, so the dialog lists what the
    /// last-dropped list holds.
    std::size_t m_DrawnValuesShown = 0;
};

class CPauseDialog : public platform::Behaviour {
public:
    static constexpr float kRefreshSeconds = 0.25f;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BallCountLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ScoreLabel;
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// The audio switch, stored by the check box under its own key.
    platform::Ref<marlint::UI::Widgets::CCheckBox> m_AudioCheckBox;
    platform::Ref<CBallManager> m_BallManagerComp;
    std::vector<platform::Ref<marlint::UI::Modifiers::CGenericClickList>> m_DisableClickLists;
    platform::Ref<platform::GameObject> m_TableParent;
    /// Run-time, as the all-balls-dropped dialog's.
    std::vector<platform::Ref<CScoreArea>> m_ScoreAreas;
    bool m_ScoreAreaInitialised = false;
    bool m_QuitToTableSelection = false;
    float m_UpdateTimer = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Collects the score areas once, switches the click lists off, shows the balls dropped and the score, and
    /// reloads the audio switch.
    void OnEnable() override;
    void FixedUpdate() override;
    /// The back key is the resume button.
    void Update() override;
    /// Forgets the open dialog; toward the table selection the main screen fades off, otherwise the click lists come
    /// back.
    void OnDisable() override;

    // --- message targets --------------------------------------------------------------------------------------------
    void QuitToTableSelection();
    /// The resume button.
    void FadeOff();
    /// Audio on ("1,0.3") when the audio switch is checked, off ("0") when not.
    void CheckSetAudio();

    int TotalScore() const;

private:
    void ShowScore();
};

namespace dialogs_detail {
/// The audio library's switch from a check box: "1,0.3" when checked, "0" when not.
void SetAudioFromCheckBox(const marlint::UI::Widgets::CCheckBox& checkBox);
} // namespace dialogs_detail

/// Registers "CAllBallsDroppedDialog" and "CPauseDialog".
void RegisterScoreDialogTypes(platform::TypeRegistry& registry);
