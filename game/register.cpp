#include "game/register.h"

// Each area of the board game registers its own types beside its classes.
void RegisterBoardGameTypes(platform::TypeRegistry& registry) {
    (void)registry;
}
