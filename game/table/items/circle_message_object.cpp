/*
 * Senses balls with a trigger and reacts for itself and its parent item. Enter and stay both lead
 * to FireForBall, which runs the messages, sound and effects once and then marks the ball with
 * this item. A Light parent is told after such a firing, a Hole parent on every stay.
 */
#include "game/table/items/circle_message_object.h"

#include "game/table/balls/ball.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"

void CCircleMessageObject::Log(const std::string& text) {
    BaseLog("CCircleMessageObject", text);
}

bool CCircleMessageObject::HasPointsVariable() {
    return false;
}

void CCircleMessageObject::SetDefaultValues() {
    m_Radius = 0.6f;
    // A virtual call: the version here does nothing, so the radius reaches a component only
    // through an override.
    UpdateComponentData();
}

void CCircleMessageObject::UpdateComponentData() {}

void CCircleMessageObject::FireForBall(platform::Collider2D& other) {
    platform::Ref<CBall> ball = BallOf(other);
    // The mark on the ball makes repeated stay calls harmless: this item fires again only after
    // m_LastCollidedItem has changed.
    if (!ball || !ball->m_CollisionMessageEnabled || ball->m_LastCollidedItem.get() == this) return;
    Util::ProcessMessages(m_OnTriggerMessages, nullptr);
    PlaySound(0.35f, 0.35f, m_SoundResource);
    PlayVFX(1);
    ball->m_LastCollidedItem = this;
    // m_Type is plain data and does not prove the class, hence the cast test.
    if (m_ParentBaseItem && m_ParentBaseItem->m_Type == CPinballKit::_Type::Light)
        if (auto* light = dynamic_cast<CLight*>(m_ParentBaseItem.get())) light->CheckPostColliderMessage(ball.get());
}

void CCircleMessageObject::OnTriggerEnter2D(platform::Collider2D& other) {
    FireForBall(other);
}

void CCircleMessageObject::OnTriggerStay2D(platform::Collider2D& other) {
    platform::Ref<platform::Collider2D> collider(&other);
    FireForBall(other);
    // Runs even when FireForBall returned early, so a hole keeps seeing a ball that is already
    // marked.
    if (m_ParentBaseItem && m_ParentBaseItem->m_Type == CPinballKit::_Type::Hole)
        m_ParentBaseItem->CollidedObject(collider.get());
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterCircleMessageObjectTypes(platform::TypeRegistry& reg) {
    reg.type<CCircleMessageObject>("CCircleMessageObject")
        .base<CBaseItem>()
        .field("m_ParentBaseItem", &CCircleMessageObject::m_ParentBaseItem)
        .field("m_Colour", &CCircleMessageObject::m_Colour)
        .field("m_Radius", &CCircleMessageObject::m_Radius)
        .field("m_OnTriggerMessages", &CCircleMessageObject::m_OnTriggerMessages);
}
