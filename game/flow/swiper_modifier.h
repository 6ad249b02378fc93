#pragma once
// CSwiperModifier: bounds the table selection's swipe list by the last placed table button, so that the list scrolls
// left only as far as the buttons reach past the designed screen width.
//
// Units: the button's local x and the bound are world units of the swipe parent's space; 2048 is the designed width.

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
    /// The width the buttons may cover before the list needs to scroll.
    static constexpr float kVisibleWidth = 2048;
    /// Added to the last button's local x: half a button and the margin after it.
    static constexpr float kButtonMargin = 300;

    /// No code reads it.
    platform::Ref<Game> m_GameComp;
    /// The swipe list bounded.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_SwiperComp;
    /// The selection whose last placed button sets the bound.
    platform::Ref<CSelectPlinkoTable> m_SelectPlinkoTableComp;
    /// The buttons' parent; its local x scale scales the bound.
    platform::Ref<platform::GameObject> m_SwipeParent;

    /// x = (last button's local x + kButtonMargin) x the swipe parent's local x scale; the swipe list's minimum x
    /// becomes -(x - kVisibleWidth) when x exceeds kVisibleWidth, and 0 otherwise or without a button. Nothing
    /// without a swipe list.
    void FixedUpdate() override;
};

/// "CSwiperModifier".
void RegisterSwiperModifierTypes(platform::TypeRegistry& registry);
