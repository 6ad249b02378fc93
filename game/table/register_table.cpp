#include "game/table/register_table.h"

#include "foundation/core/singleton.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/base_item.h"
#include "game/table/kit_controls.h"
#include "game/table/pinball_kit.h"
#include "game/table/plinko.h"
#include "interaction/lists/swiper.h"
#include "platform/keycode_value.h"
#include "presentation/graphics/sprite.h"
#include "presentation/screen/swiper_resolution_modifier.h"
#include "presentation/text/bitmap_font.h"

void RegisterTableKitTypes(platform::TypeRegistry& reg) {
    using K = CPinballKit;
    reg.record<K::CPrefab>("CPinballKit.CPrefab")
        .field("m_Type", &K::CPrefab::m_Type)
        .field("m_Prefab", &K::CPrefab::m_Prefab);
    using T = K::CGameDataUI;
    reg.record<T>("CPinballKit.CGameDataUI")
        .field("m_GameType", &T::m_GameType)
        .field("m_Object", &T::m_Object)
        .field("m_TableLayout", &T::m_TableLayout)
        .field("m_HoleLayout", &T::m_HoleLayout)
        .field("m_PreDialogObject", &T::m_PreDialogObject)
        .field("m_PostDialogObject", &T::m_PostDialogObject)
        .field("m_PlinkoComp", &T::m_PlinkoComp)
        .field("m_ScoreAreaComp", &T::m_ScoreAreaComp)
        .field("m_Name", &T::m_Name)
        .field("m_Score", &T::m_Score)
        .field("m_Highscore", &T::m_Highscore)
        .field("m_CanChangeTheme", &T::m_CanChangeTheme)
        .field("m_ShowDrawnListOnGameOverDialog", &T::m_ShowDrawnListOnGameOverDialog)
        .field("m_DropPositions", &T::m_DropPositions);
    RegisterSingleton<K>(reg, "CPinballKit")
        .field("m_GameType", &K::m_GameType)
        .field("m_SelectOnCreate", &K::m_SelectOnCreate)
        .field("m_TopPoint", &K::m_TopPoint)
        .field("m_BottomPoint", &K::m_BottomPoint)
        .field("m_BallManagerComp", &K::m_BallManagerComp)
        .field("m_LastDroppedBallUIComp", &K::m_LastDroppedBallUIComp)
        .field("m_DynamicScaleGraphc", &K::m_DynamicScaleGraphc)
        .field("m_BaseGameComp", &K::m_BaseGameComp)
        .field("m_Prefabs", &K::m_Prefabs)
        .field("m_SwiperComp", &K::m_SwiperComp)
        .field("m_SwiperResolutionModifierComp", &K::m_SwiperResolutionModifierComp)
        .field("m_GameDataUI", &K::m_GameDataUI)
        .field("m_LeftButton", &K::m_LeftButton)
        .field("m_RightButton", &K::m_RightButton)
        .field("m_FlipperButtonOverlays", &K::m_FlipperButtonOverlays)
        .field("m_SpringPowerButton", &K::m_SpringPowerButton)
        .field("m_SpringPowerButtonOverlay", &K::m_SpringPowerButtonOverlay)
        .field("m_LeftButtonValueLabel", &K::m_LeftButtonValueLabel)
        .field("m_RightButtonValueLabel", &K::m_RightButtonValueLabel)
        .field("m_LeftButtonUI", &K::m_LeftButtonUI)
        .field("m_RightButtonUI", &K::m_RightButtonUI)
        .field("m_SpringPowerButtonUI", &K::m_SpringPowerButtonUI)
        .field("m_LeftFlipper", &K::m_LeftFlipper)
        .field("m_RightFlipper", &K::m_RightFlipper)
        .field("m_PullSpring", &K::m_PullSpring)
        .field("m_Initiailised", &K::m_Initiailised)
        .field("m_IsGameOver", &K::m_IsGameOver)
        .field("m_SelectedAddType", &K::m_SelectedAddType)
        .field("m_Items", &K::m_Items)
        .field("m_CurrentTableUI", &K::m_CurrentTableUI)
        .method("ResetAndRestart", &K::ResetAndRestart)
        .method("FadeOff", &K::FadeOff)
        .method("SetInitialBallCount", &K::SetInitialBallCount)
        .method("DeductBallUI", &K::DeductBallUI)
        .method("SetCameraOffsetOnStart", &K::SetCameraOffsetOnStart)
        .method("ShootBall", &K::ShootBall)
        .method("ResetFlipperButtons", &K::ResetFlipperButtons)
        .method("HideSpringButton", &K::HideSpringButton)
        .method("ShowFlipperButtons", &K::ShowFlipperButtons)
        .method("HideFlipperButtons", &K::HideFlipperButtons)
        .method("FadeTabelItemsIn", &K::FadeTabelItemsIn)
        .method("DeleteTableItems", &K::DeleteTableItems)
        .method("RebuildTableItems", &K::RebuildTableItems);

    reg.type<CBaseGame>("CBaseGame");
    reg.type<CPlinko>("CPlinko")
        .base<CBaseGame>()
        .field("m_PlinkoTableSelectionComp", &CPlinko::m_PlinkoTableSelectionComp)
        .field("m_RNGValueUpdaterComp", &CPlinko::m_RNGValueUpdaterComp)
        .field("m_HandGraphic", &CPlinko::m_HandGraphic)
        .field("m_ColourLerpObject", &CPlinko::m_ColourLerpObject)
        .field("m_TableOverlay", &CPlinko::m_TableOverlay)
        .field("m_BallPits", &CPlinko::m_BallPits)
        .method("SetTableOverlay", &CPlinko::SetTableOverlay)
        .method("FadeOff", &CPlinko::FadeOff)
        .method("ResetBallPits", &CPlinko::ResetBallPits)
        .method("DeductFromBallCounter", &CPlinko::DeductFromBallCounter);

    reg.type<CPowerButton>("CPowerButton")
        .field("m_IsEnabled", &CPowerButton::m_IsEnabled)
        .field("m_IsPressing", &CPowerButton::m_IsPressing)
        .field("m_ArrowLozenge", &CPowerButton::m_ArrowLozenge)
        .field("m_AnimOnObject", &CPowerButton::m_AnimOnObject)
        .field("m_PressTimerSpeed", &CPowerButton::m_PressTimerSpeed)
        .field("m_ResourceFiles", &CPowerButton::m_ResourceFiles)
        .field("m_OnReleaseMessages", &CPowerButton::m_OnReleaseMessages)
        .field("m_OffsetId", &CPowerButton::m_OffsetId)
        .field("m_InternalTimer", &CPowerButton::m_InternalTimer)
        .method("StartPressing", &CPowerButton::StartPressing);
    reg.type<CFlipperButton>("CFlipperButton")
        .field("m_IsEnabled", &CFlipperButton::m_IsEnabled)
        .field("m_AnimOnObject", &CFlipperButton::m_AnimOnObject);
    reg.type<CPoolItemChecker>("CPoolItemChecker")
        .field("m_Objects", &CPoolItemChecker::m_Objects)
        .field("m_AllHidden", &CPoolItemChecker::m_AllHidden)
        .field("m_ObjectCount", &CPoolItemChecker::m_ObjectCount);
}
