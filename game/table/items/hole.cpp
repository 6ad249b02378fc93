#include "game/table/items/hole.h"

#include "game/table/balls/ball.h"
#include "game/table/plinko.h"
#include "presentation/text/bitmap_font.h"

#include <string>

void CHole::Log(const std::string& text) {
    BaseLog("CHole", text);
}

bool CHole::HasPointsVariable() {
    return true;
}

void CHole::Initialise() {
    if (m_ValueLabel) m_ValueLabel->SetText(m_Score < 0 ? std::string("-") : std::to_string(m_Score), true);
    CBaseItem::Initialise();
}

void CHole::SetDefaultValues() {
    UpdateComponentData();
}

void CHole::UpdateComponentData() {}

void CHole::CollidedObject(platform::Collider2D* collider) {
    if (!collider) return;
    platform::Ref<CBall> ball = BallOf(*collider);
    // A marked ball has been caught already (here, by another hole or by a pit): catching it again would score it
    // and count it on the pits a second time before the ball manager removes it.
    if (!ball || ball->m_IsWithinBallPit) return;
    platform::Rigidbody2D& body = *ball->m_RigidBody;
    if (!(body.velocity().magnitude() < m_MinBallVelocity)) return;
    ball->StopAndMark(body);
    PlayVFX(1);
    PlaySound(0.35f, 0.35f, m_SoundResource);
    CPinballKit& kit = *CPinballKit::Instance.get();
    kit.AddToScore(m_Score, nullptr, ball.get(), m_AddScoreToLastDroppedUI);
    if (!kit.m_CurrentTableUI) throw platform::MissingReference("The table kit has no current table");
    kit.m_CurrentTableUI->m_PlinkoComp->DeductFromBallCounter();
    Util::ProcessMessages(m_OnTriggerMessages, nullptr);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterHoleTypes(platform::TypeRegistry& reg) {
    reg.type<CHole>("CHole")
        .base<CBaseItem>()
        .field("m_MinBallVelocity", &CHole::m_MinBallVelocity)
        .field("m_OnTriggerMessages", &CHole::m_OnTriggerMessages);
}
