// The scale dialog's zoom in the shipped game: a table opened, fitted to the screen with the zoom switch, moved with
// the offset slider and played to the all-balls-dropped dialog, on a tall, a narrow and a landscape screen. The fitted
// table stays on the screen, its balls are scaled with it, a tap drops a ball under the finger, and the score is the
// sum of the drawn values. The choice is stored and comes back with the next table; the pictures are compared with
// references.

#include "game/flow/dialogs/scale_dialog.h"
#include "game/flow/dialogs/score_dialogs.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/pinball_kit.h"
#include "interaction/lists/swiper.h"
#include "interaction/widgets/check_box.h"
#include "interaction/widgets/slider.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/standins.h"
#include "platform/testing/test_world.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;
using platform::testing::TestWorld;

namespace {

const std::string kInput = PEGFALL_SOURCE_DIR "/tests/app/scale_zoom_input.json";

/// The tap drop's design-pixel point: left of the middle, inside the fitted drop area on every screen below.
constexpr float kTapX = -150;
constexpr float kTapY = 560;
constexpr double kTapAt = 9.0;

struct Screen {
    const char* name;
    int width, height;
};

/// Scripted input in design pixels (1080 x 1920, origin in the middle, y up), placed on a screen fitted by height as
/// the shipped shell fits it.
class Script {
public:
    explicit Script(const Screen& s) : m_screen(s) {}
    Script& Tap(double at, float x, float y) {
        Add(std::string("{ \"at\": ").append(Number(at)).append(", \"tap\": ").append(Point(x, y)).append(" }"));
        return *this;
    }
    Script& Drag(double at, float x0, float y0, float x1, float y1) {
        Add(std::string("{ \"at\": ")
                .append(Number(at))
                .append(", \"drag\": { \"from\": ")
                .append(Point(x0, y0))
                .append(", \"to\": ")
                .append(Point(x1, y1))
                .append(", \"seconds\": 0.4 } }"));
        return *this;
    }
    Script& Text(double at, const std::string& text) {
        Add(std::string("{ \"at\": ").append(Number(at)).append(", \"text\": \"").append(text).append("\" }"));
        return *this;
    }
    std::string Json() const { return std::string("{ \"events\": [ ").append(m_events).append(" ] }"); }

private:
    static std::string Number(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    std::string Point(float x, float y) const {
        const double k = static_cast<double>(m_screen.height) / 1920;
        return std::string(1, '[')
            .append(Number(std::round(m_screen.width / 2.0 + x * k)))
            .append(", ")
            .append(Number(std::round(m_screen.height / 2.0 - y * k)))
            .append(1, ']');
    }
    void Add(const std::string& e) {
        if (!m_events.empty()) m_events.append(", ");
        m_events.append(e);
    }
    Screen m_screen;
    std::string m_events;
};

/// A first start shows the tutorial's two pages, which the player pages through (Next, then Play).
Script& PastTheTutorial(Script& script) {
    return script.Tap(0.7, 180, -300).Tap(1.1, -180, -300);
}

/// Past the tutorial, the title's Plinko button, ten balls on the selection, the first table; `zoom` ticks the zoom switch and the
/// slider is dragged to its right end; the play button; one tap on the drop area.
std::string OpenTheTable(const Screen& s, bool zoom) {
    Script script(s);
    PastTheTutorial(script).Tap(2.0, 0, 120).Tap(3.5, 300, -708).Tap(4.0, 300, -620).Text(4.3, "10").Tap(5.0, 0, 0);
    if (zoom) script.Tap(6.0, 150, 110).Drag(6.5, 0, -95, 210, -95);
    return script.Tap(7.5, 0, -200).Tap(kTapAt, kTapX, kTapY).Json();
}

class ZoomGame {
public:
    explicit ZoomGame(const Screen& s) {
        w.world().setDataPath(PEGFALL_DATA_DIR);
        StandIns::SetScript(StandIns::ReadScriptFile(pegfall::testing::kNoConsentFormStandIns));
        w.engine().SetScreenSize(s.width, s.height);
        InstallAudio(w.engine(), true);
    }
    void Start(const std::string& input) {
        w.LoadScene(ReadFileText(PEGFALL_DATA_DIR "/scenes/main.json"));
        w.ScriptInput(input);
    }
    CScaleTableDialog& Dialog() { return *w.world().FindObjectOfType<CScaleTableDialog>(true); }
    CPinballKit& Kit() { return *CPinballKit::Instance.get(); }
    bool Ended() { return w.world().FindObjectOfType<CAllBallsDroppedDialog>(true)->gameObject().activeInHierarchy(); }

    TestWorld w{pegfall::testing::RegisterEverySubsystem};
};

/// A ball's first seen place and scale.
struct Spawn {
    double at;
    Vector3 position;
    Vector3 scale;
};

class ScaleZoom : public ::testing::TestWithParam<Screen> {};

TEST_P(ScaleZoom, TheFittedTablePlaysToTheEndOnTheScreen) {
    const Screen& screen = GetParam();
    ZoomGame g(screen);
    g.Start(OpenTheTable(screen, true));
    g.w.RunSeconds(8);
    ASSERT_FALSE(g.Dialog().gameObject().activeInHierarchy()) << "the play button closed the scale dialog";
    CScaleTableDialog& dialog = g.Dialog();
    CPinballKit& kit = g.Kit();
    ASSERT_TRUE(kit.m_CurrentTableUI);

    // The layout of the zoom switch: the kit scaled to the camera, its pivot moved by the slider, at its right end.
    EXPECT_TRUE(dialog.m_ZoomCheckBox->Checked());
    EXPECT_EQ(PlayerPrefs::GetString("scaleZoom"), "1") << "the choice is stored";
    const float slider = dialog.m_SliderComp->m_ActualValue;
    EXPECT_GT(slider, 0.9f);
    const Camera& camera = *dialog.m_CameraComp;
    const float aspect = static_cast<float>(camera.pixelWidth()) / static_cast<float>(camera.pixelHeight());
    const float s = dialog.FittedScale(camera.orthographicSize, aspect);
    EXPECT_GT(s, 0.5f);
    EXPECT_LT(s, 0.9f);
    EXPECT_EQ(kit.transform().localScale(), Vector3(s, s, 1));
    EXPECT_EQ(dialog.m_PivotOffsetObject->transform().localPosition(), Vector3(0, dialog.FittedOffset(slider), 0));

    // The whole table is inside the camera's view: its walls across, its drop height and its pit from top to bottom.
    const GameObject& table = *kit.m_CurrentTableUI->m_Object;
    const float halfHeight = camera.orthographicSize;
    const float halfWidth = halfHeight * aspect;
    for (const char* wall : {"Frame/LeftWall", "Frame/RightWall"}) {
        const Bounds b = table.transform().Find(wall)->gameObject().GetComponent<BoxCollider2D>()->bounds();
        EXPECT_LE(std::abs(b.center.x) + b.extents.x, halfWidth) << wall;
    }
    const float top = kit.m_CurrentTableUI->m_DropPositions.at(0)->transform().position().y;
    const Bounds pit = table.transform().Find("Pit")->gameObject().GetComponent<BoxCollider2D>()->bounds();
    EXPECT_LT(top, halfHeight);
    EXPECT_GT(pit.min().y, -halfHeight);
    EXPECT_LT(top - pit.min().y, 2 * halfHeight * 0.9f) << "fitted, the table is smaller than at full size";

    // Play to the end, noting where and how large every ball starts.
    std::vector<Spawn> spawns;
    // Handles, not addresses: a new ball may take a destroyed one's place in memory.
    std::vector<Ref<Rigidbody2D>> seen;
    for (const Ref<Rigidbody2D>& body : kit.m_BallManagerComp->m_Balls)
        if (body) seen.push_back(body);
    const auto known = [&](const Ref<Rigidbody2D>& body) {
        return std::any_of(seen.begin(), seen.end(), [&](const Ref<Rigidbody2D>& r) { return r && r == body; });
    };
    double time = 8;
    for (int frame = 0; frame < 60 * 90 && !g.Ended(); ++frame) {
        g.w.RunFrames(1);
        time += 1.0 / 60;
        for (const Ref<Rigidbody2D>& body : kit.m_BallManagerComp->m_Balls)
            if (body && !known(body)) {
                seen.push_back(body);
                spawns.push_back({time, body->transform().position(), body->transform().lossyScale()});
            }
    }
    ASSERT_TRUE(g.Ended()) << "the all-balls-dropped dialog opened";
    EXPECT_EQ(kit.m_BallManagerComp->HowManyHaveBeenDropped(), 10);
    ASSERT_EQ(spawns.size(), 9u) << "the first ball dropped as the dialog closed";
    bool tapped = false;
    for (const Spawn& b : spawns) {
        EXPECT_NEAR(b.scale.x, s, 1e-5f) << "a ball is scaled with the table";
        EXPECT_NEAR(b.scale.y, s, 1e-5f);
        EXPECT_NEAR(b.position.y, top, 0.1f) << "balls start at the fitted table's drop height";
        EXPECT_LT(std::abs(b.position.x), 3.2f * s + 0.01f) << "inside the fitted walls";
        if (std::abs(b.at - kTapAt) < 0.1 && std::abs(b.position.x - kTapX / 100) <= 0.16f) tapped = true;
    }
    EXPECT_TRUE(tapped) << "the tap dropped a ball under the finger";

    g.w.RunSeconds(1); // the last ball's hole may score in the step after the dialog opened
    const std::vector<int>& drawn = kit.m_LastDroppedBallUIComp->m_Scores;
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(kit.m_CurrentTableUI->m_ScoreAreaComp->m_GameScore, std::accumulate(drawn.begin(), drawn.end(), 0));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaleZoom,
                         ::testing::Values(Screen{"Tall", 270, 480}, Screen{"Narrow", 180, 480},
                                           Screen{"Landscape", 480, 270}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleZoom, TheStoredChoiceFitsTheNextTableAndUntickingGivesTheFullSizeBack) {
    const Screen screen{"Tall", 270, 480};
    ZoomGame g(screen);
    PlayerPrefs::SetString("scaleZoom", "1");
    PlayerPrefs::SetString("scaleOffset", "0");
    PlayerPrefs::Save();
    // The table opened without touching the switch; the switch unticked once the table is fitted.
    Script script(screen);
    PastTheTutorial(script).Tap(2.0, 0, 120).Tap(5.0, 0, 0).Tap(6.5, 150, 110);
    g.Start(script.Json());
    g.w.RunSeconds(6.3);
    CScaleTableDialog& dialog = g.Dialog();
    ASSERT_TRUE(dialog.gameObject().activeInHierarchy());
    EXPECT_TRUE(dialog.m_ZoomCheckBox->Checked()) << "reloaded";
    EXPECT_FLOAT_EQ(dialog.m_SliderComp->m_ActualValue, 0);
    const float s = g.Kit().transform().localScale().x;
    EXPECT_LT(s, 0.9f);
    EXPECT_EQ(dialog.m_PivotOffsetObject->transform().localPosition(), Vector3(0, dialog.FittedOffset(0), 0));
    EXPECT_GT(dialog.FittedOffset(0), 0) << "the slider's left end raises the table";
    EXPECT_FALSE(dialog.m_PinballSwiperComp->gameObject().activeSelf());

    g.w.RunSeconds(0.5);
    EXPECT_FALSE(dialog.m_ZoomCheckBox->Checked());
    EXPECT_EQ(PlayerPrefs::GetString("scaleZoom"), "0");
    EXPECT_EQ(g.Kit().transform().localScale(), Vector3(1, 1, 1)) << "full size";
    EXPECT_EQ(dialog.m_PivotOffsetObject->transform().localPosition(), Vector3(0, 0, 0));
}

TEST(ScaleZoom, ItsPicturesMatchTheReferences) {
    ScratchFolder scratch("scale-zoom");
    const auto shot = [&](const char* name) { return (scratch.path() / name).string(); };
    const RunResult r = RunPegfall(
        "--headless --scene " PEGFALL_DATA_DIR "/scenes/main.json --size 270x480 --frames 2400 --data-dir " +
        scratch.path().string() + " --input " + kInput + " --screenshot-at 7.2:" + shot("dialog.png") +
        " --screenshot-at 14:" + shot("board.png") + " --standins " + pegfall::testing::kNoConsentFormStandIns);
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary's score is the sum of its drawn values.
    const auto line = [&](const std::string& key) {
        const std::size_t at = r.out.find(std::string(1, '\n').append(key).append(": "));
        return at == std::string::npos
                   ? std::string()
                   : r.out.substr(at + key.size() + 3, r.out.find('\n', at + 1) - at - key.size() - 3);
    };
    EXPECT_EQ(line("balls dropped"), "10") << r.out;
    int sum = 0;
    std::istringstream values(line("drawn values"));
    for (std::string v; std::getline(values, v, ',');)
        sum += std::stoi(v);
    EXPECT_GT(sum, 0);
    EXPECT_EQ(line("score"), std::to_string(sum));
    EXPECT_TRUE(MatchesReference(shot("dialog.png"), "scale_zoom_dialog"));
    EXPECT_TRUE(MatchesReference(shot("board.png"), "scale_zoom_board"));
}

} // namespace
