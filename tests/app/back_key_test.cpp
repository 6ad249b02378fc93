// The back key (Escape) on every screen of the shipped game, reached by scripted taps at 270 x 480: the title quits,
// the table selection goes home, the main screen pauses, and each dialog or panel closes the way its back or close
// button does, without the screen beneath answering the same press. The first-start tutorial shows once per data
// folder.

#include "game/flow/dialog_manager.h"
#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/dialogs/settings_dialog.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/flow/title.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// Taps of the 270 x 480 screen, in game seconds. A first start opens with the tutorial's two pages, which the
/// player pages through (Next, then Play) before anything else.
const std::string kPastTutorial = R"({ "at": 0.7, "tap": [180, 315] }, { "at": 1.1, "tap": [90, 315] })";
const std::string kPlinko = kPastTutorial + R"(, { "at": 2.0, "tap": [135, 210] })";
const std::string kToTable = kPlinko + R"(, { "at": 3.5, "tap": [135, 240] })";
const std::string kInPlay = kToTable + R"(, { "at": 5.5, "tap": [135, 290] })";

/// Where the game is.
struct Screens {
    bool quit, title, selection, main;
    const char* dialog; ///< the help manager's open dialog, or "" for none
    bool tutorial;
};

struct Case {
    const char* name;
    std::string taps; ///< reaching the screen
    double escapeAt;  ///< the press, game seconds
    Screens before;   ///< just before the press
    Screens after;    ///< 1.5 s after it
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void ExpectScreens(const Screens& actual, const Screens& expected, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(actual.quit, expected.quit) << "quit";
    EXPECT_EQ(actual.title, expected.title) << "title";
    EXPECT_EQ(actual.selection, expected.selection) << "selection";
    EXPECT_EQ(actual.main, expected.main) << "main screen";
    EXPECT_STREQ(actual.dialog, expected.dialog) << "open dialog";
    EXPECT_EQ(actual.tutorial, expected.tutorial) << "tutorial page";
}

constexpr Screens kTitle{false, true, false, false, "", false};
constexpr Screens kSelection{false, false, true, false, "", false};
constexpr Screens kPlay{false, false, false, true, "", false};

class BackKey : public ::testing::TestWithParam<Case> {};

TEST_P(BackKey, LeadsWhereThePlayerExpects) {
    const Case& c = GetParam();
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    w.world().setDataPath(PEGFALL_DATA_DIR);
    StandIns::SetScript(StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
    w.engine().SetScreenSize(270, 480);
    InstallAudio(w.engine(), true);
    w.LoadScene(platform::ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
    std::string events = c.taps;
    if (!events.empty()) events += ", ";
    events += R"({ "at": )" + std::to_string(c.escapeAt) + R"(, "key": "Escape" })";
    w.ScriptInput(R"({ "events": [ )" + events + " ] }");

    const CHelpManager& help = *w.world().FindObjectOfType<CHelpManager>(true);
    const GameObject& title = w.world().FindObjectOfType<CTitle>(true)->gameObject();
    const GameObject& selection = w.world().FindObjectOfType<CSelectPlinkoTable>(true)->gameObject();
    const GameObject& main = w.world().FindObjectOfType<CMain>(true)->gameObject();
    const Transform* pageTransform = title.transform().Find("Tutorial/Page1");
    ASSERT_TRUE(pageTransform);
    const GameObject& page = pageTransform->gameObject();
    const auto now = [&]() -> Screens {
        const char* dialog = "";
        for (const char* name :
             {"scaleDialog", "pauseDialog", "ballsDroppedDialog", "watchVideoDialog", "settingsDialog"})
            if (help.IsDialogOpen(name)) dialog = name;
        return {w.engine().quitRequested(),
                title.activeInHierarchy(),
                selection.activeInHierarchy(),
                main.activeInHierarchy(),
                dialog,
                page.activeInHierarchy()};
    };
    w.RunSeconds(c.escapeAt - 0.05);
    ExpectScreens(now(), c.before, "before the press");
    w.RunSeconds(1.55);
    ExpectScreens(now(), c.after, "after the press");
}

const std::string kOneAutomaticBall = kPlinko + R"(, { "at": 3.5, "tap": [210, 417] }, { "at": 4.0, "tap": [210, 395] },
    { "at": 4.3, "text": "1" }, { "at": 5.0, "tap": [135, 240] }, { "at": 6.5, "tap": [135, 290] })";

const Case kCases[] = {
    {"title: quits", kPastTutorial, 1.5, kTitle, {true, true, false, false, "", false}},
    {"tutorial over the title: closes it, the title stays", "", 1.0, {false, true, false, false, "", true}, kTitle},
    {"settings over the title: closes it, the title stays",
     kPastTutorial + R"(, { "at": 2.0, "tap": [240, 415] })",
     3.0,
     {false, true, false, false, "settingsDialog", false},
     kTitle},
    {"table selection: home to the title", kPlinko, 3.5, kSelection, kTitle},
    {"scores panel over the selection: closes it, the selection stays",
     kPlinko + R"(, { "at": 3.5, "tap": [210, 460] })", 5.0, kSelection, kSelection},
    {"scale dialog: leaves the table", kToTable, 5.0, {false, false, false, true, "scaleDialog", false}, kSelection},
    {"in play: pauses", kInPlay, 7.0, kPlay, {false, false, false, true, "pauseDialog", false}},
    {"pause dialog: resumes",
     kInPlay + R"(, { "at": 7.0, "tap": [18, 460] })",
     8.5,
     {false, false, false, true, "pauseDialog", false},
     kPlay},
    {"watch-video dialog: back to play",
     kInPlay + R"(, { "at": 7.0, "tap": [252, 460] })",
     8.5,
     {false, false, false, true, "watchVideoDialog", false},
     kPlay},
    {"all balls dropped: back to the selection",
     kOneAutomaticBall,
     16.0,
     {false, false, false, true, "ballsDroppedDialog", false},
     kSelection},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKey, ::testing::ValuesIn(kCases));

} // namespace
