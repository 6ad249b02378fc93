#include "foundation/register.h"

void RegisterFoundationTypes(platform::TypeRegistry& /*registry*/) {}

void RegisterSystemTypes(platform::TypeRegistry& registry) { RegisterFoundationTypes(registry); }
