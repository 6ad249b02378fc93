/*
 * Turns a contact with an item's own collider into score, messages, sound and effects. In the pin,
 * bumper and on-hit items, OnCollisionEnter2D finds the ball with BallOf, hands it with m_Score to
 * the CPinballKit instance and runs the item's message list; the pin does the last two only under
 * a condition. Sizes flow the other way: m_Radius and m_Rescale reach the collider and the drawn
 * parts through UpdateComponentData, so it has to run after either one changes.
 */
#include "game/table/items/hit_items.h"

#include "foundation/util/units.h"
#include "game/table/balls/ball.h"
#include "presentation/graphics/sprite.h"
#include "presentation/graphics/vector_shapes.h"

namespace {

/// The item's collider as a circle; a missing or other collider is a fault, as for any required part.
platform::CircleCollider2D& CircleOf(const platform::Ref<platform::Collider2D>& collider) {
    // dynamic_cast gives null for a null pointer as well as for another shape, so the single test
    // below covers both cases.
    auto* circle = dynamic_cast<platform::CircleCollider2D*>(collider.get());
    if (!circle) throw platform::MissingReference("The item's collider is not a circle collider");
    return *circle;
}

} // namespace

// --- CPin --------------------------------------------------------------------------------------------------------

void CPin::Log(const std::string& text) {
    BaseLog("CPin", text);
}

bool CPin::HasPointsVariable() {
    return m_Score > 0;
}

// Without a collider the base set-up is skipped silently, whereas UpdateComponentData throws in
// the same situation.
void CPin::Initialise() {
    if (m_Collider2D) CBaseItem::Initialise();
}

void CPin::SetDefaultValues() {
    // Must come before the update, which reads it: with m_Rescale 1 the collider gets 0.15 *
    // kDesignPixelsPerWorldUnit.
    m_Radius = 0.15f;
    UpdateComponentData();
}

void CPin::UpdateComponentData() {
    CircleOf(m_Collider2D).setRadius(m_Radius * m_Rescale * kDesignPixelsPerWorldUnit);
}

void CPin::OnCollisionEnter2D(platform::Collision2D& collision) {
    platform::Ref<CBall> ball = BallOf(collision);
    PlaySound(0.01f, 0.03f, m_SoundResource);
    PlayVFX(1);
    // A pin with score 0 or -5 leaves the total alone and does not run its messages, even when
    // some are listed; the sound and effects above have already been played by then.
    if (m_Score > 0) {
        CPinballKit::Instance->AddToScore(m_Score, nullptr, ball.get(), false);
        Util::ProcessMessages(m_OnHitMessages, nullptr);
    }
}

// --- CCircleBumper -----------------------------------------------------------------------------------------------

void CCircleBumper::Log(const std::string& text) {
    BaseLog("CCircleBumper", text);
}

bool CCircleBumper::HasPointsVariable() {
    return true;
}

void CCircleBumper::SetDefaultValues() {
    m_Radius = 0.6f;
    UpdateComponentData();
}

void CCircleBumper::UpdateComponentData() {
    // The collider takes a radius but the shape takes diameters: for r = 10 the shape gets (20,
    // 20) and the overlay 18.4 in each direction, slightly inside the disc.
    const float r = m_Radius * m_Rescale * kDesignPixelsPerWorldUnit;
    // Throws when there is no circle collider, before the optional drawn parts are touched.
    CircleOf(m_Collider2D).setRadius(r);
    if (m_VectorShapeComp) {
        m_VectorShapeComp->SetColour(m_Colour, -1);
        m_VectorShapeComp->SetRadius(platform::Vector2(2 * r, 2 * r));
    }
    if (m_Overlay) {
        m_Overlay->m_Misc.m_AddToSize = platform::Vector2(2 * r * 0.92f, 2 * r * 0.92f);
        m_Overlay->Generate(true, true, true);
    }
}

// Unlike the pin, there is no test of the score: a score of 0 or below also goes to the kit, and
// the messages still run.
void CCircleBumper::OnCollisionEnter2D(platform::Collision2D& collision) {
    platform::Ref<CBall> ball = BallOf(collision);
    CPinballKit::Instance->AddToScore(m_Score, nullptr, ball.get(), false);
    Util::ProcessMessages(m_OnHitMessages, nullptr);
    PlaySound(0.35f, 0.35f, m_SoundResource);
    PlayVFX(1);
}

// --- COnHitMessageItem -------------------------------------------------------------------------------------------

void COnHitMessageItem::Log(const std::string& text) {
    BaseLog("COnHitMessageItem", text);
}

// The answer does not switch scoring off: OnCollisionEnter2D still passes m_Score to the kit.
bool COnHitMessageItem::HasPointsVariable() {
    return false;
}

void COnHitMessageItem::SetDefaultValues() {
    UpdateComponentData();
}

void COnHitMessageItem::OnCollisionEnter2D(platform::Collision2D& collision) {
    platform::Ref<CBall> ball = BallOf(collision);
    CPinballKit::Instance->AddToScore(m_Score, nullptr, ball.get(), false);
    Util::ProcessMessages(m_OnTriggerMessages, nullptr);
    PlaySound(0.35f, 0.35f, m_SoundResource);
    PlayVFX(1);
}

// --- CTeleport ---------------------------------------------------------------------------------------------------

void CTeleport::Log(const std::string& text) {
    BaseLog("CTeleport", text);
}

bool CTeleport::HasPointsVariable() {
    return m_Score > 0;
}

void CTeleport::Initialise() {
    if (m_Collider2D) CBaseItem::Initialise();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterHitItemTypes(platform::TypeRegistry& reg) {
    // Each string is the name the registry knows a member by; it is separate from the C++
    // identifier, so renaming a member in code leaves the registered name unchanged.
    reg.type<CPin>("CPin")
        .base<CBaseItem>()
        .field("m_Active", &CPin::m_Active)
        .field("m_Radius", &CPin::m_Radius)
        .field("m_OnHitMessages", &CPin::m_OnHitMessages);
    reg.type<CCircleBumper>("CCircleBumper")
        .base<CBaseItem>()
        .field("m_Radius", &CCircleBumper::m_Radius)
        .field("m_Colour", &CCircleBumper::m_Colour)
        .field("m_VectorShapeComp", &CCircleBumper::m_VectorShapeComp)
        .field("m_Overlay", &CCircleBumper::m_Overlay)
        .field("m_OnHitMessages", &CCircleBumper::m_OnHitMessages);
    reg.type<COnHitMessageItem>("COnHitMessageItem")
        .base<CBaseItem>()
        .field("m_OnTriggerMessages", &COnHitMessageItem::m_OnTriggerMessages);
    reg.type<CTeleport>("CTeleport").base<CBaseItem>();
}
