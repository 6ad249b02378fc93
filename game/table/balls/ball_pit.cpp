#include "game/table/balls/ball_pit.h"

#include "game/flow/select_plinko_table.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/table_links.h"
#include "game/table/pinball_kit.h"

void CBallPit::OnTriggerStay2D(platform::Collider2D& other) {
    CBallManager& manager = *m_BallManagerComp;
    const platform::GameObject* object = &other.gameObject();
    for (const platform::Ref<platform::Rigidbody2D>& ref : manager.m_Balls) {
        platform::Rigidbody2D* body = ref.get();
        if (!body || !body->gameObject().activeInHierarchy() || &body->gameObject() != object) continue;
        if (!(body->velocity().magnitude() < m_MinBallVelocity)) continue;
        CBall* ball = body->GetComponent<CBall>();
        if (!ball || ball->m_IsWithinBallPit) continue;

        ball->StopAndMark(*body);
        if (m_ResetBallToChute) {
            manager.MoveBallToInitialStartPosition();
            CPinballKit::Instance->ResetFlipperButtons();
        }
        ++m_RemovedBallCounter;
        CheckAllBallsDropped();
        return;
    }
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
    m_DialogPending = false;
    if (balls_detail::IsHelpDialogOpen("ballsDroppedDialog")) return;
    if (!m_PlinkoSelectionComp) return;
    const CSelectPlinkoTable& selection = *m_PlinkoSelectionComp;
    if (balls_detail::InfiniteBallsAllowed(selection)) return;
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
        .method("ResetBallCount", &CBallPit::ResetBallCount)
        .method("DeductFromBallCount", &CBallPit::DeductFromBallCount);
}
