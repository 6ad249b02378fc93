#pragma once
// CScoreArea: the table's score board. It adds up the points the table kit hands it (clamped to 0..999,999), shows
// the score on its labels (counting up over one second when so set), shows the last gain as a bonus, keeps the
// balls-left counter and the table's scrolling name, and designer-bound per-hole counters. Points an item marks for
// it (lights and holes) also go to the last-dropped list.

#include "game/table/items/base_item.h"
#include "platform/curve.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}
class CTextScroll;
class CRNGValuesUpdater;
class CLastDroppedUI;

class CScoreArea : public CBaseItem {
public:
    /// The highest game score; the score never goes below 0 either.
    static constexpr int kMaxGameScore = 999999;
    /// Seconds a count-up takes.
    static constexpr float kIncrementTime = 1;

    /// One per-hole counter.
    class CSingleHoleValueData {
    public:
        std::string m_Name;
        platform::Ref<marlint::UI::CBaseBitmapFont> m_ValueLabel;
        int m_Amount = 0;
    };

    // --- fields, in declaration order (after the item's) -----------------------------------------------------------
    /// The labels that show the score.
    std::vector<platform::Ref<marlint::UI::CBaseBitmapFont>> m_ScoreValueLabels;
    /// No code reads it.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ScoreValueLabel_Underlay;
    /// Shows the last gain.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BonusScoreValueLabel;
    /// No code reads it.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BonusScoreValueLabel_Off;
    /// Shows m_Multiplier.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_MultiplierLabel;
    /// Shows the balls left.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_BallCountLabel;
    /// Shown instead of the ball count with infinite balls.
    platform::Ref<platform::GameObject> m_InfiniteIcon;
    /// Scrolls the table's name.
    platform::Ref<CTextScroll> m_GameNameLabel;
    /// The table's random-value updater (read by AddValueToSingleCounter).
    platform::Ref<CRNGValuesUpdater> m_RNGComp;
    /// Per-hole counters, addressed by index.
    std::vector<CSingleHoleValueData> m_SingleLabelCounters;
    /// The last-dropped list (optional).
    platform::Ref<CLastDroppedUI> m_LastDroppedUIComp;
    /// Run-time: the game score, 0..kMaxGameScore.
    int m_GameScore = 0;
    /// Run-time: the score shown when the current count-up started.
    int m_PreviousScore = 0;
    /// Run-time: the number of balls of the game.
    int m_InitialBalls = 5;
    /// Run-time: shown on the multiplier label; only ever reset to 1.
    int m_Multiplier = 1;
    /// Count the shown score up instead of jumping to it.
    bool m_IncrementScore = true;
    /// Count-up progress (0..1) over the count-up time (0..1 s).
    platform::AnimationCurve m_IncrementCurve;
    /// Run-time: balls left.
    int m_CurrentBallCount = 0;
    /// Run-time: the gap being counted up.
    int m_ScoreDifference = 0;
    /// Run-time: seconds since the last gain.
    float m_IncrementScoreTimer = 0;

    // --- item slots ------------------------------------------------------------------------------------------------
    void Log(const std::string& text) override;
    /// False.
    bool HasPointsVariable() override;
    /// The base, only when the collider is set.
    void Initialise() override;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// ResetUI, then the last-dropped list's object is activated (when one is set).
    void OnEnable() override;
    /// Game score and previous score back to 0.
    void OnDisable() override;
    /// The count-up.
    void FixedUpdate() override;

    // --- scoring ---------------------------------------------------------------------------------------------------
    /// Adds `score` (clamped into 0..kMaxGameScore), shows it as the bonus, counts the shown score on, and, when
    /// `addToLastDroppedUI`, adds `score` as given to the last-dropped list.
    void AddToScore(int score, bool addToLastDroppedUI);
    /// New game: scores 0, the ball count from the selection screen, labels reset, the table's name scrolled.
    void ResetUI();
    /// Initial and current balls `ballCount`; the ball-count label shows it.
    void SetInitialBallCount(int ballCount);
    /// One ball fewer (not below 0) on the label.
    void DeductBall();
    bool AnyBallsLeft() const;
    /// Fades the last-dropped list off.
    void FadeOff();

    // --- per-hole counters (message targets) -----------------------------------------------------------------------
    /// The text is a counter index: that counter grows by 1.
    void AddToSingleValue(const std::string& arguments);
    /// The text is "counter index,value index": the counter grows by the random-value updater's current value of
    /// that entry.
    void AddValueToSingleCounter(const std::string& arguments);
    /// Every counter 0, its label "0".
    void ResetSingleValueLabels();

private:
    /// Every score label shows `score`.
    void ShowScore(int score);
    /// The shown score of a count-up at the current timer: m_PreviousScore + gap x curve, truncated.
    int CountUpScore(int gap) const;
};

/// Registers "CScoreArea" and its record "CScoreArea.CSingleHoleValueData".
void RegisterScoreAreaTypes(platform::TypeRegistry& registry);
