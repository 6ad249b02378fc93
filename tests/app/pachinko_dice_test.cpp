// The shipped Pachinko table played from the title to the all-balls-dropped dialog: its six dice holes count the
// balls they catch on the table, and the dialog's dice panel shows each count and the count times its face.

#include "game/flow/dialogs/pachinko_post_dice.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "presentation/text/bitmap_font.h"
#include "tests/support/all_types.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

TEST(PachinkoDice, TheDialogShowsEachDiceCountTimesItsFaceAfterAPachinkoGame) {
    TestWorld w{pegfall::testing::RegisterEverySubsystem};
    w.world().setDataPath(PEGFALL_DATA_DIR);
    StandIns::SetScript(StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
    w.engine().SetScreenSize(270, 480);
    InstallAudio(w.engine(), true);
    w.LoadScene(platform::ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
    w.ScriptInput(platform::ReadFileText(PEGFALL_SOURCE_DIR "/tests/app/pachinko_input.json"));
    const auto* dialog = w.world().FindObjectOfType<CAllBallsDroppedDialog>(true);
    auto* dice = w.world().FindObjectOfType<CPachinkoPostDice>(true);
    ASSERT_TRUE(dialog && dice);

    for (int frame = 0; frame < 60 * 40 && !dialog->gameObject().activeInHierarchy(); ++frame)
        w.RunFrames(1);
    ASSERT_TRUE(dialog->gameObject().activeInHierarchy()) << "the all-balls-dropped dialog opened";
    w.RunSeconds(0.5); // the dialog fades on; the last ball's hole counted it in the step that opened the dialog
    const CPinballKit& kit = *CPinballKit::Instance.get();
    ASSERT_TRUE(kit.m_CurrentTableUI);
    ASSERT_EQ(kit.m_CurrentTableUI->m_Name, "Pachinko");
    EXPECT_EQ(kit.m_BallManagerComp->HowManyHaveBeenDropped(), 10);
    EXPECT_TRUE(dice->gameObject().activeInHierarchy()) << "the dice panel shows with the dialog";

    const CScoreArea& area = *kit.m_CurrentTableUI->m_ScoreAreaComp;
    ASSERT_EQ(area.m_SingleLabelCounters.size(), 6u);
    int caught = 0;
    for (int k = 1; k <= CPachinkoPostDice::kDiceFaces; ++k) {
        SCOPED_TRACE(k);
        const int counted = area.m_SingleLabelCounters[static_cast<std::size_t>(k - 1)].m_Amount;
        caught += counted;
        const auto [amount, total, table] = dice->Face(k);
        EXPECT_EQ((*table)->DefaultText(), std::to_string(counted)) << "the table's label shows its counter";
        EXPECT_EQ((*amount)->m_Settings.m_UnmodifiedText, std::to_string(counted));
        EXPECT_EQ((*total)->m_Settings.m_UnmodifiedText, std::to_string(k * counted));
    }
    EXPECT_GT(caught, 0) << "some balls fell into dice holes";
    EXPECT_LE(caught, 10);
    EXPECT_EQ(dice->m_TotalValueLabel->m_Settings.m_UnmodifiedText, std::to_string(area.m_GameScore));
}

} // namespace
