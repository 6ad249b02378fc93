#include "game/flow/dialogs/register_dialogs.h"

#include "adverts/consent/gdpr_consent.h"
#include "game/flow/dialogs/advert_dialogs.h"
#include "game/flow/dialogs/base_dialogs.h"
#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/dialogs/settings_dialog.h"
#include "game/flow/dialogs/table_dialogs.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "interaction/lists/swiper.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"
#include "platform/camera.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

void RegisterGameDialogTypes(platform::TypeRegistry& reg) {
    using A = CAllBallsDroppedDialog;
    reg.type<A>("CAllBallsDroppedDialog")
        .field("m_LineOffset", &A::m_LineOffset)
        .field("m_BallCountLabel", &A::m_BallCountLabel)
        .field("m_ScoreLabel", &A::m_ScoreLabel)
        .field("m_FadeComp", &A::m_FadeComp)
        .field("m_BallManagerComp", &A::m_BallManagerComp)
        .field("m_DrawBallsPanel", &A::m_DrawBallsPanel)
        .field("m_LastDrawnBallComp", &A::m_LastDrawnBallComp)
        .field("m_SwiperComp", &A::m_SwiperComp)
        .field("m_ScoreLabels", &A::m_ScoreLabels)
        .field("m_DisableClickLists", &A::m_DisableClickLists)
        .field("m_TableParent", &A::m_TableParent)
        .field("m_ScoreAreas", &A::m_ScoreAreas)
        .field("m_QuitToTableSelection", &A::m_QuitToTableSelection)
        .field("m_ScoreAreaInitialised", &A::m_ScoreAreaInitialised)
        .field("m_UpdateTimer", &A::m_UpdateTimer)
        .field("m_TempPosition", &A::m_TempPosition)
        .method("QuitToTableSelection", &A::QuitToTableSelection)
        .method("FadeOff", &A::FadeOff);

    using P = CPauseDialog;
    reg.type<P>("CPauseDialog")
        .field("m_BallCountLabel", &P::m_BallCountLabel)
        .field("m_ScoreLabel", &P::m_ScoreLabel)
        .field("m_FadeComp", &P::m_FadeComp)
        .field("m_AudioCheckBox", &P::m_AudioCheckBox)
        .field("m_BallManagerComp", &P::m_BallManagerComp)
        .field("m_DisableClickLists", &P::m_DisableClickLists)
        .field("m_TableParent", &P::m_TableParent)
        .field("m_ScoreAreas", &P::m_ScoreAreas)
        .field("m_ScoreAreaInitialised", &P::m_ScoreAreaInitialised)
        .field("m_QuitToTableSelection", &P::m_QuitToTableSelection)
        .field("m_UpdateTimer", &P::m_UpdateTimer)
        .method("QuitToTableSelection", &P::QuitToTableSelection)
        .method("FadeOff", &P::FadeOff)
        .method("CheckSetAudio", &P::CheckSetAudio);

    using S = CScaleTableDialog;
    reg.type<S>("CScaleTableDialog")
        .field("m_PinballKitObject", &S::m_PinballKitObject)
        .field("m_AutoDropTextObject", &S::m_AutoDropTextObject)
        .field("m_ManuallyDropTextObject", &S::m_ManuallyDropTextObject)
        .field("m_PivotOffsetObject", &S::m_PivotOffsetObject)
        .field("m_PivotOffsetScaleObject", &S::m_PivotOffsetScaleObject)
        .field("m_PinballSwiperComp", &S::m_PinballSwiperComp)
        .field("m_SliderComp", &S::m_SliderComp)
        .field("m_ZoomCheckBox", &S::m_ZoomCheckBox)
        .field("m_VolumeCheckBox", &S::m_VolumeCheckBox)
        .field("m_TableSelectionComp", &S::m_TableSelectionComp)
        .field("m_TableScale", &S::m_TableScale)
        .field("m_TableOffset", &S::m_TableOffset)
        .field("m_AspectRatioPosition", &S::m_AspectRatioPosition)
        .field("m_CameraComp", &S::m_CameraComp)
        .field("m_NoNotchMultiplier", &S::m_NoNotchMultiplier)
        .field("m_DoWeHaveNotch", &S::m_DoWeHaveNotch)
        .field("m_Initialised", &S::m_Initialised)
        .method("CheckFadePreDialog", &S::CheckFadePreDialog)
        .method("HideTable", &S::HideTable)
        .method("CheckSetAudio", &S::CheckSetAudio);

    reg.type<CWatchVideoDialog>("CWatchVideoDialog")
        .field("m_BlockedUpClickListComp", &CWatchVideoDialog::m_BlockedUpClickListComp)
        .field("m_FadeComp", &CWatchVideoDialog::m_FadeComp)
        .field("m_ShowVideo", &CWatchVideoDialog::m_ShowVideo)
        .method("ShowRewardedVideo", &CWatchVideoDialog::ShowRewardedVideo)
        .method("ReturnToGameOver", &CWatchVideoDialog::ReturnToGameOver);

    reg.type<CSettings>("CSettings")
        .field("m_FadeComp", &CSettings::m_FadeComp)
        .field("m_ConsentButton", &CSettings::m_ConsentButton)
        .field("m_GDPRConsentComp", &CSettings::m_GDPRConsentComp)
        .method("Close", &CSettings::Close);

    reg.type<CBaseDialog>("CBaseDialog")
        .field("m_FadeComp", &CBaseDialog::m_FadeComp)
        .field("m_ClickLists", &CBaseDialog::m_ClickLists)
        .method("FadeOff", &CBaseDialog::FadeOff);

    reg.type<CCheckShowAdvert>("CCheckShowAdvert")
        .field("m_AdvertAfterAmountCounter", &CCheckShowAdvert::m_AdvertAfterAmountCounter)
        .field("m_InternalCounter", &CCheckShowAdvert::m_InternalCounter);

    reg.type<CClickToDropDIalog>("CClickToDropDIalog");

    using T = CSelectPlinkoTableSingle;
    reg.type<T>("CSelectPlinkoTableSingle")
        .field("m_SelectTableComp", &T::m_SelectTableComp)
        .field("m_FadeComp", &T::m_FadeComp)
        .field("m_DisableClickLists", &T::m_DisableClickLists)
        .field("m_TableButtonId", &T::m_TableButtonId)
        .method("TableButtonClicked", &T::TableButtonClicked);

    reg.type<CClickWithScaledCamera>("CClickWithScaledCamera")
        .field("m_CameraComp", &CClickWithScaledCamera::m_CameraComp)
        .field("m_ClickObject", &CClickWithScaledCamera::m_ClickObject)
        .method("ProcessGenericClicks", &CClickWithScaledCamera::ProcessGenericClicks);

    reg.type<CDarkUnderlay>("CDarkUnderlay")
        .field("m_CheckBoxComp", &CDarkUnderlay::m_CheckBoxComp)
        .field("m_PivotOffsetObject", &CDarkUnderlay::m_PivotOffsetObject)
        .field("m_Underlay", &CDarkUnderlay::m_Underlay)
        .field("m_Speed", &CDarkUnderlay::m_Speed)
        .field("m_Alpha", &CDarkUnderlay::m_Alpha);

    reg.type<CDropRateSliderCheck>("CDropRateSliderCheck")
        .field("m_SliderComp", &CDropRateSliderCheck::m_SliderComp)
        .field("m_ToggleComp", &CDropRateSliderCheck::m_ToggleComp)
        .field("m_SelectTableComp", &CDropRateSliderCheck::m_SelectTableComp);

    reg.type<CPositionOffsetViaScale>("CPositionOffsetViaScale")
        .field("m_PinballKitComp", &CPositionOffsetViaScale::m_PinballKitComp)
        .field("m_OffsetCurve", &CPositionOffsetViaScale::m_OffsetCurve)
        .field("m_OffsetCalc", &CPositionOffsetViaScale::m_OffsetCalc);

    reg.type<CRebuildEveryFewFrames>("CRebuildEveryFewFrames")
        .field("m_Text", &CRebuildEveryFewFrames::m_Text)
        .field("m_BitmapFontComp", &CRebuildEveryFewFrames::m_BitmapFontComp)
        .field("m_UpdateEvery", &CRebuildEveryFewFrames::m_UpdateEvery)
        .field("m_InternalTimer", &CRebuildEveryFewFrames::m_InternalTimer);
}
