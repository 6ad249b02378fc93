#pragma once
// Message records and their dispatch: one designer-configured message (a call by name to another scene object, or
// enabling, disabling or deleting an object), and the runners that perform lists of them.

#include "platform/object.h"
#include "platform/value.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class World;
}

/// What a message does besides its call. `None` and `Awake` are a plain call.
enum class _ObjectFunction { None = 0, Enable = 1, Disable = 2, Delete = 3, Variable = 4, PreRun = 5, Awake = 6 };
BOOST_DESCRIBE_ENUM(_ObjectFunction, None, Enable, Disable, Delete, Variable, PreRun, Awake)

/// `Single` messages are performed once, then switch themselves off.
enum class _MessageType { Multiple = 0, Single = 1 };
BOOST_DESCRIBE_ENUM(_MessageType, Multiple, Single)

/// A component with no fields and no behaviour; it encloses the message record.
class ComponentMessenger : public platform::Behaviour {
public:
    class MessageData;
};

/// One message of a designer-set list. Lists hold these by value in their component's fields.
///
/// The fields are the designers' data, in the order scenes and the editor know them. The three that name the method
/// (`m_Method`, `m_SelectedID`, `m_Methods`) are written through setters, because the record keeps the interned id
/// of each name and drops it when the name changes; a send never compares method names.
class ComponentMessenger::MessageData {
public:
    /// Editor fold state; no run-time meaning.
    bool m_Expanded = true;
    /// A disabled message does nothing; a Single message clears this once it has been performed.
    bool m_Enabled = true;
    /// The message's own object: acted on when the message has no receiver, and the argument sent when there is
    /// neither argument text nor a sending component.
    platform::Ref<platform::GameObject> m_Object;
    /// The receiver: the method is sent by name to this component's scene object.
    platform::Ref<platform::Component> m_Script;
    _MessageType m_MessageType = _MessageType::Multiple;

private:
    /// Method name of the rule check and of SendWithArguments.
    std::string m_Method;

public:
    /// Argument text.
    std::string m_Arguments;
    /// The action besides the call.
    _ObjectFunction m_Type = _ObjectFunction::None;
    /// Editor selection.
    int m_SelectedComponentId = 0;

private:
    /// Index into m_Methods of the method that Send sends.
    int m_SelectedID = 0;

public:
    std::vector<std::string> m_Components;
    std::vector<platform::Ref<platform::Component>> m_ActualComponents;

private:
    /// The method names offered for the receiver; Send sends the one at m_SelectedID.
    std::vector<std::string> m_Methods;

public:
    std::vector<std::string> m_MethodNames;
    std::vector<std::string> m_MethodArgumets;
    std::vector<std::string> m_MethodHelp;
    std::vector<std::string> m_InputVariables;
    std::vector<std::string> m_OutputVariables;
    int m_PrevSelectedID = -1;
    int m_InputVariableSelectedID = 0;
    int m_OutputVariableSelectedID = 0;
    bool m_Error = false;
    std::string m_Component;
    std::string m_Variable;
    /// Set at run time by some senders before a run or a rule check; not designer data.
    platform::Ref<platform::GameObject> m_SendingObject;
    std::vector<std::string> m_DefaultArguments;
    /// Editor field handles: kept as the scene gives them, never used at run time.
    platform::Json m_InputVariableField;
    platform::Json m_OutputVariableField;
    /// Editor bookkeeping: any object; never set at run time.
    platform::Ref<platform::Object> m_InputObject;

    // --- properties and the method names --------------------------------------------------------------------------
    const platform::Ref<platform::GameObject>& Object() const noexcept { return m_Object; }
    const std::vector<std::string>& Methods() const noexcept { return m_Methods; }
    void SetMethods(std::vector<std::string> methods);
    int SelectedID() const noexcept { return m_SelectedID; }
    void SetSelectedID(int index);
    const std::string& Method() const noexcept { return m_Method; }
    void SetMethod(std::string method);

    // --- performing ------------------------------------------------------------------------------------------------
    /// Performs this message once: Enable activates `target`, Delete destroys it (and ends the message), the
    /// selected method of m_Methods is sent to the receiver's object (with the sending component's object, else the
    /// argument text, else m_Object, else nothing), Disable deactivates `target` afterwards and a Single message
    /// switches itself off. Any fault ends the message at once and silently; a Single message then stays enabled.
    void Send(platform::Ref<platform::Component> sentComponent, platform::Ref<platform::GameObject> target);
    /// Sends m_Method (not the selected entry of m_Methods) with `arguments`; Enable and Disable act on m_Object.
    /// Unguarded and without the Single rule: a missing receiver, or a missing m_Object with Enable or Disable, is a
    /// fault that reaches the caller.
    void SendWithArguments(const std::string& arguments);

private:
    friend class MessageListRunner;

    /// Tells a running send whether its record still exists. A method reached by the send may change the list that
    /// holds the record: remove it, move it (the list grew) or destroy the whole list with its component. Copies
    /// and moves start without a presence of their own; the end of a record (destroyed, or overwritten by an
    /// assignment) marks the presence it handed out as gone. Main thread only, like every send.
    class Presence {
        struct Flag {
            int holders = 0;
            bool present = true;
        };

    public:
        /// Keeps the flag readable for as long as a send runs, even when the record goes.
        class Hold {
        public:
            Hold(const Hold&) = delete;
            Hold& operator=(const Hold&) = delete;
            ~Hold() {
                if (--m_Flag->holders == 0) delete m_Flag;
            }
            bool present() const noexcept { return m_Flag->present; }

        private:
            friend class Presence;
            explicit Hold(Flag* flag) noexcept : m_Flag(flag) { ++flag->holders; }
            Flag* m_Flag;
        };

        Presence() = default;
        Presence(const Presence&) noexcept {}
        Presence(Presence&&) noexcept {}
        Presence& operator=(const Presence& other) noexcept {
            if (this != &other) Release();
            return *this;
        }
        Presence& operator=(Presence&& other) noexcept {
            if (this != &other) Release();
            return *this;
        }
        ~Presence() { Release(); }
        Hold Acquire();

    private:
        void Release() noexcept;
        /// Shared with the holds of running sends; the record counts as one holder while it has one.
        Flag* m_Flag = nullptr;
    };

    /// An interned method id and the world whose registry interned it (0: none yet).
    struct CachedId {
        uint32_t world = 0;
        platform::MethodId id = 0;
    };

    /// Performs the message; false when the record no longer exists afterwards (nothing of it may be touched then).
    bool Perform(platform::Ref<platform::Component> sentComponent, platform::Ref<platform::GameObject> target);
    /// The id of m_Methods[m_SelectedID] in `world`; throws std::out_of_range for an index outside m_Methods.
    platform::MethodId SelectedMethodId(platform::World& world) const;
    /// The id of m_Method in `world`.
    platform::MethodId MethodIdIn(platform::World& world) const;

    Presence m_Presence;
    mutable CachedId m_SelectedMethodCache;
    mutable CachedId m_MethodCache;
};

/// Registers the message types: the component ComponentMessenger and its record.
void RegisterMessageDataTypes(platform::TypeRegistry& registry);

namespace Util {

/// Runs a list entry by entry (the common runner; `sentComponent` is nullptr at nearly every caller). Each enabled
/// entry is performed with:
///   argument text                               -> no sending component, no target
///   no text, a sending object                   -> sentComponent, target m_SendingObject
///   no text, no sending object, no receiver     -> sentComponent, target m_Object
///   no text, no sending object, a receiver      -> sentComponent, no target
/// Every entry and the list's count are read again at each turn, since a called method may change them. A fault in
/// one message ends that message only. The list is a component's field, so it is never missing; if a called method
/// removes or moves the entry being performed, or destroys the list, the run ends there.
void ProcessMessages(std::vector<ComponentMessenger::MessageData>& messages, platform::Component* sentComponent);

/// Runs a list with one argument text: each entry's m_Arguments becomes `arguments` for good (disabled entries
/// included), then the entry is performed with no sending component and no target.
void ProcessMessages(std::vector<ComponentMessenger::MessageData>& messages, const std::string& arguments);

/// Runs a list with a sending component and no target for every entry: each enabled entry with a receiver sends
/// the component's scene object, whatever its text. Unguarded: a missing list (nullptr) is a MissingReference that
/// reaches the caller.
void ProcessMessages(platform::Component* component, std::vector<ComponentMessenger::MessageData>* messages);

/// Asks a rule receiver whether an action may go ahead: clears the registered Game's m_PassedRules, sends the rule's
/// m_Method to the receiver's object with m_SendingObject, and returns m_PassedRules. A receiver object without such
/// a method leaves it false. Unguarded: no registered Game, a missing receiver or a fault in the receiver reaches
/// the caller.
bool CheckIfWeCanPassRules(const ComponentMessenger::MessageData& rule);

/// Refreshes the editor labels of a list; nothing at run time.
void UpdateInspectorMessages(std::vector<ComponentMessenger::MessageData>& messages);

} // namespace Util
