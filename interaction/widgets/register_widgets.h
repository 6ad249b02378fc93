#pragma once

#include "platform/reflection.h"

/// Registers the widget types: the check box, the radio group, the sliding toggle, the slider, the edit box
/// and the focusable widget base.
void RegisterWidgetTypes(platform::TypeRegistry& registry);
