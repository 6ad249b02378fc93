#pragma once
// CBallPit: the trigger at the bottom of a table. It catches a ball that rests in it slower than its minimum speed,
// counts the caught balls (and, through DeductFromBallCount, the balls that holes catch) and opens the
// all-balls-dropped dialog when the count reaches the chosen number of balls.

#include "platform/physics2d.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class CBallManager;
class CSelectPlinkoTable;

class CBallPit : public platform::Behaviour {
public:
    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// On a pinball table: a catch sends ball 0 back to the chute and resets the flipper buttons.
    bool m_ResetBallToChute = true;
    /// A ball is caught only when its speed is below this, world units per second.
    float m_MinBallVelocity = 1;
    platform::Ref<CBallManager> m_BallManagerComp;
    /// The table selection holding the ball count and the infinite-balls flag; without it the dialog never opens.
    platform::Ref<CSelectPlinkoTable> m_PlinkoSelectionComp;
    /// Run-time: balls counted since the pit was enabled or reset.
    int m_RemovedBallCounter = 0;

    // --- engine moments -------------------------------------------------------------------------------------------
    void OnEnable() override { ResetBallCount(); }
    /// Retries an opening of the all-balls-dropped dialog that another open dialog refused, until it opens, the
    /// count is reset or the table is left: otherwise a last ball counted under the pause dialog would leave the
    /// game without its end.
    void FixedUpdate() override;
    /// Catches the first live, unmarked ball of the manager's list that is this collider's object and slower than
    /// m_MinBallVelocity; the pit does not score.
    void OnTriggerStay2D(platform::Collider2D& other) override;

    // --- operations -----------------------------------------------------------------------------------------------
    void ResetBallCount() {
        m_RemovedBallCounter = 0;
        m_DialogPending = false;
    }
    /// Counts a ball caught elsewhere (a hole), then the dialog test.
    void DeductFromBallCount();

private:
    /// Opens "ballsDroppedDialog" once the count reaches the chosen number of balls (never with infinite balls).
    void CheckAllBallsDropped();
    /// The count reached the ball count while another dialog was open.
    bool m_DialogPending = false;
};

/// Registers "CBallPit".
void RegisterBallPitTypes(platform::TypeRegistry& registry);
