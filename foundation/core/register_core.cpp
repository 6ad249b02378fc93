#include "foundation/core/base_quorin.h"
#include "foundation/core/entity_system_manager.h"
#include "platform/reflection.h"
#include "presentation/graphics/base_component.h"

void RegisterCoreTypes(platform::TypeRegistry& registry) {
    RegisterBaseQuorinTypes(registry);
    // The framework's node base is registered with the base it derives from until the presentation framework
    // registers its own types.
    RegisterBaseComponentTypes(registry);
    RegisterEntitySystemManagerTypes(registry);
}
