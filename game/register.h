#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the board game.
void RegisterBoardGameTypes(platform::TypeRegistry& registry);
