#pragma once

#include "platform/reflection.h"

/// Registers the table kit and its records, the table's game component and the pinball controls.
void RegisterTableKitTypes(platform::TypeRegistry& registry);
