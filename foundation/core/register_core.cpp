#include "platform/reflection.h"

void RegisterCoreTypes(platform::TypeRegistry& /*registry*/) {}
