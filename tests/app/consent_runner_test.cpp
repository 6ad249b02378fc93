// The shipped game's consent flow from outside: a fresh data folder shows the consent form over the title, a tap on
// its consent button gives consent, and the next start on the same folder shows no form. Offline, the flow passes a
// refusal; a bad stand-in file is refused like a bad scene.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

bool Has(const RunResult& r, const std::string& line) {
    return r.out.find("\n" + line + "\n") != std::string::npos;
}

TEST(ConsentRunner, TheFormShowsOnAFreshFolderAndTheChoiceIsKept) {
    ScratchFolder scratch("consent");
    const std::string data = (scratch.path() / "data").string();
    const std::string shot = (scratch.path() / "form.png").string();
    // The consent button of the form at 270 x 480.
    const std::string input = scratch.Write("input.json", R"({"events": [{"at": 3.0, "tap": [135, 257]}]})");
    const RunResult first = RunPegfall("--headless --size 270x480 --frames 240 --data-dir " + data + " --input " +
                                       input + " --screenshot-at 2.5:" + shot);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(MatchesReference(shot, "consent_form"));
    EXPECT_TRUE(Has(first, "consent: given")) << first.out;
    EXPECT_TRUE(Has(first, "npa: 0")) << first.out;

    const RunResult second = RunPegfall("--headless --size 270x480 --frames 240 --log --data-dir " + data);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("Loading Consent Form..."), std::string::npos);
    EXPECT_TRUE(Has(second, "consent: given")) << second.out;

    // The title's settings button, the dialog's privacy button, then the privacy form's refusal.
    const std::string privacy =
        scratch.Write("privacy.json", R"({"events": [{"at": 1.0, "tap": [240, 414]}, {"at": 2.0, "tap": [135, 240]},
                            {"at": 3.0, "tap": [135, 302]}]})");
    const RunResult third =
        RunPegfall("--headless --size 270x480 --frames 300 --dump --data-dir " + data + " --input " + privacy);
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(Has(third, "consent: refused")) << third.out;
    EXPECT_TRUE(Has(third, "npa: 1")) << third.out;
    EXPECT_NE(third.out.find("SettingsDialog (inactive)"), std::string::npos) << third.out;
}

TEST(ConsentRunner, UntouchedTheFormWaitsAndOfflineTheFlowRefuses) {
    ScratchFolder scratch("consent-offline");
    const RunResult waiting =
        RunPegfall("--headless --size 270x480 --frames 240 --data-dir " + (scratch.path() / "a").string());
    ASSERT_EQ(waiting.status, 0) << waiting.err;
    EXPECT_TRUE(Has(waiting, "consent: pending")) << waiting.out;
    EXPECT_TRUE(Has(waiting, "npa: -")) << waiting.out;

    const RunResult offline = RunPegfall("--headless --size 270x480 --frames 240 --standins " PEGFALL_DATA_DIR
                                         "/standins_offline.json --data-dir " +
                                         (scratch.path() / "b").string());
    ASSERT_EQ(offline.status, 0) << offline.err;
    EXPECT_TRUE(Has(offline, "consent: refused")) << offline.out;
    EXPECT_TRUE(Has(offline, "npa: 1")) << offline.out;

    const std::string bad = scratch.Write("bad.json", R"({"consent": {"update": [7]}})");
    const RunResult refused = RunPegfall("--headless --frames 1 --standins " + bad);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("bad.json: consent.update[0]"), std::string::npos) << refused.err;
}

} // namespace
