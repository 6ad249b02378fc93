#pragma once

#include "platform/reflection.h"

/// The faders and the small alpha components: "marlint.UI.Modifiers.CFadeGraphicsArray", "CSetMaxAlpha",
/// "CObjectFadeManager" and "CFadeViaVariable" of the same namespace.
void RegisterFadeTypes(platform::TypeRegistry& registry);
