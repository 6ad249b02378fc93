#include "platform/reflection.h"

void RegisterUtilTypes(platform::TypeRegistry& /*registry*/) {}
