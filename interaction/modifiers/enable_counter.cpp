/*
 * Spends one stored view on each enable and runs the message list that fits the result. The stored
 * integer counts the views left, not those used, so 0 means spent. ResetStashel puts the full
 * limit back for the next enable to spend from.
 */
#include "interaction/modifiers/enable_counter.h"

#include "platform/engine.h"

namespace marlint::UI::Modifiers {

void CObjectEnableCounter::OnEnable() {
    using platform::PlayerPrefs;
    // An unlimited counter neither reads nor writes the preferences.
    if (m_MaxViewsAllowed <= 0) {
        m_InternalCount = m_MaxViewsAllowed;
        Util::ProcessMessages(m_OnEnableAllowedMessages, nullptr);
        return;
    }
    if (PlayerPrefs::HasKey(m_StashelRef)) {
        m_InternalCount = PlayerPrefs::GetInt(m_StashelRef);
        if (m_InternalCount <= 0) {
            Util::ProcessMessages(m_OnEnableDisallowedMessages, nullptr);
            return;
        }
        --m_InternalCount;
    } else {
        // The first enable spends a view as well: a limit of 3 stores 2, then 1, then 0, and the
        // fourth enable is refused.
        m_InternalCount = m_MaxViewsAllowed - 1;
    }
    PlayerPrefs::SetInt(m_StashelRef, m_InternalCount);
    // The spent view is saved before the messages run, so nothing they do can undo it.
    PlayerPrefs::Save();
    Util::ProcessMessages(m_OnEnableAllowedMessages, nullptr);
}

void CObjectEnableCounter::OnDisable() {
    Util::ProcessMessages(m_OnDisableMessages, nullptr);
}

void CObjectEnableCounter::ResetStashel() {
    using platform::PlayerPrefs;
    // Without a stored count there is nothing to restore, since the next enable starts from the
    // full limit anyway.
    if (m_StashelRef.empty() || !PlayerPrefs::HasKey(m_StashelRef)) return;
    PlayerPrefs::SetInt(m_StashelRef, m_MaxViewsAllowed);
    PlayerPrefs::Save();
}

} // namespace marlint::UI::Modifiers

void RegisterEnableCounterTypes(platform::TypeRegistry& reg) {
    using C = marlint::UI::Modifiers::CObjectEnableCounter;
    reg.type<C>("marlint.UI.Modifiers.CObjectEnableCounter")
        .field("m_MaxViewsAllowed", &C::m_MaxViewsAllowed)
        .field("m_StashelRef", &C::m_StashelRef)
        .field("m_OnDisableMessages", &C::m_OnDisableMessages)
        .field("m_OnEnableAllowedMessages", &C::m_OnEnableAllowedMessages)
        .field("m_OnEnableDisallowedMessages", &C::m_OnEnableDisallowedMessages)
        .field("m_InternalCount", &C::m_InternalCount)
        .method<&C::ResetStashel>("ResetStashel");
}
