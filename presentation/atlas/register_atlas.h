#pragma once

#include "platform/reflection.h"

/// Registers the atlas area: the image records, the atlas manager, the asset registry and the build component.
void RegisterAtlasTypes(platform::TypeRegistry& registry);
