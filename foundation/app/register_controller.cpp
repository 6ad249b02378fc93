#include "platform/reflection.h"

void RegisterControllerTypes(platform::TypeRegistry& /*registry*/) {}
