#include "interaction/register.h"

// Each area of the subsystem registers its own types beside its classes.
void RegisterInteractionTypes(platform::TypeRegistry& registry) {
    (void)registry;
}
