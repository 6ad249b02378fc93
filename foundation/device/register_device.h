#pragma once

#include "platform/reflection.h"

/// Registers the device services' component and record types.
void RegisterDeviceTypes(platform::TypeRegistry& registry);
