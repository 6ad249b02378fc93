#include "platform/reflection.h"

void RegisterMessageTypes(platform::TypeRegistry& /*registry*/) {}
