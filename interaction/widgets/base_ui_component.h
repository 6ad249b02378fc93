#pragma once
// CBaseUIComponent: the base of the widgets that take focus, such as the text-entry box.

#include "platform/object.h"
#include "platform/reflection.h"

namespace marlint::UI::Widgets {

class CBaseUIComponent : public platform::Behaviour {
public:
    /// Set while the widget's on-screen keyboard is open.
    bool m_IsFocus = false;
};

} // namespace marlint::UI::Widgets

/// Registers "marlint.UI.Widgets.CBaseUIComponent".
void RegisterBaseUIComponentTypes(platform::TypeRegistry& registry);
