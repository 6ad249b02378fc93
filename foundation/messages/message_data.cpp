#include "foundation/messages/message_data.h"

#include "foundation/app/game.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "presentation/graphics/base_component.h"

#include <utility>

using platform::Arg;
using platform::Component;
using platform::GameObject;
using platform::MethodId;
using platform::Ref;
using MessageData = ComponentMessenger::MessageData;

namespace {

/// An object as a send's argument; nothing when it is absent.
Arg ObjectArg(const Ref<GameObject>& object) {
    if (!object) return Arg();
    return Arg(Ref<platform::Object>(object));
}

} // namespace

// --- presence -------------------------------------------------------------------------------------------------------

MessageData::Presence::Hold MessageData::Presence::Acquire() {
    if (!m_Flag) {
        m_Flag = new Flag;
        m_Flag->holders = 1;
    }
    return Hold(m_Flag);
}

void MessageData::Presence::Release() noexcept {
    if (!m_Flag) return;
    m_Flag->present = false;
    if (--m_Flag->holders == 0) delete m_Flag;
    m_Flag = nullptr;
}

// --- the method names -----------------------------------------------------------------------------------------------

void MessageData::SetMethods(std::vector<std::string> methods) {
    m_Methods = std::move(methods);
    m_SelectedMethodCache = {};
}

void MessageData::SetSelectedID(int index) {
    m_SelectedID = index;
    m_SelectedMethodCache = {};
}

void MessageData::SetMethod(std::string method) {
    m_Method = std::move(method);
    m_MethodCache = {};
}

MethodId MessageData::SelectedMethodId(platform::World& world) const {
    if (m_SelectedMethodCache.world != world.serial()) {
        // A negative index turns into a huge one here, so both ends of the range fault alike.
        const std::string& name = m_Methods.at(static_cast<size_t>(m_SelectedID));
        m_SelectedMethodCache = {world.serial(), world.types().Intern(name)};
    }
    return m_SelectedMethodCache.id;
}

MethodId MessageData::MethodIdIn(platform::World& world) const {
    if (m_MethodCache.world != world.serial()) m_MethodCache = {world.serial(), world.types().Intern(m_Method)};
    return m_MethodCache.id;
}

// --- performing -----------------------------------------------------------------------------------------------------

void MessageData::Send(Ref<Component> sentComponent, Ref<GameObject> target) {
    Perform(sentComponent, target);
}

bool MessageData::Perform(Ref<Component> sentComponent, Ref<GameObject> target) {
    // Activating, deactivating and the call itself run other components' code, which may remove this record from
    // its list; after each of them the record is looked at only while it still exists.
    const Presence::Hold presence = m_Presence.Acquire();
    try {
        if (!m_Enabled) return true;

        if (m_Type == _ObjectFunction::Enable && target) {
            target->SetActive(true);
            if (!presence.present()) return false;
        }

        if (m_Type == _ObjectFunction::Delete) {
            // Nothing is sent, and a Single delete stays enabled.
            if (target) platform::Object::Destroy(target.get());
            return true;
        }

        if (Component* script = m_Script.get()) {
            if (m_Type == _ObjectFunction::PreRun && m_Object) {
                // The node base runs its step at once; the target is required here.
                if (auto* node = target->GetComponent<Sorvane::Components::CBaseComponent>()) {
                    node->PreRun();
                    if (!presence.present()) return false;
                    script = &*m_Script; // the receiver must have survived it
                }
            }
            if (m_Type != _ObjectFunction::Variable) {
                GameObject& receiver = script->gameObject();
                if (sentComponent) {
                    MethodId method = SelectedMethodId(receiver.world());
                    receiver.SendMessage(method, Arg(Ref<platform::Object>(&sentComponent->gameObject())));
                    if (!presence.present()) return false;
                } else if (!m_Methods.empty() && m_SelectedID < static_cast<int>(m_Methods.size())) {
                    MethodId method = SelectedMethodId(receiver.world());
                    if (!m_Arguments.empty()) receiver.SendMessage(method, Arg(m_Arguments));
                    else if (m_Object) receiver.SendMessage(method, Arg(Ref<platform::Object>(m_Object)));
                    else receiver.SendMessage(method);
                    if (!presence.present()) return false;
                }
            }
        }

        if (m_Type == _ObjectFunction::Disable && target) {
            target->SetActive(false);
            if (!presence.present()) return false;
        }

        if (m_MessageType == _MessageType::Single) m_Enabled = false;
    } catch (const std::exception& fault) {
        // A message that cannot be performed is dropped silently; nothing of the record is touched here.
        platform::CountDroppedFault(fault);
    }
    return presence.present();
}

void MessageData::SendWithArguments(const std::string& arguments) {
    const Presence::Hold presence = m_Presence.Acquire();
    if (!m_Enabled) return;
    if (m_Type == _ObjectFunction::Enable) {
        m_Object->SetActive(true);
        if (!presence.present()) return;
    }
    GameObject& receiver = m_Script->gameObject();
    receiver.SendMessage(MethodIdIn(receiver.world()), Arg(arguments));
    if (!presence.present()) return;
    if (m_Type == _ObjectFunction::Disable) m_Object->SetActive(false);
}

// --- the runners ----------------------------------------------------------------------------------------------------

/// The list runners reach the record's guarded perform and its method ids through this.
class MessageListRunner {
public:
    // The targets are passed as copies: a called method may change the entry's own fields.
    static bool Perform(MessageData& message, Ref<Component> sentComponent, Ref<GameObject> target) {
        return message.Perform(sentComponent, target);
    }
    static MethodId RuleMethod(const MessageData& rule, platform::World& world) { return rule.MethodIdIn(world); }
};

namespace Util {

void ProcessMessages(std::vector<MessageData>& messages, Component* sentComponent) {
    const Ref<Component> sender(sentComponent);
    const Ref<GameObject> none;
    try {
        for (size_t i = 0; i < messages.size(); ++i) {
            MessageData& message = messages[i];
            if (!message.m_Enabled) continue;
            bool present;
            if (!message.m_Arguments.empty())
                present = MessageListRunner::Perform(message, nullptr, none);
            else if (message.m_SendingObject)
                present = MessageListRunner::Perform(message, sender, message.m_SendingObject);
            else if (!message.m_Script)
                present = MessageListRunner::Perform(message, sender, message.m_Object);
            else
                present = MessageListRunner::Perform(message, sender, none);
            // The entry was removed or moved, or the list is gone with its component: the list can no longer be
            // read.
            if (!present) return;
        }
    } catch (const std::exception& fault) {
        // A fault in reading the list ends the run silently.
        platform::CountDroppedFault(fault);
    }
}

void ProcessMessages(std::vector<MessageData>& messages, const std::string& arguments) {
    // A copy: a called method may change the text the caller passed (an entry's own, say).
    const std::string text = arguments;
    try {
        for (size_t i = 0; i < messages.size(); ++i) {
            MessageData& message = messages[i];
            message.m_Arguments = text;
            if (!MessageListRunner::Perform(message, nullptr, nullptr)) return;
        }
    } catch (const std::exception& fault) {
        // A fault in reading the list ends the run silently.
        platform::CountDroppedFault(fault);
    }
}

void ProcessMessages(Component* component, std::vector<MessageData>* messages) {
    if (!messages) throw platform::MissingReference("ProcessMessages: the message list is missing");
    const Ref<Component> sender(component);
    for (size_t i = 0; i < messages->size(); ++i)
        if (!MessageListRunner::Perform((*messages)[i], sender, nullptr)) return;
}

bool CheckIfWeCanPassRules(const MessageData& rule) {
    Game::m_Instance->m_PassedRules = false;
    GameObject& receiver = rule.m_Script->gameObject();
    receiver.SendMessage(MessageListRunner::RuleMethod(rule, receiver.world()), ObjectArg(rule.m_SendingObject));
    return Game::m_Instance->m_PassedRules;
}

void UpdateInspectorMessages(std::vector<MessageData>& /*messages*/) {}

} // namespace Util

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterMessageDataTypes(platform::TypeRegistry& reg) {
    using Names = std::vector<std::string>;
    reg.type<ComponentMessenger>("ComponentMessenger");
    reg.record<MessageData>("ComponentMessenger.MessageData")
        .field("m_Expanded", &MessageData::m_Expanded)
        .field("m_Enabled", &MessageData::m_Enabled)
        .field("m_Object", &MessageData::m_Object)
        .field("m_Script", &MessageData::m_Script)
        .field("m_MessageType", &MessageData::m_MessageType)
        .property<std::string>(
            "m_Method", [](const MessageData& m) { return m.Method(); },
            [](MessageData& m, std::string v) { m.SetMethod(std::move(v)); })
        .field("m_Arguments", &MessageData::m_Arguments)
        .field("m_Type", &MessageData::m_Type)
        .field("m_SelectedComponentId", &MessageData::m_SelectedComponentId)
        .property<int>(
            "m_SelectedID", [](const MessageData& m) { return m.SelectedID(); },
            [](MessageData& m, int v) { m.SetSelectedID(v); })
        .field("m_Components", &MessageData::m_Components)
        .field("m_ActualComponents", &MessageData::m_ActualComponents)
        .property<Names>(
            "m_Methods", [](const MessageData& m) { return m.Methods(); },
            [](MessageData& m, Names v) { m.SetMethods(std::move(v)); })
        .field("m_MethodNames", &MessageData::m_MethodNames)
        .field("m_MethodArgumets", &MessageData::m_MethodArgumets)
        .field("m_MethodHelp", &MessageData::m_MethodHelp)
        .field("m_InputVariables", &MessageData::m_InputVariables)
        .field("m_OutputVariables", &MessageData::m_OutputVariables)
        .field("m_PrevSelectedID", &MessageData::m_PrevSelectedID)
        .field("m_InputVariableSelectedID", &MessageData::m_InputVariableSelectedID)
        .field("m_OutputVariableSelectedID", &MessageData::m_OutputVariableSelectedID)
        .field("m_Error", &MessageData::m_Error)
        .field("m_Component", &MessageData::m_Component)
        .field("m_Variable", &MessageData::m_Variable)
        .field("m_SendingObject", &MessageData::m_SendingObject)
        .field("m_DefaultArguments", &MessageData::m_DefaultArguments)
        .field("m_InputVariableField", &MessageData::m_InputVariableField)
        .field("m_OutputVariableField", &MessageData::m_OutputVariableField)
        .field("m_InputObject", &MessageData::m_InputObject);
}
