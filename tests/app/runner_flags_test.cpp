// The runner's command line: device flags (screen size, clock, persistent-data folder, scripted input), help and
// bad flags.

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A folder of the test's own with a tiny scene, removed at the end.
struct Workspace {
    pegfall::testing::ScratchFolder scratch{"runner-flags"};
    // Bound to the scratch folder's path, so scratch has to stay declared above it: members are
    // initialised in declaration order.
    const fs::path& dir = scratch.path();
    Workspace() { Write("scene.json", R"({"objects": [{"name": "Board"}]})"); }
    std::string Write(const std::string& name, const std::string& text) { return scratch.Write(name, text); }
    // Puts the tiny scene in front of the caller's arguments. Tests that need the runner without
    // that scene call RunPegfall directly.
    pegfall::testing::RunResult Run(const std::string& args) {
        return pegfall::testing::RunPegfall("--headless --scene " + (dir / "scene.json").string() + " " + args);
    }
};

} // namespace

TEST(RunnerFlags, SizeClockDataFolderAndInputReachTheEngine) {
    Workspace ws;
    // The tap is due at 0.5 s, halfway through the 60 frames, and its point lies inside the
    // 720x1280 screen set below.
    const std::string input = ws.Write("input.json", R"({"events": [{"at": 0.5, "tap": [540, 300]}]})");
    const std::string data = (ws.dir / "saved").string();
    pegfall::testing::RunResult r =
        ws.Run("--frames 60 --log --size 720x1280 --now 2026-03-04T05:06:07 --data-dir " + data + " --input " + input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("pegfall: screen 720x1280, clock 2026-03-04T05:06:07, persistent data in " + data + "\n"),
              std::string::npos)
        << r.err;
    // One second of frames at the default 60 per second.
    EXPECT_NE(r.err.find("pegfall: clock 2026-03-04T05:06:08 after 60 frames\n"), std::string::npos) << r.err;
    // The whole of stdout is compared, so an extra summary line would fail here too.
    EXPECT_EQ(r.out, "frames: 60\ndropped faults: 0\n");
}

TEST(RunnerFlags, ABadInputScriptExitsWithTwoAndItsError) {
    Workspace ws;
    // Valid JSON with one coordinate missing. The error therefore gives the path to the value,
    // events[0].tap, instead of a line and column.
    const std::string input = ws.Write("input.json", R"({"events": [{"at": 0.5, "tap": [540]}]})");
    pegfall::testing::RunResult r = ws.Run("--frames 1 --input " + input);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(input + ": events[0].tap: expected [x, y], got [540]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    r = ws.Run("--frames 1 --input " + (ws.dir / "missing.json").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.json: cannot be read"), std::string::npos) << r.err;

    // A bad value on the command line ends with 64, while the two unusable input files above end
    // with 2.
    r = ws.Run("--frames 1 --now yesterday");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--now expects an ISO 8601 instant"), std::string::npos) << r.err;
}

TEST(RunnerFlags, HelpPrintsTheUsageOnStdoutAndRunsNothing) {
    // Wherever the help flag stands, nothing runs: no window, no scene, no summary.
    for (const std::string args : {"--help", "-h", "--headless --frames 5 --help", "--scene nowhere.json -h"}) {
        SCOPED_TRACE(args);
        // The last case names a scene that does not exist. Status 0 and an empty stderr show that
        // help wins before the missing scene can become an error.
        const pegfall::testing::RunResult r = pegfall::testing::RunPegfall(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: pegfall [--headless]", 0), 0u) << r.out;
        for (const char* flag : {"--scene FILE", "--screenshot-at T:PATH", "--data-dir DIR", "--dump", "-h, --help"})
            EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
        // The summary starts its frame count with "frames:", so its absence shows that no run was
        // summed up after the usage text.
        EXPECT_EQ(r.out.find("frames:"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(RunnerFlags, AnUnknownFlagPutsTheUsageOnStderrAndExitsWith64) {
    // Each literal becomes a std::string, which lets the flag be joined to the text around it with
    // +. The bare word "help" is in the list because only the dashed forms ask for the usage;
    // without dashes it counts as an unknown flag.
    for (const std::string flag : {"--bogus", "-x", "help"}) {
        SCOPED_TRACE(flag);
        const pegfall::testing::RunResult r = pegfall::testing::RunPegfall("--headless " + flag);
        EXPECT_EQ(r.status, 64);
        // The prefix spans two lines, so the usage has to follow the error line directly.
        EXPECT_EQ(r.err.rfind("pegfall: unknown flag " + flag + "\nusage: pegfall [--headless]", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunnerFlags, AScreenSizeOutsideItsBoundsIsAFlagError) {
    // 16385 is one past the largest side allowed, so it pins the limit exactly. 99999999999 does
    // not fit a 32-bit int and is reported as not being a number, quoting just the height, instead
    // of as too large.
    const struct {
        const char* size;
        const char* message;
    } cases[] = {
        {"0x1920", "pegfall: --size must be positive\n"},
        {"1080x-5", "pegfall: --size must be positive\n"},
        {"16385x1920", "pegfall: --size must be at most 16384 pixels a side, got 16385x1920\n"},
        {"100000x100000", "pegfall: --size must be at most 16384 pixels a side, got 100000x100000\n"},
        {"1080x99999999999", "pegfall: --size expects a number, got \"99999999999\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const pegfall::testing::RunResult r =
            pegfall::testing::RunPegfall(std::string("--headless --frames 1 --size ") + c.size);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunnerFlags, AFolderThatCannotKeepThePreferencesIsSaidOnStderrOnce) {
    // The shipped game reads its preferences at once; without --log the problem still reaches stderr, one time.
    Workspace ws;
    // A regular file stands where a parent folder is needed, so creating anything below it fails
    // whatever the permissions are, even for root.
    ws.Write("blocker", "a file, not a folder");
    const std::string data = (ws.dir / "blocker" / "data").string();
    const pegfall::testing::RunResult r = pegfall::testing::RunPegfall("--headless --frames 30 --data-dir " + data);
    // The run still succeeds: losing the saved preferences is reported but does not stop the game.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string line = "preferences: cannot create the folder of " + data + "/preferences.db";
    EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("running in memory only, nothing will be saved\n"), std::string::npos) << r.err;
    // The check above places the line at position 0, so a search from position 1 finds only a
    // second report.
    EXPECT_EQ(r.err.find(line, 1), std::string::npos) << r.err;
}

TEST(RunnerFlags, AHealthyStoreThatCannotBeOpenedIsLeftByteForByte) {
    Workspace ws;
    const fs::path data = ws.dir / "data";
    const std::string run = "--headless --frames 30 --data-dir " + data.string();
    // The first run creates the store. Its bytes are then the yardstick for the second run, which
    // uses the same arguments.
    pegfall::testing::RunResult r = pegfall::testing::RunPegfall(run);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path store = data / "preferences.db";
    ASSERT_TRUE(fs::exists(store));
    // Reads in binary mode so the comparison is exact. A file that cannot be opened yields an
    // empty string.
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string healthy = bytes(store);

    // SQLite names its rollback journal after the database with "-journal" added. A folder under
    // that name gets in the way while the store's own bytes stay intact, so the failure is in
    // opening it and not in its content.
    fs::create_directory(data / "preferences.db-journal");
    r = pegfall::testing::RunPegfall(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("preferences: cannot use " + store.string() + " (", 0), 0u) << r.err;
    EXPECT_EQ(bytes(store), healthy);
    // A healthy store must not be set aside as damaged either, so no name in the data folder may
    // contain ".corrupt-".
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST(RunnerFlags, AScreenshotThatCannotBeWrittenExitsWithOne) {
    Workspace ws;
    // The folder "missing" is not created, so the picture has no place to go.
    const std::string missing = (ws.dir / "missing" / "shot.png").string();
    // The path is appended directly, hence the trailing space in one flag and the colon in the
    // other. Ten frames at 60 per second last about 0.17 s, so the shot at 0.1 s falls within the
    // run.
    for (const std::string flag : {"--screenshot ", "--screenshot-at 0.1:"}) {
        SCOPED_TRACE(flag);
        const pegfall::testing::RunResult r = ws.Run("--frames 10 " + flag + missing);
        // Status 1 keeps a failed write apart from an unusable file (2) and a bad flag (64).
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("pegfall: cannot write the screenshot " + missing + "\n", 0), 0u) << r.err;
    }
}
