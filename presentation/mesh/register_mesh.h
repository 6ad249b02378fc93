#pragma once

#include "platform/reflection.h"

/// Registers the mesh builder: the records "UIQuadObject" and "CSingleQuadData".
void RegisterMeshTypes(platform::TypeRegistry& registry);
