/*
 * Produces a new random value at intervals and announces it through a message list. FixedUpdate()
 * stores the value before the list runs, and restarts the timer only after it.
 */
#include "interaction/modifiers/randomizer.h"

#include "platform/engine.h"
#include "platform/time.h"

namespace marlint::UI::Modifiers {

void CRandomizer::FixedUpdate() {
    m_Timer -= platform::Time::deltaTime();
    if (m_Timer > 0) return;
    m_RandomValue = platform::Random::Range(m_MinMaxValues_INTERNAL.x, m_MinMaxValues_INTERNAL.y);
    // A receiver may destroy this component, so the reference is tested before m_Timer is written;
    // without it that write could touch freed memory.
    const platform::Ref<platform::Component> alive(this);
    Util::ProcessMessages(this, &m_OnValueMessages_INTERNAL);
    // Set, not added, so time past zero is not carried over to the next interval.
    if (alive) m_Timer = m_TimeBetweenValues_INTERNAL;
}

} // namespace marlint::UI::Modifiers

void RegisterRandomizerTypes(platform::TypeRegistry& reg) {
    using marlint::UI::Modifiers::CRandomizer;
    reg.type<CRandomizer>("marlint.UI.Modifiers.CRandomizer")
        .field("m_MinMaxValues_INTERNAL", &CRandomizer::m_MinMaxValues_INTERNAL)
        .field("m_TimeBetweenValues_INTERNAL", &CRandomizer::m_TimeBetweenValues_INTERNAL)
        .field("m_Expanded_INTERNAL", &CRandomizer::m_Expanded_INTERNAL)
        .field("m_MessageSize_INTERNAL", &CRandomizer::m_MessageSize_INTERNAL)
        .field("m_RandomValue", &CRandomizer::m_RandomValue)
        .field("m_OnValueMessages_INTERNAL", &CRandomizer::m_OnValueMessages_INTERNAL)
        .field("m_Timer", &CRandomizer::m_Timer);
}
