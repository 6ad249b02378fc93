#pragma once

#include "platform/reflection.h"

/// Registers the widget types: the check box, the radio group, the sliding toggle, the slider, the edit box,
/// the focusable widget base, and the progress bar, timers and bars.
void RegisterWidgetTypes(platform::TypeRegistry& registry);
