#pragma once
// CSelectPlinkoTable: the table-selection screen, shown after the player has chosen a family on the title. It lays out
// one button per table of that family in a horizontal swipe list, shows how many there are, and holds the options of
// the next game: the number of balls or infinite balls, manual or automatic dropping with the drop rate, and random
// values (on or off, minimum and maximum, even spread or by bias, duplicates or not). The option widgets keep their
// own values in the preference store; infinite balls are stored here as "plinkoInfiniteBalls". The game's components
// read the options directly from the widgets and fields of this screen.
//
// Choosing a table activates the table kit with that table record and fades the screen off; when it is gone (its
// fade-out deactivates it), the main screen and the kit's object are activated. Going home instead leads back to the
// title.
//
// Units: button positions are local units of the button parent; the click lock is in seconds.
//
// CSelectTableButtonUI is the record on each table button.

#include "game/table/pinball_kit.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <vector>

class CTitle;

namespace marlint::UI {
class CBaseBitmapFont;
class CSprite;
} // namespace marlint::UI
namespace marlint::UI::Widgets {
class CToggle;
class CEditBox;
class CSlider;
class CSwiper;
} // namespace marlint::UI::Widgets
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CSetTransform;
} // namespace marlint::UI::Modifiers

/// The record on a table button. Only the game type, the selection frame and the table id are used.
class CSelectTableButtonUI : public platform::Behaviour {
public:
    CPinballKit::_GameType m_GameType = CPinballKit::_GameType::Plinko;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_HighScoreLabel;
    platform::Ref<platform::GameObject> m_PlusCircleObject;
    platform::Ref<platform::GameObject> m_CheckPositionObject;
    /// The selection frame, shown when this button's table is chosen.
    platform::Ref<platform::GameObject> m_SelectedRect;
    bool m_AllowedInWebGL = true;
    /// Run-time: the button's child position under the button parent plus 1.
    int m_TableId = 0;
};

class CSelectPlinkoTable : public platform::Behaviour {
public:
    /// The preference that holds infinite balls, "0" or "1".
    static constexpr const char* kInfiniteBallsKey = "plinkoInfiniteBalls";
    /// Seconds during which table clicks are refused after a table was chosen.
    static constexpr float kClickLockTime = 1.25f;
    /// A drag of at least this distance in x (world units) ends a swipe, not a tap.
    static constexpr float kSwipeDistance = 0.25f;
    /// The first button's local x and the distance between buttons, local units.
    static constexpr float kFirstButtonX = 300;
    static constexpr float kButtonSpacing = 500;
    /// Maximum alpha of a switched-off option group.
    static constexpr float kDimmedAlpha = 0.18f;

    // --- fields, in declaration order (designer-set unless marked run-time) ----------------------------------------
    /// The title, whose chosen family decides which tables are shown.
    platform::Ref<CTitle> m_TitleComp;
    /// Random values on or off.
    platform::Ref<marlint::UI::Widgets::CToggle> m_RNGToggle;
    /// Automatic dropping on or off.
    platform::Ref<marlint::UI::Widgets::CToggle> m_AutoDropToggle;
    /// On: even spread; off: by each value's bias (shown only for the Plinko family).
    platform::Ref<marlint::UI::Widgets::CToggle> m_NumberSpreadToggle;
    platform::Ref<marlint::UI::Widgets::CToggle> m_DuplicatesAllowedToggle;
    /// The range of random values (integer texts).
    platform::Ref<marlint::UI::Widgets::CEditBox> m_MinimumNumberEditBox;
    platform::Ref<marlint::UI::Widgets::CEditBox> m_MaximumNumberEditBox;
    /// The number of balls (integer text).
    platform::Ref<marlint::UI::Widgets::CEditBox> m_HowManyBallsEditBox;
    /// The screen's fader.
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// The swipe list of the buttons.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// The drop rate: seconds between automatic drops (m_ActualValue).
    platform::Ref<marlint::UI::Widgets::CSlider> m_SliderComp;
    /// Reset to local (0, 0, 0) when the screen is enabled.
    platform::Ref<platform::GameObject> m_CameraPivotObject;
    /// The table kit's object, activated when the screen has closed on a chosen table.
    platform::Ref<platform::GameObject> m_PinballKitObject;
    /// Shows how many tables the family has.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_TableCountLabel;
    /// Parent of the table buttons.
    platform::Ref<platform::GameObject> m_ButtonParent;
    /// Run-time: the buttons found under the parent, in child order.
    std::vector<platform::Ref<CSelectTableButtonUI>> m_TableButtons;
    /// The Plinko family's logos.
    platform::Ref<marlint::UI::CSprite> m_LogoLeft;
    platform::Ref<marlint::UI::CSprite> m_LogoRight;
    /// The Pachinko family's logos.
    platform::Ref<marlint::UI::CSprite> m_PachinkoLogoLeft;
    platform::Ref<marlint::UI::CSprite> m_PachinkoLogoRight;
    /// The infinite-balls button's background.
    platform::Ref<marlint::UI::CSprite> m_LozengeBackground;
    /// No code reads it.
    platform::Ref<marlint::UI::CSprite> m_InfiniteIcon;
    /// Dim the option groups that are switched off: random values, automatic dropping, the ball count.
    platform::Ref<marlint::UI::Modifiers::CSetTransform> m_RNGFadeComp;
    platform::Ref<marlint::UI::Modifiers::CSetTransform> m_AutoDropFadeComp;
    platform::Ref<marlint::UI::Modifiers::CSetTransform> m_InfiniteFadeComp;
    /// Run-time: the chosen table's index into the kit's table records; -1 none.
    int m_PlinkoTableClickedId = -1;
    /// Run-time: infinite balls.
    bool m_InfiniteBallsAllowed = false;
    /// Run-time: where the next button goes (local).
    platform::Vector3 m_OffsetPosition{0, 0, 0};
    /// Run-time: the last placed button.
    platform::Ref<platform::GameObject> m_LastButtonObject;
    /// Run-time: the screen has faded in.
    bool m_FadedIn = false;
    /// Run-time: the screen is closing toward the title.
    bool m_FadeToHomePage = false;
    /// Run-time: buttons shown.
    int m_ButtonCount = 0;
    /// Run-time: click lock after a table was chosen, seconds.
    float m_ClickTimer = 0;
    /// Run-time: the table whose button the finger went down on, chosen when the finger lifts without swiping the
    /// list; -1 none.
    int m_PressedTableId = -1;
    /// Run-time: the longest x distance the swipe list's drag covered since that press.
    float m_PressedDragDistance = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Rebuilds the button list, clears the run-time state, applies the option groups, resets the camera pivot, shows
    /// the family's logos and lays out the family's buttons with the count label. Scene references that are not set
    /// are passed over; without a title the family's part (logos, layout, label) is left as it is.
    void OnEnable() override;
    /// The click lock ends; toward the title the title's object is activated, otherwise the main screen's object
    /// and the kit's object, then FadedOut.
    void OnDisable() override;
    /// The click lock counts down to 0.
    void FixedUpdate() override;
    /// The back key leads home to the title once the screen has faded in, unless a table is chosen or a dialog or
    /// panel over the screen has answered it or is open.
    void LateUpdate() override;

    // --- message targets -------------------------------------------------------------------------------------------
    /// A table button: ForceClickTable with the text as an integer, unless the click lock runs or the swipe list's
    /// current drag covers kSwipeDistance or more in x (either way).
    void ClickedTable(const std::string& arguments);
    /// Flips infinite balls, stores and saves "1" or "0", then updates the button and the ball-count group.
    void InfiniteButtonClicked();
    /// The fader's fade-in list: the screen has faded in.
    void FadedIn();
    /// Closes the screen toward the title.
    void FadeToHomePage();
    void CheckRNGFadeComponent();
    /// Opens "pachinkoTableSelection" for family 1 and "plinkoTableSelection" for family 0, unless a help dialog is
    /// open.
    void ShowCorrectTableSelectionDialog();
    /// Runs the click messages of the button at that list position (when it carries a sprite).
    void ForcePressButton(int buttonId);

    // --- called by other components --------------------------------------------------------------------------------
    /// The four toggles and the slider reload their stored values, then CheckUpdateInfiniteButton.
    void ForceLoad();
    /// Chooses table record `tableId` of the kit: the kit's object is activated with that record as its current
    /// table, the record's game component, table layout and hole layout are activated, the screen fades off and the
    /// click lock starts. An id the kit has no record for is logged and changes nothing.
    void ForceClickTable(int tableId);
    /// The kit's table record at the chosen index, or none when no table (or no valid index) is chosen.
    std::shared_ptr<CPinballKit::CGameDataUI> GetSelectedPlinkoTable() const;
    /// The auto-drop group: maximum alpha 1 with automatic dropping on, kDimmedAlpha off.
    void CheckAutoDropBallToggle();
    /// The kit's SetCameraOffsetOnStart.
    void FadedOut();
    /// Creates "plinkoInfiniteBalls" as "0" when missing, reads it into infinite balls ("0" off, "1" on, anything
    /// else leaves the flag) and sets the infinite button's background alpha; then InfiniteToggleCheck.
    void CheckUpdateInfiniteButton();
    /// The random-values group: maximum alpha 1 with random values on, kDimmedAlpha off; the spread toggle and the
    /// range boxes are enabled only with random values on.
    void CheckUpdateRNGFadeObjects();
    /// The ball-count group: maximum alpha kDimmedAlpha with infinite balls, 1 without; the ball-count box is enabled
    /// only without infinite balls.
    void InfiniteToggleCheck();

    // --- properties ------------------------------------------------------------------------------------------------
    bool InfiniteBallsAllowed() const noexcept { return m_InfiniteBallsAllowed; }
    void SetInfiniteBallsAllowed(bool value) noexcept { m_InfiniteBallsAllowed = value; }
    platform::Vector3 OffsetPosition() const noexcept { return m_OffsetPosition; }
    void SetOffsetPosition(const platform::Vector3& value) noexcept { m_OffsetPosition = value; }
    const platform::Ref<platform::GameObject>& LastButtonObject() const noexcept { return m_LastButtonObject; }
    void SetLastButtonObject(const platform::Ref<platform::GameObject>& value) noexcept { m_LastButtonObject = value; }

private:
    /// A pressed table button's table is chosen once the finger has lifted, unless the list was swiped since.
    void CheckPressedTable();
    /// The family chosen on the title (0 Plinko, 1 Pachinko); false without a title.
    bool Family(int& family) const;
    /// A group's modifier gets SetMaxAlpha(maxAlpha minus the fader's current fade value for it, maxAlpha).
    void DimGroup(const platform::Ref<marlint::UI::Modifiers::CSetTransform>& group, float maxAlpha) const;
    /// Shows the buttons of `family` from kFirstButtonX, kButtonSpacing apart, and the count label.
    void LayOutButtons(int family);
};

/// "CSelectTableButtonUI" and "CSelectPlinkoTable".
void RegisterSelectPlinkoTableTypes(platform::TypeRegistry& registry);
