#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the application foundation.
void RegisterFoundationTypes(platform::TypeRegistry& registry);

/// Registers the types of every subsystem, in subsystem order.
void RegisterSystemTypes(platform::TypeRegistry& registry);
