// The dialog manager: requests shown two fixed steps later, the busy wait after a showing, the minimum open time, the
// next dialog scheduled by a hide with the shell's click lock, show and open rules, the remaining show counts kept in
// the preferences (also across a restart), and the tutorial pager that asks for its pages after a delay.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "game/flow/dialog_manager.h"
#include "game/flow/tutorial.h"
#include "game/register.h"
#include "interaction/modifiers/enable_counter.h"
#include "interaction/register.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// GCC 12 at -O3 reports false overlaps inside std::string for "literal" + std::string (-Wrestrict), the way
// this file builds its scene texts throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using namespace platform;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;

namespace {

/// A rule receiver that answers with its field.
class Rule : public Behaviour {
public:
    // Scene sets this per object: "Yes" gets true and "No" gets false. The default of false makes
    // a receiver whose field is left out refuse.
    bool m_Answer = false;
    // The verdict is handed over through the shell and not returned, because the manager calls the
    // rule by method name. The shell must therefore exist before a rule is asked.
    void Allow() { Game::Instance()->setPassedRules(m_Answer); }
};

// The scene texts are JSON, so types, fields and methods are found by the strings given here.
// Renaming "Test.Rule" or "Allow" means changing RuleEntry and Scene as well.
void RegisterAll(TypeRegistry& reg) {
    pegfall::testing::RegisterEverySubsystemAndRecorders(reg);
    reg.type<Rule>("Test.Rule").field("m_Answer", &Rule::m_Answer).method<&Rule::Allow>("Allow");
}

/// A rule entry asking the object "Yes" or "No"; `enabled` false or no receiver makes it one that is not asked.
std::string RuleEntry(const std::string& receiver, bool enabled = true) {
    // An empty receiver becomes the bare JSON null. RuleEntry("") thus gives "m_Script": null with
    // the method still named and the entry enabled, which is the case of a rule that has nobody to
    // ask.
    const std::string script =
        receiver.empty() ? "null" : R"({ "ref": ")" + receiver + R"(", "component": "Test.Rule" })";
    return R"({ "m_Script": )" + script + R"(, "m_Method": "Allow", "m_Enabled": )" + (enabled ? "true" : "false") +
           " }";
}

/// One dialog entry; its object is "<name>Object" (inactive at start).
struct Entry {
    // Not explicit and with defaults after the name, so tests can write {"pause"} for an unlimited
    // dialog with a minimum open time of 1 s, or {"rate", 1} for one that may show once.
    Entry(std::string name, int maxTimes = -1, float minTime = 1, std::string showRules = "",
          std::string objectComponents = "")
        : name(std::move(name)), maxTimes(maxTimes), minTime(minTime), showRules(std::move(showRules)),
          objectComponents(std::move(objectComponents)) {}
    std::string name;
    // The number of showings left: -1 is unlimited, 0 is spent from the start, and a positive
    // count goes down by one with a showing and is stored in the preferences.
    int maxTimes;
    /// Seconds.
    float minTime;
    /// JSON of the show-rule entries, comma-separated.
    std::string showRules;
    /// JSON of the object's components, comma-separated.
    std::string objectComponents;
};

// Scene, EntryJson, Shown and the pager's page references all go through this, so "pause" means
// the object "pauseObject" everywhere. A second spelling of the rule would leave references that
// point at nothing.
std::string ObjectName(const std::string& dialog) {
    return dialog + "Object";
}

// The show and hide lists of an entry do nothing but write "show <name>" and "hide <name>" to the
// note taker. Tests read the order of messages from those notes. Hiding a dialog in these scenes
// therefore leaves its object active unless the manager or the test switches it off.
std::string EntryJson(const Entry& e) {
    return R"({ "m_Name": ")" + e.name + R"(", "m_MaxTimesOpened": )" + std::to_string(e.maxTimes) +
           R"(, "m_MinTimeBeforeCloseAllowed": )" + std::to_string(e.minTime) + R"(, "m_DialogObjects": [ { "ref": ")" +
           ObjectName(e.name) + R"(" } ], "m_ShowRules": [ )" + e.showRules + R"( ], "m_Show": [ )" +
           NoteMessage("show " + e.name) + R"( ], "m_Hide": [ )" + NoteMessage("hide " + e.name) + " ] }";
}

/// The scene: shell (General log on), registry with the group "default", the note taker, the rule answers, one
/// object per dialog, `extraObjects` (JSON objects, each followed by a comma) and the manager, whose fields begin
/// with `managerExtras` (JSON fields, each followed by a comma).
std::string Scene(const std::vector<Entry>& entries, const std::string& managerExtras = "",
                  const std::string& extraObjects = "") {
    // Both texts are built in the order of the entries, so an entry's index is also its index in
    // m_DialogData and decides its place in the stored counts.
    std::string objects, data;
    for (const Entry& e : entries) {
        // The comma at the end is unconditional because the "Dialogs" object follows in the array
        // whatever is added here. The dialog data below ends its own array and so gets commas only
        // between entries.
        objects += R"({ "name": ")" + ObjectName(e.name) + R"(", "active": false, "components": [ )" +
                   e.objectComponents + " ] },";
        data += (data.empty() ? "" : ",") + EntryJson(e);
    }
    objects += extraObjects;
    return R"({ "objects": [
        { "name": "Shell", "components": [ { "type": "Game", "fields": {
            "m_LogSettings": { "m_OnScreen": false, "m_LogTypes": 1 } } } ] },
        { "name": "Registry", "components": [ { "type": "CMetaData", "fields": {
            "m_Groups": [ { "m_Name": "default" } ] } } ] },
        { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
        { "name": "Yes", "components": [ { "type": "Test.Rule", "fields": { "m_Answer": true } } ] },
        { "name": "No", "components": [ { "type": "Test.Rule", "fields": { "m_Answer": false } } ] },
        )" +
           objects +
           R"(
        { "name": "Dialogs", "components": [ { "type": "CDialogManager", "fields": { )" +
           managerExtras + R"( "m_OnOpenDialogMessages": [ )" + NoteMessage("open") +
           R"( ], "m_OnCloseDialogMessages": [ )" + NoteMessage("close") + R"( ], "m_DialogData": [ )" + data +
           " ] } } ] } ] }";
}

using State = CDialogManager::_State;

/// A world holding one dialog manager scene.
class Stage {
public:
    // Keeps a reference only, so the world has to be declared before the stage and outlive it.
    explicit Stage(TestWorld& world) : w(world) {}

    // Loads the scene and brings the manager to the point where its show counts are settled.
    // Stored counts must be in the preferences before this call, since they are read during it.
    void Load(const std::vector<Entry>& entries, const std::string& managerExtras = "",
              const std::string& extraObjects = "") {
        w.LoadScene(Scene(entries, managerExtras, extraObjects));
        w.RunFrames(1); // the start handlers
        Steps(1);       // the first fixed step reads the stored counts
        manager = CDialogManager::Instance();
        notes = w.world().Find("Notes")->GetComponent<NoteTaker>();
        shell = Game::Instance();
        // A fatal assertion inside a helper returns from the helper, not from the test. If a
        // pointer is missing, the calling test still goes on and would use a null one.
        ASSERT_TRUE(manager && notes && shell);
    }

    /// Runs whole frames until `n` more fixed steps have run.
    void Steps(int n) { pegfall::testing::RunFixedSteps(w, n); }

    GameObject& Object(const std::string& name) { return pegfall::testing::ObjectNamed(w, name); }
    // Looks at the object's own active flag and not at the manager's list. The two can differ: a
    // dialog shown by FireAndForget is active but not listed.
    bool Shown(const std::string& dialog) { return Object(ObjectName(dialog)).activeSelf(); }

    /// Asks for the dialog and runs the two steps that show it.
    void Show(const std::string& arguments) {
        // The request has to be accepted, which is not the same as being shown. A spent dialog or
        // a name that matches nothing is accepted too, so tests call Show and then check what came
        // of it.
        ASSERT_TRUE(manager->ShowDialog(arguments)) << arguments;
        Steps(2);
    }

    // The names come in the order of opening, oldest first: with "enterName" open and "pause"
    // shown after it the result is {"enterName", "pause"}.
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        for (const auto& d : manager->m_OpenDialogList)
            names.push_back(d->m_Name);
        return names;
    }

    std::string Stored() const { return PlayerPrefs::GetString("dialogmanager", "<none>"); }

    TestWorld& w;
    // Null until Load has run. The three pointers belong to the world and dangle once it is
    // destroyed.
    CDialogManager* manager = nullptr;
    NoteTaker* notes = nullptr;
    Game* shell = nullptr;
};

class DialogManagerTest : public ::testing::Test {
protected:
    void Load(const std::vector<Entry>& entries, const std::string& managerExtras = "") {
        s.Load(entries, managerExtras);
    }
    // Members are built in the order of declaration, and the stage binds to the world, so the
    // world has to come first.
    TestWorld w{RegisterAll};
    Stage s{w};
};

using Notes = std::vector<std::string>;

} // namespace

// --- states and delays
// ------------------------------------------------------------------------------------------------

TEST_F(DialogManagerTest, ARequestShowsOnTheSecondFixedStepAndKeepsTheManagerBusyForItsDelay) {
    Load({{"enterName"}, {"pause"}});
    EXPECT_FALSE(s.manager->IsDialogOpen());
    // The number after the comma is how long the manager stays busy after the showing, in seconds.
    // It does not postpone the showing, which comes two fixed steps later either way.
    ASSERT_TRUE(s.manager->ShowDialog("enterName,2"));
    EXPECT_EQ(s.manager->m_State, State::OpenDialogMessages);
    EXPECT_TRUE(s.manager->IsDialogOpen()) << "a pending request counts as open";

    // The request passes through one state per fixed step: the first step moves on to ShowDialog
    // with the object still inactive, and the second activates it.
    s.Steps(1);
    EXPECT_EQ(s.manager->m_State, State::ShowDialog);
    EXPECT_FALSE(s.Shown("enterName"));

    s.Steps(1);
    EXPECT_TRUE(s.Shown("enterName"));
    EXPECT_FALSE(s.Shown("pause"));
    EXPECT_EQ(s.OpenNames(), Notes{"enterName"});
    EXPECT_EQ(s.notes->m_Notes, (Notes{"open", "show enterName"}));
    EXPECT_EQ(s.manager->m_State, State::ProcessOpenMessages);
    EXPECT_FLOAT_EQ(s.manager->m_DisplayDialogTimer, 2);
    EXPECT_FLOAT_EQ(s.manager->GetLastOpenDialog()->InternalTimer(), 1) << "the minimum open time";

    // Closed at once by name, the manager still counts as busy until the 2 s have passed.
    s.manager->HideDialogViaName("enterName");
    // The two queries answer different things. IsDialogManagerEmpty looks at the list of open
    // dialogs, while IsDialogOpen also counts a manager that has not returned to Idle.
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    EXPECT_TRUE(s.manager->IsDialogOpen());
    // A fixed step is 0.02 s: 98 steps are 1.96 s, just short of the delay of 2 s, and the three
    // that follow make 2.02 s.
    s.Steps(98);
    EXPECT_TRUE(s.manager->IsDialogOpen());
    s.Steps(3);
    EXPECT_EQ(s.manager->m_State, State::Idle);
    EXPECT_FALSE(s.manager->IsDialogOpen());
}

// Guards the difference between the two kinds of lookup. ShowDialog takes a part of a name in any
// case, whereas Find and HideDialogViaName want it whole, so the text that opened a dialog may not
// be enough to close it.
TEST_F(DialogManagerTest, RequestsMatchAPieceOfANameWhileFindWantsTheWholeName) {
    Load({{"enterName"}, {"pauseDialog"}});
    struct Case {
        const char* asked;
        const char* shows; // nullptr: nothing
    };
    // "" is part of any name and so picks the first entry. "enterNames" is longer than the name it
    // resembles and matches nothing.
    for (const Case& c : {Case{"ENTER", "enterName"}, Case{"dialog", "pauseDialog"}, Case{"", "enterName"},
                          Case{"enterNames", nullptr}}) {
        SCOPED_TRACE(c.asked);
        s.Show(c.asked);
        EXPECT_EQ(s.OpenNames(), c.shows ? Notes{c.shows} : Notes{});
        // Empties the open list, without which the next request in the loop would be refused
        // because a dialog is still open.
        s.manager->DisableDialogObjects("");
        s.Steps(30); // the busy wait
    }

    // Find: the whole name, case ignored, nothing for "".
    EXPECT_EQ(s.manager->Find("PAUSEDIALOG"), s.manager->m_DialogData[1]);
    EXPECT_EQ(s.manager->Find("pause"), nullptr);
    EXPECT_EQ(s.manager->Find(""), nullptr);
    // An unknown name gives the same -1 as an unlimited dialog, so a caller cannot tell the two
    // apart by this value.
    EXPECT_EQ(s.manager->ShownCount("nobody"), -1);

    s.Show("pause");
    s.manager->HideDialogViaName("pause");
    EXPECT_TRUE(s.w.log().Contains("Cannot Find Dialog pause"));
    EXPECT_EQ(s.OpenNames(), Notes{"pauseDialog"});
    s.notes->m_Notes.clear();
    // Closing by name does not wait for the minimum open time: the dialog was shown a moment ago
    // with a minimum of 1 s and still closes.
    s.manager->HideDialogViaName("PauseDialog");
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    EXPECT_EQ(s.notes->m_Notes, (Notes{"hide pauseDialog", "close"})) << "by name: the dialog's list first";
}

TEST_F(DialogManagerTest, OneDialogAtATimeUnlessMultipleAreAllowed) {
    Load({{"enterName"}, {"pause"}});
    s.Show("enterName");
    EXPECT_FALSE(s.manager->ShowDialog("pause")) << "a dialog is open";

    // The flag lifts the limit of one dialog but not the check for the same dialog: "entername"
    // and the mere piece "name" both lead to the open "enterName" and are refused.
    s.manager->m_AllowMultipleDialogs = true;
    EXPECT_FALSE(s.manager->ShowDialog("entername")) << "it is already open";
    EXPECT_FALSE(s.manager->ShowDialog("name"));
    // A later request replaces a pending one.
    ASSERT_TRUE(s.manager->ShowDialog("enterName,1"));
    ASSERT_TRUE(s.manager->ShowDialog("pause"));
    // Two steps suffice for both calls because there is one pending request, not a queue. Only
    // "pause" joins the list.
    s.Steps(2);
    EXPECT_EQ(s.OpenNames(), (Notes{"enterName", "pause"}));
    EXPECT_EQ(s.manager->GetLastOpenDialog()->m_Name, "pause");
    EXPECT_TRUE(s.manager->isOpen("PAUSE"));
    EXPECT_TRUE(s.manager->isVisible("pause"));
}

// HideDialog takes "name,delay" for the dialog to open next, not for the one to close. The one it
// closes is the newest open dialog, and the two halves of the call work independently.
TEST_F(DialogManagerTest, HideClosesTheNewestDialogOnlyAfterItsMinimumOpenTime) {
    Load({{"enterName", -1, 1}, {"pause", -1, 0}});
    s.Show("enterName");
    s.notes->m_Notes.clear();
    s.Steps(25); // 0.5 s
    EXPECT_FALSE(s.manager->DialogCloseAllowed());

    // At 0.5 s of the required 1 s the closing half does nothing, not even send messages, while
    // the scheduling half sets the next dialog and the click lock.
    s.manager->HideDialog("pause,1.5");
    EXPECT_EQ(s.OpenNames(), Notes{"enterName"}) << "still too early";
    EXPECT_TRUE(s.notes->m_Notes.empty());
    EXPECT_EQ(s.manager->m_DialogToOpenNext, s.manager->Find("pause")) << "the next dialog is scheduled all the same";
    EXPECT_FLOAT_EQ(s.shell->m_ClickSettings.m_DisableClickTimer, 1.5f);

    // The total is now 51 steps or 1.02 s, past the minimum of 1 s. Only 0.52 s of the scheduled
    // 1.5 s have gone by, so "pause" has not been requested yet and does not disturb the next
    // checks.
    s.Steps(26); // open for just over 1 s
    EXPECT_TRUE(s.manager->DialogCloseAllowed());
    s.manager->HideDialog("");
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    // HideDialog sends the manager's close list before the dialog's own hide list.
    // HideDialogViaName does it the other way round, so receivers must not count on one order.
    EXPECT_EQ(s.notes->m_Notes, (Notes{"close", "hide enterName"}));
    EXPECT_EQ(s.manager->m_DialogToOpenNext, nullptr) << "a hide without a delay schedules nothing";
    EXPECT_FALSE(s.manager->DialogCloseAllowed());

    s.manager->HideDialog("pause,1"); // nothing open: only the schedule
    EXPECT_EQ(s.manager->m_DialogToOpenNext, s.manager->Find("pause"));
}

TEST(DialogManagerSchedule, HideSchedulesTheNextDialogAndLocksClicksForTheDelay) {
    struct Case {
        const char* hide;
        bool opens;
        float clickLock;
    };
    // What counts is whether a delay is given, not whether it is above 0: "Pause,0" schedules the
    // dialog without locking clicks, while "pause" alone schedules nothing. An unknown name leaves
    // the lock at 0 despite its 1.5 s.
    for (const Case& c : {Case{"pause,1.5", true, 1.5f}, Case{"Pause,0", true, 0}, Case{"pause", false, 0},
                          Case{"nobody,1.5", false, 0}}) {
        SCOPED_TRACE(c.hide);
        TestWorld world(RegisterAll);
        Stage t(world);
        // A minimum open time of 0 lets the hide close "enterName" right away, so the cases differ
        // in their schedule alone.
        t.Load({{"enterName", -1, 0}, {"pause"}});
        t.Show("enterName");
        t.Steps(1);
        t.manager->HideDialog(c.hide);
        EXPECT_TRUE(t.manager->IsDialogManagerEmpty());
        EXPECT_FLOAT_EQ(t.shell->m_ClickSettings.m_DisableClickTimer, c.clickLock);
        if (c.clickLock > 0) {
            t.Steps(70); // 1.4 s
            EXPECT_FALSE(t.Shown("pause"));
            EXPECT_GT(t.shell->m_ClickSettings.m_DisableClickTimer, 0) << "clicks still refused";
            // With these ten the total is 80 steps or 1.6 s, past the 1.5 s. The timer must stop
            // at exactly 0 and not run below it.
            t.Steps(10);
            EXPECT_EQ(t.shell->m_ClickSettings.m_DisableClickTimer, 0);
        }
        // Leaves time for the scheduled dialog to be requested and pass its two steps. For a delay
        // of 0 this is the only wait there is.
        t.Steps(30);
        EXPECT_EQ(t.Shown("pause"), c.opens);
        EXPECT_EQ(t.manager->m_DialogToOpenNext, nullptr);
    }
}

TEST_F(DialogManagerTest, ARequestThatShowsNothingReturnsToIdle) {
    // The last entry allowed and not asked for: the manager first waits the delay of the request.
    Load({{"enterName", 0}, {"pause"}});
    // "enterName" has a count of 0 and no show rules, so nothing can open it, yet the request is
    // accepted and runs through the usual states.
    ASSERT_TRUE(s.manager->ShowDialog("enterName,1"));
    s.Steps(2);
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    EXPECT_FALSE(s.Shown("enterName"));
    EXPECT_EQ(s.manager->m_State, State::ProcessOpenMessages);
    // 51 steps are 1.02 s and cover the 1 s given with the request.
    s.Steps(51);
    EXPECT_EQ(s.manager->m_State, State::Idle);

    // Asking for the last entry itself, exhausted: straight back to idle.
    TestWorld world(RegisterAll);
    Stage t(world);
    // The order of the entries is what differs from the first half: here the spent dialog comes
    // last, and the manager does not wait.
    t.Load({{"pause"}, {"enterName", 0}});
    t.Show("enterName,1");
    EXPECT_EQ(t.manager->m_State, State::Idle);
    // The manager's own "open" message is missing as well, so it is sent only when a dialog does
    // show.
    EXPECT_TRUE(t.notes->m_Notes.empty());
}

// --- rules --------------------------------------------------------------------------------------------------------

TEST(DialogManagerRules, ShowRulesForceAnExhaustedDialogOpenWhenEveryAskedRulePasses) {
    struct Case {
        const char* what;
        std::string rules;
        bool shows;
    };
    // An entry that is not asked does not count as a refusal, so a list holding only such entries
    // still forces the dialog open. An empty list forces nothing, which keeps a spent dialog
    // without rules closed.
    const Case cases[] = {
        {"no rules: not forced", "", false},
        {"a rule that passes", RuleEntry("Yes"), true},
        {"one of two fails", RuleEntry("Yes") + "," + RuleEntry("No"), false},
        {"a failing rule switched off is not asked", RuleEntry("Yes") + "," + RuleEntry("No", false), true},
        {"rules without a receiver are not asked", RuleEntry(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world(RegisterAll);
        Stage t(world);
        // The count of 0 makes the rules the only way for the dialog to open.
        t.Load({{"enterName", 0, 1, c.rules}});
        t.Show("enterName");
        EXPECT_EQ(t.Shown("enterName"), c.shows);
        EXPECT_EQ(t.manager->ShownCount("enterName"), 0);
    }
}

TEST(DialogManagerRules, IsDialogAllowedRefusesWhileADialogIsOpenOrAnOpenRuleFails) {
    struct Case {
        const char* what;
        std::string rules;
        bool allowed;
    };
    const Case cases[] = {
        {"no rules", "", true},
        {"passing", RuleEntry("Yes"), true},
        {"failing", RuleEntry("Yes") + "," + RuleEntry("No"), false},
        {"failing but off", RuleEntry("No", false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world(RegisterAll);
        Stage t(world);
        // These rules belong to the manager and not to one dialog. The comma at the end is needed
        // because more fields follow in the scene text.
        t.Load({{"enterName"}}, R"("m_DialogOpenRules": [ )" + c.rules + " ],");
        EXPECT_EQ(t.manager->IsDialogAllowed(), c.allowed);
        // The request is accepted even in the case where an open rule fails. The open rules bind
        // callers that ask IsDialogAllowed first; ShowDialog does not refuse on their account.
        t.Show("enterName");
        EXPECT_FALSE(t.manager->IsDialogAllowed());
    }
}

// --- the other operations -----------------------------------------------------------------------------------------

TEST_F(DialogManagerTest, ObjectsListsAndRemovalWithoutMessages) {
    Load({{"enterName"}, {"pause"}, {"help"}});
    GameObject& pauseObject = s.Object(ObjectName("pause"));
    // The search goes by the entry's m_DialogObjects. An object that belongs to no dialog gives
    // null.
    EXPECT_EQ(s.manager->FindDialogUsingObjet(Ref<GameObject>(&pauseObject)), s.manager->Find("pause"));
    EXPECT_EQ(s.manager->FindDialogUsingObjet(Ref<GameObject>(&s.Object("Notes"))), nullptr);

    // Fire and forget: shown, neither listed nor counted.
    s.manager->FireAndForget("HELP");
    EXPECT_TRUE(s.Shown("help"));
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());

    s.Show("enterName");
    // Drops the entry from the list and nothing else: the object stays active and neither hide nor
    // close messages go out.
    s.manager->ForceRemoveDialogFromList("entername");
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    EXPECT_TRUE(s.Shown("enterName"));
    EXPECT_EQ(s.notes->m_Notes, (Notes{"open", "show enterName"})) << "no messages";

    // DisableAndShow: the oldest open dialog's objects go off, the list empties, then the request.
    s.Steps(20);
    s.Show("pause");
    // Works although "pause" has just been shown: neither its minimum open time nor the manager's
    // busy wait holds the new request back.
    s.manager->DisableAndShow("enterName");
    EXPECT_FALSE(s.Shown("pause"));
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    s.Steps(2);
    // The list is the evidence here, not the object: "enterName" was left active by the forced
    // removal above and would look shown in any case.
    EXPECT_EQ(s.OpenNames(), Notes{"enterName"});

    s.manager->ClearOpenDialogList();
    EXPECT_TRUE(s.manager->IsDialogManagerEmpty());
    EXPECT_FALSE(s.manager->DialogCloseAllowed());
    EXPECT_EQ(s.manager->GetLastOpenDialog(), nullptr);
}

// --- stored show counts -------------------------------------------------------------------------------------------

TEST_F(DialogManagerTest, ACountedDialogShowsUntilItsCountIsSpentAndTheCountsAreStored) {
    // Only the counted dialogs are stored, one number and a comma each, so "enterName" has no
    // place in "2,1,". The numbers carry no names: a count belongs to a dialog by its position
    // among the counted entries.
    Load({{"tips", 2}, {"enterName"}, {"rate", 1}});
    EXPECT_EQ(s.Stored(), "2,1,") << "registered with the designed counts";
    EXPECT_TRUE(s.manager->IsDialogAllowedToOpen("rate"));

    s.Show("rate");
    EXPECT_TRUE(s.Shown("rate"));
    EXPECT_EQ(s.Stored(), "2,0,");
    EXPECT_EQ(s.manager->ShownCount("rate"), 0);
    EXPECT_FALSE(s.manager->IsDialogAllowedToOpen("RATE"));

    s.manager->DisableDialogObjects("");
    s.Steps(20);
    s.notes->m_Notes.clear();
    // The request is accepted, but with no showings left neither the object nor the messages
    // follow.
    s.Show("rate");
    EXPECT_FALSE(s.Shown("rate")) << "spent";
    EXPECT_TRUE(s.notes->m_Notes.empty());

    s.Steps(20);
    s.Show("enterName");
    EXPECT_EQ(s.manager->ShownCount("enterName"), -1) << "unlimited stays -1";
    EXPECT_EQ(s.Stored(), "2,0,");
}

TEST_F(DialogManagerTest, AForcedShowingOfASpentDialogKeepsItsCountAtZero) {
    // Going below 0 would make the dialog unlimited, drop it from the stored list and move the later counts.
    Load({{"tips", 2}, {"rate", 0, 1, RuleEntry("Yes")}, {"news", 1}});
    EXPECT_EQ(s.Stored(), "2,0,1,");
    s.Show("rate");
    EXPECT_TRUE(s.Shown("rate"));
    EXPECT_EQ(s.manager->ShownCount("rate"), 0);
    EXPECT_EQ(s.Stored(), "2,0,1,");
    s.manager->DisableDialogObjects("");
    s.Steps(20);
    // The third number falls from 1 to 0 while the second stays. Had "rate" left the list, the
    // count of "news" would have moved to its place.
    s.Show("news");
    EXPECT_EQ(s.Stored(), "2,0,0,");
}

TEST_F(DialogManagerTest, WithoutARegistryADialogIsShownOnceAndItsCountKeptInMemory) {
    Load({{"tips", 2}});
    // Done after Load, so the counts have already been read and only the writing after a showing
    // meets the missing registry.
    Object::DestroyImmediate(&s.Object("Registry"));
    s.Show("tips");
    // Ten more steps would expose a showing that repeats: the notes must still hold one "open" and
    // one "show tips", and the count must have gone from 2 to 1 just once.
    s.Steps(10);
    EXPECT_EQ(s.OpenNames(), Notes{"tips"});
    EXPECT_EQ(s.notes->m_Notes, (Notes{"open", "show tips"}));
    EXPECT_EQ(s.manager->ShownCount("tips"), 1);
    EXPECT_EQ(w.log().Count("no preference registry; the show counts are not stored"), 1);
}

TEST(DialogManagerStoredCounts, CountsSurviveARestart) {
    const std::vector<Entry> entries = {{"tips", 3}, {"enterName"}, {"rate", 1}};
    auto first = std::make_unique<TestWorld>(RegisterAll);
    {
        // The block ends the stage before the world is shut down, since its pointers lead into
        // that world.
        Stage s(*first);
        s.Load(entries);
        s.Show("tips");
        s.manager->DisableDialogObjects("");
        s.Steps(20);
        s.Show("rate");
        EXPECT_EQ(s.Stored(), "2,0,");
    }
    first->engine().Shutdown();

    // The second world takes the preferences over from the first, so the first may be destroyed
    // only after this line.
    TestWorld second(RegisterAll, *first);
    first.reset();
    Stage s(second);
    s.Load(entries);
    // The designed counts are 3 and 1. One showing of each before the restart leaves 2 and 0, and
    // these win over the numbers in the scene.
    EXPECT_EQ(s.manager->ShownCount("tips"), 2);
    EXPECT_EQ(s.manager->ShownCount("rate"), 0);
    s.Show("rate");
    EXPECT_FALSE(s.Shown("rate"));
    s.Show("tips");
    EXPECT_EQ(s.Stored(), "1,0,");
}

TEST(DialogManagerStoredCounts, MissingOrEmptyStoredCountsKeepTheDesignedOnes) {
    struct Case {
        std::string stored;
        int tips, rate;
        const char* logged;
    };
    const char* const missing = "Missing ID within the list";
    const char* const short_ = "Array to small, we will add afterwards";
    // The designed counts are 3 for "tips" and 1 for "rate". "2," has an empty second place, so
    // "rate" keeps its 1; ",0," has an empty first place, so "tips" keeps its 3; "2" without a
    // comma has no second place at all and gives the other log line.
    const Case cases[] = {{"2,0,", 2, 0, nullptr}, {"2,", 2, 1, missing}, {",0,", 3, 0, missing}, {"2", 2, 1, short_}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld w(RegisterAll);
        // Has to come before Load, whose first fixed step reads the key.
        PlayerPrefs::SetString("dialogmanager", c.stored);
        Stage s(w);
        s.Load({{"tips", 3}, {"enterName"}, {"rate", 1}});
        EXPECT_EQ(s.manager->ShownCount("tips"), c.tips);
        EXPECT_EQ(s.manager->ShownCount("rate"), c.rate);
        for (const char* line : {missing, short_})
            EXPECT_EQ(w.log().Count(line), c.logged == line ? 1 : 0) << line;
        // The next showing writes the complete list.
        s.Show("enterName");
        // Showing the unlimited "enterName" changes no count but still writes the list, so a
        // stored "2," becomes "2,1,".
        EXPECT_EQ(s.Stored(), std::to_string(c.tips) + "," + std::to_string(c.rate) + ",");
    }
}

// --- the tutorial pager -------------------------------------------------------------------------------------------

TEST(TutorialPager, PagesShowInTurnAfterTheirDelayAndTheirCountersRefill) {
    TestWorld w(RegisterAll);
    Stage s(w);
    // Each page object carries a view counter of one view; the pager knows the counters.
    const auto counter = [](const std::string& key) {
        // The counter keeps its remaining views under this preference key, so each page needs a
        // key of its own.
        return R"({ "type": "marlint.UI.Modifiers.CObjectEnableCounter", "fields": { "m_MaxViewsAllowed": 1,
                    "m_StashelRef": ")" +
               key + R"(" } })";
    };
    const auto pageRef = [](const std::string& page) {
        return R"({ "ref": ")" + ObjectName(page) + R"(", "component": "marlint.UI.Modifiers.CObjectEnableCounter" })";
    };
    s.Load({{"page1", -1, 0, "", counter("seen_page1")}, {"page2", -1, 0, "", counter("seen_page2")}}, "",
           R"({ "name": "Tutorial", "components": [ { "type": "CTutorialManager", "fields": {
                    "m_TutorialPages": [ )" +
               pageRef("page1") + "," + pageRef("page2") + " ] } } ] },");
    auto* pager = w.world().Find("Tutorial")->GetComponent<CTutorialManager>();
    ASSERT_TRUE(pager);

    // The pager separates page and delay with a bar, unlike the manager's comma. This delay runs
    // before the request is made.
    pager->ShowPage("page1|0.5");
    EXPECT_EQ(pager->m_NextPage, "page1");
    // 24 steps are 0.48 s, just under the 0.5 s, so the manager must not have been asked yet.
    s.Steps(24);
    EXPECT_FALSE(s.manager->IsDialogOpen());
    s.Steps(4); // the rest of the delay, then the manager's two steps
    EXPECT_TRUE(s.Shown("page1"));
    // The view counter on the page object spent its single view when the page was activated.
    EXPECT_EQ(PlayerPrefs::GetString("seen_page1"), "0");

    s.manager->HideDialogViaName("page1");
    // The hide list of this scene only writes a note, so the object is switched off by hand.
    // Otherwise page1 would still be active when page2 is checked.
    s.Object(ObjectName("page1")).SetActive(false);
    s.Steps(20);
    pager->ShowPage("page2|0.5");
    s.Steps(28);
    EXPECT_TRUE(s.Shown("page2"));
    EXPECT_FALSE(s.Shown("page1"));
    EXPECT_EQ(s.OpenNames(), Notes{"page2"});

    // A page without a delay (or with one of 0) is asked for at once: the timer alone would never ask.
    for (const char* page : {"page1", "page1|0"}) {
        SCOPED_TRACE(page);
        s.Steps(20);
        // The previous page would block the request as long as it is listed as open.
        s.manager->DisableDialogObjects("");
        pager->ShowPage(page);
        // Checked without running a step in between: the request must have reached the manager
        // inside ShowPage itself.
        EXPECT_EQ(s.manager->m_State, State::OpenDialogMessages);
        EXPECT_EQ(s.manager->m_InternalShowDialogArguments, "page1");
    }

    // Sets both counters back to their allowed maximum of 1 and stores it, so the pages can be
    // seen again.
    pager->ClearAllStashel();
    EXPECT_EQ(PlayerPrefs::GetString("seen_page1"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("seen_page2"), "1");
}
