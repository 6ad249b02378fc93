/*
 * Turns component moments and commands into runs of message lists, at once or after a delay. The
 * two delayed senders work alike: a moment or command sets m_StartProcessing and loads
 * m_InternalTimer, FixedUpdate counts down, and ForceProcessMessages sends. The toggle and the
 * value selector keep no timer; they pick a list and run it within the call. A receiver may
 * destroy the component or edit its lists during a run, so code that needs the component after a
 * send takes a Ref beforehand and tests it first.
 */
#include "interaction/messages/message_triggers.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "platform/ref.h"
#include "platform/time.h"

#include <cstddef>

namespace marlint::UI::Messages {

namespace {

using MessageList = std::vector<ComponentMessenger::MessageData>;

/// The rule check of every trigger: each enabled entry with a receiver must allow the action. The list is read again
/// at each turn, since a rule receiver may change it.
bool PassRules(const MessageList& rules) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // Taken anew at each turn and not used after the check below, because a rule receiver that
        // changes the list may move its entries.
        const ComponentMessenger::MessageData& rule = rules[i];
        if (!rule.m_Script || !rule.m_Enabled) continue;
        if (!Util::CheckIfWeCanPassRules(rule)) return false;
    }
    return true;
}

/// Sends every entry of a trigger's list with no sending component. An entry with a receiver acts on nothing when
/// it has argument text and on the receiver's object otherwise; an entry without a receiver is skipped, or, with
/// `ownObjectWithoutReceiver`, acts on its own m_Object. Returns false when `owner` is gone after a send (its list
/// went with it).
bool SendEntries(platform::Component& owner, MessageList& messages, bool ownObjectWithoutReceiver) {
    // Taken before the first send: `messages` is a member of `owner`, so once a receiver destroys
    // the owner even messages.size() would read freed memory.
    const platform::Ref<platform::Component> self(&owner);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        ComponentMessenger::MessageData& message = messages[i];
        platform::Ref<platform::GameObject> target;
        if (platform::Component* receiver = message.m_Script.get()) {
            if (message.m_Arguments.empty()) target = platform::Ref<platform::GameObject>(&receiver->gameObject());
        } else if (ownObjectWithoutReceiver) {
            target = message.m_Object;
        } else {
            continue;
        }
        message.Send(nullptr, target);
        // Must come before the loop condition, which reads the list again.
        if (!self) return false;
    }
    return true;
}

} // namespace

// --- CSendMessages ----------------------------------------------------------------------------------------------

void CSendMessages::Start() {
    // Arming only loads the timer; the send itself waits for FixedUpdate. With m_OnEnable set too,
    // whichever handler runs later restarts the delay.
    if (!m_OnStart) return;
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessages::OnEnable() {
    if (!m_OnEnable) return;
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessages::FixedUpdate() {
    if (m_RemoteOnly) return;
    // Runs on while nothing is armed, so the timer may sink below zero; that does no harm, as
    // arming assigns it afresh. With m_TimedEvent 0.05 and steps of 0.02 it goes 0.03, 0.01, -0.01
    // and the third step sends.
    m_InternalTimer -= platform::Time::deltaTime();
    if (m_StartProcessing && m_InternalTimer <= 0) ForceProcessMessages();
}

void CSendMessages::OnDisable() {
    if (!m_OnDisable) return;
    const platform::Ref<platform::GameObject> self(&gameObject());
    // The sending object is written into the stored entries, so it stays there after this run.
    // Entries with argument text keep the one they have.
    for (ComponentMessenger::MessageData& message : m_Messages)
        if (message.m_Arguments.empty()) message.m_SendingObject = self;
    const platform::Ref<platform::Component> alive(this);
    Util::ProcessMessages(m_Messages, nullptr);
    if (alive && m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessages::ProcessMessages(const std::string& /*unused*/) {
    // Rules are asked when the command arrives, not when the delay ends: a rule that would refuse
    // later does not stop a send already armed.
    if (!PassRules(m_Rules)) return;
    m_StartProcessing = true;
    // A repeated command restarts the delay: with 0.5 seconds, a second command 0.3 seconds after
    // the first puts the send at about 0.8.
    m_InternalTimer = m_TimedEvent;
    if (m_RemoteOnly) ForceProcessMessages();
}

void CSendMessages::ForceProcessMessages() {
    if (!SendEntries(*this, m_Messages, false)) return;
    // Disarming follows the sends, so an arming made by a receiver during the run is cleared here
    // as well.
    m_InternalTimer = 0;
    m_StartProcessing = false;
    if (m_DisableCompOnProcess) setEnabled(false);
}

// --- CSendMessagesV2 --------------------------------------------------------------------------------------------

void CSendMessagesV2::Start() {
    if (m_CallType != enums::_MessageCallType::OnStart) return;
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessagesV2::OnEnable() {
    if (m_CallType != enums::_MessageCallType::OnEnable) return;
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
}

void CSendMessagesV2::OnDisable() {
    if (m_CallType != enums::_MessageCallType::OnDisable) return;
    const platform::Ref<platform::Component> alive(this);
    ForceProcessMessages();
    // Reached even when a rule refused the send, since ForceProcessMessages does not report that.
    if (alive && m_DisableCompOnProcess) setEnabled(false);
}

void CSendMessagesV2::FixedUpdate() {
    // Leaving before the subtraction freezes the countdown; it resumes from the same value once
    // messages are enabled again.
    if (!m_EnableMessages || m_RemoteOnly) return;
    m_InternalTimer -= platform::Time::deltaTime();
    if (!m_StartProcessing || m_InternalTimer > 0) return;
    const platform::Ref<platform::Component> alive(this);
    ForceProcessMessages();
    if (!alive) return;
    if (m_Loop == enums::_LoopType::Loop) {
        // The interval is assigned, not added, so overshoot is dropped: 0.05 with steps of 0.02
        // repeats every third step, about 0.06 seconds. A refused send also waits a full interval
        // before the next try.
        m_InternalTimer = m_TimedEvent;
    } else {
        m_InternalTimer = 0;
        m_StartProcessing = false;
    }
}

void CSendMessagesV2::ProcessMessages() {
    if (!m_EnableMessages) return;
    m_StartProcessing = true;
    m_InternalTimer = m_TimedEvent;
    if (m_RemoteOnly) ForceProcessMessages();
}

// Leaves the timer and m_StartProcessing alone, unlike the method of the same name in
// CSendMessages, so a direct call does not cancel a running countdown.
void CSendMessagesV2::ForceProcessMessages() {
    if (!PassRules(m_Rules)) return;
    SendEntries(*this, m_Messages, true);
}

// --- CSendMessageToggle -----------------------------------------------------------------------------------------

void CSendMessageToggle::Toggle() {
    // The flip precedes the choice: from the defaults, the first call runs the on-list and the
    // second the off-list.
    if (m_EnableAutoToggle) m_InitialBool = !m_InitialBool;
    Util::ProcessMessages(m_InitialBool ? m_OnMessages : m_OffMessages, nullptr);
}

void CSendMessageToggle::SetToggle(const std::string& value) {
    const std::string text = platform::ToLowerInvariant(value);
    // As the flag is not touched, "on" followed by Toggle with the flag still false and auto
    // toggle set runs the on-list twice.
    if (text == "on" || text == "true")
        Util::ProcessMessages(m_OnMessages, nullptr);
    else if (text == "off" || text == "false")
        Util::ProcessMessages(m_OffMessages, nullptr);
    else
        Toggle();
}

// --- CSendMessageUsingValue -------------------------------------------------------------------------------------

void CSendMessageUsingValue::SetValue(const std::string& value) {
    m_CurrentValue = platform::ParseInt(platform::ToLowerInvariant(value));
}

void CSendMessageUsingValue::SetAndProcess(const std::string& value) {
    // A text that does not parse throws out of here, so the list of the old value is not run by
    // mistake.
    SetValue(value);
    ProcessMessages();
}

void CSendMessageUsingValue::ProcessMessages() {
    if (!PassRules(m_Rules)) return;
    std::size_t found = 0;
    // The search follows the rules, so a value set by a rule receiver counts. Among duplicates the
    // first wins: for entries 1, 3, 3 and current value 3, `found` stops at 1.
    while (found < m_Messages.size() && m_Messages[found].m_Value != m_CurrentValue)
        ++found;
    if (found == m_Messages.size()) return;

    const platform::Ref<platform::Component> alive(this);
    Util::ProcessMessages(m_CommonMessages, nullptr);
    // The common list may have changed the value lists or removed this component: the chosen entry is looked up
    // again by its position, and nothing more runs when it is gone.
    if (!alive || found >= m_Messages.size()) return;
    // A common message that calls SetValue does not redirect this run, because the position was
    // settled before it.
    Util::ProcessMessages(m_Messages[found].m_Messages, nullptr);
}

} // namespace marlint::UI::Messages

void RegisterMessageTriggerTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI::Messages;
    // The compiler checks the member pointers but not the strings beside them, so a rename in the
    // class leaves the registered name as it was.
    reg.type<CSendMessages>("marlint.UI.Messages.CSendMessages")
        .field("m_OnStart", &CSendMessages::m_OnStart)
        .field("m_OnEnable", &CSendMessages::m_OnEnable)
        .field("m_OnDisable", &CSendMessages::m_OnDisable)
        .field("m_RemoteOnly", &CSendMessages::m_RemoteOnly)
        .field("m_DisableCompOnProcess", &CSendMessages::m_DisableCompOnProcess)
        .field("m_TimedEvent", &CSendMessages::m_TimedEvent)
        .field("m_Rules", &CSendMessages::m_Rules)
        .field("m_Messages", &CSendMessages::m_Messages)
        .field("m_StartProcessing", &CSendMessages::m_StartProcessing)
        .field("m_InternalTimer", &CSendMessages::m_InternalTimer)
        .method<&CSendMessages::ProcessMessages>("ProcessMessages")
        .method<&CSendMessages::ForceProcessMessages>("ForceProcessMessages");
    // m_EnableMessages, m_CallType and m_Loop are inherited, so they are not among the fields
    // named here.
    reg.type<CSendMessagesV2>("marlint.UI.Messages.CSendMessagesV2")
        .base<marlint::CBaseComp>()
        .field("m_DisableCompOnProcess", &CSendMessagesV2::m_DisableCompOnProcess)
        .field("m_RemoteOnly", &CSendMessagesV2::m_RemoteOnly)
        .field("m_TimedEvent", &CSendMessagesV2::m_TimedEvent)
        .field("m_Rules", &CSendMessagesV2::m_Rules)
        .field("m_Messages", &CSendMessagesV2::m_Messages)
        .field("m_StartProcessing", &CSendMessagesV2::m_StartProcessing)
        .field("m_InternalTimer", &CSendMessagesV2::m_InternalTimer)
        .method<&CSendMessagesV2::ProcessMessages>("ProcessMessages")
        .method<&CSendMessagesV2::ForceProcessMessages>("ForceProcessMessages");
    reg.type<CSendMessageToggle>("marlint.UI.Messages.CSendMessageToggle")
        .field("m_InitialBool", &CSendMessageToggle::m_InitialBool)
        .field("m_EnableAutoToggle", &CSendMessageToggle::m_EnableAutoToggle)
        .field("m_OnMessages", &CSendMessageToggle::m_OnMessages)
        .field("m_OffMessages", &CSendMessageToggle::m_OffMessages)
        .method<&CSendMessageToggle::Toggle>("Toggle")
        .method<&CSendMessageToggle::SetToggle>("SetToggle");
    using Value = CSendMessageUsingValue::CValueMessage;
    reg.record<Value>("marlint.UI.Messages.CSendMessageUsingValue.CValueMessage")
        .field("m_Description", &Value::m_Description)
        .field("m_Value", &Value::m_Value)
        .field("m_Messages", &Value::m_Messages);
    reg.type<CSendMessageUsingValue>("marlint.UI.Messages.CSendMessageUsingValue")
        .field("m_CurrentValue", &CSendMessageUsingValue::m_CurrentValue)
        .field("m_Rules", &CSendMessageUsingValue::m_Rules)
        .field("m_CommonMessages", &CSendMessageUsingValue::m_CommonMessages)
        .field("m_Messages", &CSendMessageUsingValue::m_Messages)
        .method<&CSendMessageUsingValue::SetValue>("SetValue")
        .method<&CSendMessageUsingValue::SetAndProcess>("SetAndProcess")
        .method<&CSendMessageUsingValue::ProcessMessages>("ProcessMessages");
}
