#pragma once
// CSwiperModifier: bounds the table selection's swipe list by the last placed table button, so that the list scrolls
// left until the last button stands where the first one stands at rest, and no further.
//
// Units: the button's local x and the bound are world units of the swipe parent's space.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

class Game;
class CSelectPlinkoTable;

namespace marlint::UI::Widgets {
class CSwiper;
}

class CSwiperModifier : public platform::Behaviour {
public:
    /// Local x of the first placed button: the selection lays its buttons out from there.
    static constexpr float kFirstButtonX = 300;

    /// No code reads it.
    platform::Ref<Game> m_GameComp;
    /// The swipe list bounded.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// The selection whose last placed button sets the bound.
    platform::Ref<CSelectPlinkoTable> m_SelectPlinkoTableComp;
    /// The buttons' parent; its local x scale scales the bound.
    platform::Ref<platform::GameObject> m_SwipeParent;

    /// x = (last button's local x - kFirstButtonX) x the swipe parent's local x scale; the swipe list's minimum x
    /// becomes -x when x is above 0, and 0 otherwise or without a button. Nothing without a swipe list.
    ///
    /// A bound that lets the list scroll only past a fixed width would leave the buttons beyond a narrower screen's
    /// edge out of reach; this one brings every button to the place of the first, whatever the screen's width.
    void FixedUpdate() override;
};

/// "CSwiperModifier".
void RegisterSwiperModifierTypes(platform::TypeRegistry& registry);
