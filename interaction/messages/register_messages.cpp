/*
 * Hands the same registry to the click list types first and then to the message trigger types.
 */
#include "interaction/messages/register_messages.h"

#include "interaction/messages/click_list.h"
#include "interaction/messages/message_triggers.h"

void RegisterInteractionMessageTypes(platform::TypeRegistry& registry) {
    RegisterClickListTypes(registry);
    RegisterMessageTriggerTypes(registry);
}
