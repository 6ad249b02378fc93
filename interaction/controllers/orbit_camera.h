#pragma once
// Controllers::CCameraLookAt: the once-per-scene orbit-and-pan camera. The camera sits at a dolly distance and
// height from a pivot object, turned about it by the current angle, and looks at it; a one-finger drag (touch slot
// 0, outside the blocker sprites) moves the pivot over the ground plane, or the pivot follows a character's object.
// The character handlers (character_controllers.h) turn and zoom it.
//
// Units: distances are world units; angles are degrees (CurrentAngle times m_RotationSpeed is the orbit angle about
// the vertical axis, 0 placing the camera on the pivot's +z side); touch points are world points of the shell's
// first 2D camera, taken as (x, 0, y) on the ground plane.

#include "foundation/app/game_controller.h"
#include "foundation/core/singleton.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

class CBaseGraphicList;
namespace platform {
class Camera;
}

namespace Controllers {

class CBaseCharacter;

class CCameraLookAt : public CSingleton<CCameraLookAt> {
public:
    /// Speeds of the touch and mouse handlers.
    class CMouseTouchSettings {
    public:
        /// Factor from CurrentAngle to the orbit angle.
        float m_RotationSpeed = 0.1f;
        /// Pan speed by zoom: evaluated at (dolly distance - zoom minimum) / (zoom maximum - zoom minimum).
        platform::AnimationCurve m_SpeedViaDistance;
        /// Degrees of CurrentAngle per degree the right-button drag turns about the screen's origin.
        float m_MouseRotationSpeed = 2.5f;
        /// Dolly units per unit of wheel movement.
        float m_MouseZoomSpeed = 5;
    };

    enum class _ButtonState { None = 0, Pressed = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_ButtonState, None, Pressed)

    /// Entries of CurrentPresses: 0 the first finger's point, 1 the second's.
    static constexpr int kPressCount = 5;

    // --- designer fields -------------------------------------------------------------------------------------------
    /// Touches move the camera only while set.
    bool m_isEnabled = true;
    /// When it has an object to follow, the pivot follows that object.
    platform::Ref<CBaseCharacter> m_CharacterSettings;
    /// Sprites under which the pointer does not move the camera.
    platform::Ref<CBaseGraphicList> m_BaseGraphicList;
    /// The orbiting camera; its local position is set relative to its parent.
    platform::Ref<platform::Camera> m_Camera;
    /// The point looked at.
    platform::Ref<platform::GameObject> m_CameraPivot;
    /// Added once to the pivot's position, world units.
    platform::Vector3 m_OffsetPosition{0, 0, 0};
    /// Fraction per call by which the pivot turns after a followed character (0 to 1).
    float m_RotationLerp = 0.05f;
    /// Invert the pan along x or z.
    bool m_FlipXControls = false;
    bool m_FlipYControls = false;
    /// Let the character handlers turn and zoom.
    bool m_AllowRotation = true;
    bool m_AllowZoom = true;
    /// Camera height as a factor of the dolly distance.
    float m_DollyHeight = 0.8f;
    /// Camera distance from the pivot, world units.
    float m_DollyDistance = 20;
    /// Dolly units per unit of zoom movement.
    float m_DollyZoomMultiplier = 1;
    /// The dolly distance's range (x minimum, y maximum), world units.
    platform::Vector2 m_MinMaxZoom{30, 100};
    CMouseTouchSettings m_MouseTouchSettings;

    // --- run time --------------------------------------------------------------------------------------------------
    _ButtonState m_State = _ButtonState::None;
    float m_TempAngle = 0;
    /// Times the pan.
    float m_MovementMultiplier = 1;
    /// Where the pivot (without the offset) or the followed object stood when the drag started or ended.
    platform::Vector3 m_StoredCameraPosition{0, 0, 0};
    platform::Vector3 m_TempDirection{0, 0, 0};
    /// Slot 0 as read this frame.
    CGame_Controller::CTouch m_Touch;

    /// Degrees; see the header's note on units.
    float CurrentAngle = 0;
    float InitialZoomDistance = 0;
    float CalculatedZoomDistance = 0;
    float StoredDollyDistance = 0;
    float StoredRotationAngle = 0;
    float OriginalCalcAngle = 0;
    float CalculatedAngle = 0;
    float TempAngleInertia = 0;
    float ObjectRotationAngle = 0;
    platform::Vector3 InitialPosition{0, 0, 0};
    platform::Vector3 InitialDirection{0, 0, 0};
    platform::Vector3 CurrentDirection{0, 0, 0};
    /// kPressCount points; entry 0 the first finger's, entry 1 the second's.
    std::vector<platform::Vector3> CurrentPresses = std::vector<platform::Vector3>(kPressCount);
    /// The next handler frame is the first of a gesture.
    bool FirstDoublePress = false;

    CCameraLookAt() = default;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// With a camera and a touch controller: the drag of slot 0 (while enabled and off the blockers), then
    /// TransformUpdate.
    void Update() override;

    // --- operations and message targets ----------------------------------------------------------------------------
    /// "0" clears m_isEnabled, "1" sets it; any other text changes nothing.
    void Enabled(const std::string& text);
    /// Clears the second finger's point and the gesture angles and zoom; stores the dolly distance and the angle.
    void ResetDoubleTapValues();
    /// The movement multiplier from the speed curve at the zoom's position in its range. An empty range (minimum
    /// equal to maximum) or a curve without keys leaves it as it is.
    void CalculateZoomMoveMultiplier();
    /// Whether slot 0's world point lies on a sprite of the blocker list.
    bool IsWithinUIBlocker();
    /// Places the pivot (the followed object, or the stored position plus the pan) and the camera around it.
    void TransformUpdate();

    /// The followed object of the character settings, or nullptr.
    platform::GameObject* FollowedObject() const;
    /// CurrentPresses with at least two entries (a scene may give fewer).
    std::vector<platform::Vector3>& Presses();
    /// The dolly distance within the zoom range (the range's ends in either order).
    float ClampToZoomRange(float distance) const;
    /// The touch's world point through the shell's first 2D camera as (x, 0, y); false without a 2D camera.
    bool GroundPoint(const CGame_Controller::CTouch& touch, platform::Vector3& point);

private:
    /// Where the drag's anchor stands: the followed object, else the pivot without the offset.
    platform::Vector3 AnchorPosition() const;
    void Drag();
    void Release();
};

} // namespace Controllers

/// Registers "Controllers.CCameraLookAt" and its record "Controllers.CCameraLookAt.CMouseTouchSettings".
void RegisterControllersCameraLookAtTypes(platform::TypeRegistry& registry);
