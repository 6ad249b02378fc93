#pragma once
// CPinballKit: the once-per-scene table kit. It holds every table of the game as a list of table records, knows the
// current one, hands the points of every scoring item to the current table's score area, refuses drops once the
// player has left a table, restarts and leaves tables, initialises the current table's board items on its first fixed
// step, and serves the pinball controls (flipper keys, the spring's power button and its launch force).
//
// Include note: the board items include this header for the kit's nested enumerations, so it refers to items, balls,
// scoring and flow classes only through forward declarations and never includes their headers.

#include "foundation/core/singleton.h"
#include "platform/curve.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseItem;
class CLight;
class CBall;
class CBallManager;
class CLastDroppedUI;
class CScoreArea;
class CBaseGame;
class CPlinko;
class CPowerButton;
class CFlipperButton;
class CSwiperResolutionModifier;

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Widgets {
class CSwiper;
}

class CPinballKit : public CSingleton<CPinballKit> {
public:
    /// The five table types; the table selection offers Plinko to PachinkoPlus.
    enum class _GameType { Plinko = 0, PlinkoPlus = 1, Pachinko = 2, PachinkoPlus = 3, Pinball = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_GameType, Plinko, PlinkoPlus, Pachinko, PachinkoPlus, Pinball)

    /// The kind of a board item (CBaseItem::m_Type). Code tests only Light, Flipper_Left, Flipper_Right and Hole; the
    /// rest are designer labels.
    enum class _Type {
        DiscBumper_Custom = 0,
        Pin = 1,
        Light = 2,
        Trigger = 3,
        Score_Circle = 4,
        Flipper_Left = 5,
        Flipper_Right = 6,
        ScoreBoard = 7,
        Bumper = 8,
        Image = 9,
        Spinner = 10,
        OneWayPassThruLine = 11,
        PhysicsPolyLine = 12,
        SolidPolygon = 13,
        InitialBallPosition = 14,
        SpawnBonusBallPosition = 15,
        PhysicsCircleItem = 16,
        Capsule = 17,
        PhysicsMessageObject = 18,
        LightGroup = 19,
        Teleport = 20,
        Hole = 21,
        None = 999
    };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, DiscBumper_Custom, Pin, Light, Trigger, Score_Circle, Flipper_Left, Flipper_Right,
                               ScoreBoard, Bumper, Image, Spinner, OneWayPassThruLine, PhysicsPolyLine, SolidPolygon,
                               InitialBallPosition, SpawnBonusBallPosition, PhysicsCircleItem, Capsule,
                               PhysicsMessageObject, LightGroup, Teleport, Hole, None)

    /// Where an item effect is placed.
    enum class _VFXPosition {
        ItemPosition = 0,
        DesignPosition = 1,
        OffsetPosition = 2,
        ScoreLozenge = 3,
        AudioVFX = 4
    };
    BOOST_DESCRIBE_NESTED_ENUM(_VFXPosition, ItemPosition, DesignPosition, OffsetPosition, ScoreLozenge, AudioVFX)

    /// An item template by item type (editor tools).
    class CPrefab {
    public:
        _Type m_Type = _Type::None;
        /// The object template.
        platform::Ref<platform::GameObject> m_Prefab;
    };

    /// One table of the game. Shared: m_CurrentTableUI is one of the records of m_GameDataUI.
    class CGameDataUI {
    public:
        _GameType m_GameType = _GameType::Plinko;
        /// The table's root object.
        platform::Ref<platform::GameObject> m_Object;
        /// Parent of the table's board items.
        platform::Ref<platform::GameObject> m_TableLayout;
        /// Parent of the table's holes.
        platform::Ref<platform::GameObject> m_HoleLayout;
        /// Shown when the scale dialog opens and faded off by it.
        platform::Ref<platform::GameObject> m_PreDialogObject;
        /// Shown with the all-balls-dropped dialog.
        platform::Ref<platform::GameObject> m_PostDialogObject;
        /// The table's game component.
        platform::Ref<CPlinko> m_PlinkoComp;
        /// The table's score area.
        platform::Ref<CScoreArea> m_ScoreAreaComp;
        /// The table's name, scrolled in the score area.
        std::string m_Name;
        /// Nothing writes or reads them.
        uint64_t m_Score = 0;
        uint64_t m_Highscore = 0;
        /// The main screen shows its theme button for this table.
        bool m_CanChangeTheme = false;
        /// The last-dropped list is shown for this table, and the all-balls-dropped dialog lists the drawn values.
        bool m_ShowDrawnListOnGameOverDialog = true;
        /// Element 0 gives the height at which tapped balls start.
        std::vector<platform::Ref<platform::GameObject>> m_DropPositions;
    };

    // --- fields, in declaration order (designer-set unless marked run-time) ----------------------------------------
    /// The table type FadeTabelItemsIn falls back on when no game manager exists.
    _GameType m_GameType = _GameType::Plinko;
    /// Editor setting; no code reads it.
    bool m_SelectOnCreate = true;
    /// No code reads them.
    platform::Ref<platform::GameObject> m_TopPoint;
    platform::Ref<platform::GameObject> m_BottomPoint;
    platform::Ref<CBallManager> m_BallManagerComp;
    platform::Ref<CLastDroppedUI> m_LastDroppedBallUIComp;
    /// Effect scale by the kit's local x scale (item effects divide by it).
    platform::AnimationCurve m_DynamicScaleGraphc;
    /// Run-time: the current table's game component, set by CPlinko when it is enabled.
    platform::Ref<CBaseGame> m_BaseGameComp;
    /// Item templates by item type (editor tools).
    std::vector<CPrefab> m_Prefabs;
    /// The board's swipe scroller.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    platform::Ref<CSwiperResolutionModifier> m_SwiperResolutionModifierComp;
    /// The table records, indexed by table id.
    std::vector<std::shared_ptr<CGameDataUI>> m_GameDataUI;
    /// On-screen flipper buttons.
    platform::Ref<CFlipperButton> m_LeftButton;
    platform::Ref<CFlipperButton> m_RightButton;
    /// Shown while the flippers are in play.
    platform::Ref<platform::GameObject> m_FlipperButtonOverlays;
    /// The spring's power button (optional).
    platform::Ref<CPowerButton> m_SpringPowerButton;
    platform::Ref<platform::GameObject> m_SpringPowerButtonOverlay;
    /// Show the flipper keys' names.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_LeftButtonValueLabel;
    platform::Ref<marlint::UI::CBaseBitmapFont> m_RightButtonValueLabel;
    /// No code reads them.
    platform::Ref<platform::GameObject> m_LeftButtonUI;
    platform::Ref<platform::GameObject> m_RightButtonUI;
    platform::Ref<platform::GameObject> m_SpringPowerButtonUI;
    /// Raises the left flippers while held.
    platform::KeyCode m_LeftFlipper = platform::KeyCode::Comma;
    /// Raises the right flippers while held.
    platform::KeyCode m_RightFlipper = platform::KeyCode::Period;
    /// Charges the spring while held.
    platform::KeyCode m_PullSpring = platform::KeyCode::Space;
    /// Run-time: the current table's items have been initialised.
    bool m_Initiailised = false;
    /// Run-time: ball drops are refused while set (the player has left the table).
    bool m_IsGameOver = false;
    /// Editor setting (property SelectedAddType); no code reads it.
    _Type m_SelectedAddType = _Type::DiscBumper_Custom;
    /// Run-time: the items found under the current table layout, in child order.
    std::vector<platform::Ref<CBaseItem>> m_Items;
    /// Run-time: the current table record (one of m_GameDataUI), or none.
    std::shared_ptr<CGameDataUI> m_CurrentTableUI;

    // --- engine moments --------------------------------------------------------------------------------------------
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

    // --- scoring and the ball counter ------------------------------------------------------------------------------
    /// The scoring bridge, called by every scoring item: a score of 0 or less, or no ball, scores nothing; a given
    /// light is re-drawn on the next fixed step; the score is multiplied by the ball's multiplier truncated to an
    /// integer when that multiplier is above 1, and goes to the current table's score area.
    void AddToScore(int score, CLight* lightComp, CBall* ballComp, bool addToLastDroppedUI);
    /// The current score area's initial ball count from the selection screen's ball-count box.
    void SetInitialBallCount();
    /// One ball fewer on the current score area's label (every drop).
    void DeductBallUI();

    // --- table flow -------------------------------------------------------------------------------------------------
    /// Restarts the current table: balls removed, counters and clock reset, the last-dropped list cleared.
    void ResetAndRestart();
    /// Leaves the current table: its faders off, balls removed, drops refused from now on.
    void FadeOff();
    /// Message target: shows the selected table (the selection screen's choice, else GetTableData(m_GameType)).
    void FadeTabelItemsIn();
    /// The first table record of that type, or none.
    std::shared_ptr<CGameDataUI> GetTableData(_GameType gametype) const;
    /// Sets the board swiper's base limits to (0, 0, 0)..(0, 2200, 0) and its offset to (0, 2200, 0).
    void SetCameraOffsetOnStart();

    // --- pinball controls -------------------------------------------------------------------------------------------
    /// Pushes every ball within 40 world units of the table's start marker upward with power * 25; 0.1 or less does
    /// nothing.
    void ShootBall(float power);
    void ResetFlipperButtons();
    /// Shows (activates) the spring button and its overlay, despite its name.
    void HideSpringButton();
    /// Message target.
    void ShowFlipperButtons();
    /// Message target.
    void HideFlipperButtons();

    // --- editor tools ----------------------------------------------------------------------------------------------
    /// Instantiates the template of the first prefab of that type (nothing when none) and initialises it as new.
    void CreateItem(_Type type);
    void InitialseNewItem(_Type type, CBaseItem* item);
    /// Destroys at once every child of the current table layout, last first, and clears m_Items.
    void DeleteTableItems();
    /// m_Items becomes the items among the direct children of the current table layout, in child order.
    void RebuildTableItems();
    /// The current table layout, or none.
    platform::Ref<platform::GameObject> GetTableParent() const;
    /// The ball manager's balls parent, or none.
    platform::Ref<platform::GameObject> GetBallsParent() const;

    // --- properties --------------------------------------------------------------------------------------------------
    bool IsGameOver() const noexcept { return m_IsGameOver; }
    void SetIsGameOver(bool value) noexcept { m_IsGameOver = value; }
    _Type SelectedAddType() const noexcept { return m_SelectedAddType; }
    void SetSelectedAddType(_Type value) noexcept { m_SelectedAddType = value; }

private:
    /// Activates the last-dropped list's object exactly when the current table shows the drawn list.
    void UpdateLastDroppedVisibility();
};

/// Registers "CPinballKit" and its records "CPinballKit.CPrefab" and "CPinballKit.CGameDataUI".
void RegisterPinballKitTypes(platform::TypeRegistry& registry);
