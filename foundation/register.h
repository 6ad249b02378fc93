#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the application foundation.
void RegisterFoundationTypes(platform::TypeRegistry& registry);
