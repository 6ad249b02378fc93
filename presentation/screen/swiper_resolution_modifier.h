#pragma once
// CSwiperResolutionModifier: adjusts a swiper's scroll limits to the measured screen size. The base limits are taken
// from the swiper when the modifier is first enabled, or given by the table kit; the limits applied are the base ones
// moved by how much the computed view exceeds (or falls short of) the designed screen, or, with the curve, the base
// maximum's y scaled by the view's aspect.
//
// Units: limits are world units of the swiper's offset; screen sizes are the shell's screen record (CUIData).

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class Game;
struct CUIData;
class CPinballKit;

namespace marlint::UI::Widgets {
class CSwiper;
}

class CSwiperResolutionModifier : public platform::Behaviour {
public:
    // --- fields, in declaration order (designer-set unless marked run-time) ----------------------------------------
    /// Apply the limits on every fixed step.
    bool m_ContinuousCheck = false;
    /// On the fixed step, the vertical difference is subtracted instead of added.
    bool m_InverseYCheck = false;
    bool m_UpdateMinValue = true;
    bool m_UpdateMaxValue = true;
    /// Continuous checking sets only the maximum's y, from m_AspectMultiplierCurve.
    bool m_UseCurve = false;
    float m_ScaleMultiplier = 1;
    /// The shell whose screen record is read; the registered shell when not set.
    platform::Ref<Game> m_GameComp;
    /// No code reads it.
    platform::Ref<CPinballKit> m_PinballKitComp;
    /// The swiper whose limits are set.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// Multiplier of the base maximum's y over the view's height / width.
    platform::AnimationCurve m_AspectMultiplierCurve;
    /// The base limits, world units.
    platform::Vector3 m_OriginalMinSize{0, 0, 0};
    platform::Vector3 m_OriginalMaxSize{0, 0, 0};
    /// Run-time: the modifier has been enabled once (the base limits were taken then).
    bool m_InitialisedOriginalPosition = false;
    /// Run-time scratch: the last limit computed.
    platform::Vector3 m_TempPosition{0, 0, 0};

    // --- engine moments --------------------------------------------------------------------------------------------
    /// The first time: the base limits from the swiper. Then, without the curve, the limits are applied once.
    void OnEnable() override;
    /// With m_ContinuousCheck: the limits again (the vertical difference subtracted with m_InverseYCheck), or with
    /// the curve the maximum's y only.
    void FixedUpdate() override;

    /// Sets the base limits.
    void SetOriginalPositions(const platform::Vector3& minimum, const platform::Vector3& maximum);

private:
    /// The screen record of m_GameComp, else of the registered shell; nullptr without either (reported once).
    const CUIData* ScreenRecord();
    /// The chosen limits = (base x + |view width - designed width|, base y +/- |view height - designed height|, 0)
    /// x m_ScaleMultiplier.
    void ApplyLimits(bool subtractVertical);
};

/// "CSwiperResolutionModifier".
void RegisterSwiperResolutionModifierTypes(platform::TypeRegistry& registry);
