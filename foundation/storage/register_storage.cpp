#include "platform/reflection.h"

void RegisterStorageTypes(platform::TypeRegistry& /*registry*/) {}
