#pragma once
// The entity system manager: a once-per-scene component with nothing of its own beyond the registration.

#include "foundation/core/singleton.h"

namespace ecs {

class CEntitySystemManager : public CSingleton<CEntitySystemManager> {};

} // namespace ecs

void RegisterEntitySystemManagerTypes(platform::TypeRegistry& registry);
