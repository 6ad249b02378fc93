// The demo scene loaded into a test world with every subsystem registered: what its pictures do not show — the
// sounds its buttons play and the layout of its labels.

#include "app/demo/bank_demo.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/audio/audio_library.h"
#include "presentation/text/bitmap_font.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace platform;
using platform::testing::TestWorld;

namespace {

class DemoWorld : public ::testing::Test {
protected:
    // The system's types and the bank page's driver, as the game binary registers them.
    TestWorld w{[](TypeRegistry& registry) {
        pegfall::testing::RegisterEverySubsystem(registry);
        RegisterBankDemoTypes(registry);
    }};

    void SetUp() override {
        w.world().setDataPath(PEGFALL_DATA_DIR);
        w.engine().SetScreenSize(270, 480);
        InstallAudio(w.engine(), true);
        std::ifstream in(std::string(PEGFALL_DATA_DIR) + "/scenes/demo.json");
        w.LoadScene(std::string((std::istreambuf_iterator<char>(in)), {}));
        w.RunSeconds(0.3);
    }

    marlint::Audio::CAudioLibrary& Library() {
        return *w.world().Find("Audio")->GetComponent<marlint::Audio::CAudioLibrary>();
    }
    const marlint::UI::CBaseBitmapFont& Label(const std::string& path) {
        return *w.world().Find(path)->GetComponent<marlint::UI::CBaseBitmapFont>();
    }
    /// Names of the sounds playing now.
    std::vector<std::string> Playing() {
        std::vector<std::string> names;
        for (const auto& sound : Library().m_ActiveSounds)
            if (sound && sound->m_Source && sound->m_Source->isPlaying()) names.push_back(sound->m_Name);
        return names;
    }
};

TEST_F(DemoWorld, ButtonsPlayTheirSounds) {
    // Game seconds from the start: the blue button, then the gold one. The sounds are short: every sound heard
    // frame by frame is collected.
    w.ScriptInput(R"({"events": [{"at": 1.0, "tap": [60, 352]}, {"at": 2.5, "tap": [135, 352]}]})");
    const auto heard = [&](double seconds) {
        std::set<std::string> names;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            w.RunFrames(1);
            for (const std::string& name : Playing())
                names.insert(name);
        }
        return names;
    };
    EXPECT_TRUE(heard(0.6).empty()) << "nothing before the first tap";
    EXPECT_EQ(heard(1.0), std::set<std::string>{"tap"}) << "the blue button plays its sound";
    const std::set<std::string> gold = heard(1.0);
    ASSERT_EQ(gold.size(), 1u);
    const std::string name = *gold.begin();
    EXPECT_TRUE(name == "click1" || name == "click2" || name == "click3")
        << "the gold button plays one of its group, not " << name;
}

TEST_F(DemoWorld, LabelsAreLaidOutAsTheirSettingsSay) {
    const auto& title = Label("Screen/Title");
    EXPECT_EQ(title.m_Settings.m_DefaultText, "Pegfall demo") << "the colour tags are taken out";
    ASSERT_EQ(title.m_ColourChangePositionIDs.size(), 2u);

    const auto& hint = Label("Screen/Hint");
    ASSERT_EQ(hint.m_Strings.size(), 3u) << "a break at \"|\", then one at the first space past the width";
    EXPECT_EQ(hint.m_Strings[0].m_Text, "Tap a button");
    EXPECT_GT(hint.m_Strings[1].m_PixelWidth, hint.m_Settings.m_MaxWordWrapWidth)
        << "the word that crossed the width stays on its line";
    EXPECT_EQ(hint.m_Strings[2].m_Text, "with the gear.");

    const auto& fitted = Label("Screen/Fitted");
    ASSERT_EQ(fitted.m_Strings.size(), 1u) << "scale-to-fit does not wrap";
    EXPECT_LT(fitted.m_FitToScaleScale, 1.0f);
    EXPECT_NEAR(fitted.m_Strings[0].m_PixelWidth * fitted.m_FitToScaleScale, fitted.m_Settings.m_MaxWordWrapWidth,
                1.0f);
}

} // namespace
