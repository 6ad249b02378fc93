#pragma once
// CObjectTracker: places its object opposite another object's position, scaled and offset, as a parallax layer or a
// mirrored marker does.
//
// Units: world units; H and W are the shell's computed view height and width.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace marlint::UI::Modifiers {

class CObjectTracker : public platform::Behaviour {
public:
    enum class _TrackType { All = 0, Horizontal = 1, Vertical = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_TrackType, All, Horizontal, Vertical)

    /// Not read.
    _TrackType m_TrackType = _TrackType::All;
    /// Without it, y is lowered by H x 0.5 x 0.01.
    bool m_TrackObjectPosition = false;
    /// The world z given, world units.
    float m_ZOffset = 0;
    /// Not read.
    float m_PercentageBias = 1;
    /// Multiplies the tracked position.
    float m_Scaler = 1;
    /// Added to the scaled position before it is negated.
    platform::Vector3 m_Offset{0, 0, 0};
    platform::Ref<platform::GameObject> m_ObjectToTrack;
    /// y is multiplied by m_AspectMultiplierCurve at H / W.
    bool m_UserCurve = false;
    platform::AnimationCurve m_AspectMultiplierCurve;
    /// Run time: the last position given.
    platform::Vector3 m_TempPosition{0, 0, 0};

    /// While an object is tracked: world position (-(T.x s + offset.x), -(T.y s + offset.y), m_ZOffset), adjusted
    /// as above. The curve step needs the application shell (throws platform::MissingReference without it); a view
    /// without width skips it.
    void Update() override;
};

} // namespace marlint::UI::Modifiers

/// Registers "marlint.UI.Modifiers.CObjectTracker".
void RegisterObjectTrackerTypes(platform::TypeRegistry& registry);
