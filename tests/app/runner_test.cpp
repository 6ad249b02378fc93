// The headless runner as outside checks use it: exit status, summary, dump.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

RunResult RunPegfall(const std::string& args) {
    auto dir = std::filesystem::temp_directory_path() / ("pegfall-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string errFile = (dir / "stderr.txt").string();
    std::string cmd = std::string(PEGFALL_BINARY) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
    return r;
}

std::string WriteScene(const std::string& name, const std::string& json) {
    auto file = std::filesystem::temp_directory_path() / name;
    std::ofstream(file) << json;
    return file.string();
}

} // namespace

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
    std::string bad = WriteScene("pegfall-bad-scene.json",
                                 R"({"objects": [{"name": "Table", "components": [{"type": "CNoSuchType"}]}]})");
    RunResult r = RunPegfall("--headless --scene " + bad + " --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-bad-scene.json: Table: unknown type \"CNoSuchType\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    std::string malformed = WriteScene("pegfall-malformed-scene.json", "{\"objects\": [\n");
    r = RunPegfall("--headless --scene " + malformed);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("pegfall-malformed-scene.json:2:1: malformed JSON"), std::string::npos) << r.err;
}

TEST(Runner, RefusesUnknownFlags) {
    RunResult r = RunPegfall("--headless --frobnicate");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("unknown flag --frobnicate"), std::string::npos);
}
