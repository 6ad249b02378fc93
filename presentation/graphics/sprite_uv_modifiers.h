#pragma once
// Sprite UV animation: CSpriteUVOffsetModifier scrolls a sprite's UV override along two curves; CUVCrop shows the
// part of a sprite's image above (or below) a crop point by cropping its UVs and height for a number of fixed steps
// after each enable.
//
// Units: UVs are fractions of the atlas sheet; sizes are atlas pixels; positions are world units.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

namespace marlint::UI {
class CSprite;
}

class CSpriteUVOffsetModifier : public platform::Behaviour {
public:
    platform::Ref<marlint::UI::CSprite> m_SpriteComp;
    /// The UV rectangle (x, y, z, w) the offsets are added to.
    platform::Vector4 m_OriginalOffset{0, 1, 1, 0};
    /// Curve time per second.
    float m_Speed = 1;
    /// Offsets by time, over one unit of time.
    platform::AnimationCurve m_AnimCurveX;
    platform::AnimationCurve m_AnimCurveY;
    /// Run time: curve time, 0 to 1.
    float m_Timer = 0;
    float m_OffsetX = 0;
    float m_OffsetY = 0;
    /// Run time: the UV override last written.
    platform::Vector4 m_InternalOffset{0, 1, 1, 0};

    /// With a sprite: advances the timer (wrapping within 0 … 1), writes the override (base x + offset x, base y +
    /// offset y, base z, base w − offset y) and regenerates the sprite.
    void FixedUpdate() override;
};

class CUVCrop : public platform::Behaviour {
public:
    enum class _CropDirection { Top = 0, Bottom = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_CropDirection, Top, Bottom)

    /// Fixed steps cropped after each enable.
    static constexpr int kStepsAfterEnable = 32;
    /// The sprite's width while cropped, atlas pixels.
    static constexpr float kCropWidth = 2050;

    platform::Ref<marlint::UI::CSprite> m_Sprite;
    platform::Ref<platform::GameObject> m_CropPoint;
    /// Not used.
    _CropDirection m_CropDirection = _CropDirection::Top;
    /// Not used.
    bool m_DisableWhenProcessed = true;
    /// Run time: the image's atlas UV rectangle.
    platform::Vector4 m_OriginalUV{0, 0, 0, 0};
    /// Run time: fixed steps left.
    int m_UpdateCounter = 20;
    /// Run time: the sprite's added size at the enable.
    platform::Vector2 m_InitialSize{0, 0};
    /// Run time: the override last written.
    platform::Vector4 m_CalculatedUV{0, 0, 0, 0};

    /// Counter kStepsAfterEnable; remembers the image's UV rectangle and the sprite's added size. Without a sprite,
    /// an atlas image of its name or a height in the added size (the crop divides by it) the component disables
    /// itself, with a line in the log.
    void OnEnable() override;
    /// While steps are left: crops to the fraction t = (own y − crop point y) / height, regenerates the sprite and
    /// counts down; disables itself at 0.
    void FixedUpdate() override;

private:
    void Refuse(const char* reason);
};

/// Registers "CSpriteUVOffsetModifier".
void RegisterSpriteUVOffsetModifierTypes(platform::TypeRegistry& registry);
/// Registers "CUVCrop".
void RegisterUVCropTypes(platform::TypeRegistry& registry);
