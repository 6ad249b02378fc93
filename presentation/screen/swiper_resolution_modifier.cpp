#include "presentation/screen/swiper_resolution_modifier.h"

#include "foundation/app/game.h"

void CSwiperResolutionModifier::SetOriginalPositions(const platform::Vector3& minimum,
                                                     const platform::Vector3& maximum) {
    m_OriginalMinSize = minimum;
    m_OriginalMaxSize = maximum;
}

void RegisterSwiperResolutionModifierTypes(platform::TypeRegistry& reg) {
    using T = CSwiperResolutionModifier;
    reg.type<T>("CSwiperResolutionModifier")
        .field("m_ContinuousCheck", &T::m_ContinuousCheck)
        .field("m_InverseYCheck", &T::m_InverseYCheck)
        .field("m_UpdateMinValue", &T::m_UpdateMinValue)
        .field("m_UpdateMaxValue", &T::m_UpdateMaxValue)
        .field("m_UseCurve", &T::m_UseCurve)
        .field("m_ScaleMultiplier", &T::m_ScaleMultiplier)
        .field("m_GameComp", &T::m_GameComp)
        .field("m_AspectMultiplierCurve", &T::m_AspectMultiplierCurve)
        .field("m_OriginalMinSize", &T::m_OriginalMinSize)
        .field("m_OriginalMaxSize", &T::m_OriginalMaxSize)
        .field("m_InitialisedOriginalPosition", &T::m_InitialisedOriginalPosition)
        .field("m_TempPosition", &T::m_TempPosition);
}
