/*
 * Registers the manager under its namespaced name through the singleton helper.
 */
#include "foundation/core/entity_system_manager.h"

void RegisterEntitySystemManagerTypes(platform::TypeRegistry& reg) {
    RegisterSingleton<ecs::CEntitySystemManager>(reg, "ecs.CEntitySystemManager");
}
