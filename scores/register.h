#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the scores and game-services subsystem.
void RegisterScoresTypes(platform::TypeRegistry& registry);
