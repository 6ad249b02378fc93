// The shipped game's adverts from outside, through the runner: consent given on the form, the app-open advert and a
// title interstitial closed by the player, a rewarded video watched to the end, no form on the next start, and house
// adverts only without a network.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/adverts_input.json";
const std::string kOfflineInput = PEGFALL_SOURCE_DIR "/tests/app/adverts_offline_input.json";
const std::string kOffline = PEGFALL_DATA_DIR "/standins_offline.json";

bool Has(const RunResult& r, const std::string& line) {
    return r.out.find("\n" + line + "\n") != std::string::npos;
}

} // namespace

TEST(ShippedAdverts, ConsentThenTheAppOpenAdvertAndATitleInterstitialEachClosedByThePlayer) {
    ScratchFolder scratch("adverts");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    const std::string data = (scratch.path() / "data").string();
    // Consent at 2.5 s; the app-open advert closed at 5 s; the table selection and back to the title, whose second
    // showing asks for an interstitial, closed at 10.5 s; then a table, its watch-video dialog at 16 s and the rewarded
    // video watched from 17 s to its close at 23.5 s, whose reward shows a notice.
    const RunResult first =
        RunPegfall("--headless --size 270x480 --seed 1 --frames 1560 --data-dir " + data + " --input " + kInput +
                   " --screenshot-at 4.5:" + shot("app_open.png") + " --screenshot-at 10:" + shot("interstitial.png") +
                   " --screenshot-at 11:" + shot("after.png") + " --screenshot-at 25.5:" + shot("reward.png"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(Has(first, "consent: given")) << first.out;
    EXPECT_TRUE(Has(first, "npa: 0")) << first.out;
    EXPECT_TRUE(Has(first, "adverts shown: 3")) << first.out;
    EXPECT_TRUE(Has(first, "rewards: 1")) << first.out;
    EXPECT_TRUE(MatchesReference(shot("app_open.png"), "adverts_app_open"));
    EXPECT_TRUE(MatchesReference(shot("interstitial.png"), "adverts_title_interstitial"));
    EXPECT_TRUE(MatchesReference(shot("after.png"), "adverts_title_with_banner"));
    EXPECT_TRUE(MatchesReference(shot("reward.png"), "adverts_reward_notice"));

    // The next start asks no more: consent stands without a tap, and the app-open advert comes again.
    const RunResult again = RunPegfall("--headless --size 270x480 --seed 1 --frames 300 --data-dir " + data);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Has(again, "consent: given")) << again.out;
    EXPECT_TRUE(Has(again, "npa: 0")) << again.out;
    EXPECT_TRUE(Has(again, "adverts shown: 1")) << again.out;
}

TEST(ShippedAdverts, WithoutANetworkOnlyHouseAdvertsShow) {
    ScratchFolder scratch("adverts-offline");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    // The title shown again at 5 s asks for an interstitial: the no-network house fullscreen answers.
    const RunResult r = RunPegfall("--headless --size 270x480 --seed 1 --frames 480 --data-dir " +
                                   (scratch.path() / "data").string() + " --standins " + kOffline + " --input " +
                                   kOfflineInput + " --screenshot-at 7:" + shot("offline.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "adverts shown: 0")) << r.out;
    EXPECT_TRUE(MatchesReference(shot("offline.png"), "adverts_offline_house_fullscreen"));
}
