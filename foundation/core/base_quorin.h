#pragma once
// CBaseQuorin: a component base with two designer-set message lists, run when the component is enabled and when it
// is disabled.

#include "foundation/messages/message_data.h"
#include "platform/reflection.h"

#include <vector>

class CBaseQuorin : public platform::Behaviour {
public:
    /// Run, in list order, each time the component is enabled.
    std::vector<ComponentMessenger::MessageData> m_OnEnableMessages;
    /// Run, in list order, each time the component is disabled.
    std::vector<ComponentMessenger::MessageData> m_OnDisableMessages;

    /// Runs m_OnEnableMessages with no sending component. Subclasses that override it call it to keep the list.
    void OnEnable() override;
    /// Runs m_OnDisableMessages with no sending component.
    void OnDisable() override;
    /// Re-applies the component's state at once; nothing in the base.
    virtual void ForceUpdate();
};

void RegisterBaseQuorinTypes(platform::TypeRegistry& registry);
