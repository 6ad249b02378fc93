/*
 * Counts fixed steps down once the stored data has loaded, then marks the HUD initialised, and
 * registers the singleton with its fields.
 */
#include "game/flow/hud.h"

#include "foundation/storage/meta_data.h"
#include "interaction/messages/click_list.h"

void CHUD::FixedUpdate() {
    if (m_Initialised || !CMetaData::m_Instance.get()->m_IsDataLoaded) return;
    // From 30, the flag is set on the 30th step after loading. A counter that starts at 0 or below
    // does not set it.
    if (m_UpdateCounter > 0 && --m_UpdateCounter == 0) m_Initialised = true;
}

void RegisterHUDTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<CHUD>(reg, "CHUD")
        .field("m_ClickList", &CHUD::m_ClickList)
        .field("m_Initialised", &CHUD::m_Initialised)
        .field("m_UpdateCounter", &CHUD::m_UpdateCounter);
}
