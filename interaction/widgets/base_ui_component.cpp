/*
 * Makes the focus flag reachable by name and gives widgets such as CEditBox a registered base to
 * refer to.
 */
#include "interaction/widgets/base_ui_component.h"

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBaseUIComponentTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Widgets;
    reg.type<CBaseUIComponent>("marlint.UI.Widgets.CBaseUIComponent").field("m_IsFocus", &CBaseUIComponent::m_IsFocus);
}
