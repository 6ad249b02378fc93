#pragma once

#include "platform/reflection.h"

/// Registers every component and record type of the word dictionary.
void RegisterDictionaryTypes(platform::TypeRegistry& registry);
