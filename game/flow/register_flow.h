#pragma once

#include "platform/reflection.h"

/// Registers the game-flow types declared so far: the help manager, the game manager, the main screen and the table
/// selection.
void RegisterGameFlowTypes(platform::TypeRegistry& registry);
