/*
 * Registers the gifts panel's component type, with no fields or methods.
 */
#include "scores/gifts_comp.h"

void RegisterGiftsCompTypes(platform::TypeRegistry& reg) {
    reg.type<CGiftsComp>("CGiftsComp");
}
