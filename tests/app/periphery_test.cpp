// The device periphery played from a script through the game binary: tests/app/periphery_input.json opens the demo
// gallery, drags both on-screen pads at once (the left with the pointer, the right with a second finger), shakes
// the camera, opens the storage page and presses the device page's Vibrate, Pattern and Cancel; the debug log and the
// data folder show what reached each component.

#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;

namespace {

const std::string kDemo = PEGFALL_DATA_DIR "/scenes/demo.json";
const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/periphery_input.json";

/// The lines of `text` that contain `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

class Periphery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static ScratchFolder scratch("periphery");
        s_data = scratch.path() / "data";
        s_run = RunPegfall("--headless --scene " + kDemo + " --input " + kInput + " --frames 330 --data-dir " +
                           s_data.string() + " --log");
    }
    static inline RunResult s_run;
    static inline std::filesystem::path s_data;
};

TEST_F(Periphery, TheScriptRuns) {
    EXPECT_EQ(s_run.status, 0) << s_run.err;
    EXPECT_EQ(LinesWith(s_run.out, "frames: 330").size(), 1u) << s_run.out;
}

TEST_F(Periphery, BothPadsWereHeldAndDraggedAtOnce) {
    for (const std::string pad : {"LeftPad", "RightPad"}) {
        SCOPED_TRACE(pad);
        const std::string path = "Gallery/Pages/PadsPage/" + pad;
        EXPECT_EQ(LinesWith(s_run.err, path + ": held at").size(), 1u) << s_run.err;
        const std::vector<std::string> released = LinesWith(s_run.err, path + ": released, moved");
        ASSERT_EQ(released.size(), 1u) << s_run.err;
        EXPECT_EQ(released[0].find("moved 0, 0,"), std::string::npos) << released[0];
    }
    // The right pad's y is locked: it moved sideways only.
    const std::vector<std::string> right = LinesWith(s_run.err, "RightPad: released, moved");
    ASSERT_FALSE(right.empty());
    EXPECT_NE(right[0].find(", 0, angle"), std::string::npos) << right[0];
}

TEST_F(Periphery, TheShakeButtonPlayedTheCameraModifier) {
    EXPECT_EQ(LinesWith(s_run.err, "CCameraModifier Gallery/Pages/CameraPage/Shake: playing").size(), 1u) << s_run.err;
}

TEST_F(Periphery, TheStoragePageSavedBothGroupsAndTheDevicePageReachedTheVibrator) {
    std::ifstream in(s_data / "stashel.xml");
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(stored.find("<scores"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<options"), std::string::npos) << stored;
    const std::string calls[] = {"[ CVibrate: vibrate 200 ms ]", "[ CVibrate: vibrate pattern", "[ CVibrate: cancel ]"};
    std::size_t at = 0;
    for (const std::string& call : calls) {
        at = s_run.err.find(call, at);
        EXPECT_NE(at, std::string::npos) << call << " in order, in\n" << s_run.err;
    }
    EXPECT_EQ(s_run.err.find("GET "), std::string::npos) << "the page's probe has no address: no request";
}

} // namespace
