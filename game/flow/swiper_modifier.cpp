/*
 * Sets how far left the table list can scroll, from where the last table button was placed. The
 * limit is worked out afresh on each fixed step, so a new button layout is picked up without any
 * notification.
 */
#include "game/flow/swiper_modifier.h"

#include "foundation/app/game.h"
#include "game/flow/select_plinko_table.h"
#include "interaction/lists/swiper.h"

void CSwiperModifier::FixedUpdate() {
    marlint::UI::Widgets::CSwiper* swiper = m_SwiperComp.get();
    if (!swiper) return;
    float minimumX = 0;
    const CSelectPlinkoTable* selection = m_SelectPlinkoTableComp.get();
    if (selection && selection->LastButtonObject()) {
        // With the last button at x 1300 and a parent scale of 0.5, x is 500 and the minimum
        // becomes -500. A single button at 300 gives 0, so the list cannot scroll left.
        const float x = (selection->LastButtonObject()->transform().localPosition().x - kFirstButtonX) *
                        m_SwipeParent->transform().localScale().x;
        if (x > 0) minimumX = -x;
    }
    swiper->m_MinPosition.x = minimumX;
}

void RegisterSwiperModifierTypes(platform::TypeRegistry& reg) {
    using T = CSwiperModifier;
    reg.type<T>("CSwiperModifier")
        .field("m_GameComp", &T::m_GameComp)
        .field("m_SwiperComp", &T::m_SwiperComp)
        .field("m_SelectPlinkoTableComp", &T::m_SelectPlinkoTableComp)
        .field("m_SwipeParent", &T::m_SwipeParent);
}
