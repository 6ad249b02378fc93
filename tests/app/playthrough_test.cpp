// The shipped game played from the title and back: the Plinko family, ten balls with automatic dropping on the
// selection screen, the first table behind its scale dialog, the all-balls-dropped dialog with its total and drawn
// values, the way back to the selection and home to the title; its pictures compared with references along the way.

#include "game/flow/dialogs/pachinko_post_dice.h"
#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/flow/help_manager.h"
#include "game/flow/main_screen.h"
#include "game/flow/select_plinko_table.h"
#include "game/flow/title.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;
using platform::testing::TestWorld;

namespace {

const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/playthrough_input.json";

TEST(Playthrough, TitleToTableToTheDialogAndBack) {
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    w.world().setDataPath(PEGFALL_DATA_DIR);
    platform::StandIns::SetScript(platform::StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
    w.engine().SetScreenSize(270, 480);
    InstallAudio(w.engine(), true);
    w.LoadScene(platform::ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
    w.ScriptInput(platform::ReadFileText(kInput));
    // The screens, by their components (inactive ones included).
    const auto active = [&](const GameObject& screen) { return screen.activeInHierarchy(); };
    const GameObject& title = w.world().FindObjectOfType<CTitle>(true)->gameObject();
    const GameObject& selection = w.world().FindObjectOfType<CSelectPlinkoTable>(true)->gameObject();
    const GameObject& main = w.world().FindObjectOfType<CMain>(true)->gameObject();
    const GameObject& scale = w.world().FindObjectOfType<CScaleTableDialog>(true)->gameObject();
    const CHelpManager& help = *w.world().FindObjectOfType<CHelpManager>(true);

    w.RunSeconds(1.5);
    EXPECT_TRUE(active(title)) << "the title after the start";
    // The table has started; its scale dialog holds the balls back until its play button closes it.
    w.RunSeconds(4.5);
    ASSERT_TRUE(active(scale)) << "the scale dialog opens with the table";
    EXPECT_TRUE(help.IsDialogOpen("scaleDialog"));
    // Each tap on the tutorial, the title and the selection drops one fault: the main screen's drop area, hit-tested
    // by a collect list while that screen has never been active, has no renderer yet.
    EXPECT_EQ(DroppedFaultCount(), 6) << LastDroppedFault();
    EXPECT_EQ(CPinballKit::Instance->m_BallManagerComp->HowManyHaveBeenDropped(), 0) << "no ball before it closes";
    w.RunSeconds(1.5);
    EXPECT_FALSE(active(scale)) << "closed by its play button";
    EXPECT_FALSE(help.IsDialogOpen());
    EXPECT_GE(CPinballKit::Instance->m_BallManagerComp->HowManyHaveBeenDropped(), 1) << "closing it drops a ball";

    w.RunSeconds(21.5);
    const auto* dialog = w.world().FindObjectOfType<CAllBallsDroppedDialog>(true);
    ASSERT_TRUE(dialog->gameObject().activeInHierarchy()) << "the all-balls-dropped dialog is open";
    const CPinballKit& kit = *CPinballKit::Instance.get();
    ASSERT_TRUE(kit.m_CurrentTableUI);
    EXPECT_EQ(kit.m_CurrentTableUI->m_Name, "Plinko Classic");
    EXPECT_EQ(kit.m_BallManagerComp->HowManyHaveBeenDropped(), 10);
    const int score = kit.m_CurrentTableUI->m_ScoreAreaComp->m_GameScore;
    EXPECT_GT(score, 0);
    EXPECT_EQ(dialog->m_ScoreLabel->m_Settings.m_UnmodifiedText, std::to_string(score)) << "the total is the score";
    EXPECT_FALSE(w.world().FindObjectOfType<CPachinkoPostDice>(true)->gameObject().activeInHierarchy())
        << "the dice panel belongs to the Pachinko table";
    // The drawn values (the holes' and the lights', newest first) are shown by their labels while inside the
    // dialog's window, the first twelve at least. The dialog lists them once, as it opens; the last ball's hole may
    // still add its value in that step, so the labels show the list from one entry on at most.
    const std::vector<int>& drawn = dialog->m_LastDrawnBallComp->m_Scores;
    ASSERT_GE(drawn.size(), 13u);
    const auto text = [&](std::size_t i) { return dialog->m_ScoreLabels[i]->m_Settings.m_UnmodifiedText; };
    const std::size_t later = text(0) == std::to_string(drawn[0]) ? 0 : 1;
    int shown = 0;
    for (std::size_t i = 0; i < dialog->m_ScoreLabels.size(); ++i) {
        const GameObject& label = dialog->m_ScoreLabels[i]->gameObject();
        const float y = label.transform().position().y;
        const bool inside = y >= CAllBallsDroppedDialog::kWindowBottom && y <= CAllBallsDroppedDialog::kWindowTop;
        EXPECT_EQ(label.activeInHierarchy(), i < drawn.size() && inside) << i << " at " << y;
        if (i + later < drawn.size()) {
            EXPECT_EQ(text(i), std::to_string(drawn[i + later])) << i;
        }
        if (label.activeInHierarchy()) ++shown;
    }
    EXPECT_GE(shown, 12);

    w.RunSeconds(5);
    EXPECT_TRUE(active(title)) << "back on the title";
    EXPECT_FALSE(active(selection));
    EXPECT_FALSE(active(main));
    EXPECT_EQ(DroppedFaultCount(), 6) << "nothing more is dropped from the table on: " << LastDroppedFault();
}

TEST(Playthrough, ItsPicturesMatchTheReferences) {
    ScratchFolder scratch("playthrough");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    const RunResult r =
        RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/main.json --size 270x480 --frames 2220 "
                   "--data-dir " +
                   scratch.path().string() + " --input " + kInput + " --screenshot-at 1.5:" + shot("title.png") +
                   " --screenshot-at 4.8:" + shot("selection.png") + " --screenshot-at 6:" + shot("scale.png") +
                   " --screenshot-at 29:" + shot("dialog.png") + " --screenshot " + shot("end.png") +
                   " --log --standins " + pegfall::testing::kNoConsentFormStandIns);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ndropped faults: 6\n"), std::string::npos) << "the six taps before the table\n" << r.out;
    EXPECT_NE(r.out.find("\nanalytics events: 2\n"), std::string::npos) << "the table's start and its end\n" << r.out;
    EXPECT_TRUE(MatchesReference(shot("title.png"), "playthrough_title"));
    EXPECT_TRUE(MatchesReference(shot("selection.png"), "playthrough_selection"));
    EXPECT_TRUE(MatchesReference(shot("scale.png"), "playthrough_scale"));
    EXPECT_TRUE(MatchesReference(shot("dialog.png"), "playthrough_dialog"));
    EXPECT_TRUE(MatchesReference(shot("end.png"), "playthrough_title_again"));
}

TEST(Playthrough, PegfallWithoutASceneOpensTheShippedGame) {
    ScratchFolder scratch("playthrough-default");
    const RunResult r = RunPegfall("--headless --frames 90 --dump --data-dir " + scratch.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTitle : CTitle"), std::string::npos) << r.out;
}

} // namespace
