#include "platform/reflection.h"

void RegisterLoggingTypes(platform::TypeRegistry& /*registry*/) {}
