#pragma once

#include "platform/reflection.h"

/// Registers the swipe lists and their helpers.
void RegisterListTypes(platform::TypeRegistry& registry);
