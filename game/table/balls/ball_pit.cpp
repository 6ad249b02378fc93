/*
 * Catches slow balls inside a trigger and opens a dialog once the chosen number has been removed.
 * A catch stops and marks the ball, raises the removed counter and checks it against the
 * selection; DeductFromBallCount joins the same path without a ball. If the dialog cannot be
 * shown, a pending flag makes FixedUpdate try again.
 */
#include "game/table/balls/ball_pit.h"

#include "game/flow/select_plinko_table.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/table_links.h"
#include "game/table/pinball_kit.h"

#include <algorithm>

void CBallPit::OnTriggerStay2D(platform::Collider2D& other) {
    // The tests on the object itself come first: a ball that is too fast or already marked stays in the pit for many
    // steps, and the manager's list is searched only for the one step that catches it.
    platform::GameObject& object = other.gameObject();
    if (!object.activeInHierarchy()) return;
    platform::Rigidbody2D* body = object.GetComponent<platform::Rigidbody2D>();
    // The limit itself is excluded: with a minimum of 0.5, a ball at 0.49 is caught and one at 0.5
    // is not. The negated test also turns away a speed that is not a number.
    if (!body || !(body->velocity().magnitude() < m_MinBallVelocity)) return;
    CBall* ball = body->GetComponent<CBall>();
    // The mark keeps a ball from being counted again while it waits for removal.
    if (!ball || ball->m_IsWithinBallPit) return;
    CBallManager& manager = *m_BallManagerComp;
    const auto listed =
        std::find_if(manager.m_Balls.begin(), manager.m_Balls.end(),
                     [body](const platform::Ref<platform::Rigidbody2D>& ref) { return ref.get() == body; });
    // Bodies that the manager does not track are neither stopped nor counted.
    if (listed == manager.m_Balls.end()) return;

    ball->StopAndMark(*body);
    if (m_ResetBallToChute) {
        manager.MoveBallToInitialStartPosition();
        CPinballKit::Instance->ResetFlipperButtons();
    }
    ++m_RemovedBallCounter;
    CheckAllBallsDropped();
}

void CBallPit::FixedUpdate() {
    if (!m_DialogPending) return;
    // Leaving the table drops the opening for good.
    if (CPinballKit::Instance->m_IsGameOver)
        m_DialogPending = false;
    else
        CheckAllBallsDropped();
}

void CBallPit::DeductFromBallCount() {
    ++m_RemovedBallCounter;
    CheckAllBallsDropped();
}

void CBallPit::CheckAllBallsDropped() {
    // Cleared first, so that every early return below also ends the retries.
    m_DialogPending = false;
    if (balls_detail::IsHelpDialogOpen("ballsDroppedDialog")) return;
    if (!m_PlinkoSelectionComp) return;
    const CSelectPlinkoTable& selection = *m_PlinkoSelectionComp;
    if (balls_detail::InfiniteBallsAllowed(selection)) return;
    // Removed balls are counted, not dropped ones: with 10 chosen, the dialog waits for the tenth
    // removal even if all 10 were dropped long before.
    if (m_RemovedBallCounter >= balls_detail::ChosenBallCount(selection))
        m_DialogPending = !balls_detail::ShowHelpDialog("ballsDroppedDialog");
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBallPitTypes(platform::TypeRegistry& reg) {
    reg.type<CBallPit>("CBallPit")
        .field("m_ResetBallToChute", &CBallPit::m_ResetBallToChute)
        .field("m_MinBallVelocity", &CBallPit::m_MinBallVelocity)
        .field("m_BallManagerComp", &CBallPit::m_BallManagerComp)
        .field("m_PlinkoSelectionComp", &CBallPit::m_PlinkoSelectionComp)
        .field("m_RemovedBallCounter", &CBallPit::m_RemovedBallCounter)
        .method<&CBallPit::ResetBallCount>("ResetBallCount")
        .method<&CBallPit::DeductFromBallCount>("DeductFromBallCount");
}
