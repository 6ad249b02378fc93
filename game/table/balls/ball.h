#pragma once
// CBall: the component on every ball of a table. It carries the ball's score multiplier (and the ball image that
// goes with it), fades the ball sprite and its trail in after a drop, remembers the trigger that it fired last, and
// holds the removal mark that a hole or a pit sets when it catches the ball (the ball manager destroys marked balls
// on its next fixed step).

#include "platform/effects.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI {
class CSprite;
}

class CBaseItem;

class CBall : public platform::Behaviour {
public:
    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// The ball's body.
    platform::Ref<platform::Rigidbody2D> m_RigidBody;
    /// The ball's trail; optional.
    platform::Ref<platform::TrailRenderer> m_TrailRenderComp;
    /// The ball's image; it shows the image of the ball manager's record for the current multiplier.
    platform::Ref<marlint::UI::CSprite> m_BallGraphic;
    /// The removal mark: set when a hole or a pit has caught the ball.
    bool m_IsWithinBallPit = false;
    /// Score multiplier given to the ball by multiplier lights; 1 after every drop.
    float m_Multiplier = 1;
    /// The trigger item the ball fired last (an item does not fire twice in a row for one ball).
    platform::Ref<CBaseItem> m_LastCollidedItem;
    /// Whether item triggers may fire for this ball.
    bool m_CollisionMessageEnabled = true;
    /// Fixed steps since the ball was enabled, up to 10 (the trail starts emitting on the tenth).
    int m_FrameCounter = 0;
    /// Colour of the trail's head; its alpha is replaced by the trail's fade-in.
    platform::Color m_Colour{1, 1, 1, 1};
    /// The ball sprite's alpha while it fades in, 0 to 1.
    float m_BallAlpha = 0;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Fresh ball: trail cleared and not emitting, trail and ball alpha 0, collisions enabled, no mark, no last item,
    /// multiplier 1 with its image.
    void OnEnable() override;
    /// Trail alpha up by 0.075 a second to 0.3, trail emitting from the tenth step, ball alpha up by 1 a second to 1.
    void FixedUpdate() override;
    /// Trail off, frame counter and trail alpha 0.
    void OnDisable() override;

    // --- operations -----------------------------------------------------------------------------------------------
    /// Stores the multiplier, shows the image of the ball manager's record for it (the table kit's ball manager) and
    /// sets the sprite's vertex alpha to `currentAlpha` (maximum 1). Without any record the image stays as it is.
    void UpdateBallViaMultiplier(float multiplier, float currentAlpha);
    bool IsCollisionMessageEnabled() const { return m_CollisionMessageEnabled; }
    void SetCollisionMessageEnabled(bool enabled) { m_CollisionMessageEnabled = enabled; }
    /// Sets or clears the removal mark.
    void IsWithinBallPit(bool within) { m_IsWithinBallPit = within; }
    /// Catches the ball: `body`, the ball's body as the catcher reached it, stops where it is (Stop) and the removal
    /// mark is set.
    void StopAndMark(platform::Rigidbody2D& body);
    /// Stops `body` where it is (rotation 0, no linear or angular velocity) and puts it to sleep.
    static void Stop(platform::Rigidbody2D& body);

    /// The trail's fade-in alpha, 0 to 0.3.
    float TrailAlpha() const noexcept { return m_TrailAlpha; }

private:
    /// Gives `trail` (the ball's trail, or nullptr) the trail colour with the fade-in alpha.
    void ApplyTrailAlpha(platform::TrailRenderer* trail);
    float m_TrailAlpha = 0;
};

/// Registers "CBall".
void RegisterBallTypes(platform::TypeRegistry& registry);
