/*
 * Repeats a refresh of listed components, graphics and anchors on fixed steps until a countdown
 * reaches zero. The lists are worked through in that order, so anchors are placed after the
 * graphics have been refreshed in the same step. CheckAutoAddItems rebuilds the graphic list
 * alone.
 */
#include "interaction/modifiers/force_object_refresh.h"

#include "foundation/core/base_quorin.h"
#include "interaction/modifiers/anchor_position.h"
#include "platform/time.h"
#include "presentation/graphics/base_graphic.h"

#include <algorithm>

namespace marlint::UI::Modifiers {

void CForceObjectRefresh::FixedUpdate() {
    if (m_InitialiseTimer <= 0) return;
    // Lists are re-read at each turn: a refresh may change them.
    for (std::size_t i = 0; i < m_GameObjects.size(); ++i)
        if (CBaseQuorin* component = m_GameObjects[i].get()) component->ForceUpdate();
    for (std::size_t i = 0; i < m_GraphicObjects.size(); ++i) {
        marlint::CBaseGraphic* graphic = m_GraphicObjects[i].get();
        if (!graphic) continue;
        if (m_Type == _Type::Generate)
            graphic->Generate(false, true, true);
        else
            graphic->UpdateObjectFromInspector(false);
    }
    for (std::size_t i = 0; i < m_Anchors.size(); ++i)
        if (CAnchorPosition* anchor = m_Anchors[i].get()) anchor->UpdatePosition();
    // Counting down after the work lets a last partial step still refresh: 0.25 s at 0.02 s steps
    // gives 13 rounds, the last one starting near 0.01 and clamped to 0.
    m_InitialiseTimer = std::max(m_InitialiseTimer - platform::Time::deltaTime(), 0.0f);
}

// Discards earlier entries, hand-set ones included. The search starts at the children, so a
// graphic on the component's own object is not listed.
void CForceObjectRefresh::CheckAutoAddItems() {
    m_GraphicObjects.clear();
    std::vector<platform::Transform*> pending(transform().children().rbegin(), transform().children().rend());
    while (!pending.empty()) {
        platform::Transform* node = pending.back();
        pending.pop_back();
        if (marlint::CBaseGraphic* graphic = node->gameObject().GetComponent<marlint::CBaseGraphic>())
            m_GraphicObjects.emplace_back(graphic);
        // Reversed so that the first child ends on top of the stack: A with child A1, then B, is
        // visited as A, A1, B.
        pending.insert(pending.end(), node->children().rbegin(), node->children().rend());
    }
}

} // namespace marlint::UI::Modifiers

void RegisterForceObjectRefreshTypes(platform::TypeRegistry& reg) {
    using T = marlint::UI::Modifiers::CForceObjectRefresh;
    reg.type<T>("marlint.UI.Modifiers.CForceObjectRefresh")
        .field("m_Type", &T::m_Type)
        .field("m_InitialiseTimer", &T::m_InitialiseTimer)
        .field("m_GameObjects", &T::m_GameObjects)
        .field("m_GraphicObjects", &T::m_GraphicObjects)
        .field("m_Anchors", &T::m_Anchors)
        .method<&T::CheckAutoAddItems>("CheckAutoAddItems");
}
