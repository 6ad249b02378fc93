#include "interaction/messages/register_messages.h"

#include "interaction/messages/click_list.h"

void RegisterInteractionMessageTypes(platform::TypeRegistry& registry) {
    RegisterClickListTypes(registry);
}
