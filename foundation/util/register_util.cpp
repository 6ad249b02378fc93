#include "foundation/util/enums.h"
#include "platform/reflection.h"

// Util is a namespace of functions and `enums` only holds enumerations: neither is placed in a scene, and there is
// no record here. The enumerations carry their value names (Boost.Describe), which is all a field of one of them
// needs to load by name or number.
void RegisterUtilTypes(platform::TypeRegistry& /*registry*/) {}
