#pragma once

#include "platform/reflection.h"

/// Registers the balls, the ball manager, the pits, the automatic dropper, the drop-area registration and the
/// camera ball tracker.
void RegisterBallTypes(platform::TypeRegistry& registry);
