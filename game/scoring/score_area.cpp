/*
 * Keeps the game's score, ball count and per-hole counters and writes them to their labels.
 * AddToScore changes the total at once; with m_IncrementScore set, FixedUpdate then lets the
 * labels climb from m_PreviousScore to m_GameScore along a curve, otherwise they jump. ResetUI
 * starts a game, taking the ball count from the selection screen and the name from the current
 * table. The two counter commands take their arguments as text and ignore what does not parse or
 * lies out of range.
 */
#include "game/scoring/score_area.h"

#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/rng_values_updater.h"
#include "game/scoring/table_options.h"
#include "game/scoring/text_scroll.h"
#include "game/table/pinball_kit.h"
#include "platform/culture.h"
#include "platform/time.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

/// A float truncated toward zero to an int; beyond the int range it stops at the nearest end, and NaN gives 0.
int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

/// The two comma-separated integers of a counter command; false when the text does not hold them.
bool ParseTwoIntegers(const std::string& text, int& first, int& second) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    std::string_view rest = std::string_view(text).substr(comma + 1);
    // Fields after the second are not read.
    if (const std::size_t next = rest.find(','); next != std::string_view::npos) rest = rest.substr(0, next);
    return platform::TryParseInt(std::string_view(text).substr(0, comma), first) && platform::TryParseInt(rest, second);
}

} // namespace

void CScoreArea::Log(const std::string& text) {
    BaseLog("CScoreArea", text);
}

bool CScoreArea::HasPointsVariable() {
    return false;
}

void CScoreArea::Initialise() {
    // The base set-up is skipped for a score area without a collider.
    if (m_Collider2D) CBaseItem::Initialise();
}

void CScoreArea::OnEnable() {
    ResetUI();
    // Activating the list from an inactive state runs its own OnEnable, which empties it for the
    // new game.
    if (m_LastDroppedUIComp) m_LastDroppedUIComp->gameObject().SetActive(true);
}

void CScoreArea::OnDisable() {
    m_GameScore = 0;
    m_PreviousScore = 0;
}

void CScoreArea::ShowScore(int score) {
    const std::string text = std::to_string(score);
    for (std::size_t i = 0; i < m_ScoreValueLabels.size(); ++i)
        m_ScoreValueLabels[i]->SetText(text, true);
}

// The number to show for the present time: the start value plus the covered part of the gap. From
// 100 with a gap of 55 and a curve value of 0.5, 27.5 is truncated to 27 and 127 is shown. The sum
// is made in 64 bits and clamped, since a curve value above 1 could carry it past the int range.
int CScoreArea::CountUpScore(int gap) const {
    const float progress = m_IncrementCurve.Evaluate(m_IncrementScoreTimer);
    const int64_t shown = int64_t{m_PreviousScore} + TruncateToInt(static_cast<float>(gap) * progress);
    return static_cast<int>(
        std::clamp<int64_t>(shown, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CScoreArea::AddToScore(int score, bool addToLastDroppedUI) {
    // Summed wide: a gain near the int range must clamp to the maximum, not wrap below zero.
    m_GameScore = static_cast<int>(std::clamp<int64_t>(int64_t{m_GameScore} + score, 0, kMaxGameScore));

    // Shows the gain as passed in, even where clamping let the total rise by less.
    m_BonusScoreValueLabel->SetText(std::to_string(score), true);
    // Off and on again, so that the label's appearance effects start over.
    platform::GameObject& bonus = m_BonusScoreValueLabel->gameObject();
    bonus.SetActive(false);
    bonus.SetActive(true);

    if (m_IncrementScore) {
        // The order matters. The new starting point is read off the curve at the old time, so the
        // timer may go back to zero only after CountUpScore has used it.
        m_ScoreDifference = m_GameScore - m_PreviousScore;
        m_PreviousScore = CountUpScore(m_ScoreDifference);
        m_IncrementScoreTimer = 0;
    } else {
        m_PreviousScore = m_GameScore;
        ShowScore(m_GameScore);
    }

    // The list also receives the unclamped gain, because it records collected values and not
    // changes of the total.
    if (m_LastDroppedUIComp && addToLastDroppedUI) m_LastDroppedUIComp->AddScore(score);
}

void CScoreArea::FixedUpdate() {
    if (!m_IncrementScore) return;
    m_IncrementScoreTimer += platform::Time::deltaTime();
    // The end is set by time and not by the curve, so the labels land exactly on m_GameScore even
    // if the curve does not finish at 1. The branch keeps running on later steps until the next
    // gain resets the timer.
    if (m_IncrementScoreTimer >= kIncrementTime) {
        m_PreviousScore = m_GameScore;
        ShowScore(m_GameScore);
        return;
    }
    // m_PreviousScore stays put during the climb, so each step is computed from the same start and
    // truncation errors do not add up.
    m_ScoreDifference = m_GameScore - m_PreviousScore;
    ShowScore(CountUpScore(m_ScoreDifference));
}

void CScoreArea::ResetUI() {
    m_GameScore = 0;
    m_PreviousScore = 0;

    CSelectPlinkoTable* selection = scoring_detail::GameSelectionScreen();
    // Without a selection screen the ball count already in m_InitialBalls is used again.
    SetInitialBallCount(selection ? scoring_detail::BallCount(*selection) : m_InitialBalls);
    m_CurrentBallCount = m_InitialBalls;

    m_Multiplier = 1;
    ShowScore(0);
    // A blank clears the gain left over from the previous game.
    m_BonusScoreValueLabel->SetText(" ", true);
    m_MultiplierLabel->SetText(std::to_string(m_Multiplier), true);
    m_BallCountLabel->SetText(std::to_string(m_CurrentBallCount), true);

    CPinballKit* kit = CPinballKit::Instance.get().get();
    // Without a kit or a current table, the name, the ball label's visibility and the infinity
    // icon stay as they were.
    if (kit && kit->m_CurrentTableUI) {
        m_GameNameLabel->SetAndResetName(kit->m_CurrentTableUI->m_Name);
        // A missing selection screen counts as a limited number of balls. The count and the icon
        // swap places, so just one of them is active.
        const bool infinite = selection && selection->m_InfiniteBallsAllowed;
        m_BallCountLabel->gameObject().SetActive(!infinite);
        m_InfiniteIcon->SetActive(infinite);
    }

    ResetSingleValueLabels();
}

// Sets the remaining balls as well, so a call in the middle of a game refills it.
void CScoreArea::SetInitialBallCount(int ballCount) {
    m_InitialBalls = ballCount;
    m_CurrentBallCount = ballCount;
    m_BallCountLabel->SetText(std::to_string(m_CurrentBallCount), true);
}

void CScoreArea::DeductBall() {
    // Stops at 0, so further drops cannot make the count negative.
    m_CurrentBallCount = std::max(m_CurrentBallCount - 1, 0);
    m_BallCountLabel->SetText(std::to_string(m_CurrentBallCount), true);
}

bool CScoreArea::AnyBallsLeft() const {
    // Looks at the count alone; the switch for infinite balls is not consulted here.
    return m_CurrentBallCount > 0;
}

void CScoreArea::FadeOff() {
    if (m_LastDroppedUIComp) m_LastDroppedUIComp->FadeOff();
}

// The argument is a counter index from 0: "3" adds one to the fourth counter, whatever the hole is
// worth.
void CScoreArea::AddToSingleValue(const std::string& arguments) {
    int index = 0;
    if (!platform::TryParseInt(arguments, index)) return;
    if (index < 0 || index >= static_cast<int>(m_SingleLabelCounters.size())) return;
    CSingleHoleValueData& counter = m_SingleLabelCounters[static_cast<std::size_t>(index)];
    counter.m_Amount += 1;
    counter.m_ValueLabel->SetText(std::to_string(counter.m_Amount), true);
}

// The first number picks the counter, the second the entry in the updater's list: "0,4" adds the
// current value of entry 4 to counter 0. Reordering m_ValueObjects therefore changes what existing
// commands add.
void CScoreArea::AddValueToSingleCounter(const std::string& arguments) {
    int counterIndex = 0;
    int valueIndex = 0;
    if (!ParseTwoIntegers(arguments, counterIndex, valueIndex)) return;
    if (counterIndex < 0 || counterIndex >= static_cast<int>(m_SingleLabelCounters.size())) return;
    if (!m_RNGComp) return;
    // The list is read live from the updater, so a redraw between two hits changes the amount
    // added.
    const std::vector<CRNGValuesUpdater::CValueObject>& values = m_RNGComp->m_ValueObjects;
    if (valueIndex < 0 || valueIndex >= static_cast<int>(values.size())) return;
    // A value that could not be drawn (-1, shown as "-") scores nothing, so it adds nothing either.
    const int value = std::max(values[static_cast<std::size_t>(valueIndex)].m_DefaultValue, 0);
    CSingleHoleValueData& counter = m_SingleLabelCounters[static_cast<std::size_t>(counterIndex)];
    counter.m_Amount += value;
    counter.m_ValueLabel->SetText(std::to_string(counter.m_Amount), true);
}

// The amounts must be cleared along with the labels, since the next hit adds to the stored amount
// and writes the sum.
void CScoreArea::ResetSingleValueLabels() {
    for (std::size_t i = 0; i < m_SingleLabelCounters.size(); ++i) {
        m_SingleLabelCounters[i].m_Amount = 0;
        m_SingleLabelCounters[i].m_ValueLabel->SetText("0", true);
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterScoreAreaTypes(platform::TypeRegistry& reg) {
    using H = CScoreArea::CSingleHoleValueData;
    reg.record<H>("CScoreArea.CSingleHoleValueData")
        .field("m_Name", &H::m_Name)
        .field("m_ValueLabel", &H::m_ValueLabel)
        .field("m_Amount", &H::m_Amount);
    using S = CScoreArea;
    // CBaseItem is named as the base because this type extends it. AddToScore, ShowScore and
    // CountUpScore are not among the methods registered here.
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
        .method<&S::ResetUI>("ResetUI")
        .method<&S::SetInitialBallCount>("SetInitialBallCount")
        .method<&S::DeductBall>("DeductBall")
        .method<&S::AnyBallsLeft>("AnyBallsLeft")
        .method<&S::FadeOff>("FadeOff")
        .method<&S::AddToSingleValue>("AddToSingleValue")
        .method<&S::AddValueToSingleCounter>("AddValueToSingleCounter")
        .method<&S::ResetSingleValueLabels>("ResetSingleValueLabels");
}
