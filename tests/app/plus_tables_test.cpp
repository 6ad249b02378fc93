// The Plus tables played from the title: Plinko Plus, reached by swiping the table list, with automatic dropping and
// two taps, Pachinko Plus with random values and taps only. Each ends in the all-balls-dropped dialog; its score is the
// drawn values' sum plus the points of the bumpers, scoring pins and kickers, which the board counts; lights light, a
// bumper and a teleport are hit; the dialog counts the balls and lists the values the last-dropped bar shows. Their
// pictures are compared with references.

#include "game/flow/dialogs/score_dialogs.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/items/light.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;
using platform::testing::TestWorld;

namespace {

struct Family {
    const char* name;
    const char* input;
    const char* table;
    /// The points of one hit of each counted item.
    std::map<std::string, int> points;
    /// Faults dropped before the table: one per tap and one per frame of a drag (the main screen's drop area, hit
    /// by a collect list while that screen has never been active, has no renderer yet).
    int faults;
};

const Family kPlinko{"Plinko",
                     PEGFALL_SOURCE_DIR "/tests/app/plus_plinko_input.json",
                     "Plinko Plus",
                     {{"Bumpers", 2}, {"Pins", 1}, {"Kickers", 3}, {"Teleports", 0}},
                     25};
const Family kPachinko{"Pachinko",
                       PEGFALL_SOURCE_DIR "/tests/app/plus_pachinko_input.json",
                       "Pachinko Plus",
                       {{"Bumpers", 3}, {"Pins", 2}, {"Kickers", 4}, {"Teleports", 0}},
                       6};

class PlusTables : public ::testing::TestWithParam<Family> {};

TEST_P(PlusTables, PlayToTheDialogWithEveryPointAccountedFor) {
    const Family& family = GetParam();
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    w.world().setDataPath(PEGFALL_DATA_DIR);
    platform::StandIns::SetScript(platform::StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
    w.engine().SetScreenSize(270, 480);
    InstallAudio(w.engine(), true);
    w.LoadScene(platform::ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
    w.ScriptInput(platform::ReadFileText(family.input));

    const auto* dialog = w.world().FindObjectOfType<CAllBallsDroppedDialog>(true);
    int lit = 0;
    for (int frame = 0; frame < 60 * 90 && !dialog->gameObject().activeInHierarchy(); ++frame) {
        w.RunFrames(1);
        if (frame % 5 == 0)
            for (const CLight* light : w.world().FindObjectsOfType<CLight>())
                if (light->m_LightState == CLight::_LightState::On) ++lit;
    }
    ASSERT_TRUE(dialog->gameObject().activeInHierarchy()) << family.name << ": the all-balls-dropped dialog opened";
    // Every ball was counted, the first one (dropped as the scale dialog closes) included: none is still in play.
    const CPinballKit& kit = *CPinballKit::Instance.get();
    for (const Ref<Rigidbody2D>& body : kit.m_BallManagerComp->m_Balls)
        if (body) {
            EXPECT_TRUE(body->GetComponent<CBall>()->m_IsWithinBallPit)
                << "a ball in play at " << body->transform().position().y;
        }
    // The last ball's hole may still score in the step after the dialog opened.
    w.RunSeconds(1);
    ASSERT_TRUE(kit.m_CurrentTableUI);
    EXPECT_EQ(kit.m_CurrentTableUI->m_Name, family.table);
    EXPECT_EQ(kit.m_BallManagerComp->HowManyHaveBeenDropped(), 10);

    const CScoreArea& area = *kit.m_CurrentTableUI->m_ScoreAreaComp;
    const std::vector<int>& drawn = kit.m_LastDroppedBallUIComp->m_Scores;
    int counted = 0;
    std::map<std::string, int> hits;
    int caught = 0;
    for (const CScoreArea::CSingleHoleValueData& counter : area.m_SingleLabelCounters) {
        const auto points = family.points.find(counter.m_Name);
        if (points == family.points.end()) {
            caught += counter.m_Amount; // a hole's own count
            continue;
        }
        hits[counter.m_Name] = counter.m_Amount;
        counted += counter.m_Amount * points->second;
        EXPECT_EQ(counter.m_ValueLabel->m_Settings.m_UnmodifiedText, std::to_string(counter.m_Amount));
    }
    EXPECT_EQ(area.m_GameScore, std::accumulate(drawn.begin(), drawn.end(), 0) + counted)
        << "lights and holes list their values; bumpers, scoring pins and kickers count their hits";

    // What the dialog and the last-dropped bar show agree: the dialog counts the balls, lists every value of the
    // list newest first (the older ones below its window, reached by swiping), and the bar shows the newest of the
    // same values in the same order.
    EXPECT_EQ(dialog->m_BallCountLabel->m_Settings.m_UnmodifiedText, "10");
    std::vector<std::string> values;
    for (const int value : drawn)
        values.push_back(std::to_string(value));
    const auto shown = [](const auto& labels, std::size_t count) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < labels.size() && i < count; ++i)
            texts.push_back(labels[i]->m_Settings.m_UnmodifiedText);
        return texts;
    };
    EXPECT_EQ(shown(dialog->m_ScoreLabels, drawn.size()), values) << "the dialog's list";
    const auto& bar = kit.m_LastDroppedBallUIComp->m_ValueLabels;
    const std::size_t inBar = std::min(bar.size(), drawn.size());
    EXPECT_EQ(shown(bar, inBar), std::vector<std::string>(values.begin(), values.begin() + inBar)) << "the bar";
    for (std::size_t i = 0; i < bar.size(); ++i)
        EXPECT_EQ(bar[i]->gameObject().activeSelf(), i < inBar) << "bar label " << i;
    EXPECT_EQ(dialog->m_SwiperComp->m_MaxPosition.y,
              drawn.size() > 16 ? static_cast<float>(drawn.size() - 16) * dialog->m_LineOffset : 0.0f)
        << drawn.size() << " values: the oldest can be swiped into the window";
    EXPECT_GT(hits["Bumpers"], 0) << "a bumper was hit";
    EXPECT_GT(hits["Teleports"], 0) << "a teleport was used";
    EXPECT_GT(lit, 0) << "a light lit";
    if (area.m_SingleLabelCounters.size() > family.points.size()) {
        EXPECT_GT(caught, 0) << "the holes count the balls they catch";
        EXPECT_LE(caught, 10);
    }
    EXPECT_EQ(DroppedFaultCount(), family.faults)
        << "only the touches before the table drop a fault: " << LastDroppedFault();
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, PlusTables, ::testing::Values(kPlinko, kPachinko),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlusTables, TheirPicturesMatchTheReferences) {
    for (const Family& family : {kPlinko, kPachinko}) {
        ScratchFolder scratch(std::string("plus-") + family.name);
        const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
        const RunResult r = RunPegfall(
            "--headless --scene " PEGFALL_DATA_DIR "/scenes/main.json --size 270x480 --frames 1500 --data-dir " +
            scratch.path().string() + " --input " + family.input + " --screenshot-at 4.8:" + shot("selection.png") +
            " --screenshot-at 12:" + shot("board.png") + " --standins " + pegfall::testing::kNoConsentFormStandIns);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string prefix =
            std::string("plus_") + (family.name == std::string("Plinko") ? "plinko" : "pachinko");
        EXPECT_TRUE(MatchesReference(shot("selection.png"), prefix + "_selection"));
        EXPECT_TRUE(MatchesReference(shot("board.png"), prefix + "_board"));
    }
}

} // namespace
