#pragma once

#include "platform/reflection.h"

/// Registers the graphic base ("marlint.CBaseGraphic" with its records), the node bases ("Sorvane.Components.*"),
/// "marlint.CBaseComp", the node-editor records ("Sorvane.*") and the quad-modifier base.
void RegisterGraphicTypes(platform::TypeRegistry& registry);
