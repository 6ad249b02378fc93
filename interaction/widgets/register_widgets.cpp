/*
 * Hands one type registry to the registration function of each widget header included here, the
 * base component's first, so a caller needs a single call for the whole set.
 */
#include "interaction/widgets/register_widgets.h"

#include "interaction/widgets/base_ui_component.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/edit_box.h"
#include "interaction/widgets/progress_bar.h"
#include "interaction/widgets/slider.h"
#include "interaction/widgets/toggle.h"

void RegisterWidgetTypes(platform::TypeRegistry& registry) {
    RegisterBaseUIComponentTypes(registry);
    RegisterCheckBoxTypes(registry);
    RegisterToggleTypes(registry);
    RegisterSliderTypes(registry);
    RegisterEditBoxTypes(registry);
    RegisterProgressBarTypes(registry);
}
