// The shipped game in two languages, run as outside checks run it: tapping FR on the title turns the title and the
// table selection French (pictures against references) and the summary says "language: fr_FR"; a second start on
// the same data folder is French from its first picture; a fresh data folder starts in English.

#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <string>

using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/language_input.json";

RunResult RunSmall(const std::string& data, const std::string& args) {
    return RunPegfall(std::string("--headless --size 270x480 --standins ") + pegfall::testing::kNoConsentFormStandIns +
                      " --data-dir " + data + " " + args);
}

TEST(Language, TappingFrenchTranslatesTheScreensAndIsKeptForTheNextStart) {
    ScratchFolder scratch("language");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    const std::string data = (scratch.path() / "data").string();

    RunResult r =
        RunSmall(data, std::string("--frames 300 --input ") + kInput + " --screenshot-at 2:" + shot("title.png") +
                           " --screenshot-at 4.5:" + shot("selection.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nlanguage: fr_FR\n"), std::string::npos) << r.out;
    EXPECT_TRUE(MatchesReference(shot("title.png"), "language_title_fr"));
    EXPECT_TRUE(MatchesReference(shot("selection.png"), "language_selection_fr"));

    r = RunSmall(data, std::string("--frames 90 --screenshot ") + shot("again.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nlanguage: fr_FR\n"), std::string::npos) << r.out;
    EXPECT_TRUE(MatchesReference(shot("again.png"), "language_title_fr_again"));

    // A fresh folder starts with the tutorial, paged through (Next, Play) before the title is looked at.
    const std::string pastTutorial = scratch.Write(
        "tutorial.json", R"({"events": [{"at": 0.7, "tap": [180, 315]}, {"at": 1.1, "tap": [90, 315]}]})");
    r = RunSmall((scratch.path() / "fresh").string(),
                 "--frames 90 --input " + pastTutorial + " --screenshot " + shot("fresh.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nlanguage: en_UK\n"), std::string::npos) << r.out;
    EXPECT_TRUE(MatchesReference(shot("fresh.png"), "playthrough_title")) << "the English title";
}

} // namespace
