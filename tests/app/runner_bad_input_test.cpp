// The runner on scene and input files it cannot use: exit status 2 and the file's own error first, never a crash.

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Opens each object inside the children array of the one before, then closes them all, and the
// last "]}" ends the objects array and the root. Nested(1) gives {"objects": [{"name": "A",
// "children": []}]}. The brackets balance at any count, so depth is the only unusual thing about
// the text.
std::string Nested(int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "A", "children": [)";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text + "]}";
}

} // namespace

TEST(RunnerBadInput, ASceneOrInputItCannotUseExitsWithTwoAndNamesTheFile) {
    pegfall::testing::ScratchFolder scratch("runner-bad-input");
    // A scene that loads, so the two input cases below can fail only on their input file.
    const std::string good = scratch.Write("good.json", R"({"objects": [{"name": "Board"}]})");
    const std::string folder = (scratch.path() / "folder.json").string();
    std::filesystem::create_directory(folder);
    struct Case {
        const char* what;
        std::string args;
        std::string firstLine;
    };
    const std::string huge = scratch.Write("huge.json", R"({"objects": [], "x": 1e400})");
    const std::string deep = scratch.Write("deep.json", Nested(2000));
    const std::string hugeInput = scratch.Write("huge-input.json", R"({"events": 1e400})");
    // 1e400 lies beyond the largest double, about 1.8e308. The expected columns point at its first
    // digit: 22 in the scene, 12 in the shorter input file. The nested case stops at the line
    // number, leaving column and wording open.
    const Case cases[] = {
        {"a number too large in a scene", "--scene " + huge,
         huge + ":1:22: malformed JSON: number overflow parsing '1e400'"},
        {"2,000 nested children", "--scene " + deep, deep + ":1:"},
        {"a folder as the scene", "--scene " + folder, folder + ": is a folder, not a file"},
        {"a number too large in the input", "--scene " + good + " --input " + hugeInput,
         hugeInput + ":1:12: malformed JSON: number overflow parsing '1e400'"},
        {"a folder as the input", "--scene " + good + " --input " + folder, folder + ": is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pegfall::testing::RunResult r = pegfall::testing::RunPegfall("--headless --frames 1 " + c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        // rfind with position 0 matches only at the start, so this is a prefix test on the first
        // line of stderr. Without a newline, find gives npos and substr keeps the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')).rfind(c.firstLine, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
