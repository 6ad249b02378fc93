// The headless runner as outside checks use it: exit status, summary, dump.

#include <gtest/gtest.h>

#include "tests/support/runner.h"

#include <string>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

TEST(Runner, RunsASceneForFramesAndDumpsItsHierarchy) {
    RunResult r = RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/demo.json --frames 5 --dump");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Board\n"
                     "  Pins\n"
                     "    Pin_1\n"
                     "    Pin_2\n"
                     "  Holes (inactive)\n"
                     "frames: 5\n");
}

TEST(Runner, ASceneThatFailsToLoadExitsWithTwoAndItsErrors) {
    ScratchFolder scratch("runner");
    std::string bad = scratch.Write("pegfall-bad-scene.json",
                                    R"({"objects": [{"name": "Table", "components": [{"type": "CNoSuchType"}]}]})");
    RunResult r = RunPegfall("--headless --scene " + bad + " --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-bad-scene.json: Table: unknown type \"CNoSuchType\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    std::string malformed = scratch.Write("pegfall-malformed-scene.json", "{\"objects\": [\n");
    r = RunPegfall("--headless --scene " + malformed);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-malformed-scene.json:2:1: malformed JSON"), std::string::npos) << r.err;
}

TEST(Runner, RefusesUnknownFlags) {
    RunResult r = RunPegfall("--headless --frobnicate");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("unknown flag --frobnicate"), std::string::npos);
}
