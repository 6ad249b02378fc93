#pragma once
// Registration of every type the game knows, as the game binary registers them, for tests that load shipped
// scenes or build across subsystems.

#include "platform/reflection.h"

namespace pegfall::testing {

/// The renderer's types (once) and every subsystem's.
void RegisterEverySubsystem(platform::TypeRegistry& registry);

} // namespace pegfall::testing
