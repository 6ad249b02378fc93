// Message records: how one message is performed, the three list runners, the rule check and scene data.

#include "foundation/app/game.h"
#include "foundation/core/base_quorin.h"
#include "foundation/core/entity_system_manager.h"
#include "foundation/messages/message_data.h"
#include "foundation/register.h"
#include "platform/log.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/base_component.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;
using platform::testing::TestWorld;
using MessageData = ComponentMessenger::MessageData;
using MessageList = std::vector<MessageData>;

namespace {

/// What the test components received, in order, for the current world.
WorldStatic<std::vector<std::string>> gJournal;

// Joins the journal with semicolons so that one string comparison checks both what was received
// and in which order, as in "Take(Own);Throws".
std::string Joined() {
    std::string out;
    for (const auto& line : gJournal.get())
        out += (out.empty() ? "" : ";") + line;
    return out;
}

// The receiver for the message tests. Each method writes to the journal what it was called with,
// and some then throw, set the rule flag or alter the list being run.
class Recorder : public Behaviour {
public:
    /// The list that ChangeList works on, and how.
    MessageList* list = nullptr;
    // What `ChangeList` does to the running list: disable a later entry, remove all entries, or
    // force the storage to move.
    enum class Change { DisableSecond, Clear, Grow } change = Change::DisableSecond;

    // Shows which kind of argument arrived: "text:go" for a text, the name for a game object, "?"
    // for another kind of object, and empty brackets when nothing was sent.
    void Take(Arg arg) {
        std::string what;
        if (arg.kind() == Arg::Kind::Text)
            what = "text:" + arg.text();
        else if (arg.kind() == Arg::Kind::Object)
            what = dynamic_cast<GameObject*>(arg.object().get()) ? static_cast<GameObject*>(arg.object().get())->name
                                                                 : "?";
        gJournal.get().push_back("Take(" + what + ")");
    }
    void Other() { gJournal.get().push_back("Other"); }
    // Journals before throwing, so a test can see that the call was made even though it did not
    // complete.
    void Throws() {
        gJournal.get().push_back("Throws");
        throw std::runtime_error("the receiver fails");
    }
    // Passes a rule by raising the Game's flag. Without a Game the call is still journalled but
    // has no other effect.
    void Allow(Ref<GameObject> sender) {
        gJournal.get().push_back("Allow(" + (sender ? sender->name : std::string()) + ")");
        if (Game* game = Game::Instance()) game->m_PassedRules = true;
    }
    // Leaves the flag as it is. The refusal comes from the rule check having cleared it
    // beforehand.
    void Deny(Ref<GameObject>) { gJournal.get().push_back("Deny"); }
    // Runs while the list runner is in the middle of `list`, so it changes the very container that
    // holds the message being sent. `list` must be set before this is called.
    void ChangeList() {
        gJournal.get().push_back("ChangeList");
        switch (change) {
        case Change::DisableSecond:
            (*list)[1].m_Enabled = false;
            break;
        // Destroys the running entry itself, not just those still to come.
        case Change::Clear:
            list->clear();
            break;
        case Change::Grow:
            list->push_back(MessageData());
            // Asks for the spare capacity to be dropped, so that adding 40 entries has to
            // reallocate and move the running entry to another address.
            list->shrink_to_fit();
            list->resize(list->size() + 40);
            break;
        }
    }
};

/// A node base that notes when its step is run at once.
class Node : public Sorvane::Components::CBaseComponent {
public:
    void PreRun() override { gJournal.get().push_back("PreRun(" + name() + ")"); }
};

// Scenes and messages reach types and methods through the names given here. A method left out
// could not be called by a message, however it is spelled in the class.
void RegisterTestTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    reg.type<Recorder>("Test.Recorder")
        .method<&Recorder::Take>("Take")
        .method<&Recorder::Other>("Other")
        .method<&Recorder::Throws>("Throws")
        .method<&Recorder::Allow>("Allow")
        .method<&Recorder::Deny>("Deny")
        .method<&Recorder::ChangeList>("ChangeList");
    reg.type<Node>("Test.Node").base<Sorvane::Components::CBaseComponent>();
}

// Builds an enabled entry that repeats, with no own object, text or action. `selected` is passed
// on unchecked, so tests can ask for an index outside `methods`.
MessageData Call(Component* receiver, std::vector<std::string> methods, int selected = 0) {
    MessageData m;
    m.m_Script = receiver;
    m.SetMethods(std::move(methods));
    m.SetSelectedID(selected);
    return m;
}

/// A world with a receiver "R", the message's own object "Own", a sending object "Sender" carrying a node base,
/// and a component on "From" to send from.
struct Stage {
    // Must come first: the members below are created in this world and are owned by it, so the
    // pointers are good only while it lives.
    TestWorld w{RegisterTestTypes};
    Recorder* r = w.Create("R")->AddComponent<Recorder>();
    GameObject* own = w.Create("Own");
    GameObject* sender = w.Create("Sender");
    Node* node = sender->AddComponent<Node>();
    // Passing this component to a runner changes the object that is sent: "From" goes out in place
    // of the entry's own object.
    ComponentMessenger* from = w.Create("From")->AddComponent<ComponentMessenger>();
};

} // namespace

// The four kinds of entry against every action: what is sent, and which object is acted on.
TEST(MessageLists, WhatEachEntryActsOnAndSends) {
    // Text is an entry with a text argument, SendingObject one with a target, NoReceiver one
    // without a script, and Receiver one with a script but neither text nor target. `m_Object` is
    // set in all four.
    enum Kind { Text, SendingObject, NoReceiver, Receiver };
    struct Case {
        Kind kind;
        _ObjectFunction action;
        const char* sent;           // with no sending component
        const char* sentWithSender; // run with the component on "From"
        const char* activated;
        const char* deactivated;
        const char* destroyed;
    };
    using F = _ObjectFunction;
    // A target is acted on in place of `m_Object`. Without a target, `m_Object` is acted on just
    // when there is no receiver; with one, it is merely what gets sent. So Enable activates
    // "Sender", "Own" or nothing, depending on the kind. Delete and Variable do not send in any
    // row.
    const Case cases[] = {
        {Text, F::None, "Take(text:go)", "Take(text:go)", "", "", ""},
        {Text, F::Enable, "Take(text:go)", "Take(text:go)", "", "", ""},
        {Text, F::Disable, "Take(text:go)", "Take(text:go)", "", "", ""},
        {Text, F::Delete, "", "", "", "", ""},
        {Text, F::Variable, "", "", "", "", ""},
        {Text, F::PreRun, "", "", "", "", ""}, // PreRun needs a target when m_Object is set
        {Text, F::Awake, "Take(text:go)", "Take(text:go)", "", "", ""},

        {SendingObject, F::None, "Take(Own)", "Take(From)", "", "", ""},
        {SendingObject, F::Enable, "Take(Own)", "Take(From)", "Sender", "", ""},
        {SendingObject, F::Disable, "Take(Own)", "Take(From)", "", "Sender", ""},
        {SendingObject, F::Delete, "", "", "", "", "Sender"},
        {SendingObject, F::Variable, "", "", "", "", ""},
        {SendingObject, F::PreRun, "PreRun(Sender);Take(Own)", "PreRun(Sender);Take(From)", "", "", ""},
        {SendingObject, F::Awake, "Take(Own)", "Take(From)", "", "", ""},

        {NoReceiver, F::None, "", "", "", "", ""},
        {NoReceiver, F::Enable, "", "", "Own", "", ""},
        {NoReceiver, F::Disable, "", "", "", "Own", ""},
        {NoReceiver, F::Delete, "", "", "", "", "Own"},
        {NoReceiver, F::Variable, "", "", "", "", ""},
        {NoReceiver, F::PreRun, "", "", "", "", ""},
        {NoReceiver, F::Awake, "", "", "", "", ""},

        {Receiver, F::None, "Take(Own)", "Take(From)", "", "", ""},
        {Receiver, F::Enable, "Take(Own)", "Take(From)", "", "", ""},
        {Receiver, F::Disable, "Take(Own)", "Take(From)", "", "", ""},
        {Receiver, F::Delete, "", "", "", "", ""},
        {Receiver, F::Variable, "", "", "", "", ""},
        {Receiver, F::PreRun, "", "", "", "", ""},
        {Receiver, F::Awake, "Take(Own)", "Take(From)", "", "", ""},
    };
    for (const Case& c : cases) {
        for (bool withSender : {false, true}) {
            // A new world for each run, since the actions deactivate or destroy the objects that
            // the next run needs.
            Stage s;
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", action " << EnumValueName(c.action)
                                              << (withSender ? ", with a sending component" : ""));
            MessageData m = c.kind == NoReceiver ? MessageData() : Call(s.r, {"Take"});
            m.m_Type = c.action;
            m.m_Object = s.own;
            if (c.kind == Text) m.m_Arguments = "go";
            if (c.kind == SendingObject) m.m_SendingObject = s.sender;
            // The list holds a copy of `m`, so the state after the run has to be read from
            // `list[0]`.
            MessageList list{m};

            // Objects start the other way round from what the action does to them.
            const bool startActive = c.action != F::Enable;
            GameObject* objects[] = {s.own, s.sender};
            for (GameObject* o : objects)
                o->SetActive(startActive);
            // Emptied after the objects have been set up, so that the comparison covers the run
            // alone.
            gJournal.get().clear();

            Util::ProcessMessages(list, withSender ? s.from : nullptr);
            EXPECT_EQ(Joined(), withSender ? c.sentWithSender : c.sent);

            // Activity is read before the frame runs, because the raw pointers may refer to
            // destroyed objects afterwards.
            std::string activated, deactivated, destroyed;
            for (GameObject* o : objects) {
                if (!startActive && o->activeSelf()) activated += o->name;
                if (startActive && !o->activeSelf()) deactivated += o->name;
            }
            // A Ref turns null when its object is destroyed. Taking the refs before the frame lets
            // the test see a deletion that completes during it.
            Ref<GameObject> refs[] = {s.own, s.sender};
            s.w.RunFrames(1);
            if (!refs[0]) destroyed += "Own";
            if (!refs[1]) destroyed += "Sender";
            EXPECT_EQ(activated, c.activated);
            EXPECT_EQ(deactivated, c.deactivated);
            EXPECT_EQ(destroyed, c.destroyed);
            EXPECT_TRUE(list[0].m_Enabled) << "a Multiple message stays enabled";
        }
    }
}

// The counterpart of the PreRun rows in the table: with `m_Object` set and no target nothing is
// sent, but with `m_Object` null the target is not required.
TEST(MessageLists, PreRunWithoutAnOwnObjectNeedsNoTarget) {
    Stage s;
    MessageData m = Call(s.r, {"Take"});
    m.m_Type = _ObjectFunction::PreRun;
    MessageList list{m};
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(Joined(), "Take()") << "no node is looked for, and the call goes ahead with nothing to send";
}

TEST(MessageLists, SingleEntriesRunOnceUnlessTheyFault) {
    Stage s;
    MessageData once = Call(s.r, {"Take"});
    once.m_MessageType = _MessageType::Single;
    once.m_Object = s.own;
    MessageData failing = Call(s.r, {"Throws"});
    failing.m_MessageType = _MessageType::Single;
    // Has no receiver, so it leaves no trace in the journal and Delete falls on the own object.
    MessageData deleting;
    deleting.m_MessageType = _MessageType::Single;
    deleting.m_Type = _ObjectFunction::Delete;
    deleting.m_Object = s.own;
    MessageList list{once, failing, deleting};

    Util::ProcessMessages(list, nullptr);
    // No frame has run since the first pass, so "Own" still exists. Now the first entry is
    // disabled, the second throws again and the third deletes again, which gives one Take and two
    // Throws.
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(Joined(), "Take(Own);Throws;Throws") << "the fault ends its message only; the list goes on";
    EXPECT_EQ(DroppedFaultCount(), 2) << "each dropped fault is counted";
    EXPECT_EQ(LastDroppedFault(), "the receiver fails");
    EXPECT_FALSE(list[0].m_Enabled) << "disabled after a complete run";
    EXPECT_TRUE(list[1].m_Enabled) << "a fault in the receiver leaves a Single message enabled";
    EXPECT_TRUE(list[2].m_Enabled) << "a Single Delete is never disabled";
    // The Ref is taken while the object still exists, and the frame then carries out the deletion.
    Ref<GameObject> own = s.own;
    s.w.RunFrames(1);
    EXPECT_FALSE(own);
}

TEST(MessageLists, ABadSelectedMethodIsSkippedAndTheNextEntryRuns) {
    Stage s;
    // The three bad entries differ: index 1 with one name, index -1, and index 0 with no names at
    // all. The fourth entry is valid and shows that the run gets past them.
    MessageData past = Call(s.r, {"Other"}, 1);
    MessageData negative = Call(s.r, {"Other"}, -1);
    MessageData none = Call(s.r, {});
    MessageList list{past, negative, none, Call(s.r, {"Other", "Take"}, 1)};
    list[3].m_Arguments = "next";
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(Joined(), "Take(text:next)");
    EXPECT_EQ(DroppedFaultCount(), 1) << "an index past the names is skipped; a negative one is a dropped fault";

    // With a sending component the selected method is required: the index fault ends just that message.
    gJournal.get().clear();
    // The sending component makes a valid index compulsory, so the two entries that were quietly
    // skipped before become dropped faults as well: 1 from the first run plus 3 from this one.
    Util::ProcessMessages(list, s.from);
    EXPECT_EQ(Joined(), "Take(text:next)");
    EXPECT_EQ(DroppedFaultCount(), 1 + 3) << "now one dropped fault for each bad index";
}

// Guards against a method resolved on one run being reused after the selection or the names have
// changed. Each run below follows a change, and the journal shows which method it reached.
TEST(MessageLists, TheMethodFollowsChangesToTheNames) {
    Stage s;
    MessageList list{Call(s.r, {"Other", "Take"})};
    Util::ProcessMessages(list, nullptr);
    list[0].SetSelectedID(1);
    Util::ProcessMessages(list, nullptr);
    list[0].SetMethods({"Other"});
    list[0].SetSelectedID(0);
    Util::ProcessMessages(list, nullptr);
    // The selected index stays 0 here; just the name behind it changes, so a method remembered by
    // index alone would give Other again.
    list[0].SetMethods({"Take"});
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(Joined(), "Other;Take();Other;Take()");

    // A copy carries its names into another world, whose registry interns them anew (its ids differ).
    MessageData copy = list[0];
    // Interning an extra name first shifts the numbers of those registered after it, so an id
    // carried over from the first world would point at the wrong name.
    TestWorld other([](TypeRegistry& reg) {
        reg.Intern("Shifted");
        RegisterTestTypes(reg);
    });
    Recorder* r2 = other.Create("R2")->AddComponent<Recorder>();
    // The copy still refers to the receiver in the first world, so it needs one from this world
    // before it is sent.
    copy.m_Script = r2;
    copy.m_Arguments = "there";
    copy.Send(nullptr, nullptr);
    // The journal belongs to the current world, which is now `other`. The four entries journalled
    // in the first world are therefore not in it.
    EXPECT_EQ(Joined(), "Take(text:there)");
}

// The enabled flag must be read when the runner reaches an entry, not gathered before the run
// starts.
TEST(MessageLists, AMethodThatDisablesALaterEntryStopsIt) {
    Stage s;
    MessageList list{Call(s.r, {"ChangeList"}), Call(s.r, {"Take"})};
    s.r->list = &list;
    s.r->change = Recorder::Change::DisableSecond;
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(Joined(), "ChangeList");
}

TEST(MessageLists, AMethodThatRemovesOrMovesTheRunningEntryEndsTheRun) {
    for (auto change : {Recorder::Change::Clear, Recorder::Change::Grow}) {
        Stage s;
        MessageData first = Call(s.r, {"ChangeList"});
        // A Single entry is switched off after its run. Here the entry has been destroyed or moved
        // by then, so writing the flag through an old reference would touch freed memory.
        first.m_MessageType = _MessageType::Single;
        MessageList list{first, Call(s.r, {"Take"})};
        s.r->list = &list;
        s.r->change = change;
        Util::ProcessMessages(list, nullptr);
        // After Clear there is no second entry. After Grow it still exists, yet it is not run,
        // because the runner stops once its own entry has moved.
        EXPECT_EQ(Joined(), "ChangeList");
    }
}

TEST(MessageLists, TheTextRunnerSendsItsTextAndLeavesItInEveryEntry) {
    Stage s;
    MessageData disabled = Call(s.r, {"Take"});
    disabled.m_Enabled = false;
    MessageData toggler = Call(s.r, {"Take"});
    toggler.m_Arguments = "designer text";
    toggler.m_Type = _ObjectFunction::Disable;
    toggler.m_Object = s.own;
    MessageData plain = Call(s.r, {"Take"});
    plain.m_Object = s.own;
    // The disabled entry sits in the middle to show that it is given the text too, although it is
    // not sent.
    MessageList list{toggler, disabled, plain};

    // A string as second argument selects the text runner. It overwrites the "designer text" of
    // the first entry for good.
    Util::ProcessMessages(list, std::string("on"));
    EXPECT_EQ(Joined(), "Take(text:on);Take(text:on)");
    for (const MessageData& m : list)
        EXPECT_EQ(m.m_Arguments, "on");
    EXPECT_TRUE(s.own->activeSelf()) << "no target: Disable deactivates nothing";

    gJournal.get().clear();
    // The empty text is stored as well and wipes the "on" from the previous run. With no text
    // left, the entries fall back to sending their own object.
    Util::ProcessMessages(list, "");
    EXPECT_EQ(Joined(), "Take(Own);Take(Own)") << "with an empty text each entry sends its own object";
}

// This runner passes on neither the entry's text nor its own object: both calls receive "From". A
// null list is an error here, not an empty run.
TEST(MessageLists, TheComponentFirstRunnerSendsTheComponentsObjectUnguarded) {
    Stage s;
    MessageData withText = Call(s.r, {"Take"});
    withText.m_Arguments = "ignored";
    MessageData enabling = Call(s.r, {"Take"});
    enabling.m_Type = _ObjectFunction::Enable;
    enabling.m_Object = s.own;
    s.own->SetActive(false);
    MessageList list{withText, enabling};
    Util::ProcessMessages(s.from, &list);
    EXPECT_EQ(Joined(), "Take(From);Take(From)");
    EXPECT_FALSE(s.own->activeSelf()) << "no target";

    EXPECT_THROW(Util::ProcessMessages(s.from, nullptr), MissingReference);
}

// The method comes from `SetMethod`, not from the selectable names: Take is called although the
// list holds Other. The own object is activated even with a receiver present, unlike in the list
// runner.
TEST(MessageLists, SendWithArgumentsSendsTheRuleMethodUnguarded) {
    Stage s;
    MessageData m = Call(s.r, {"Other"});
    m.SetMethod("Take");
    m.m_Type = _ObjectFunction::Enable;
    m.m_Object = s.own;
    s.own->SetActive(false);
    m.SendWithArguments("row 3");
    EXPECT_EQ(Joined(), "Take(text:row 3)");
    EXPECT_TRUE(s.own->activeSelf());

    // The action needs its object first. With the action set to None, the missing script is the
    // next thing to throw.
    m.m_Object = nullptr;
    EXPECT_THROW(m.SendWithArguments("x"), MissingReference);
    m.m_Type = _ObjectFunction::None;
    m.m_Script = nullptr;
    EXPECT_THROW(m.SendWithArguments("x"), MissingReference);
    // A disabled message returns before it looks at the script, so the missing receiver no longer
    // matters.
    m.m_Enabled = false;
    EXPECT_NO_THROW(m.SendWithArguments("x"));
}

TEST(MessageRules, TheReceiverDecidesAndSilenceRefuses) {
    Stage s;
    MessageData rule = Call(s.r, {});
    rule.SetMethod("Allow");
    rule.m_SendingObject = s.sender;
    EXPECT_THROW(Util::CheckIfWeCanPassRules(rule), MissingReference) << "no registered Game";

    s.w.Create("Game")->AddComponent<Game>();
    // The Game registers itself in its start handler, so a frame has to run before the rule check
    // can find it.
    s.w.RunFrames(1);
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(rule));
    EXPECT_EQ(Joined(), "Allow(Sender)");

    rule.SetMethod("Deny");
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule));
    // Set by hand so that a false result proves the check clears the flag first. Without that, an
    // answer left from an earlier rule would pass this one.
    Game::Instance()->m_PassedRules = true;
    rule.SetMethod("NobodyHasThis");
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(rule)) << "the flag is cleared and nobody sets it";

    rule.SetMethod("Throws");
    // A fault in a rule method reaches the caller, whereas the list runners drop it and carry on.
    EXPECT_THROW(Util::CheckIfWeCanPassRules(rule), std::runtime_error);
}

TEST(MessageScenes, EveryTypePlacedByNameAndAListThatSendsToAnotherObject) {
    TestWorld w(RegisterTestTypes);
    // Gives the first message a value for its fields by name, so a field that the loader does not
    // know or reads wrongly shows up here. The disable list uses a short entry, and the last node
    // gives its action as a number.
    w.LoadScene(R"json({
      "objects": [
        { "name": "Receiver", "components": [ { "type": "Test.Recorder" } ] },
        { "name": "Lamp" },
        { "name": "Panel", "components": [
          { "type": "CBaseQuorin", "fields": {
              "m_OnEnableMessages": [ {
                "m_Expanded": false, "m_Enabled": true, "m_Object": { "ref": "Lamp" },
                "m_Script": { "ref": "Receiver", "component": "Test.Recorder" }, "m_MessageType": "Single",
                "m_Method": "Allow", "m_Arguments": "loaded", "m_Type": "Awake", "m_SelectedComponentId": 1,
                "m_SelectedID": 1, "m_Components": ["Test.Recorder"],
                "m_ActualComponents": [ { "ref": "Receiver", "component": "Test.Recorder" } ],
                "m_Methods": ["Other", "Take"], "m_MethodNames": ["Other()", "Take(Arg)"],
                "m_MethodArgumets": ["", "Arg"], "m_MethodHelp": ["", ""], "m_InputVariables": [],
                "m_OutputVariables": [], "m_PrevSelectedID": 1, "m_InputVariableSelectedID": 0,
                "m_OutputVariableSelectedID": 0, "m_Error": false, "m_Component": "Test.Recorder",
                "m_Variable": "", "m_SendingObject": null, "m_DefaultArguments": ["loaded"],
                "m_InputVariableField": { "name": "m_Score" }, "m_OutputVariableField": null,
                "m_InputObject": { "ref": "Lamp" } } ],
              "m_OnDisableMessages": [ { "m_Object": { "ref": "Lamp" }, "m_Type": "Disable" } ] } },
          { "type": "ecs.CEntitySystemManager" },
          { "type": "ComponentMessenger" },
          { "type": "Sorvane.Components.CBaseComponent", "enabled": false, "fields": {
              "m_ActualComponent": { "ref": "Receiver", "component": "Test.Recorder" },
              "m_OnEnableMessages": [ { "m_Type": 1 } ] } } ] }
      ]
    })json");
    // The enable messages run while the scene loads, before any frame. Index 1 of `m_Methods`
    // selects Take; "Allow" in `m_Method` is not what the list sends. The disabled node adds
    // nothing.
    EXPECT_EQ(Joined(), "Take(text:loaded)");

    GameObject* panel = w.world().Find("Panel");
    ASSERT_NE(panel, nullptr);
    auto* quorin = panel->GetComponent<CBaseQuorin>();
    ASSERT_NE(quorin, nullptr);
    const MessageData& loaded = quorin->m_OnEnableMessages.at(0);
    EXPECT_FALSE(loaded.m_Enabled) << "a Single message switches itself off";
    EXPECT_EQ(loaded.Method(), "Allow");
    EXPECT_EQ(loaded.SelectedID(), 1);
    EXPECT_EQ(loaded.Methods(), (std::vector<std::string>{"Other", "Take"}));
    EXPECT_EQ(loaded.Object().get(), w.world().Find("Lamp"));
    EXPECT_EQ(loaded.m_InputVariableField["name"], "m_Score");
    EXPECT_EQ(loaded.m_InputObject.get(), w.world().Find("Lamp"));
    EXPECT_EQ(loaded.m_PrevSelectedID, 1);

    auto* node = panel->GetComponent<Sorvane::Components::CBaseComponent>();
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->enabled());
    EXPECT_EQ(node->ActualComponent().get(), w.world().Find("Receiver")->GetComponent<Recorder>());
    // The scene gives this action as the number 1 and others by name; both forms end up as the
    // enumerator.
    EXPECT_EQ(node->m_OnEnableMessages.at(0).m_Type, _ObjectFunction::Enable);
    EXPECT_NE(panel->GetComponent<ComponentMessenger>(), nullptr);

    // The manager is registered as the instance once its component has started, which takes a
    // frame.
    w.RunFrames(1);
    EXPECT_EQ(ecs::CEntitySystemManager::Instance.get().get(), panel->GetComponent<ecs::CEntitySystemManager>());

    // The disable list acts on the other object.
    Ref<GameObject> lamp = w.world().Find("Lamp");
    // Deactivating the panel runs its disable list within the call, so the lamp can be checked
    // without another frame.
    panel->SetActive(false);
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(lamp->activeSelf());
}
