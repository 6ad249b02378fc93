#pragma once
// CSelectPlinkoTable: the table-selection screen and the options of the next game (number of balls or infinite balls,
// manual or automatic dropping with the drop rate, random values). The game's components read the options directly
// from its widgets.
//
// Declared so far with the option widgets, the chosen table and GetSelectedPlinkoTable; the screen's layout, buttons,
// fades and stored infinite-balls flag come with the game-flow screens.

#include "game/table/pinball_kit.h"
#include "platform/object.h"
#include "platform/ref.h"

#include <memory>

namespace marlint::UI::Widgets {
class CToggle;
class CEditBox;
class CSlider;
} // namespace marlint::UI::Widgets

class CSelectPlinkoTable : public platform::Behaviour {
public:
    /// Random values on or off.
    platform::Ref<marlint::UI::Widgets::CToggle> m_RNGToggle;
    /// Automatic dropping on or off.
    platform::Ref<marlint::UI::Widgets::CToggle> m_AutoDropToggle;
    /// On: even spread; off: by each value's bias.
    platform::Ref<marlint::UI::Widgets::CToggle> m_NumberSpreadToggle;
    platform::Ref<marlint::UI::Widgets::CToggle> m_DuplicatesAllowedToggle;
    /// The range of random values (integer texts).
    platform::Ref<marlint::UI::Widgets::CEditBox> m_MinimumNumberEditBox;
    platform::Ref<marlint::UI::Widgets::CEditBox> m_MaximumNumberEditBox;
    /// The number of balls (integer text).
    platform::Ref<marlint::UI::Widgets::CEditBox> m_HowManyBallsEditBox;
    /// The drop rate: seconds between automatic drops (m_ActualValue).
    platform::Ref<marlint::UI::Widgets::CSlider> m_SliderComp;
    /// Run-time: the chosen table's index into the kit's table records; -1 none.
    int m_PlinkoTableClickedId = -1;
    /// Run-time: infinite balls.
    bool m_InfiniteBallsAllowed = false;

    /// The kit's table record at the chosen index, or none when no table (or no valid index) is chosen.
    std::shared_ptr<CPinballKit::CGameDataUI> GetSelectedPlinkoTable() const;

    bool InfiniteBallsAllowed() const noexcept { return m_InfiniteBallsAllowed; }
    void SetInfiniteBallsAllowed(bool value) noexcept { m_InfiniteBallsAllowed = value; }
};
