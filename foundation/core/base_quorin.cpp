/*
 * Hands the matching message list to the shared message processor on enable and on disable.
 */
#include "foundation/core/base_quorin.h"

void CBaseQuorin::OnEnable() {
    Util::ProcessMessages(m_OnEnableMessages, nullptr);
}

void CBaseQuorin::OnDisable() {
    Util::ProcessMessages(m_OnDisableMessages, nullptr);
}

// Empty rather than pure virtual, so a subclass without state to re-apply can leave it out.
void CBaseQuorin::ForceUpdate() {}

void RegisterBaseQuorinTypes(platform::TypeRegistry& reg) {
    reg.type<CBaseQuorin>("CBaseQuorin")
        .field("m_OnEnableMessages", &CBaseQuorin::m_OnEnableMessages)
        .field("m_OnDisableMessages", &CBaseQuorin::m_OnDisableMessages)
        .method<&CBaseQuorin::ForceUpdate>("ForceUpdate");
}
