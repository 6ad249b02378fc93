/*
 * Hands the registry on to the object pools' own registration function.
 */
#include "foundation/pools/register_pools.h"

#include "foundation/pools/pool_manager.h"

void RegisterPoolTypes(platform::TypeRegistry& registry) {
    RegisterPoolManagerTypes(registry);
}
