#pragma once
// CObjectEnableCounter: a gate on how often an object may be shown. Each time it is enabled it spends one of its
// views, kept as an integer under a designer-named preference key so that the count survives restarts, and runs its
// allowed list while views remain, its disallowed list once they are spent. A limit of 0 or less means unlimited.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI::Modifiers {

class CObjectEnableCounter : public platform::Behaviour {
public:
    /// How many times the object may be shown; 0 or less is unlimited.
    int m_MaxViewsAllowed = -1;
    /// The preference key holding the views left.
    std::string m_StashelRef;
    /// Run when the component is disabled.
    std::vector<ComponentMessenger::MessageData> m_OnDisableMessages;
    /// Run on an enable that is allowed / refused.
    std::vector<ComponentMessenger::MessageData> m_OnEnableAllowedMessages;
    std::vector<ComponentMessenger::MessageData> m_OnEnableDisallowedMessages;
    /// Run time: the views left after the last enable.
    int m_InternalCount = 0;

    /// Spends a view (or refuses) and runs the matching list.
    void OnEnable() override;
    void OnDisable() override;

    /// Message target: when the key is set and stored, stores the full limit under it again and saves.
    void ResetStashel();
};

} // namespace marlint::UI::Modifiers

/// Registers marlint.UI.Modifiers.CObjectEnableCounter.
void RegisterEnableCounterTypes(platform::TypeRegistry& registry);
