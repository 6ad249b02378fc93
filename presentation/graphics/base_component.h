#pragma once
// The framework's node base: what every graphic, sound node, fader and transform animator derives from.
//
// Declared so far with what the message record needs (its PreRun action) and the node's one field; the graphic base
// and the other node bases build on it.

#include "foundation/core/base_quorin.h"

namespace Sorvane::Components {

class CBaseComponent : public CBaseQuorin {
public:
    /// The component this node stands for.
    platform::Ref<platform::Component> m_ActualComponent;

    const platform::Ref<platform::Component>& ActualComponent() const noexcept { return m_ActualComponent; }
    void setActualComponent(platform::Ref<platform::Component> component) { m_ActualComponent = component; }

    /// Runs the component's step at once; what a message's PreRun action invokes. Nothing in the base.
    virtual void PreRun();
};

} // namespace Sorvane::Components

void RegisterBaseComponentTypes(platform::TypeRegistry& registry);
