/*
 * Passes the registry on to RegisterMessageDataTypes, which registers the message types.
 */
#include "foundation/messages/message_data.h"
#include "platform/reflection.h"

void RegisterMessageTypes(platform::TypeRegistry& registry) {
    RegisterMessageDataTypes(registry);
}
