#pragma once
// CAutoDropBalls drops balls by itself at the chosen rate over random points of its drop areas, while the table
// selection's auto-drop toggle is on. CAutoAddDropAreas registers a table's tap areas ("ClickDropArea" objects) with
// the drop-area click list on its first fixed step.

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <vector>

class CPinballKit;
class CSelectPlinkoTable;
class CLastDroppedUI;

namespace marlint::UI::Modifiers {
class CGenericClickList;
}

class CAutoDropBalls : public platform::Behaviour {
public:
    /// One drop area: a band centred on x 0 at the point's height.
    class CDropAreaData {
    public:
        /// Gives the drop height (its world y and z); its x is not used.
        platform::Ref<platform::GameObject> m_Point;
        /// Half the width of the x range, in the kit's local units (scaled by the kit's local x scale).
        float m_Width = 0;
    };

    // --- fields, in declaration order -----------------------------------------------------------------------------
    bool m_DropInfiniteBalls = false;
    int m_BallsToDrop = 0;
    /// Seconds between drops.
    float m_DropTimer = 0;
    std::vector<CDropAreaData> m_DropAreas;
    /// No code reads it.
    platform::Ref<CLastDroppedUI> m_LastDroppedUIComp;
    /// The table selection: infinite balls, ball count, drop rate and the auto-drop toggle.
    platform::Ref<CSelectPlinkoTable> m_SelectPlinkoTableComp;
    platform::Ref<CPinballKit> m_PinballComp;
    /// Seconds since the last drop.
    float m_InternalTimer = 0;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Interval 0.15 s and the dropped counter 0, then the options of the table selection when it is set.
    void OnEnable() override;
    /// Holds (the timer keeps its value) while the scale, pause or all-balls-dropped dialog is open or the balls
    /// are used up; drops one ball each interval while the auto-drop toggle is on, and restarts the timer while it
    /// is off.
    void FixedUpdate() override;
};

class CAutoAddDropAreas : public platform::Behaviour {
public:
    // --- fields, in declaration order -----------------------------------------------------------------------------
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ClickListComp;
    /// Searched at any depth for objects whose name contains "ClickDropArea" (case ignored).
    platform::Ref<platform::GameObject> m_Parent;
    bool m_Initialised = false;

    /// Once: adds every drop area below m_Parent to the click list, in hierarchy order.
    void FixedUpdate() override;
};

/// Registers "CAutoDropBalls" with its record "CAutoDropBalls.CDropAreaData", and "CAutoAddDropAreas".
void RegisterAutoDropTypes(platform::TypeRegistry& registry);
