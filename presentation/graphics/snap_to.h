#pragma once
// CSnapTo: puts one sprite on a point of another sprite's drawn bounds — the centre, the bottom-left corner or the
// top centre — plus an offset, on every fixed step.
//
// Units: positions are world units; the followed sprite's size is its mesh builder's rendered size (atlas pixels),
// taken one for one as world units.

#include "foundation/util/enums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace marlint::UI {

class CSprite;

class CSnapTo : public platform::Behaviour {
public:
    enum class _Type { Sprite = 0, Screen = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Sprite, Screen)

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// Not read.
    _Type m_Type = _Type::Sprite;
    /// Added to the snapped point, world units.
    platform::Vector3 m_Offset{0, 0, 0};
    /// Not read.
    enums::_ORIGIN m_Origin = enums::_ORIGIN::None;
    /// The sprite moved.
    platform::Ref<CSprite> m_SpriteToUpdate;
    /// Center, BottomLeft or TopCenter of the followed sprite's bounds; any other value keeps the bounds' centre
    /// with the followed sprite's depth.
    enums::_ORIGIN m_SnapTo = enums::_ORIGIN::None;
    /// The sprite followed.
    platform::Ref<CSprite> m_Sprite;
    /// Run-time: the snapped point before the offset.
    platform::Vector3 m_SourcePosition{0, 0, 0};
    /// Run-time: the followed sprite's rendered size.
    platform::Vector2 m_SourceSize{0, 0};
    /// The moved sprite's depth when the component was enabled.
    float m_OriginalZOffset = 0;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Takes the moved sprite's m_GraphicDepth as m_OriginalZOffset, when there is a moved sprite.
    void OnEnable() override;
    /// Places the moved sprite; nothing unless both sprites are set. A followed sprite without a renderer is a
    /// platform::MissingReference.
    void FixedUpdate() override;
};

} // namespace marlint::UI

/// Registers "marlint.UI.CSnapTo".
void RegisterSnapToTypes(platform::TypeRegistry& registry);
