#pragma once
// Message triggers: components that turn moments and commands into runs of designer-configured message lists.
//
// - CSendMessages sends its list on start, on enable and/or on disable, after a delay, or on command; commands are
//   gated by rules.
// - CSendMessagesV2 has one call moment chosen by an enumeration, optional repetition, and rules checked before every
//   send.
// - CSendMessageToggle runs an on-list or an off-list, flipping a remembered flag.
// - CSendMessageUsingValue keeps an integer and runs the list registered for its current value.
//
// Rule lists: every enabled entry with a receiver is asked in order (Util::CheckIfWeCanPassRules); the first that
// refuses refuses the whole action. An empty list allows everything.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "presentation/graphics/node_bases.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marlint::UI::Messages {

class CSendMessages : public platform::Behaviour {
public:
    /// Arm the delayed send when the component starts.
    bool m_OnStart = false;
    /// Arm the delayed send each time the component is enabled.
    bool m_OnEnable = false;
    /// Send at once each time the component is disabled.
    bool m_OnDisable = false;
    /// Only commands send, and at once; the fixed step does nothing.
    bool m_RemoteOnly = false;
    /// Switch this component off after a send.
    bool m_DisableCompOnProcess = false;
    /// Delay between arming and sending, seconds.
    float m_TimedEvent = 0;
    /// Rule entries checked by the command.
    std::vector<ComponentMessenger::MessageData> m_Rules;
    /// The list that is sent.
    std::vector<ComponentMessenger::MessageData> m_Messages;
    /// Run time: a send is armed.
    bool m_StartProcessing = false;
    /// Run time: time left until an armed send, seconds.
    float m_InternalTimer = 0;

    void Start() override;
    void OnEnable() override;
    /// Counts the delay down (unless m_RemoteOnly) and sends once an armed delay has passed.
    void FixedUpdate() override;
    /// With m_OnDisable: runs the list with this object as the sending object of every entry without text.
    void OnDisable() override;

    /// The command (its text is ignored): nothing when a rule refuses; otherwise arms the delay, and with
    /// m_RemoteOnly sends at once.
    void ProcessMessages(const std::string& unused);
    /// Sends now, without rules, and disarms. Entries without a receiver are skipped; an entry with a receiver and
    /// no text acts (Enable, Disable, Delete) on the receiver's object.
    void ForceProcessMessages();
};

class CSendMessagesV2 : public marlint::CBaseComp {
public:
    /// Switch this component off after the send made by the disable handler.
    bool m_DisableCompOnProcess = false;
    /// Only commands send, and at once; the fixed step does nothing.
    bool m_RemoteOnly = false;
    /// Delay between arming and sending, and the repeat interval with m_Loop = Loop; seconds.
    float m_TimedEvent = 0;
    /// Rule entries checked before every send.
    std::vector<ComponentMessenger::MessageData> m_Rules;
    /// The list that is sent.
    std::vector<ComponentMessenger::MessageData> m_Messages;
    /// Run time: a send is armed.
    bool m_StartProcessing = false;
    /// Run time: time left until an armed send, seconds.
    float m_InternalTimer = 0;

    /// m_CallType OnStart arms.
    void Start() override;
    /// m_CallType OnEnable arms.
    void OnEnable() override;
    /// m_CallType OnDisable sends at once (after the rules), then switches off with m_DisableCompOnProcess.
    void OnDisable() override;
    /// Unless m_EnableMessages is clear or m_RemoteOnly is set: counts the delay down and sends once it has passed;
    /// with m_Loop = Loop it re-arms, otherwise it disarms.
    void FixedUpdate() override;

    /// The command: nothing while m_EnableMessages is clear; otherwise arms, and with m_RemoteOnly sends at once.
    void ProcessMessages();
    /// Nothing when a rule refuses; otherwise sends every entry. An entry without a receiver acts on its own
    /// m_Object; one with a receiver and no text acts on the receiver's object.
    void ForceProcessMessages();
};

class CSendMessageToggle : public platform::Behaviour {
public:
    /// The remembered flag.
    bool m_InitialBool = false;
    /// Flip the flag before each undirected run.
    bool m_EnableAutoToggle = true;
    std::vector<ComponentMessenger::MessageData> m_OnMessages;
    std::vector<ComponentMessenger::MessageData> m_OffMessages;

    /// Flips the flag (with m_EnableAutoToggle), then runs the on-list when it is set, the off-list otherwise.
    void Toggle();
    /// "on"/"true" runs the on-list and "off"/"false" the off-list (any letter case), leaving the flag alone; any
    /// other text does what Toggle does.
    void SetToggle(const std::string& value);
};

class CSendMessageUsingValue : public platform::Behaviour {
public:
    /// One value's list.
    class CValueMessage {
    public:
        /// Designer note.
        std::string m_Description;
        int32_t m_Value = 0;
        std::vector<ComponentMessenger::MessageData> m_Messages;
    };

    int32_t m_CurrentValue = 0;
    /// Rule entries checked before a run.
    std::vector<ComponentMessenger::MessageData> m_Rules;
    /// Run before the chosen value's list.
    std::vector<ComponentMessenger::MessageData> m_CommonMessages;
    std::vector<CValueMessage> m_Messages;

    /// m_CurrentValue = the text as a decimal integer. A text that is not one changes nothing and throws
    /// std::invalid_argument (std::out_of_range for a number outside 32 bits).
    void SetValue(const std::string& value);
    /// SetValue, then ProcessMessages.
    void SetAndProcess(const std::string& value);
    /// Nothing when a rule refuses. Otherwise, for the first entry registered for m_CurrentValue: runs
    /// m_CommonMessages and then that entry's list; without such an entry nothing runs, not even the common list.
    void ProcessMessages();
};

} // namespace marlint::UI::Messages

/// Registers "marlint.UI.Messages.CSendMessages", "…CSendMessagesV2", "…CSendMessageToggle",
/// "…CSendMessageUsingValue" and its record "…CSendMessageUsingValue.CValueMessage".
void RegisterMessageTriggerTypes(platform::TypeRegistry& registry);
