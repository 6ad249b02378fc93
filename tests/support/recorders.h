#pragma once
// Components that record the messages they receive, for tests whose message lists, rules and dialogs call into the
// scene: a note taker keeping every text it is sent, and a call counter; and the message entries that reach them.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace pegfall::testing {

/// Keeps every text sent to "Note", in order. Registered as "Test.NoteTaker".
class NoteTaker : public platform::Behaviour {
public:
    std::vector<std::string> m_Notes;
    void Note(const std::string& text) { m_Notes.push_back(text); }
    /// How many of the notes are exactly `text`.
    int Count(const std::string& text) const;
};

/// Counts the calls of "Called". Registered as "Test.CallCounter".
class CallCounter : public platform::Behaviour {
public:
    int calls = 0;
    void Called() { ++calls; }
};

/// Registers NoteTaker and CallCounter.
void RegisterRecorders(platform::TypeRegistry& registry);

/// Every subsystem's types (RegisterEverySubsystem) and the recorders.
void RegisterEverySubsystemAndRecorders(platform::TypeRegistry& registry);

/// A message entry that calls `method` of `receiver`, with `arguments` as its text.
ComponentMessenger::MessageData Call(platform::Component* receiver, const std::string& method,
                                     const std::string& arguments = "");

/// A message entry that sends "Note" with `text` to `notes`.
ComponentMessenger::MessageData NoteCall(NoteTaker* notes, const std::string& text);

/// A message-list entry, as scene JSON, that sends "Note" with `text` to the note taker on the object at `path`.
std::string NoteMessage(const std::string& text, const std::string& path = "Notes");

/// A message-list entry, as scene JSON, that calls "Called" on the call counter on the object at `path`.
std::string CallMessage(const std::string& path);

} // namespace pegfall::testing
