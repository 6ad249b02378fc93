/*
 * Registers the invite panel's component type, with no fields or methods.
 */
#include "scores/invite_comp.h"

void RegisterInviteCompTypes(platform::TypeRegistry& reg) {
    reg.type<CInviteComp>("CInviteComp");
}
