#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the adverts, consent and analytics subsystem.
void RegisterAdvertsTypes(platform::TypeRegistry& registry);
