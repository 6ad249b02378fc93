// The message triggers: CSendMessages (start, enable, disable, delay and ruled commands), CSendMessagesV2 (one call
// moment, repetition, rules before every send), CSendMessageToggle and CSendMessageUsingValue.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/messages/message_triggers.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::Messages::CSendMessages;
using marlint::UI::Messages::CSendMessagesV2;
using marlint::UI::Messages::CSendMessageToggle;
using marlint::UI::Messages::CSendMessageUsingValue;
using pegfall::testing::Call;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using Messages = std::vector<ComponentMessenger::MessageData>;

namespace {

/// A rule receiver: answers with `allow` and counts the questions.
class RuleProbe : public Behaviour {
public:
    // The answer and the counter stay on the one probe for a whole test, so a test that runs
    // several cases sets `allow` anew for each case that depends on it.
    bool allow = true;
    int asked = 0;
    void Allowed() {
        ++asked;
        // A rule answers by writing this flag on the Game instance, not by returning a value, so a
        // Game must exist whenever a rule is asked.
        Game::Instance()->m_PassedRules = allow;
    }
};

/// Empties a value chooser's value lists when called.
class ValueClearer : public Behaviour {
public:
    CSendMessageUsingValue* target = nullptr;
    // `target` has to be set before the call. The list is emptied in place, even while the chooser
    // is in the middle of running its messages.
    void Clear() { target->m_Messages.clear(); }
};

// The render types go in only when the registry has no MeshRenderer yet, so they are not
// registered a second time. The probe methods are registered under the same names that the message
// entries use to call them, "Allowed" and "Clear".
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
    reg.type<RuleProbe>("Test.RuleProbe").method<&RuleProbe::Allowed>("Allowed");
    reg.type<ValueClearer>("Test.ValueClearer").method<&ValueClearer::Clear>("Clear");
}

// Each test gets a fresh world with one note taker and one rule probe. Triggers built in a test
// write to the former and ask the latter, so sends and rule questions can be counted from outside
// the trigger.
class TriggerWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    NoteTaker* notes = nullptr;
    RuleProbe* rule = nullptr;

    void SetUp() override {
        pegfall::testing::MakeLoggingShell(w);
        notes = w.Create("Notes")->AddComponent<NoteTaker>();
        rule = w.Create("Rule")->AddComponent<RuleProbe>();
    }

    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }
    // Every entry made here points at the same probe, so `asked` adds up over all the rules of a
    // test.
    ComponentMessenger::MessageData Rule() { return Call(rule, "Allowed"); }

    /// A component T on a new inactive object "Trigger", so that a test sets its fields before it wakes.
    template <class T> T* MakeInactive() {
        GameObject* go = w.Create("Trigger");
        // The object must go inactive before the component is added. On an active object the
        // component would wake inside AddComponent, with its fields still at their defaults.
        go->SetActive(false);
        return go->AddComponent<T>();
    }
};

// --- CSendMessages ----------------------------------------------------------------------------------------------

struct ArmCase {
    const char* name;
    bool onStart;
    bool onEnable;
    float delay;
    /// Fixed steps after activation before which nothing is sent, and at which the one send comes.
    int silentSteps;
};

// The trigger is armed by its activation and the delay is counted in fixed steps of 0.02 s. For
// 0.09 s, four steps give 0.08 s and nothing is sent; the fifth gives 0.10 s and sends.
TEST_F(TriggerWorld, CSendMessagesArmsOnStartOrEnableAndSendsOnceTheDelayHasPassed) {
    const ArmCase cases[] = {
        {"enable, no delay: the first fixed step", false, true, 0, 0},
        {"start, no delay: the first fixed step", true, false, 0, 0},
        {"enable, 0.09 s: the fifth step", false, true, 0.09f, 4},
        {"start and enable: armed once", true, true, 0.09f, 4},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(c.name);
        notes->m_Notes.clear();
        auto* trigger = MakeInactive<CSendMessages>();
        trigger->m_OnStart = c.onStart;
        trigger->m_OnEnable = c.onEnable;
        trigger->m_TimedEvent = c.delay;
        trigger->m_Messages = {NoteCall(notes, "sent")};
        trigger->gameObject().SetActive(true);
        if (c.silentSteps > 0) Steps(c.silentSteps);
        // Even without a delay nothing goes out during SetActive itself; the send belongs to the
        // next fixed step.
        EXPECT_TRUE(notes->m_Notes.empty());
        Steps(1);
        EXPECT_EQ(notes->Count("sent"), 1);
        // m_StartProcessing is the armed flag, and the send clears it. That is why start and
        // enable together still give one send: both set the same flag.
        EXPECT_FALSE(trigger->m_StartProcessing);
        // Twenty steps are 0.4 s, more than four times the longest delay in the table, so a second
        // arming would show up in the count.
        Steps(20);
        EXPECT_EQ(notes->Count("sent"), 1) << "one arming, one send";
        Object::DestroyImmediate(&trigger->gameObject());
    }
}

// All the call moments stay at their defaults here. The component goes through its first enable,
// its start, a disable and a second enable, and none of them may send.
TEST_F(TriggerWorld, CSendMessagesDoesNothingWithoutATrigger) {
    auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
    trigger->m_Messages = {NoteCall(notes, "sent")};
    Steps(5);
    trigger->gameObject().SetActive(false);
    trigger->gameObject().SetActive(true);
    Steps(5);
    EXPECT_TRUE(notes->m_Notes.empty());
}

struct CommandCase {
    const char* name;
    bool remoteOnly;
    bool allow;
    bool armed;
    // `sentAtOnce` is the count straight after the command. `sentAfterDelay` is the running total,
    // not a second batch, so a remote-only send reads 1 and 1.
    int sentAtOnce;
    int sentAfterDelay;
};

// The rules are asked when the command arrives, before anything is armed: a refusal leaves
// m_StartProcessing false, and no later step sends.
TEST_F(TriggerWorld, ACSendMessagesCommandIsGatedByItsRulesAndRemoteOnlySendsAtOnce) {
    const CommandCase cases[] = {
        {"passing rule: armed, sent after the delay", false, true, true, 0, 1},
        {"failing rule: neither armed nor sent", false, false, false, 0, 0},
        {"remote only, passing rule: sent at once, the delay ignored", true, true, false, 1, 1},
        {"remote only, failing rule: nothing", true, false, false, 0, 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        notes->m_Notes.clear();
        rule->allow = c.allow;
        auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
        trigger->m_RemoteOnly = c.remoteOnly;
        trigger->m_TimedEvent = 0.1f;
        trigger->m_Rules = {Rule()};
        trigger->m_Messages = {NoteCall(notes, "sent")};
        // One step lets the component get through its start before the command, so that what
        // follows comes from the command alone.
        Steps(1);
        trigger->ProcessMessages("ignored");
        EXPECT_EQ(trigger->m_StartProcessing, c.armed);
        EXPECT_EQ(notes->Count("sent"), c.sentAtOnce);
        // Ten steps are 0.2 s, twice the delay, which is enough for an armed send to come and for
        // an unwanted second one to be noticed.
        Steps(10);
        EXPECT_EQ(notes->Count("sent"), c.sentAfterDelay);
        Object::DestroyImmediate(&trigger->gameObject());
    }
}

// An entry that is not asked does not count as a refusal either: the two unusable rules are passed
// over and the third alone decides.
TEST_F(TriggerWorld, RulesWithoutAReceiverOrSwitchedOffAreNotAsked) {
    auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
    trigger->m_RemoteOnly = true;
    // This entry names a method but has nobody to call it on.
    ComponentMessenger::MessageData noReceiver;
    noReceiver.SetMethod("Allowed");
    ComponentMessenger::MessageData off = Rule();
    off.m_Enabled = false;
    trigger->m_Rules = {noReceiver, off, Rule()};
    trigger->m_Messages = {NoteCall(notes, "sent")};
    rule->allow = true;
    trigger->ProcessMessages("");
    // Both the switched-off entry and the last one point at the probe, so a count of 1 proves that
    // the switched-off one was left out.
    EXPECT_EQ(rule->asked, 1);
    EXPECT_EQ(notes->Count("sent"), 1);
}

TEST_F(TriggerWorld, ASentEntryActsOnItsReceiversObjectAndEntriesWithoutReceiverDependOnTheTrigger) {
    // Entry 1: a receiver and no text, action Disable: the receiver's object goes off (not the entry's m_Object).
    // Entry 2: no receiver, action Disable on "Own": CSendMessages skips it, CSendMessagesV2 deactivates it.
    // Entry 3: a receiver with text, action Disable: the text is sent and nothing is deactivated.
    for (bool v2 : {false, true}) {
        SCOPED_TRACE(v2 ? "CSendMessagesV2" : "CSendMessages");
        notes->gameObject().SetActive(true);
        auto* counter = w.Create("Counter")->AddComponent<pegfall::testing::CallCounter>();
        GameObject* own = w.Create("Own");
        GameObject* spare = w.Create("Spare");
        Messages list(3);
        list[0] = Call(counter, "Called");
        // The entry's own object is deliberately a different one from the receiver's, so the
        // checks can tell which of the two the action was applied to.
        list[0].m_Object = Ref<GameObject>(spare);
        list[0].m_Type = _ObjectFunction::Disable;
        list[1].m_Object = Ref<GameObject>(own);
        list[1].m_Type = _ObjectFunction::Disable;
        list[2] = NoteCall(notes, "text");
        list[2].m_Type = _ObjectFunction::Disable;
        if (v2) {
            auto* trigger = w.Create("Trigger")->AddComponent<CSendMessagesV2>();
            trigger->m_Messages = list;
            // The forced call sends before it returns, so the checks below need no fixed step.
            trigger->ForceProcessMessages();
        } else {
            auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
            trigger->m_Messages = list;
            trigger->ForceProcessMessages();
        }
        EXPECT_EQ(counter->calls, 1);
        EXPECT_FALSE(counter->gameObject().activeSelf());
        EXPECT_TRUE(spare->activeSelf());
        // This is the one expectation that differs between the two classes: "Own" stays active
        // with CSendMessages and goes off with CSendMessagesV2.
        EXPECT_EQ(own->activeSelf(), !v2);
        EXPECT_EQ(notes->Count("text"), 1);
        EXPECT_TRUE(notes->gameObject().activeSelf());
        // The note taker is shared by both passes; without clearing it the second pass would count
        // two texts.
        notes->m_Notes.clear();
    }
}

// The send on disable happens inside SetActive(false) and does not wait for the 0.5 s. It has to,
// because an inactive object gets no further steps in which a delay could run out.
TEST_F(TriggerWorld, CSendMessagesOnDisableSendsAtOnceAndCanSwitchItselfOff) {
    auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
    trigger->m_OnDisable = true;
    // The component has already woken on its active object, so this flag first matters at the
    // reactivation further down. There it would arm a second send if the component were still
    // enabled.
    trigger->m_OnEnable = true;
    trigger->m_TimedEvent = 0.5f;
    trigger->m_DisableCompOnProcess = true;
    ComponentMessenger::MessageData plain;
    plain.m_Object = Ref<GameObject>(w.Create("Light"));
    trigger->m_Messages = {NoteCall(notes, "gone"), plain};
    Steps(1);

    trigger->gameObject().SetActive(false);
    EXPECT_EQ(notes->Count("gone"), 1);
    EXPECT_EQ(trigger->m_Messages[1].m_SendingObject.get(), &trigger->gameObject())
        << "an entry without text is given the trigger's object";
    EXPECT_FALSE(trigger->enabled());
    trigger->gameObject().SetActive(true);
    // Forty steps are 0.8 s, well past the 0.5 s delay, so a send armed by the reactivation would
    // have come by now.
    Steps(40);
    EXPECT_EQ(notes->Count("gone"), 1) << "switched off, it no longer sends";
}

TEST_F(TriggerWorld, AnArmedSendWaitsWhileTheComponentIsOffAndDisableCompOnProcessSwitchesItOff) {
    auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
    trigger->m_TimedEvent = 0.1f;
    trigger->m_DisableCompOnProcess = true;
    trigger->m_Messages = {NoteCall(notes, "sent")};
    // The command arms the send while the component is still enabled; switching it off afterwards
    // pauses the delay but does not drop the arming.
    trigger->ProcessMessages("");
    trigger->setEnabled(false);
    // Ten steps are 0.2 s, twice the delay. If time counted while the component was off, the send
    // would come in the first step after it is switched on again.
    Steps(10);
    EXPECT_TRUE(notes->m_Notes.empty());
    trigger->setEnabled(true);
    Steps(4);
    EXPECT_TRUE(notes->m_Notes.empty()) << "the delay did not run while the component was off";
    Steps(1);
    EXPECT_EQ(notes->Count("sent"), 1);
    EXPECT_FALSE(trigger->enabled());
}

// --- CSendMessagesV2 --------------------------------------------------------------------------------------------

TEST_F(TriggerWorld, ALoopingV2SendsEveryIntervalAndAFailingRuleSkipsOneSend) {
    auto* trigger = MakeInactive<CSendMessagesV2>();
    trigger->m_Loop = enums::_LoopType::Loop;
    trigger->m_TimedEvent = 2;
    trigger->m_Rules = {Rule()};
    trigger->m_Messages = {NoteCall(notes, "tick")};
    trigger->gameObject().SetActive(true);

    // Each interval is counted in whole fixed steps from the re-arming, so a send may come a step late.
    w.RunSeconds(1.95);
    // The loop is armed by the activation, so the first send waits a full interval; 1.95 s is just
    // short of it.
    EXPECT_EQ(notes->Count("tick"), 0);
    w.RunSeconds(0.15);
    EXPECT_EQ(notes->Count("tick"), 1) << "2 s after being enabled";
    rule->allow = false;
    w.RunSeconds(1.8);
    // At about 3.9 s the rule has still been asked only for the first send. Rules are asked when
    // an interval ends, not when it begins, so changing `allow` during an interval affects the
    // send at its end.
    EXPECT_EQ(rule->asked, 1);
    w.RunSeconds(0.3);
    EXPECT_EQ(notes->Count("tick"), 1) << "the refused send is skipped";
    EXPECT_EQ(rule->asked, 2);
    EXPECT_TRUE(trigger->m_StartProcessing) << "and the repetition goes on";
    rule->allow = true;
    w.RunSeconds(2.1);
    // The refused send is not made up for. The sends came near 2 s and 6 s, and the one due near 4
    // s is lost.
    EXPECT_EQ(notes->Count("tick"), 2);
}

TEST_F(TriggerWorld, AV2WithoutLoopSendsOnceAndNothingWhileItsMessagesAreSwitchedOff) {
    auto* trigger = MakeInactive<CSendMessagesV2>();
    trigger->m_TimedEvent = 0.1f;
    trigger->m_Messages = {NoteCall(notes, "sent")};
    trigger->gameObject().SetActive(true);
    w.RunSeconds(1);
    EXPECT_EQ(notes->Count("sent"), 1);
    EXPECT_FALSE(trigger->m_StartProcessing);

    // With messages switched off a command does not even arm, so switching them on again later
    // brings no belated send.
    trigger->m_EnableMessages = false;
    trigger->ProcessMessages();
    EXPECT_FALSE(trigger->m_StartProcessing);
    trigger->m_EnableMessages = true;
    trigger->m_RemoteOnly = true;
    trigger->ProcessMessages();
    // The count is a total: one send from the activation and one from this command, which comes
    // without a step despite the 0.1 s delay.
    EXPECT_EQ(notes->Count("sent"), 2) << "remote only: at once";
}

// Both outcomes end with the component switched off: m_DisableCompOnProcess applies even when the
// rule refuses and nothing is sent.
TEST_F(TriggerWorld, AV2OnDisableSendsAtOnceAfterItsRulesAndIgnoresItsDelay) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "passing rule" : "failing rule");
        notes->m_Notes.clear();
        rule->allow = allow;
        auto* trigger = MakeInactive<CSendMessagesV2>();
        trigger->m_CallType = enums::_MessageCallType::OnDisable;
        trigger->m_TimedEvent = 5;
        trigger->m_DisableCompOnProcess = true;
        trigger->m_Rules = {Rule()};
        trigger->m_Messages = {NoteCall(notes, "closed")};
        trigger->gameObject().SetActive(true);
        Steps(2);
        EXPECT_TRUE(notes->m_Notes.empty()) << "nothing on enable";
        trigger->gameObject().SetActive(false);
        // Checked without a step in between, since the 5 s delay plays no part in a send on
        // disable.
        EXPECT_EQ(notes->Count("closed"), allow ? 1 : 0);
        EXPECT_FALSE(trigger->enabled());
        Object::DestroyImmediate(&trigger->gameObject());
    }
}

// --- CSendMessageToggle -----------------------------------------------------------------------------------------

TEST_F(TriggerWorld, ToggleAlternatesBetweenItsListsStartingWithTheOnList) {
    auto* toggle = w.Create("Toggle")->AddComponent<CSendMessageToggle>();
    toggle->m_OnMessages = {NoteCall(notes, "on")};
    toggle->m_OffMessages = {NoteCall(notes, "off")};
    // From a false flag a toggle runs the on list and leaves the flag true; from a true flag it
    // runs the off list and leaves it false.
    toggle->Toggle();
    toggle->Toggle();
    toggle->Toggle();
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"on", "off", "on"}));
    // The third call left the flag true. Another flip would have added "off" as the last note.
    toggle->m_EnableAutoToggle = false;
    toggle->Toggle();
    EXPECT_EQ(notes->m_Notes.back(), "on") << "without auto toggle the flag stays";
}

struct SetToggleCase {
    const char* text;
    bool flagBefore;
    const char* ran;
    bool flagAfter;
};

// The words for a list are matched without regard to case, and naming a list leaves the flag
// alone: "ON" with a false flag runs the on list and the flag is still false. Other text acts like
// Toggle and flips it.
TEST_F(TriggerWorld, SetToggleNamesAListOrTogglesOnAnyOtherWord) {
    const SetToggleCase cases[] = {
        {"ON", false, "on", false},     {"True", true, "on", true},   {"off", true, "off", true},
        {"FALSE", false, "off", false}, {"maybe", false, "on", true}, {"", true, "off", false},
    };
    auto* toggle = w.Create("Toggle")->AddComponent<CSendMessageToggle>();
    toggle->m_OnMessages = {NoteCall(notes, "on")};
    toggle->m_OffMessages = {NoteCall(notes, "off")};
    for (const SetToggleCase& c : cases) {
        SCOPED_TRACE(c.text);
        notes->m_Notes.clear();
        // The flag is set for each row, since a toggling row would otherwise change the starting
        // point of the next one.
        toggle->m_InitialBool = c.flagBefore;
        toggle->SetToggle(c.text);
        EXPECT_EQ(notes->m_Notes, std::vector<std::string>{c.ran});
        EXPECT_EQ(toggle->m_InitialBool, c.flagAfter);
    }
}

// --- CSendMessageUsingValue -------------------------------------------------------------------------------------

class ValueWorld : public TriggerWorld {
protected:
    CSendMessageUsingValue* chooser = nullptr;

    void SetUp() override {
        // The base must come first: it creates the note taker that every entry below points at.
        TriggerWorld::SetUp();
        chooser = w.Create("Chooser")->AddComponent<CSendMessageUsingValue>();
        chooser->m_CommonMessages = {NoteCall(notes, "common")};
        // Value 2 appears twice so that the tests can tell "the first match" from "every match".
        chooser->m_Messages = {Value(1, "one"), Value(2, "two first"), Value(2, "two second")};
    }

    CSendMessageUsingValue::CValueMessage Value(int value, const std::string& note) {
        CSendMessageUsingValue::CValueMessage entry;
        entry.m_Value = value;
        entry.m_Messages = {NoteCall(notes, note)};
        return entry;
    }
};

// The common list runs before the chosen one, and only when the value has an entry. " -0 " is
// accepted as the integer 0 despite its spaces and sign, but no entry has that value, so even
// "common" stays out.
TEST_F(ValueWorld, TheCommonListAndTheFirstListOfTheValueRunAndNothingForAnUnknownValue) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"2", {"common", "two first"}},
        {"1", {"common", "one"}},
        {" -0 ", {}},
        {"3", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        notes->m_Notes.clear();
        chooser->SetAndProcess(text);
        EXPECT_EQ(notes->m_Notes, expected);
    }
}

// The text must be an integer as a whole: "2.5" is refused rather than cut to 2, and 99999999999
// does not fit a 32-bit int. The earlier value 1 makes an unwanted change visible.
TEST_F(ValueWorld, ATextThatIsNotAnIntegerFailsBeforeAnythingChanges) {
    chooser->SetValue("1");
    for (const char* text : {"two", "2.5", "", "99999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(chooser->SetAndProcess(text));
        EXPECT_EQ(chooser->m_CurrentValue, 1);
        EXPECT_TRUE(notes->m_Notes.empty());
    }
    // The type of exception tells the two failures apart: text that is no number, and a number
    // outside the range.
    EXPECT_THROW(chooser->SetValue("two"), std::invalid_argument);
    EXPECT_THROW(chooser->SetValue("99999999999"), std::out_of_range);

    // From a message list the failure ends that entry only.
    auto* trigger = w.Create("Trigger")->AddComponent<CSendMessages>();
    // The first entry throws inside the chooser. The sending trigger keeps that from leaving its
    // loop, so the second entry is still sent.
    trigger->m_Messages = {Call(chooser, "SetAndProcess", "two"), NoteCall(notes, "next")};
    trigger->ForceProcessMessages();
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"next"});
}

TEST_F(ValueWorld, AFailingRuleRunsNothingAndTheCommonListMayRemoveTheChosenList) {
    chooser->m_Rules = {Rule()};
    rule->allow = false;
    chooser->SetAndProcess("2");
    EXPECT_EQ(chooser->m_CurrentValue, 2) << "the value is taken before the rules";
    EXPECT_TRUE(notes->m_Notes.empty());

    rule->allow = true;
    auto* clearer = w.Create("Clearer")->AddComponent<ValueClearer>();
    clearer->target = chooser;
    // "Clear" runs as the last common message, after the chooser has its value but before the
    // chosen list would run. The chooser must therefore not hold on to an entry of m_Messages
    // across the common list, because that entry can be gone by then.
    chooser->m_CommonMessages.push_back(Call(clearer, "Clear"));
    // No new value is passed: the 2 stored by the refused call is used again.
    chooser->ProcessMessages();
    EXPECT_EQ(notes->m_Notes, std::vector<std::string>{"common"}) << "the chosen list went with the entries";
    EXPECT_TRUE(chooser->m_Messages.empty());
}

} // namespace
