// The help manager's dialog bookkeeping: which entry a name opens, one open dialog at a time, the open and close
// lists, single-use dialogs kept in the preferences and their reset, looking a dialog up without opening it, and the
// group dialogs.

#include "foundation/register.h"
#include "game/flow/help_manager.h"
#include "game/register.h"
#include "interaction/modifiers/fades.h"
#include "interaction/register.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::NoteMessage;
using pegfall::testing::NoteTaker;
using pegfall::testing::RegisterEverySubsystemAndRecorders;
using platform::testing::TestWorld;

namespace {

/// A dialog object: inactive, with a fader whose fade-out list deactivates it.
std::string DialogObject(const std::string& name) {
    // The name is used twice, for the object and for the reference in its fader's fade-out list,
    // so each dialog switches itself off. Both curves last 0.2 s, from 0 to 1 and from 1 to 0,
    // which is why a wait of 0.5 s is enough for a dialog to disappear.
    return R"({ "name": ")" + name + R"(", "active": false, "components": [
        { "type": "marlint.UI.Modifiers.CFadeGraphicsArray", "fields": {
            "m_FadeOnAnim": { "keys": [[0, 0, 0, 0], [0.2, 1, 0, 0]] },
            "m_FadeOffAnim": { "keys": [[0, 1, 0, 0], [0.2, 0, 0, 0]] },
            "m_OnFadeOut": [ { "m_Object": { "ref": ")" +
           name + R"(" }, "m_Type": "Disable" } ] } } ] })";
}

std::string DialogEntry(const std::string& name, const std::string& object, bool singleUse = false,
                        const std::string& key = "") {
    // The entry's name and the object's name are separate: lookups use the first, the fader
    // reference the second. Each entry notes its own name on opening and closing, so the tests can
    // read from the notes which lists ran and in what order.
    return R"({ "m_Name": ")" + name + R"(", "m_SingleUse": )" + (singleUse ? "true" : "false") +
           R"(, "m_Stashel": ")" + key + R"(", "m_FadeComp": { "ref": ")" + object +
           R"(", "component": "marlint.UI.Modifiers.CFadeGraphicsArray" }, "m_OnOpenMessages": [ )" +
           NoteMessage("open " + name) + R"( ], "m_OnCloseMessages": [ )" + NoteMessage("close " + name) + " ] }";
}

class HelpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two dialogs are ordinary. "tutorial" is single-use with a full key, while "hint" has the
        // same flag but a key of one character, which the manager does not accept as a single-use
        // key.
        w.LoadScene(R"({ "objects": [
            { "name": "Notes", "components": [ { "type": "Test.NoteTaker" } ] },
            )" + DialogObject("ScaleDialog") +
                    "," + DialogObject("BallsDroppedDialog") + "," + DialogObject("TutorialDialog") + "," +
                    DialogObject("HintDialog") + R"(,
            { "name": "Help", "components": [ { "type": "CHelpManager", "fields": {
                "m_OnOpenMessages": [ )" +
                    NoteMessage("open manager") + R"( ], "m_OnCloseMessages": [ )" + NoteMessage("close manager") +
                    R"( ],
                "m_Dialogs": [ )" +
                    DialogEntry("scaleDialog", "ScaleDialog") + "," +
                    DialogEntry("ballsDroppedDialog", "BallsDroppedDialog") + "," +
                    DialogEntry("tutorial", "TutorialDialog", true, "tutorialShown") + "," +
                    DialogEntry("hint", "HintDialog", true, "h") + R"( ],
                "m_GroupDialogs": [
                    { "m_GroupName": "EndOfTable", "m_GroupDialog": [ "scaleDialog", "ballsDroppedDialog" ] },
                    { "m_GroupName": "Nothing", "m_GroupDialog": [ ] },
                    { "m_GroupName": "Tables", "m_GroupDialog": [ "hint" ] } ] } } ] } ] })");
        w.RunFrames(1);
        help = w.world().Find("Help")->GetComponent<CHelpManager>();
        notes = w.world().Find("Notes")->GetComponent<NoteTaker>();
    }
    /// Any object of that name, active or not.
    GameObject& Object(const std::string& name) { return pegfall::testing::ObjectNamed(w, name); }
    bool Active(const std::string& name) { return Object(name).activeSelf(); }
    // The "-" stands for no open dialog and cannot be confused with a real or an empty name.
    std::string OpenName() const { return help->m_OpenDialog ? help->m_OpenDialog->m_Name : std::string("-"); }

    TestWorld w{RegisterEverySubsystemAndRecorders};
    CHelpManager* help = nullptr;
    NoteTaker* notes = nullptr;
};

} // namespace

// The first field names the entry; names are compared whole, case ignored.
TEST_F(HelpManagerTest, TheNameOpensTheEntryOfThatNameWhateverItsCase) {
    struct Case {
        const char* asked;
        bool opens;
    };
    // Everything from the first comma on is cut off before the comparison, so "SCALEDIALOG," still
    // matches. "scale" is too short and "scaleDialogs" too long, and an empty text matches no
    // entry.
    for (const Case& c : {Case{"ScaleDialog", true}, Case{"SCALEDIALOG,", true}, Case{"scaleDialog,any,more", true},
                          Case{"scale", false}, Case{"scaleDialogs", false}, Case{"", false}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(help->ShowDialog(c.asked), c.opens);
        EXPECT_EQ(OpenName(), c.opens ? "scaleDialog" : "-");
        EXPECT_EQ(Active("ScaleDialog"), c.opens);
        EXPECT_EQ(help->IsDialogOpen(), c.opens);
        // The rows share one manager, so the open dialog is forgotten and its object switched off
        // by hand; otherwise the next row would be refused because a dialog is still open.
        help->m_OpenDialog = nullptr;
        Object("ScaleDialog").SetActive(false);
    }
}

// Unlike ShowDialog, this test is for a part of the name: the open name must contain the text, not
// the reverse, so "scaleDialog2" fails. An empty text matches whatever is open.
TEST_F(HelpManagerTest, IsDialogOpenByNameAsksWhetherTheOpenNameContainsTheText) {
    EXPECT_FALSE(help->IsDialogOpen("scale"));
    ASSERT_TRUE(help->ShowDialog("scaleDialog"));
    for (const char* part : {"scale", "SCALE", "Dialog", "scaledialog", ""})
        EXPECT_TRUE(help->IsDialogOpen(part)) << part;
    for (const char* other : {"pause", "scaleDialog2", "ballsDroppedDialog"})
        EXPECT_FALSE(help->IsDialogOpen(other)) << other;
}

TEST_F(HelpManagerTest, OneDialogAtATimeUntilItIsHiddenOrForgotten) {
    ASSERT_TRUE(help->ShowDialog("scaleDialog"));
    EXPECT_FALSE(help->ShowDialog("ballsDroppedDialog"));
    EXPECT_FALSE(Active("BallsDroppedDialog"));
    EXPECT_TRUE(help->IsDialogOpen("scale"));

    // HideDialog: the close lists (manager first), "off" to the fader, and nothing open any more.
    help->HideDialog();
    EXPECT_FALSE(help->IsDialogOpen());
    // The refused dialog left no note between the others, so a refusal runs neither the manager's
    // open list nor the entry's.
    EXPECT_EQ(notes->m_Notes,
              (std::vector<std::string>{"open manager", "open scaleDialog", "close manager", "close scaleDialog"}));
    w.RunSeconds(0.5);
    EXPECT_FALSE(Active("ScaleDialog")) << "the fade-out list closes the dialog";

    ASSERT_TRUE(help->ShowDialog("ballsDroppedDialog"));
    EXPECT_TRUE(help->IsDialogOpen("ballsDropped"));
    // A dialog's own disable handler forgets it directly.
    help->m_OpenDialog = nullptr;
    // The object of ballsDroppedDialog is still active here; what blocks another dialog is
    // m_OpenDialog, not what is visible.
    EXPECT_TRUE(help->ShowDialog("scaleDialog"));

    // Hiding with nothing open runs no list.
    help->m_OpenDialog = nullptr;
    // The notes from the dialogs shown above are dropped first, so any entry found afterwards must
    // come from this HideDialog.
    notes->m_Notes.clear();
    help->HideDialog();
    EXPECT_TRUE(notes->m_Notes.empty());
}

TEST_F(HelpManagerTest, AnOpenDialogWhoseFaderIsGoneNoLongerBlocks) {
    ASSERT_TRUE(help->ShowDialog("scaleDialog"));
    // The object goes without HideDialog being called, so the manager has to notice by itself that
    // the fader of its open dialog no longer exists; if it did not, no dialog could open again.
    platform::Object::DestroyImmediate(&Object("ScaleDialog"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_FALSE(help->IsDialogOpen("scale"));
    EXPECT_TRUE(help->ShowDialog("ballsDroppedDialog"));
}

TEST_F(HelpManagerTest, ASingleUseDialogOpensOnceUnlessAskedWithASecondField) {
    // Refused while another dialog is open: the key is not used up.
    ASSERT_TRUE(help->ShowDialog("scaleDialog"));
    // The check for an open dialog must come before the key is stored, or a refused dialog would
    // count as shown without the player having seen it.
    EXPECT_FALSE(help->ShowDialog("tutorial"));
    EXPECT_FALSE(PlayerPrefs::HasKey("tutorialShown"));
    help->HideDialog();

    EXPECT_TRUE(help->ShowDialog("tutorial"));
    EXPECT_EQ(PlayerPrefs::GetString("tutorialShown"), "1");
    help->HideDialog();
    EXPECT_FALSE(help->ShowDialog("tutorial"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_TRUE(help->ShowDialog("tutorial,again"));
    help->HideDialog();
    // The comma alone is enough: an empty second field also overrides the stored key.
    EXPECT_TRUE(help->ShowDialog("tutorial,"));
    help->HideDialog();

    // A key of one character does not make the dialog single-use.
    for (int i = 0; i < 2; ++i) {
        // Opening twice in a row shows that the flag has no effect with such a short key, and
        // nothing is stored under it either.
        EXPECT_TRUE(help->ShowDialog("hint"));
        help->HideDialog();
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("h"));
}

TEST_F(HelpManagerTest, FindDialogLooksUpWithoutOpening) {
    std::shared_ptr<CHelpManager::CDialog> found = help->FindDialog("BALLSDROPPEDDIALOG", false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->m_Name, "ballsDroppedDialog");
    EXPECT_FALSE(Active("BallsDroppedDialog"));
    // The lookup compares whole names, so a part finds nothing, even when asked to show the
    // dialog.
    EXPECT_EQ(help->FindDialog("ballsDropped", true), nullptr);

    // The same pointer comes back both times, so callers get the manager's own entry and not a
    // copy. With true the object is activated, but the dialog is not recorded as open and no open
    // list runs.
    EXPECT_EQ(help->FindDialog("ballsDroppedDialog", true), found);
    EXPECT_TRUE(Active("BallsDroppedDialog"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_TRUE(notes->m_Notes.empty());
}

TEST_F(HelpManagerTest, ResetDialogsLetsSingleUseDialogsShowAgain) {
    EXPECT_TRUE(help->IsDialogAllowed("tutorial"));
    ASSERT_TRUE(help->ShowDialog("tutorial"));
    help->HideDialog();
    // Allowed asks whether any dialog whose name contains the text has its key stored.
    EXPECT_FALSE(help->IsDialogAllowed("TUT"));
    // An ordinary dialog stores no key, so it stays allowed however often it is shown.
    EXPECT_TRUE(help->IsDialogAllowed("scale"));

    // Written by hand because "hint" never stores its key; the reset must leave it alone, since it
    // may belong to something else.
    PlayerPrefs::SetString("h", "kept");
    help->ResetDialogs();
    EXPECT_FALSE(PlayerPrefs::HasKey("tutorialShown"));
    EXPECT_EQ(PlayerPrefs::GetString("h"), "kept") << "a key of one character is no single-use key";
    EXPECT_TRUE(help->IsDialogAllowed("tutorial"));
    EXPECT_TRUE(help->ShowDialog("tutorial"));
}

TEST_F(HelpManagerTest, DisableDialogForgetsTheOpenDialogWithoutClosingIt) {
    ASSERT_TRUE(help->ShowDialog("scaleDialog"));
    notes->m_Notes.clear();
    // In contrast to HideDialog, nothing is sent to the fader and no close list runs, so the
    // object is still active after the time a fade would take.
    help->DisableDialog();
    EXPECT_FALSE(help->IsDialogOpen());
    w.RunSeconds(0.5);
    EXPECT_TRUE(Active("ScaleDialog"));
    EXPECT_TRUE(notes->m_Notes.empty());
    EXPECT_TRUE(help->ShowDialog("ballsDroppedDialog"));
}

TEST_F(HelpManagerTest, AGroupShowsOneOfItsDialogsAtRandom) {
    std::set<std::string> shown;
    // Fixed seeds make the random choice repeatable, and twenty of them are enough here for both
    // members of the group to turn up.
    for (int seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        // A group is found by a part of its name, case ignored: "endof" finds "EndOfTable".
        help->ShowGroupDialog("endof", true);
        ASSERT_TRUE(help->IsDialogOpen()) << "with addToList the dialog counts as open";
        shown.insert(OpenName());
        // Without this the next round would be refused. Both objects are switched off since either
        // may have been picked.
        help->DisableDialog();
        Object("ScaleDialog").SetActive(false);
        Object("BallsDroppedDialog").SetActive(false);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"scaleDialog", "ballsDroppedDialog"}));

    // Without addToList the dialog shows but blocks no other.
    help->ShowGroupDialog("TABLES", false);
    EXPECT_TRUE(Active("HintDialog"));
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_TRUE(help->ShowDialog("scaleDialog"));
}

TEST_F(HelpManagerTest, AGroupThatCannotShowLeavesTheOpenDialogBlocking) {
    // A refused group showing must not forget the dialog that refused it.
    ASSERT_TRUE(help->ShowDialog("ballsDroppedDialog"));
    help->ShowGroupDialog("Tables", false);
    EXPECT_FALSE(Active("HintDialog"));
    EXPECT_TRUE(help->IsDialogOpen("ballsDropped"));

    // A group without names, and no group of that name, show nothing.
    help->DisableDialog();
    help->ShowGroupDialog("nothing", false);
    help->ShowGroupDialog("no such group", true);
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_TRUE(w.log().Contains("names no dialog"));
}
