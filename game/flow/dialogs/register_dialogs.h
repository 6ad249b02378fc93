#pragma once

#include "platform/reflection.h"

/// Registers the game dialogs and their small supporting components.
void RegisterGameDialogTypes(platform::TypeRegistry& registry);
