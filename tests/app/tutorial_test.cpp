// The first-start tutorial of the shipped game: its first page opens over the title as soon as the title has faded in
// (within half a second); the next start with the same data folder keeps the stored count and shows nothing.

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <string>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

/// Whether the dump lists the object `name` with its own active flag on.
bool ShownInDump(const std::string& dump, const std::string& name) {
    const std::string line = " " + name + " : ";
    return dump.find(line) != std::string::npos;
}

TEST(Tutorial, ShowsOnTheFirstStartOnly) {
    ScratchFolder scratch("tutorial");
    const std::string args = std::string("--headless --size 270x480 --dump --standins ") +
                             pegfall::testing::kNoConsentFormStandIns + " --data-dir " +
                             (scratch.path() / "data").string();
    const RunResult first = RunPegfall(args + " --frames 30");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(ShownInDump(first.out, "Page1")) << first.out;
    EXPECT_FALSE(ShownInDump(first.out, "Page2"));

    const RunResult second = RunPegfall(args + " --frames 240");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(ShownInDump(second.out, "Page1")) << "shown once";
    EXPECT_NE(second.out.find(" Page1 (inactive) : "), std::string::npos) << second.out;
}

} // namespace
