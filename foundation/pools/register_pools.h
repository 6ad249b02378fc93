#pragma once

#include "platform/reflection.h"

/// Registers the object pools' component and record types.
void RegisterPoolTypes(platform::TypeRegistry& registry);
