#pragma once
// CHUD: the in-game HUD's once-per-scene holder. The title screen switches its click list on; its own fixed step only
// marks it initialised a short while after the preference registry has loaded.

#include "foundation/core/singleton.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace marlint::UI::Modifiers {
class CGenericClickList;
}

class CHUD : public CSingleton<CHUD> {
public:
    /// The HUD's buttons.
    platform::Ref<marlint::UI::Modifiers::CGenericClickList> m_ClickList;
    /// Set once the countdown has run out after the registry loaded.
    bool m_Initialised = false;
    /// Fixed steps still to wait after the registry has loaded.
    int m_UpdateCounter = 30;

    /// Until initialised, and only once the registry has loaded: the counter counts down; going from 1 to 0 it sets
    /// m_Initialised.
    void FixedUpdate() override;
};

/// "CHUD".
void RegisterHUDTypes(platform::TypeRegistry& registry);
