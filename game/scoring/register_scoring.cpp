#include "game/scoring/register_scoring.h"

#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/score_area.h"
#include "game/scoring/score_lozenge.h"
#include "game/scoring/text_scroll.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/transform_animators.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

namespace {

void RegisterScoreArea(platform::TypeRegistry& reg) {
    using H = CScoreArea::CSingleHoleValueData;
    reg.record<H>("CScoreArea.CSingleHoleValueData")
        .field("m_Name", &H::m_Name)
        .field("m_ValueLabel", &H::m_ValueLabel)
        .field("m_Amount", &H::m_Amount);
    using S = CScoreArea;
    reg.type<S>("CScoreArea")
        .base<CBaseItem>()
        .field("m_ScoreValueLabels", &S::m_ScoreValueLabels)
        .field("m_ScoreValueLabel_Underlay", &S::m_ScoreValueLabel_Underlay)
        .field("m_BonusScoreValueLabel", &S::m_BonusScoreValueLabel)
        .field("m_BonusScoreValueLabel_Off", &S::m_BonusScoreValueLabel_Off)
        .field("m_MultiplierLabel", &S::m_MultiplierLabel)
        .field("m_BallCountLabel", &S::m_BallCountLabel)
        .field("m_InfiniteIcon", &S::m_InfiniteIcon)
        .field("m_GameNameLabel", &S::m_GameNameLabel)
        .field("m_RNGComp", &S::m_RNGComp)
        .field("m_SingleLabelCounters", &S::m_SingleLabelCounters)
        .field("m_LastDroppedUIComp", &S::m_LastDroppedUIComp)
        .field("m_GameScore", &S::m_GameScore)
        .field("m_PreviousScore", &S::m_PreviousScore)
        .field("m_InitialBalls", &S::m_InitialBalls)
        .field("m_Multiplier", &S::m_Multiplier)
        .field("m_IncrementScore", &S::m_IncrementScore)
        .field("m_IncrementCurve", &S::m_IncrementCurve)
        .field("m_CurrentBallCount", &S::m_CurrentBallCount)
        .field("m_ScoreDifference", &S::m_ScoreDifference)
        .field("m_IncrementScoreTimer", &S::m_IncrementScoreTimer)
        .method("ResetUI", &S::ResetUI)
        .method("SetInitialBallCount", &S::SetInitialBallCount)
        .method("DeductBall", &S::DeductBall)
        .method("AnyBallsLeft", &S::AnyBallsLeft)
        .method("FadeOff", &S::FadeOff)
        .method("AddToSingleValue", &S::AddToSingleValue)
        .method("AddValueToSingleCounter", &S::AddValueToSingleCounter)
        .method("ResetSingleValueLabels", &S::ResetSingleValueLabels);
}

void RegisterLastDropped(platform::TypeRegistry& reg) {
    using L = CLastDroppedUI;
    reg.type<L>("CLastDroppedUI")
        .field("m_FadeComp", &L::m_FadeComp)
        .field("m_ValueLabels", &L::m_ValueLabels)
        .field("m_TabState", &L::m_TabState)
        .field("m_MoveAnimComp", &L::m_MoveAnimComp)
        .field("m_ArrowRotateAnimComp", &L::m_ArrowRotateAnimComp)
        .field("m_Scores", &L::m_Scores)
        .method("AddScore", &L::AddScore)
        .method("ClearScoreArray", &L::ClearScoreArray)
        .method("UpdateArrayUI", &L::UpdateArrayUI)
        .method("IsValueInList", &L::IsValueInList)
        .method("FadeOff", &L::FadeOff)
        .method("CheckAnimTab", &L::CheckAnimTab)
        .method("TabAnimFinished", &L::TabAnimFinished);
    reg.type<CLastDrawnBallsComp>("CLastDrawnBallsComp");
}

void RegisterPopUps(platform::TypeRegistry& reg) {
    using M = CScoreLozenge::CMultiplierColor;
    reg.record<M>("CScoreLozenge.CMultiplierColor")
        .field("m_Multiplier", &M::m_Multiplier)
        .field("m_Colour", &M::m_Colour);
    reg.type<CScoreLozenge>("CScoreLozenge")
        .field("m_Lozenge", &CScoreLozenge::m_Lozenge)
        .field("m_ScoreValue", &CScoreLozenge::m_ScoreValue)
        .field("m_MultiplierColours", &CScoreLozenge::m_MultiplierColours);
    using T = CTextScroll;
    reg.type<T>("CTextScroll")
        .field("m_BitmapFont", &T::m_BitmapFont)
        .field("m_MaxTextLength", &T::m_MaxTextLength)
        .field("m_Speed", &T::m_Speed)
        .field("m_UpdateTimer", &T::m_UpdateTimer)
        .field("m_CalculatedText", &T::m_CalculatedText)
        .field("m_InternalTimer", &T::m_InternalTimer)
        .field("m_TextOffset", &T::m_TextOffset)
        .field("m_TotalStringWidth", &T::m_TotalStringWidth)
        .field("m_PrePostSpaces", &T::m_PrePostSpaces)
        .field("m_TextToScroll", &T::m_TextToScroll)
        .method("SetAndResetName", &T::SetAndResetName);
}

void RegisterRandomValues(platform::TypeRegistry& reg) {
    using V = CRNGValuesUpdater::CValueObject;
    reg.record<V>("CRNGValuesUpdater.CValueObject")
        .field("m_ValueBias", &V::m_ValueBias)
        .field("m_LightComp", &V::m_LightComp)
        .field("m_HoleComp", &V::m_HoleComp)
        .field("m_DefaultValue", &V::m_DefaultValue)
        .field("m_Timer", &V::m_Timer);
    using R = CRNGValuesUpdater;
    reg.type<R>("CRNGValuesUpdater")
        .field("m_MinMaxChangeTimer", &R::m_MinMaxChangeTimer)
        .field("m_LastDroppedUIComp", &R::m_LastDroppedUIComp)
        .field("m_ValueObjects", &R::m_ValueObjects)
        .field("m_PlinkoSelectScreenComp", &R::m_PlinkoSelectScreenComp)
        .field("m_IsRNGAllowed", &R::m_IsRNGAllowed)
        .field("m_DuplicatesAllowed", &R::m_DuplicatesAllowed)
        .field("m_SpreadValuesFromCenter", &R::m_SpreadValuesFromCenter)
        .field("m_MinimumNumber", &R::m_MinimumNumber)
        .field("m_MaximumNumber", &R::m_MaximumNumber)
        .field("m_ValueItemCount", &R::m_ValueItemCount)
        .field("m_DeltaTime", &R::m_DeltaTime)
        .field("m_TempRandomNumbers", &R::m_TempRandomNumbers)
        .method("isValueAlreadyOnScreen", &R::isValueAlreadyOnScreen)
        .method("isValueAllowed", &R::isValueAllowed);
}

} // namespace

void RegisterScoringTypes(platform::TypeRegistry& registry) {
    RegisterScoreArea(registry);
    RegisterLastDropped(registry);
    RegisterPopUps(registry);
    RegisterRandomValues(registry);
}
