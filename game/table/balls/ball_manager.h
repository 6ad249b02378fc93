#pragma once
// CBallManager: creates, tracks and removes the balls of a table. It spawns a ball from its template for every
// drop (a tap on a drop area, an automatic drop, or the first ball when the scale dialog closes), keeps the live
// balls in spawn order, counts the drops against the chosen number of balls and destroys, on its next fixed step,
// every ball that a hole or a pit has marked.

#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

class CBall;
class CSelectPlinkoTable;

class CBallManager : public platform::Behaviour {
public:
    /// The ball image shown for one multiplier.
    class CBallMultiplier {
    public:
        float m_Multiplier = 1;
        /// Atlas image name.
        std::string m_BallResource;
    };

    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// No code reads it.
    platform::Ref<platform::GameObject> m_CameraOffset;
    /// Parent of every spawned ball.
    platform::Ref<platform::GameObject> m_BallsParent;
    /// The chute position of the pinball ball.
    platform::Ref<platform::GameObject> m_InitialStartPosition;
    /// The ball template (a 2D rigid body and a CBall on its root).
    platform::Ref<platform::GameObject> m_Prefab;
    /// The table selection holding the game's options (ball count, infinite balls).
    platform::Ref<CSelectPlinkoTable> m_SelectedPlinkoComp;
    /// Run-time: the live balls, in spawn order.
    std::vector<platform::Ref<platform::Rigidbody2D>> m_Balls;
    /// Ball images by multiplier; record 0 is the fallback.
    std::vector<CBallMultiplier> m_BallMultiplierData;
    /// Run-time: balls dropped in the current game.
    int m_DroppedCounter = 0;
    /// Run-time: length of m_Balls at the start of the last fixed step.
    int m_BallCount = 0;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Destroys the marked balls (last to first), then drops every empty or destroyed entry (last to first).
    void FixedUpdate() override;

    // --- drops ----------------------------------------------------------------------------------------------------
    /// The tap drop: refused while the table is left, while "scaleDialog" or "pauseDialog" is open, or when the
    /// chosen number of balls has been dropped (unless infinite balls are allowed); otherwise DropPlinkoBall.
    void AddPlinkoBall();
    /// Drops a ball at the x of touch slot 0 (world x × kWorldUnitsPerDesignPixel, plus up to ±0.15 at random) and the
    /// height of the current table's drop position 0; plays "newBall", counts the drop and lowers the balls-left label.
    /// Nothing while the table is left.
    void DropPlinkoBall();
    /// The same drop at the x and y of `position` (z is not used).
    void DropPlinkoBallAtPosition(platform::Vector3 position);

    // --- the pinball chute ----------------------------------------------------------------------------------------
    /// Activates ball 0 in the chute and counts it; nothing while "scaleDialog" or "pauseDialog" is open, while
    /// ball 0 is active, or when there is no ball 0.
    void AddInitialBall();
    /// Moves ball 0 to the chute position and plays "ball_in_chute"; nothing while "scaleDialog" or "pauseDialog" is
    /// open, or without ball 0 or a chute position.
    void MoveBallToInitialStartPosition();

    // --- game state -----------------------------------------------------------------------------------------------
    /// Stops, puts to sleep and marks every live ball (all are destroyed on the next fixed step).
    void ResetBalls();
    /// Dropped counter 0.
    void ResetData() { m_DroppedCounter = 0; }
    int HowManyHaveBeenDropped() const { return m_DroppedCounter; }
    /// The first record whose multiplier equals `multiplier` exactly, else record 0; nullptr without any record.
    const CBallMultiplier* GetBallMultiplierData(float multiplier) const;

private:
    /// The ball script of an entry of m_Balls, found for the body it names (the first CBall on the body's object:
    /// components are only ever added after the others, so it stays the first while it lives).
    struct BallScript {
        platform::ObjectHandle body;
        platform::Ref<CBall> ball;
    };
    /// One per entry of m_Balls, as of the last fixed step.
    std::vector<BallScript> m_BallScripts;

    /// Spawns, places and counts one ball at world (x, y); the caller has checked m_IsGameOver.
    void SpawnBall(float x, float y);
    /// "scaleDialog" or "pauseDialog" is open.
    static bool IsPlayPaused();
    /// Ball 0 when it is present, else nullptr.
    platform::Rigidbody2D* FirstBall() const;
};

/// Registers "CBallManager" and its record "CBallManager.CBallMultiplier".
void RegisterBallManagerTypes(platform::TypeRegistry& registry);
