#pragma once
// CCameraBallTracker: on pinball tables the camera follows ball 0 vertically, within the table area's drawn
// bounds. It runs after each frame's drawing.

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class CPinballKit;
class CBallManager;
class Game;

namespace marlint::UI {
class CSprite;
}

class CCameraBallTracker : public platform::Behaviour {
public:
    // --- fields, in declaration order -----------------------------------------------------------------------------
    /// How far the camera moves toward the ball each frame, 0 to 1.
    float m_LerpValue = 1;
    /// The object the tracker moves (the camera pivot).
    platform::Ref<platform::GameObject> m_CameraTrackingObject;
    /// Its drawn bounds limit the view.
    platform::Ref<marlint::UI::CSprite> m_TableArea;
    /// No code reads it.
    platform::Ref<platform::Camera> m_CameraToCheck;
    platform::Ref<CPinballKit> m_PinballKitComp;
    /// World units between the pivot and the tracking object.
    platform::Vector3 m_Offset{0, 0, 0};
    /// The shell: its calculated pixel height gives the view's height.
    platform::Ref<Game> m_GameComp;
    platform::Ref<CBallManager> m_BallManagerComp;
    // Run-time.
    platform::Vector3 m_CameraPivotPosition{0, 0, 0};
    platform::Vector3 m_TempBallPosition{0, 0, 0};
    platform::Vector3 m_PreviousPosition{0, 0, 0};
    platform::Vector3 m_CalulatedLerp{0, 0, 0};
    platform::Bounds m_Bounds;
    /// Half the view's height, world units.
    float m_CalculatedHeight = 0;
    bool m_FirstRun = true;

    // --- engine moments -------------------------------------------------------------------------------------------
    /// Until the first render on a pinball table: takes the pivot and ball 0's position.
    void FixedUpdate() override;
    /// On a pinball table: moves the tracking object toward ball 0 vertically; the view stops at the table area's
    /// top and bottom edges.
    void OnRenderObject() override;

private:
    bool IsPinballTable() const;
    /// Ball 0's position with z 0 into m_TempBallPosition; kept as it was without a ball 0.
    void TakeBallPosition();
};

/// Registers "CCameraBallTracker" and, once, the engine's "Bounds" record it holds.
void RegisterCameraBallTrackerTypes(platform::TypeRegistry& registry);
