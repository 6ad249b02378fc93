/*
 * Supplies the empty step that derived nodes can override and registers the node base on top of
 * CBaseQuorin, with its component reference and PreRun.
 */
#include "presentation/graphics/base_component.h"

namespace Sorvane::Components {

void CBaseComponent::PreRun() {}

} // namespace Sorvane::Components

void RegisterBaseComponentTypes(platform::TypeRegistry& reg) {
    reg.type<Sorvane::Components::CBaseComponent>("Sorvane.Components.CBaseComponent")
        .base<CBaseQuorin>()
        .field("m_ActualComponent", &Sorvane::Components::CBaseComponent::m_ActualComponent)
        .method<&Sorvane::Components::CBaseComponent::PreRun>("PreRun");
}
