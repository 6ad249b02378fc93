#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the presentation framework.
void RegisterPresentationTypes(platform::TypeRegistry& registry);
