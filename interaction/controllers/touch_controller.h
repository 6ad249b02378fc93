#pragma once
// CTouchController: an on-screen pad on the left or right half of the screen. A held finger on its half becomes a
// press point, a current point, a movement, an angle, a distance and a speed; the pad runs its click list on every
// frame it is held and its release list on every frame it is not. CTouchControllerTracker moves its own object by a
// pad's movement.
//
// Units: points and movement are world units (the shell's first 2D camera); angles are degrees clockwise from up.

#include "foundation/app/game_controller.h"
#include "foundation/messages/message_data.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

namespace platform {
class TrailRenderer;
}

class CTouchController : public platform::Behaviour {
public:
    enum class _ScreenSide { Left = 0, Right = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_ScreenSide, Left, Right)

    /// Frames (after the first) during which the press point follows the finger.
    static constexpr int kSettlingFrames = 5;
    /// Seconds after an enable before the trail shows.
    static constexpr float kTrailDelay = 0.05f;
    /// Seconds of trail once it shows.
    static constexpr float kTrailTime = 0.8f;

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The half of the screen (world x below or above 0) the pad answers to.
    _ScreenSide m_ScreenSide = _ScreenSide::Left;
    /// Accumulate the movement frame by frame instead of measuring it from the press point.
    bool m_IncrementPosition = false;
    /// Reverse the movement's sign.
    bool m_Inverse = false;
    /// Keep the current point's x (or y) at the press point's.
    bool m_LockXAxis = false;
    bool m_LockYAxis = false;
    /// World units at which the speed curve reaches its end (1).
    float m_MaxDistance = 512;
    /// Speed by distance / m_MaxDistance.
    platform::AnimationCurve m_SpeedCurve;
    /// Press point, current point, unit movement direction and movement, world units.
    platform::Vector3 m_ClickPosition{0, 0, 0};
    platform::Vector3 m_CurrentPosition{0, 0, 0};
    platform::Vector3 m_Direction{0, 0, 0};
    platform::Vector3 m_DistanceMoved{0, 0, 0};
    /// World units from the press point to the current point.
    float m_Distance = 0;
    /// Degrees clockwise from up, in (0, 360].
    float m_Angle = 0;
    float m_Speed = 0;
    /// Shown at the current point while the pad is held.
    platform::Ref<platform::GameObject> m_ControllerGFX;
    platform::Ref<platform::TrailRenderer> m_TrailRenderer;
    /// Its world position is added to every touch point.
    platform::Ref<platform::GameObject> m_OffsetCamera;
    std::vector<ComponentMessenger::MessageData> m_OnClickMessages;
    std::vector<ComponentMessenger::MessageData> m_OnReleaseMessages;
    /// The controller whose touch slots the pad reads: the registered one, taken on the first frame.
    platform::Ref<CGame_Controller> m_TouchArray;
    /// Seconds since the last enable, up to kTrailDelay.
    float m_TrailTimer = 0;
    /// Frames the current hold has counted, up to kSettlingFrames + 1.
    int m_CheckCounter = 0;

    /// The slots read; null before the first frame or without a controller.
    std::vector<CGame_Controller::CTouch>* TouchArray();

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Hides the trail and restarts its timer; zeroes distance, angle, counter and press point.
    void OnEnable() override;
    /// Shows the trail (kTrailTime) once kTrailDelay has passed since the enable.
    void FixedUpdate() override;
    /// On the first frame takes the registered controller's slots; afterwards processes the touches.
    void Update() override;

    // --- operations ------------------------------------------------------------------------------------------------
    /// Whether slot `id`'s previous state is Swiping; false for an id outside the slots or before the slots are taken.
    bool IsTouchIdPressed(int id);

private:
    void ProcessTouches();
    /// Steps b to g for one counting slot at the current point.
    void Hold(const platform::Vector3& current);
    void Release();

    bool m_HaveSlots = false;
};

class CTouchControllerTracker : public platform::Behaviour {
public:
    /// Move the object each frame.
    bool m_UpdateTransform = true;
    /// Keep the position within the screen (±m_ScreenSize).
    bool m_ClampToDisplay = false;
    /// Times the pad's movement.
    float m_Multiplier = 1;
    /// The pad followed.
    platform::Ref<CTouchController> m_TouchTrackerComp;
    bool IsTracking = false;
    /// World position when tracking started.
    platform::Vector3 InitialPosition{0, 0, 0};
    /// World position the object is given each frame.
    platform::Vector3 m_CalculatedPosition{0, 0, 0};
    /// Half the screen's size in world units.
    platform::Vector2 m_ScreenSize{0, 0};

    /// The calculated position starts at the object's own, so that the object stays where it was placed until it
    /// tracks.
    void Start() override;
    /// With m_UpdateTransform: while tracking the position follows the pad's movement (clamped with
    /// m_ClampToDisplay); the object is then placed at the calculated position.
    void Update() override;

    /// With a pad set and not yet tracking: remembers the object's world position and starts tracking. Always takes
    /// the screen's half size from the shell's screen record.
    void StartTracking();
    /// When tracking: keeps the object's world position and stops.
    void StopTracking();
};

/// Registers "CTouchController".
void RegisterTouchControllerTypes(platform::TypeRegistry& registry);
/// Registers "CTouchControllerTracker".
void RegisterTouchControllerTrackerTypes(platform::TypeRegistry& registry);
