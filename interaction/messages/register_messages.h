#pragma once

#include "platform/reflection.h"

/// Registers the click routing and message-trigger types of the interaction subsystem.
void RegisterInteractionMessageTypes(platform::TypeRegistry& registry);
