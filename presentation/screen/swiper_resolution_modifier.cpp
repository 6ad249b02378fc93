/*
 * Recomputes a swiper's limits from stored base limits and the shell's screen record. Enabling
 * captures the base once, and later adjustments start from that base, which lets the fixed step
 * repeat them without drift. The difference path in ApplyLimits is shared by enabling and the
 * fixed step, while the curve path runs in the fixed step only.
 */
#include "presentation/screen/swiper_resolution_modifier.h"

#include "foundation/app/game.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "platform/log.h"

#include <cmath>

const CUIData* CSwiperResolutionModifier::ScreenRecord() {
    if (Game* shell = m_GameComp.get()) return &shell->m_UIData;
    if (Game* shell = Game::Instance()) return &shell->m_UIData;
    platform::LogWarningOnce("CSwiperResolutionModifier: no application shell",
                             "[ CSwiperResolutionModifier: no application shell to read the screen from ]", this);
    return nullptr;
}

void CSwiperResolutionModifier::OnEnable() {
    // Taken once only: after the first pass the swiper holds adjusted limits, and reading those as
    // the base on a later enable would add the difference again.
    if (!m_InitialisedOriginalPosition) {
        m_InitialisedOriginalPosition = true;
        if (marlint::UI::Widgets::CSwiper* swiper = m_SwiperComp.get()) {
            m_OriginalMinSize = swiper->m_MinPosition;
            m_OriginalMaxSize = swiper->m_MaxPosition;
        }
    }
    // With the curve nothing is applied here, so such a modifier takes effect only with
    // m_ContinuousCheck.
    if (!m_UseCurve) ApplyLimits(false);
}

void CSwiperResolutionModifier::FixedUpdate() {
    if (!m_ContinuousCheck) return;
    if (!m_UseCurve) {
        ApplyLimits(m_InverseYCheck);
        return;
    }
    if (!m_UpdateMaxValue) return;
    marlint::UI::Widgets::CSwiper* swiper = m_SwiperComp.get();
    // The record is looked up only when there is a swiper, so a modifier without one does not log
    // a missing shell.
    const CUIData* ui = swiper ? ScreenRecord() : nullptr;
    if (!ui) return;
    const float aspect = ui->m_CalcPixelHeight / ui->m_CalcPixelWidth;
    m_TempPosition = swiper->m_MaxPosition;
    // A base y of 10, a curve value of 1.2 and a multiplier of 2 give 24. The maximum's x and z
    // stay as the swiper has them.
    m_TempPosition.y = m_OriginalMaxSize.y * m_AspectMultiplierCurve.Evaluate(aspect) * m_ScaleMultiplier;
    swiper->m_MaxPosition = m_TempPosition;
}

void CSwiperResolutionModifier::ApplyLimits(bool subtractVertical) {
    marlint::UI::Widgets::CSwiper* swiper = m_SwiperComp.get();
    if (!swiper || !(m_UpdateMinValue || m_UpdateMaxValue)) return;
    const CUIData* ui = ScreenRecord();
    if (!ui) return;
    // Absolute differences: against a designed width of 1080, views of 1000 and 1160 both give 80.
    const float dx = std::fabs(ui->m_CalcPixelWidth - static_cast<float>(ui->m_DesignedScreenWidth));
    const float dy = std::fabs(ui->m_CalcPixelHeight - static_cast<float>(ui->m_DesignedScreenHeight));
    const float vertical = subtractVertical ? -dy : dy;
    // With dx and dy both 80, a base minimum of (-100, -50) becomes (-20, 30), or (-20, -130) when
    // subtracting, before the multiplier.
    if (m_UpdateMinValue) {
        m_TempPosition =
            platform::Vector3(m_OriginalMinSize.x + dx, m_OriginalMinSize.y + vertical, 0) * m_ScaleMultiplier;
        swiper->m_MinPosition = m_TempPosition;
    }
    if (m_UpdateMaxValue) {
        m_TempPosition =
            platform::Vector3(m_OriginalMaxSize.x + dx, m_OriginalMaxSize.y + vertical, 0) * m_ScaleMultiplier;
        swiper->m_MaxPosition = m_TempPosition;
    }
}

// Only stores the base; the swiper changes at the next application. Values given before the first
// enable are replaced there by the limits of the swiper, if one is set.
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
        .field("m_PinballKitComp", &T::m_PinballKitComp)
        .field("m_SwiperComp", &T::m_SwiperComp)
        .field("m_AspectMultiplierCurve", &T::m_AspectMultiplierCurve)
        .field("m_OriginalMinSize", &T::m_OriginalMinSize)
        .field("m_OriginalMaxSize", &T::m_OriginalMaxSize)
        .field("m_InitialisedOriginalPosition", &T::m_InitialisedOriginalPosition)
        .field("m_TempPosition", &T::m_TempPosition);
}
