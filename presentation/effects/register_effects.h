#pragma once

#include "platform/reflection.h"

/// Registers the effects' component and record types.
void RegisterEffectTypes(platform::TypeRegistry& registry);
