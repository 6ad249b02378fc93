#pragma once
// CAnchorPosition: pins an object to a screen corner, edge or centre of the application shell's screen record, to
// another object, or to a ground plane in 3D scenes. It places the object on its first 20 fixed steps, once more
// after each enable and each forced update (the anchor manager, the notification banner), and on every step when
// checking continuously.
//
// Units: positions are world units; W and H are the shell's computed view width and height (m_CalcPixelWidth,
// m_CalcPixelHeight) and O its orthographic size, all world units.

#include "foundation/util/enums.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace platform {
class Camera;
}

namespace marlint::UI::Modifiers {

/// Which device's offset the placement rules use.
enum class _Device { Android = 0, Apple = 1 };
BOOST_DESCRIBE_ENUM(_Device, Android, Apple)

class CAnchorPosition : public platform::Behaviour {
public:
    /// A per-device offset.
    class CPhoneTypeOffset {
    public:
        /// Not read.
        platform::Vector3 m_Scale{1, 1, 1};
        /// World units.
        platform::Vector3 m_Offset{0, 0, 0};
    };

    /// Placement runs on this many fixed steps after creation.
    static constexpr int kInitialUpdates = 20;

    // --- fields, designer-set first, then internal ------------------------------------------------------------------
    /// Which offset the percentage rule uses (set by the anchor manager from the screen record).
    _Device m_TestDevice = _Device::Android;
    /// The vertical offset is multiplied by m_AspectMultiplierCurve at H / W.
    bool m_PositionAsPercentage = false;
    /// Place on a ground plane (x, z) instead of the screen plane.
    bool m_3DScene = false;
    /// Not read.
    bool m_UseDefaultOffset = false;
    /// After placing, the local scale becomes m_DefaultScale.
    bool m_RescaleUsingDefaultScale = true;
    /// Place on every fixed step.
    bool m_ContinuousCheck = false;
    /// Scale of the anchor point in 3D mode.
    float m_CameraScale = 1;
    /// Multiplies the anchor point's x and y on every placement; also the local scale set.
    platform::Vector3 m_DefaultScale{1, 1, 1};
    /// Added to the anchor point, world units.
    platform::Vector3 m_OffsetPosition{0, 0, 0};
    /// Not read.
    platform::Ref<platform::Camera> m_CameraOrthoSize;
    /// When set, the anchor point is this object's world position.
    platform::Ref<platform::GameObject> m_LinkToObject;
    enums::_ORIGIN m_Anchor = enums::_ORIGIN::WorldSpace;
    /// Multiplier of the vertical offset over the view's H / W.
    platform::AnimationCurve m_AspectMultiplierCurve;
    /// The offset the percentage rule takes on Apple devices (only its y).
    CPhoneTypeOffset m_AppleBannerOffset;
    /// Placements still due on fixed steps.
    int m_UpdateCounter = kInitialUpdates;
    /// Placed since the last enable or forced update.
    bool m_Updated = false;
    /// The anchor point, kept between placements (a part without a screen value keeps its last value).
    platform::Vector3 m_AnchorPosition{0, 0, 0};
    /// The offset chosen by the percentage rule.
    platform::Vector3 m_UpdatePosition{0, 0, 0};

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// The next placement happens whatever the counter.
    void OnEnable() override;
    void FixedUpdate() override;

    /// Message targets: place now, whatever the counter.
    void UpdatePosition();
    void ForceUpdate();

private:
    /// One placement, skipped once placed after the counted steps unless checking continuously.
    void Place();
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CAnchorPosition" and its record
/// "marlint.UI.Modifiers.CAnchorPosition.CPhoneTypeOffset".
void RegisterAnchorPositionTypes(platform::TypeRegistry& registry);
