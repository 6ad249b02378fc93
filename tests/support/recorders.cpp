/*
 * Registers the recording components and builds the two forms of message that reach them:
 * MessageData values for tests that work in code, and JSON text for tests that load scenes. The
 * JSON names a component by its registered type name, so the names in RegisterRecorders and in the
 * JSON must stay the same.
 */
#include "tests/support/recorders.h"

#include "tests/support/all_types.h"

#include <algorithm>

namespace pegfall::testing {

int NoteTaker::Count(const std::string& text) const {
    return static_cast<int>(std::count(m_Notes.begin(), m_Notes.end(), text));
}

void RegisterRecorders(platform::TypeRegistry& registry) {
    registry.type<NoteTaker>("Test.NoteTaker").method<&NoteTaker::Note>("Note");
    registry.type<CallCounter>("Test.CallCounter").method<&CallCounter::Called>("Called");
}

void RegisterEverySubsystemAndRecorders(platform::TypeRegistry& registry) {
    RegisterEverySubsystem(registry);
    RegisterRecorders(registry);
}

ComponentMessenger::MessageData Call(platform::Component* receiver, const std::string& method,
                                     const std::string& arguments) {
    ComponentMessenger::MessageData m;
    m.m_Script = platform::Ref<platform::Component>(receiver);
    // The list holds one method, so selected ID 0 points at it.
    m.SetMethods({method});
    m.SetSelectedID(0);
    m.SetMethod(method);
    m.m_Arguments = arguments;
    return m;
}

ComponentMessenger::MessageData NoteCall(NoteTaker* notes, const std::string& text) {
    ComponentMessenger::MessageData m;
    m.m_Script = platform::Ref<platform::Component>(notes);
    m.SetMethods({"Note"});
    m.SetSelectedID(0);
    m.m_Arguments = text;
    return m;
}

std::string NoteMessage(const std::string& text, const std::string& path) {
    // Text and path are pasted in unescaped, so neither may contain a quote or a backslash.
    return R"({ "m_Script": { "ref": ")" + path + R"(", "component": "Test.NoteTaker" }, "m_Methods": ["Note"],
                "m_SelectedID": 0, "m_Arguments": ")" +
           text + R"(" })";
}

std::string CallMessage(const std::string& path) {
    return R"({ "m_Script": { "ref": ")" + path +
           R"(", "component": "Test.CallCounter" }, "m_Methods": ["Called"], "m_SelectedID": 0 })";
}

} // namespace pegfall::testing
