#pragma once
// CLastDroppedUI: the list of the values collected in the current game (lights and holes), newest first, at most
// 249 of them, shown on a row of labels in a tab that slides out and back. The random-value updater reads it to
// avoid values that have already come up; the all-balls-dropped dialog shows it.
//
// CLastDrawnBallsComp: an empty marker component.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}
namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
class CTransformAnimate;
class CRotateTransformAnimate;
} // namespace marlint::UI::Modifiers

class CLastDroppedUI : public platform::Behaviour {
public:
    enum class _TabState { Open = 0, Opening = 1, Closed = 2, Closing = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_TabState, Open, Opening, Closed, Closing)

    /// The list keeps fewer values than this.
    static constexpr int kMaxScores = 250;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
    /// The visible slots, most recent value first.
    std::vector<platform::Ref<marlint::UI::CBaseBitmapFont>> m_ValueLabels;
    _TabState m_TabState = _TabState::Open;
    /// Slides the tab out and back.
    platform::Ref<marlint::UI::Modifiers::CTransformAnimate> m_MoveAnimComp;
    /// Turns the tab's arrow with the slide.
    platform::Ref<marlint::UI::Modifiers::CRotateTransformAnimate> m_ArrowRotateAnimComp;
    /// The values of the game, most recent first.
    std::vector<int> m_Scores;

    /// Clears the list.
    void OnEnable() override;

    /// Puts `value` at the front; the oldest value goes once the list would hold kMaxScores.
    void AddScore(int value);
    /// Empties the list and its labels.
    void ClearScoreArray();
    /// Label i shows value i and is active when there is one; the other labels are inactive.
    void UpdateArrayUI();
    bool IsValueInList(int value) const;
    /// Fades the list off ("off" to its fader).
    void FadeOff();
    /// Message target of the tab button: a closed tab opens, an open one closes; nothing while it moves.
    void CheckAnimTab();
    /// Message target of the tab animation's end: Closing becomes Closed, Opening becomes Open.
    void TabAnimFinished();
};

/// A marker component; it has no data and no behaviour.
class CLastDrawnBallsComp : public platform::Behaviour {};

/// Registers "CLastDroppedUI" and "CLastDrawnBallsComp".
void RegisterLastDroppedTypes(platform::TypeRegistry& registry);
