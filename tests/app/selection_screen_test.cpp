// The table-selection screen of the shipped game, played by scripted touches at 270 x 480: each family's tables
// alone in a row, the first one centred; a swipe either way snaps a table to the centre without choosing one; a tap
// chooses the table it lands on and lights that button's frame alone; the options close up where the Pachinko family
// hides the number-spread toggle.

#include "game/flow/select_plinko_table.h"
#include "game/table/pinball_kit.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/all_types.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// World units between two neighbouring table buttons.
constexpr float kSpacing = 350;

class SelectionScreen : public ::testing::Test {
protected:
    /// Opens the selection of a family from the title (the title's Plinko or Pachinko button), then plays `events`.
    void Open(bool pachinko, const std::string& events) {
        world = std::make_unique<TestWorld>(pegfall::testing::RegisterEverySubsystem);
        TestWorld& w = *world;
        w.world().setDataPath(PEGFALL_DATA_DIR);
        StandIns::SetScript(StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
        w.engine().SetScreenSize(270, 480);
        InstallAudio(w.engine(), true);
        w.LoadScene(platform::ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
        // The tutorial of the first start paged through (Next, Play), then the family's button.
        std::string all = R"({ "at": 0.7, "tap": [180, 315] }, { "at": 1.1, "tap": [90, 315] }, )";
        all += pachinko ? R"({ "at": 2.0, "tap": [135, 268] })" : R"({ "at": 2.0, "tap": [135, 210] })";
        if (!events.empty()) all += ", " + events;
        w.ScriptInput(R"({ "events": [ )" + all + " ] }");
        screen = w.world().FindObjectOfType<CSelectPlinkoTable>(true);
        ASSERT_TRUE(screen);
        w.RunSeconds(3.5);
        ASSERT_TRUE(screen->gameObject().activeInHierarchy());
    }

    const GameObject& Object(const std::string& path) const {
        const Transform* t = screen->transform().Find(path);
        EXPECT_TRUE(t) << path;
        return t->gameObject();
    }

    /// Names of the shown table buttons, in row order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        const Transform& parent = Object("Strip/Buttons").transform();
        for (int i = 0; i < parent.childCount(); ++i)
            if (parent.GetChild(i)->gameObject().activeSelf()) names.push_back(parent.GetChild(i)->gameObject().name);
        return names;
    }

    /// The caption of the shown button standing at the screen's centre, or "" when none does.
    std::string Centred() const {
        const Transform& parent = Object("Strip/Buttons").transform();
        std::string centred;
        for (int i = 0; i < parent.childCount(); ++i) {
            const Transform& button = *parent.GetChild(i);
            if (!button.gameObject().activeSelf() || std::fabs(button.position().x) > 1) continue;
            centred = Caption(button.gameObject().name);
        }
        return centred;
    }

    /// Captions of the table buttons whose selection frame is on.
    std::vector<std::string> Ticked() const {
        std::vector<std::string> captions;
        const Transform& parent = Object("Strip/Buttons").transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            const GameObject& button = parent.GetChild(i)->gameObject();
            if (Object("Strip/Buttons/" + button.name + "/Selected").activeSelf())
                captions.push_back(Caption(button.name));
        }
        return captions;
    }

    std::string Caption(const std::string& button) const {
        return Object("Strip/Buttons/" + button + "/Caption")
            .GetComponent<marlint::UI::CBaseBitmapFont>()
            ->m_Settings.m_UnmodifiedText;
    }

    std::unique_ptr<TestWorld> world;
    CSelectPlinkoTable* screen = nullptr;
};

TEST_F(SelectionScreen, EachFamilyShowsItsOwnTablesInARowFromTheCentre) {
    struct Case {
        bool pachinko;
        std::vector<std::string> captions;
    };
    for (const Case& c :
         {Case{false, {"Plinko Classic", "Plinko Wide", "Plinko Plus"}}, Case{true, {"Pachinko", "Pachinko Plus"}}}) {
        SCOPED_TRACE(c.pachinko ? "Pachinko" : "Plinko");
        Open(c.pachinko, "");
        std::vector<std::string> captions;
        const std::vector<std::string> shown = Shown();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            captions.push_back(Caption(shown[i]));
            EXPECT_NEAR(Object("Strip/Buttons/" + shown[i]).transform().position().x, kSpacing * static_cast<float>(i),
                        0.5f)
                << shown[i];
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(Centred(), c.captions.front());
        // The rows below the number-spread toggle move up into its place when it is hidden.
        const float spread = Object("Options/NumberSpread").transform().position().y;
        const float next = Object("Options/Lower/Duplicates").transform().position().y;
        EXPECT_EQ(Object("Options/NumberSpread").activeSelf(), !c.pachinko);
        EXPECT_NEAR(next, c.pachinko ? spread : spread - 90, 0.5f);
    }
}

TEST_F(SelectionScreen, ASwipeEitherWaySnapsATableToTheCentreWithoutChoosingOne) {
    // Every drag starts on a table button; none of them is chosen.
    Open(false, R"({ "at": 3.6, "drag": { "from": [200, 240], "to": [110, 240], "seconds": 0.3 } },
        { "at": 4.6, "drag": { "from": [200, 240], "to": [110, 240], "seconds": 0.3 } },
        { "at": 5.6, "drag": { "from": [200, 240], "to": [110, 240], "seconds": 0.3 } },
        { "at": 6.6, "drag": { "from": [60, 240], "to": [160, 240], "seconds": 0.3 } },
        { "at": 7.6, "drag": { "from": [10, 240], "to": [260, 240], "seconds": 0.3 } },
        { "at": 8.6, "drag": { "from": [60, 240], "to": [160, 240], "seconds": 0.3 } })");
    for (const char* expected :
         {"Plinko Wide", "Plinko Plus", "Plinko Plus", "Plinko Wide", "Plinko Classic", "Plinko Classic"}) {
        world->RunSeconds(1);
        EXPECT_EQ(Centred(), expected);
        EXPECT_EQ(screen->m_PlinkoTableClickedId, -1);
        EXPECT_TRUE(screen->gameObject().activeInHierarchy());
    }
}

TEST_F(SelectionScreen, ATapChoosesTheTableItLandsOnAndTicksThatButtonOnly) {
    struct Case {
        bool pachinko;
        std::string events;
        const char* table;
    };
    const std::string kSwipe = R"({ "at": 3.6, "drag": { "from": [200, 240], "to": [110, 240], "seconds": 0.3 } }, )";
    for (const Case& c : {
             Case{false, R"({ "at": 3.6, "tap": [135, 240] })", "Plinko Classic"},
             Case{false, R"({ "at": 3.6, "tap": [222, 240] })", "Plinko Wide"},
             Case{false, kSwipe + R"({ "at": 4.6, "tap": [135, 240] })", "Plinko Wide"},
             Case{false, kSwipe + R"({ "at": 4.6, "tap": [222, 240] })", "Plinko Plus"},
             Case{true, R"({ "at": 3.6, "tap": [135, 240] })", "Pachinko"},
             Case{true, R"({ "at": 3.6, "tap": [222, 240] })", "Pachinko Plus"},
             Case{true, kSwipe + R"({ "at": 4.6, "tap": [135, 240] })", "Pachinko Plus"},
             Case{true, kSwipe + R"({ "at": 4.6, "tap": [48, 240] })", "Pachinko"},
         }) {
        SCOPED_TRACE(c.events);
        Open(c.pachinko, c.events);
        // The frame is looked at in the frame of the choice, while the screen still fades off.
        for (int frame = 0; frame < 120 && screen->m_PlinkoTableClickedId < 0; ++frame)
            world->RunFrames(1);
        ASSERT_GE(screen->m_PlinkoTableClickedId, 0);
        EXPECT_EQ(Ticked(), std::vector<std::string>{c.table}) << "the tapped button's frame, and no other";

        world->RunSeconds(2);
        const std::shared_ptr<CPinballKit::CGameDataUI> table = screen->GetSelectedPlinkoTable();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->m_Name, c.table);
        EXPECT_FALSE(screen->gameObject().activeInHierarchy()) << "the screen has closed";
        EXPECT_TRUE(Ticked().empty()) << "the frame goes with the screen";
    }
}

TEST_F(SelectionScreen, BackFromATableTheListRestsOnTheFirstTableAgain) {
    // Swipe to the second table and tap it (the tap's release also ends a snap of the list), then leave its scale
    // dialog with the back key.
    Open(false, R"({ "at": 3.6, "drag": { "from": [200, 240], "to": [110, 240], "seconds": 0.3 } },
        { "at": 4.6, "tap": [135, 240] }, { "at": 6.2, "key": "Escape" })");
    world->RunSeconds(1.5);
    ASSERT_FALSE(screen->gameObject().activeInHierarchy());
    EXPECT_EQ(screen->GetSelectedPlinkoTable()->m_Name, "Plinko Wide");
    world->RunSeconds(2.5);
    ASSERT_TRUE(screen->gameObject().activeInHierarchy());
    EXPECT_EQ(Centred(), "Plinko Classic");
}

} // namespace
