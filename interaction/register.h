#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the interaction and animation subsystem.
void RegisterInteractionTypes(platform::TypeRegistry& registry);
