#include "game/register.h"

// Each area of the board game registers its own types beside its classes.
void RegisterGameTypes(platform::TypeRegistry& registry) {
    (void)registry;
}
