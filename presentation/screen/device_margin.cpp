/*
 * Applies the default margin to a sprite a limited number of times, with frame updates and outside
 * callers drawing on one shared counter.
 */
#include "presentation/screen/device_margin.h"

#include "presentation/graphics/sprite.h"

void CDeviceMargin::OnEnable() {
    // Refills the counter rather than adding to it.
    m_UpdateCounter = kApplications;
}

void CDeviceMargin::Update() {
    ForceUpdate();
}

void CDeviceMargin::ForceUpdate() {
    if (m_UpdateCounter <= 0) return;
    if (marlint::UI::CSprite* sprite = m_Sprite.get()) {
        // Set before Generate so that the regeneration runs with the new margin.
        sprite->m_Misc.m_Margin = m_DefaultMargin;
        sprite->Generate(true, false, true);
    }
    // Spent even when no sprite is set.
    --m_UpdateCounter;
}

void RegisterDeviceMarginTypes(platform::TypeRegistry& reg) {
    using T = CDeviceMargin;
    reg.type<T>("CDeviceMargin")
        .field("m_TestDevice", &T::m_TestDevice)
        .field("m_Sprite", &T::m_Sprite)
        .field("m_DefaultMargin", &T::m_DefaultMargin)
        .field("m_AppleMargin", &T::m_AppleMargin)
        .field("m_UpdateCounter", &T::m_UpdateCounter)
        .method<&T::ForceUpdate>("ForceUpdate");
}
