// The headless runner as outside checks use it: exit status, summary, dump.

#include <gtest/gtest.h>

#include "tests/support/runner.h"

#include <filesystem>
#include <string>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

TEST(Runner, RunsASceneForFramesAndDumpsItsHierarchy) {
    ScratchFolder scratch("runner-dump");
    const std::string scene = scratch.Write("board.json", R"({"objects": [
      {"name": "Board", "children": [
        {"name": "Pins", "children": [{"name": "Pin_1"}, {"name": "Pin_2"}]},
        {"name": "Holes", "active": false}]}]})");
    RunResult r = RunPegfall("--headless --scene " + scene + " --frames 5 --dump");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each level of depth adds two spaces, children keep their order in the scene, and an inactive
    // object is listed with a mark instead of being left out. The dump comes before the frame
    // count.
    EXPECT_EQ(r.out, "Board\n"
                     "  Pins\n"
                     "    Pin_1\n"
                     "    Pin_2\n"
                     "  Holes (inactive)\n"
                     "frames: 5\n");
}

TEST(Runner, ASceneThatFailsToLoadExitsWithTwoAndItsErrors) {
    ScratchFolder scratch("runner");
    // The JSON itself is valid and only the component type is unknown, so the error names the
    // object, Table, instead of a position in the file.
    std::string bad = scratch.Write("pegfall-bad-scene.json",
                                    R"({"objects": [{"name": "Table", "components": [{"type": "CNoSuchType"}]}]})");
    RunResult r = RunPegfall("--headless --scene " + bad + " --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-bad-scene.json: Table: unknown type \"CNoSuchType\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    std::string malformed = scratch.Write("pegfall-malformed-scene.json", "{\"objects\": [\n");
    // No frame count is passed here: the load error alone has to end the run.
    r = RunPegfall("--headless --scene " + malformed);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-malformed-scene.json:2:1: malformed JSON"), std::string::npos) << r.err;
}

TEST(Runner, RefusesUnknownFlags) {
    RunResult r = RunPegfall("--headless --frobnicate");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("unknown flag --frobnicate"), std::string::npos);
}

TEST(Runner, WritesScreenshotsOfTheLastFrameAndAtAGivenSecond) {
    ScratchFolder scratch("runner-shots");
    std::string scene = scratch.Write("camera.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "fields": {"backgroundColor": [0, 0.5, 1, 1]}}]}]})");
    std::string last = (scratch.path() / "last.png").string();
    std::string early = (scratch.path() / "early.png").string();
    // Thirty frames at the default 60 per second last 0.5 s. The shot at 0.2 s is due around frame
    // 12, well before the one of the last frame, so the two flags are exercised at different
    // moments of one run.
    RunResult r = RunPegfall("--headless --size 64x128 --scene " + scene + " --frames 30 --screenshot " + last +
                             " --screenshot-at 0.2:" + early);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(last));
    EXPECT_TRUE(std::filesystem::exists(early));
    // An empty file would pass the existence check, so the last picture must also have content.
    // What it shows is not compared here.
    EXPECT_GT(std::filesystem::file_size(last), 0u);
}

TEST(Runner, AWindowRunStartsDrawsAndStopsWithoutARealDisplay) {
    ScratchFolder scratch("runner-window");
    std::string scene = scratch.Write("camera.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})");
    // Leaving out --headless takes the window path, and --frames 3 ends the run without anyone
    // closing the window.
    RunResult r = RunPegfall("--scene " + scene + " --frames 3 --size 90x160");
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary has the same form as in a headless run and counts all three frames.
    EXPECT_EQ(r.out, "frames: 3\n");
}
