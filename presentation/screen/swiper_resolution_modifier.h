#pragma once
// CSwiperResolutionModifier: adjusts a swiper's scroll limits to the measured screen size, from base limits that it
// takes from the swiper or that the table kit gives it.
//
// Declared so far with its settings and base limits and SetOriginalPositions; applying the limits to the swiper comes
// with the screen-adaptation components.

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class Game;

class CSwiperResolutionModifier : public platform::Behaviour {
public:
    bool m_ContinuousCheck = false;
    bool m_InverseYCheck = false;
    bool m_UpdateMinValue = true;
    bool m_UpdateMaxValue = true;
    bool m_UseCurve = false;
    float m_ScaleMultiplier = 1;
    platform::Ref<Game> m_GameComp;
    platform::AnimationCurve m_AspectMultiplierCurve;
    /// The base limits, world units.
    platform::Vector3 m_OriginalMinSize{0, 0, 0};
    platform::Vector3 m_OriginalMaxSize{0, 0, 0};
    /// Run-time: the base limits have been taken.
    bool m_InitialisedOriginalPosition = false;
    platform::Vector3 m_TempPosition{0, 0, 0};

    /// Sets the base limits.
    void SetOriginalPositions(const platform::Vector3& minimum, const platform::Vector3& maximum);
};

/// "CSwiperResolutionModifier".
void RegisterSwiperResolutionModifierTypes(platform::TypeRegistry& registry);
