/*
 * Registers CQuestsComp without fields, since the class declares none.
 */
#include "scores/quests_comp.h"

void RegisterQuestsCompTypes(platform::TypeRegistry& reg) {
    reg.type<CQuestsComp>("CQuestsComp");
}
