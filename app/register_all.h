#pragma once

#include "platform/reflection.h"

/// Registers the types of every subsystem, in subsystem order.
void RegisterSystemTypes(platform::TypeRegistry& registry);
