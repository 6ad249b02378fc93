/*
 * Holds one ball's state from activation until it is caught. Enabling resets the state, fixed
 * steps then advance the sprite fade, the trail fade and the trail's delayed start, and
 * StopAndMark ends the motion and leaves a mark for the ball manager to act on. Images come from
 * the ball manager reached through CPinballKit::Instance, so both must exist before a ball is
 * enabled.
 */
#include "game/table/balls/ball.h"

#include "game/table/balls/ball_manager.h"
#include "game/table/items/base_item.h"
#include "game/table/pinball_kit.h"
#include "platform/time.h"
#include "presentation/graphics/sprite.h"

#include <algorithm>

namespace {
/// Trail alpha gained per second, and its ceiling.
constexpr float kTrailFadeSpeed = 0.075f;
// At 0.075 a second the ceiling is reached after 4 seconds.
constexpr float kTrailMaxAlpha = 0.3f;
/// The trail starts emitting on this fixed step after the ball is enabled.
constexpr int kTrailStartStep = 10;
} // namespace

void CBall::OnEnable() {
    if (m_TrailRenderComp) {
        m_TrailRenderComp->Clear();
        // The ball manager activates a new ball before it moves it to the drop point, so a trail
        // emitting at once could record that jump.
        m_TrailRenderComp->emitting = false;
    }
    m_FrameCounter = 0;
    m_TrailAlpha = 0;
    ApplyTrailAlpha(m_TrailRenderComp.get());
    m_CollisionMessageEnabled = true;
    m_IsWithinBallPit = false;
    m_LastCollidedItem.reset();
    m_Multiplier = 1;
    // The image is set with alpha 0, so the sprite starts invisible and FixedUpdate fades it in.
    UpdateBallViaMultiplier(1, 0);
    m_BallAlpha = 0;
}

void CBall::FixedUpdate() {
    const float delta = platform::Time::deltaTime();
    m_TrailAlpha = std::min(m_TrailAlpha + delta * kTrailFadeSpeed, kTrailMaxAlpha);
    platform::TrailRenderer* trail = m_TrailRenderComp.get();
    ApplyTrailAlpha(trail);
    if (m_FrameCounter < kTrailStartStep) {
        ++m_FrameCounter;
        // The counter stops at 10, so emission is switched on once per enabling and later changes
        // to it are not overridden.
        if (m_FrameCounter == kTrailStartStep && trail) trail->emitting = true;
    }
    // The fade takes one second. Until it ends, each step replaces an alpha given to
    // UpdateBallViaMultiplier; afterwards that alpha stands.
    if (m_BallAlpha < 1) {
        m_BallAlpha = std::min(m_BallAlpha + delta, 1.0f);
        m_BallGraphic->ModifyColourAndAlpha(m_BallAlpha, 1);
    }
}

void CBall::OnDisable() {
    if (m_TrailRenderComp) m_TrailRenderComp->emitting = false;
    m_FrameCounter = 0;
    m_TrailAlpha = 0;
}

void CBall::UpdateBallViaMultiplier(float multiplier, float currentAlpha) {
    m_Multiplier = multiplier;
    const CBallManager& manager = *CPinballKit::Instance->m_BallManagerComp;
    // An unknown multiplier still gets the image of record 0, while m_Multiplier keeps the value
    // passed in.
    if (const CBallManager::CBallMultiplier* data = manager.GetBallMultiplierData(multiplier))
        m_BallGraphic->UpdateResource(data->m_BallResource);
    m_BallGraphic->ModifyColourAndAlpha(currentAlpha, 1);
}

void CBall::StopAndMark(platform::Rigidbody2D& body) {
    // Nothing is destroyed here: the object stays usable for the caller until the ball manager's
    // fixed step finds the mark.
    Stop(body);
    m_IsWithinBallPit = true;
}

// Static, so that ResetBalls can also stop a body that has no CBall.
void CBall::Stop(platform::Rigidbody2D& body) {
    body.setRotation(0);
    body.setVelocity(platform::Vector2(0, 0));
    body.setAngularVelocity(0);
    body.Sleep();
}

void CBall::ApplyTrailAlpha(platform::TrailRenderer* trail) {
    if (!trail) return;
    // Works on a copy, so the alpha stored in m_Colour is not overwritten.
    platform::Color colour = m_Colour;
    colour.a = m_TrailAlpha;
    trail->startColor = colour;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBallTypes(platform::TypeRegistry& reg) {
    reg.type<CBall>("CBall")
        .field("m_RigidBody", &CBall::m_RigidBody)
        .field("m_TrailRenderComp", &CBall::m_TrailRenderComp)
        .field("m_BallGraphic", &CBall::m_BallGraphic)
        .field("m_IsWithinBallPit", &CBall::m_IsWithinBallPit)
        .field("m_Multiplier", &CBall::m_Multiplier)
        .field("m_LastCollidedItem", &CBall::m_LastCollidedItem)
        .field("m_CollisionMessageEnabled", &CBall::m_CollisionMessageEnabled)
        .field("m_FrameCounter", &CBall::m_FrameCounter)
        .field("m_Colour", &CBall::m_Colour)
        .field("m_BallAlpha", &CBall::m_BallAlpha)
        .method<&CBall::SetCollisionMessageEnabled>("SetCollisionMessageEnabled")
        .method<&CBall::IsWithinBallPit>("IsWithinBallPit");
}
