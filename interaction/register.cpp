/*
 * Gives the program one call that fills a platform::TypeRegistry with the interaction types. The
 * registry is handed by reference through the area functions in a fixed sequence, with no branch
 * and no status returned, so an exception from one of them ends the run before the later ones
 * register. A new area needs its header above and its call in this sequence, or its types stay
 * unregistered.
 */
#include "interaction/register.h"

#include "interaction/controllers/register_controllers.h"
#include "interaction/lists/register_lists.h"
#include "interaction/messages/register_messages.h"
#include "interaction/modifiers/colour_lerp.h"
#include "interaction/modifiers/enable_counter.h"
#include "interaction/modifiers/enable_modifiers.h"
#include "interaction/modifiers/fades.h"
#include "interaction/modifiers/locale_graphic.h"
#include "interaction/modifiers/on_hover.h"
#include "interaction/modifiers/open_url.h"
#include "interaction/modifiers/randomizer.h"
#include "interaction/modifiers/register_animators.h"
#include "interaction/modifiers/set_transform.h"
#include "interaction/widgets/register_widgets.h"

// Each area of the subsystem registers its own types beside its classes.
void RegisterInteractionTypes(platform::TypeRegistry& registry) {
    RegisterInteractionMessageTypes(registry);
    RegisterWidgetTypes(registry);
    RegisterListTypes(registry);
    RegisterAnimatorTypes(registry);
    RegisterFadeTypes(registry);
    RegisterSetTransformTypes(registry);
    RegisterEnableCounterTypes(registry);
    RegisterEnableModifierTypes(registry);
    RegisterColourLerpTypes(registry);
    RegisterRandomizerTypes(registry);
    RegisterOnHoverTypes(registry);
    RegisterLocaleGraphicTypes(registry);
    RegisterOpenURLTypes(registry);
    RegisterInteractionControllerTypes(registry);
}
