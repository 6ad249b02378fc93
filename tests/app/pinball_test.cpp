// The shipped pinball table played whole: a ball waits in the chute, the spring (Space or the power button) launches
// it, the flippers (arrow keys or their buttons) swing on their hinges, the board scores, a ball lost to the pit is
// followed by the next one in the chute, and the game ends after the last; the same seed and input play the same
// game, and the runner's pictures show the camera following the ball.

#include "game/flow/help_manager.h"
#include "game/scoring/score_area.h"
#include "game/table/balls/ball.h"
#include "game/table/balls/ball_manager.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/items/physics_items.h"
#include "game/table/kit_controls.h"
#include "game/table/pinball_kit.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"
#include "tests/support/reference_image.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace platform;
using pegfall::testing::MatchesReference;
using pegfall::testing::RunPegfall;
using pegfall::testing::RunResult;
using pegfall::testing::ScratchFolder;
using platform::testing::TestWorld;

namespace {

/// The chute, world units (tools/tables/Pinball.json).
const Vector2 kChute(4.7f, -12.1f);
/// The flipper buttons on the 270x480 screen: design pixels (-360, -860) and (200, -860) from the centre.
const Vector2 kLeftButton(135 - 360 * 0.25f, 240 - 860 * 0.25f);
const Vector2 kRightButton(135 + 200 * 0.25f, 240 - 860 * 0.25f);

/// A world playing the shipped pinball table on a 270x480 screen (a quarter of the design's pixels).
class Pinball {
public:
    TestWorld w{pegfall::testing::RegisterEverySubsystem};

    Pinball() {
        w.world().setDataPath(PEGFALL_DATA_DIR);
        w.engine().SetScreenSize(270, 480);
        InstallAudio(w.engine(), true);
        w.LoadScene(platform::ReadFileText(std::string(PEGFALL_DATA_DIR) + "/scenes/pinball.json"));
    }

    CBallManager& Balls() { return *w.world().Find("BallManager")->GetComponent<CBallManager>(); }
    CScoreArea& Score() { return *w.world().Find("Main/ScoreArea")->GetComponent<CScoreArea>(); }
    CBallPit& Pit() { return *w.world().Find("Table/Pit")->GetComponent<CBallPit>(); }
    /// The object at `path`, active or not.
    GameObject& Object(const std::string& path) {
        for (GameObject* object : w.world().AllObjects(true))
            if (object->path() == path) return *object;
        throw std::logic_error("no object " + path);
    }
    bool Active(const std::string& path) { return Object(path).activeInHierarchy(); }
    bool Ended() { return w.world().Find("Help")->GetComponent<CHelpManager>()->IsDialogOpen("ballsDroppedDialog"); }
    Rigidbody2D& Flipper(const char* side) {
        return *w.world().Find(std::string("Table/Layout/Flipper_") + side)->GetComponent<Rigidbody2D>();
    }
    /// The one ball in play (not caught by the pit), or nullptr.
    Rigidbody2D* Ball() {
        for (const Ref<Rigidbody2D>& body : Balls().m_Balls)
            if (body && !body->isDead() && !body->GetComponent<CBall>()->m_IsWithinBallPit) return body.get();
        return nullptr;
    }
    bool InChute() {
        Rigidbody2D* ball = Ball();
        if (!ball) return false;
        const Vector3 at = ball->transform().position();
        return std::abs(at.x - kChute.x) < 0.1f && std::abs(at.y - kChute.y) < 0.3f;
    }
    /// Whether the ball in play rests at the foot of the plunger lane, anywhere across it (a ball that rolled back
    /// from a weak launch may lie against the lane's wall), where the spring reaches it.
    bool AtLaneFoot() {
        Rigidbody2D* ball = Ball();
        if (!ball) return false;
        const Vector3 at = ball->transform().position();
        return at.x > 4.4f && at.y < kChute.y + 0.3f && ball->velocity().magnitude() < 0.5f;
    }
    /// Runs frames until `done` holds, at most `seconds`; whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            w.RunFrames(1);
        }
        return done();
    }
    /// Holds Space for `seconds` and lets go: the spring's charge launches the ball.
    void Launch(double seconds) {
        w.PressKey(KeyCode::Space);
        w.RunSeconds(seconds);
        w.ReleaseKey(KeyCode::Space);
    }
};

} // namespace

TEST(PinballTable, EveryBallWaitsInTheChuteIsLaunchedAndLostUntilTheGameEnds) {
    Pinball t;
    ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 3)) << "the first ball is in the chute";
    EXPECT_TRUE(t.Active("Controls/Spring"));
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 1);
    EXPECT_EQ(t.Score().m_CurrentBallCount, 2) << "two balls wait behind the one in the chute";

    for (int ball = 1; ball <= 3; ++ball) {
        SCOPED_TRACE("ball " + std::to_string(ball));
        ASSERT_TRUE(t.InChute());
        const int scoreBefore = t.Score().m_GameScore;
        t.Launch(1.2);
        ASSERT_TRUE(t.RunUntil([&] { return !t.Active("Controls/Spring"); }, 3)) << "the ball passed the lane's gate";
        EXPECT_TRUE(t.Active("Controls/FlipperGlow"));
        EXPECT_FALSE(t.Active("Controls/LaunchHint"));

        ASSERT_TRUE(t.RunUntil([&] { return t.Pit().m_RemovedBallCounter == ball; }, 60)) << "the ball was lost";
        EXPECT_GT(t.Score().m_GameScore, scoreBefore) << "the board scored on the way down";
        if (ball < 3) {
            ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 2)) << "the next ball is in the chute";
            EXPECT_TRUE(t.Active("Controls/Spring"));
            EXPECT_FALSE(t.Active("Controls/FlipperGlow"));
            EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), ball + 1);
            EXPECT_EQ(t.Balls().m_Balls.size(), 1u) << "one ball on the table at a time";
        }
    }
    EXPECT_TRUE(t.Ended()) << "the game ends with the last ball";
    t.w.RunSeconds(2);
    EXPECT_EQ(t.Ball(), nullptr) << "no fourth ball";
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 3);
    EXPECT_FALSE(t.Active("Controls/Spring"));
    EXPECT_EQ(DroppedFaultCount(), 0) << "no message of the table faults: " << LastDroppedFault();
}

// The flippers turn about their pivots on the hinge, held up by the arrow keys or their buttons and down at rest.
TEST(PinballTable, FlippersSwingOnTheirPivotsWhileTheirKeyOrButtonIsHeld) {
    Pinball t;
    t.w.RunSeconds(1);
    Rigidbody2D& left = t.Flipper("Left");
    Rigidbody2D& right = t.Flipper("Right");
    const Vector3 leftPivot = left.transform().position();
    EXPECT_LT(left.rotation(), -25);
    EXPECT_GT(right.rotation(), 25);

    t.w.PressKey(KeyCode::LeftArrow);
    t.w.RunSeconds(0.3);
    EXPECT_GT(left.rotation(), 25);
    EXPECT_GT(right.rotation(), 25) << "the right flipper stays down";
    t.w.ReleaseKey(KeyCode::LeftArrow);
    t.w.RunSeconds(0.3);
    EXPECT_LT(left.rotation(), -25);
    EXPECT_LT(Vector3::Distance(left.transform().position(), leftPivot), 0.01f) << "it turned about its pivot";

    // The right button (design pixels (200, -860) from the centre) raises the right flipper while the finger stays.
    const Vector2 button(135 + 200 * 0.25f, 240 - 860 * 0.25f);
    t.w.PressTouch(0, button);
    t.w.RunSeconds(0.3);
    EXPECT_EQ(t.w.world().Find("Table/Layout/Flipper_Right")->GetComponent<CPhysicsFlipper>()->m_State,
              CPhysicsFlipper::_State::Pressing);
    EXPECT_LT(right.rotation(), -25);
    t.w.ReleaseTouch(0, button);
    t.w.RunSeconds(0.3);
    EXPECT_GT(right.rotation(), 25);
}

// Each flipper button follows its own finger: two fingers hold both flippers, lifting one drops only its flipper, and
// a finger that slides off its button lets go of it while it stays on the screen.
TEST(PinballTable, EachFlipperButtonFollowsItsOwnFinger) {
    Pinball t;
    t.w.RunSeconds(1);
    Rigidbody2D& left = t.Flipper("Left");
    Rigidbody2D& right = t.Flipper("Right");
    const auto up = [](Rigidbody2D& flipper, float sign) { return flipper.rotation() * sign > 25; };
    const auto down = [](Rigidbody2D& flipper, float sign) { return flipper.rotation() * sign < -25; };

    t.w.PressTouch(0, kLeftButton);
    t.w.RunSeconds(0.1);
    t.w.PressTouch(1, kRightButton);
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(up(left, 1)) << left.rotation();
    EXPECT_TRUE(up(right, -1)) << right.rotation();

    t.w.ReleaseTouch(0, kLeftButton);
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(down(left, 1)) << "the lifted finger's flipper falls: " << left.rotation();
    EXPECT_TRUE(up(right, -1)) << "the other stays up: " << right.rotation();

    t.w.MoveTouch(1, Vector2(135, 240));
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(down(right, -1)) << "slid off its button: " << right.rotation();
    t.w.MoveTouch(1, kRightButton);
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(up(right, -1)) << "back on it: " << right.rotation();

    // The other order of fingers: the second finger holds the left one.
    t.w.PressTouch(0, kLeftButton);
    t.w.RunSeconds(0.3);
    t.w.ReleaseTouch(1, kRightButton);
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(up(left, 1)) << left.rotation();
    EXPECT_TRUE(down(right, -1)) << right.rotation();
    t.w.ReleaseTouch(0, kLeftButton);
    t.w.RunSeconds(0.3);
    EXPECT_TRUE(down(left, 1)) << left.rotation();
}

// The power button charges while the finger stays on it and launches when it lifts, also while another finger holds
// a flipper; pausing freezes the ball.
TEST(PinballTable, ThePowerButtonLaunchesAndThePauseDialogHoldsTheBall) {
    Pinball t;
    ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 3));
    t.w.RunSeconds(1);
    const Vector2 spring(135 + 430 * 0.25f, 240 - 700 * 0.25f);
    t.w.PressTouch(0, kLeftButton);
    t.w.PressTouch(1, spring);
    t.w.RunSeconds(1.2);
    CPowerButton& power = *t.Object("Controls/Spring").GetComponent<CPowerButton>();
    EXPECT_TRUE(power.m_IsPressing);
    EXPECT_GT(power.m_InternalTimer, 50);
    t.w.ReleaseTouch(1, spring);
    t.w.RunFrames(1);
    EXPECT_FALSE(power.m_IsPressing) << "the spring's finger lifted";
    EXPECT_EQ(power.m_InternalTimer, 0);
    ASSERT_TRUE(t.RunUntil([&] { return !t.Active("Controls/Spring"); }, 3)) << "launched past the gate";
    EXPECT_GT(t.Flipper("Left").rotation(), 25) << "the left flipper's finger still holds it";
    t.w.ReleaseTouch(0, kLeftButton);

    const Vector2 pause(135 - 470 * 0.25f, 240 + 770 * 0.25f);
    t.w.Tap(pause);
    t.w.RunSeconds(0.5);
    ASSERT_TRUE(t.Active("Dialogs/PauseDialog"));
    const Vector3 held = t.Ball()->transform().position();
    t.w.RunSeconds(1);
    EXPECT_EQ(t.Ball()->transform().position(), held);

    t.w.Tap(Vector2(135, 240 - 100 * 0.25f)); // Resume
    t.w.RunSeconds(0.5);
    EXPECT_FALSE(t.Active("Dialogs/PauseDialog"));
    EXPECT_NE(t.Ball()->transform().position(), held) << "the ball moves on";
}

// A pause in the moment between a lost ball and the next one in the chute holds the next ball back until the game
// resumes; it does not lose it.
TEST(PinballTable, APauseBetweenTwoBallsKeepsTheNextBall) {
    Pinball t;
    ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 3));
    t.w.RunSeconds(0.5);
    t.Launch(1.2);
    ASSERT_TRUE(t.RunUntil([&] { return t.Pit().m_RemovedBallCounter == 1; }, 60)) << "the first ball was lost";

    const Vector2 pause(135 - 470 * 0.25f, 240 + 770 * 0.25f);
    t.w.Tap(pause);
    t.w.RunFrames(2);
    ASSERT_TRUE(t.Active("Dialogs/PauseDialog"));
    t.w.RunSeconds(1);
    EXPECT_EQ(t.Ball(), nullptr) << "no ball comes while paused";
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 1);

    t.w.Tap(Vector2(135, 240 - 100 * 0.25f)); // Resume
    ASSERT_TRUE(t.RunUntil([&] { return !t.Active("Dialogs/PauseDialog"); }, 2));
    ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 2)) << "the next ball is in the chute";
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 2);
    t.w.RunSeconds(1);
    EXPECT_EQ(t.Balls().m_Balls.size(), 1u) << "one ball, not two";
    EXPECT_TRUE(t.InChute());

    // A pause while that ball waits in the chute brings no second one after it.
    t.w.Tap(pause);
    t.w.RunSeconds(0.5);
    t.w.Tap(Vector2(135, 240 - 100 * 0.25f));
    t.w.RunSeconds(1);
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 2);
    EXPECT_EQ(t.Balls().m_Balls.size(), 1u);
    EXPECT_TRUE(t.InChute());
}

namespace {

/// The runner's summary lines, the frame count left out.
std::string Summary(const std::string& out) {
    std::istringstream lines(out);
    std::string line, summary;
    while (std::getline(lines, line))
        if (line.find(": ") != std::string::npos && line.rfind("frames: ", 0) != 0) summary += line + "\n";
    return summary;
}

RunResult PlayScript(const ScratchFolder& scratch, const std::string& shots) {
    return RunPegfall("--headless --scene " PEGFALL_DATA_DIR "/scenes/pinball.json --size 270x480 "
                      "--input " PEGFALL_SOURCE_DIR "/tests/app/pinball_input.json --data-dir " +
                      scratch.path().string() + shots);
}

} // namespace

// The scripted game: keys and the on-screen buttons, a pause, three balls to the end, then Escape quits. Its
// pictures: the camera following the launched ball up the table, and back at the flippers when the game is over.
TEST(PinballTable, TheScriptedGameEndsAlikeEveryTimeAndMatchesItsPictures) {
    ScratchFolder scratch("pinball");
    const std::string mid = (scratch.path() / "mid.png").string();
    const std::string end = (scratch.path() / "end.png").string();
    const RunResult first = PlayScript(scratch, " --screenshot-at 3.6:" + mid + " --screenshot " + end);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("frames: 2400\n"), std::string::npos) << "Escape at 40 s quits: " << first.out;
    EXPECT_NE(first.out.find("balls dropped: 3\n"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("score: 0\n"), std::string::npos) << first.out;
    EXPECT_TRUE(MatchesReference(mid, "pinball_mid"));
    EXPECT_TRUE(MatchesReference(end, "pinball_end"));

    ScratchFolder again("pinball-again");
    const RunResult second = PlayScript(again, "");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Summary(second.out), Summary(first.out));
}

namespace {

constexpr float kBallRadius = 0.15f;
/// How far a ball may sink into a wall before it counts as gone through.
constexpr float kSlack = 0.06f;

/// Whether a ball centred at `at` is within the table's frame (tools/tables/Pinball.json): the side walls' inner
/// faces at x = +-5, the floor's top at y = -12.3 and the round roof about (0, 8) of radius 5 (a polyline whose
/// chords lie up to 0.05 inside that circle).
bool WithinFrame(Vector2 at) {
    const float reach = 5 - kBallRadius + kSlack;
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return false;
    if (std::abs(at.x) > reach || at.y < -12.3f + kBallRadius - kSlack) return false;
    return at.y <= 8 || std::hypot(at.x, at.y - 8) <= reach;
}

/// A ball centred at `at` in a flipper's frame: along the bar from the pivot (`along`, positive towards the tip) and
/// across it (`across`).
struct BarPosition {
    float along = 0;
    float across = 0;
};

BarPosition OnBar(Rigidbody2D& flipper, bool left, Vector2 at) {
    const Vector3 pivot = flipper.transform().position();
    const float angle = flipper.rotation() * Mathf::Deg2Rad;
    const float dx = at.x - pivot.x, dy = at.y - pivot.y;
    const float along = dx * std::cos(angle) + dy * std::sin(angle);
    return {left ? along : -along, -dx * std::sin(angle) + dy * std::cos(angle)};
}

/// One way of playing: how long the spring is charged, how the flippers are worked (by keys or by the on-screen
/// buttons, pressed every `period` seconds for `hold` seconds, the right one `offset` seconds after the left), and
/// the seed of the engine's generator.
struct Hammering {
    const char* name;
    int seed;
    double charge;
    bool buttons;
    double period;
    double hold;
    double offset;
};

std::ostream& operator<<(std::ostream& out, const Hammering& h) {
    return out << h.name;
}

/// Whether a flipper worked this way is held at `t` seconds into its pattern.
bool Held(const Hammering& h, double t) {
    if (t < 0) return false;
    return std::fmod(t, h.period) < h.hold;
}

class PinballHammering : public ::testing::TestWithParam<Hammering> {};

} // namespace

// However hard the flippers are worked and the spring charged, the ball stays inside the table's frame after every
// fixed step and never passes through a flipper's bar or the lane's wall; every ball ends in the pit, which sends the
// next one to the chute, until the game ends. Frames run at 60 a second and fixed steps at 50, so every step is
// followed by a frame whose checks see its outcome.
TEST_P(PinballHammering, TheBallNeverLeavesTheTable) {
    const Hammering& h = GetParam();
    Pinball t;
    Random::InitState(h.seed);
    ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 3));
    Rigidbody2D* const flippers[2] = {&t.Flipper("Left"), &t.Flipper("Right")};
    const KeyCode keys[2] = {KeyCode::LeftArrow, KeyCode::RightArrow};
    const Vector2 buttons[2] = {kLeftButton, kRightButton};

    for (int ball = 1; ball <= 3; ++ball) {
        SCOPED_TRACE("ball " + std::to_string(ball));
        ASSERT_TRUE(t.RunUntil([&] { return t.InChute(); }, 3)) << "the ball is in the chute";

        bool held[2] = {false, false};
        BarPosition last[2];
        Vector2 previous(kChute.x, kChute.y);
        // The spring is charged once the ball has waited in the chute for a moment, and harder again after a
        // launch too weak to pass the lane's gate, whose ball rolls back.
        int waited = 0, charging = 0, launches = 0;
        const int frames = 25 * 60;
        for (int frame = 0; frame < frames && t.Pit().m_RemovedBallCounter < ball; ++frame) {
            const double now = frame / 60.0;
            if (charging > 0 && --charging == 0) t.w.ReleaseKey(KeyCode::Space);
            waited = t.AtLaneFoot() && t.Active("Controls/Spring") ? waited + 1 : 0;
            if (charging == 0 && waited == 10 * ball) {
                t.w.PressKey(KeyCode::Space);
                charging = static_cast<int>((h.charge + 0.1 * ball + 0.4 * launches++) * 60);
            }
            for (int side = 0; side < 2; ++side) {
                const bool hold = Held(h, now - side * h.offset);
                if (hold == held[side]) continue;
                held[side] = hold;
                if (h.buttons)
                    hold ? t.w.PressTouch(side, buttons[side]) : t.w.ReleaseTouch(side, buttons[side]);
                else
                    hold ? t.w.PressKey(keys[side]) : t.w.ReleaseKey(keys[side]);
            }
            t.w.RunFrames(1);
            if (t.Pit().m_RemovedBallCounter >= ball) break;

            Rigidbody2D* body = t.Ball();
            if (!body) continue;
            const Vector3 p = body->transform().position();
            const Vector2 at(p.x, p.y);
            ASSERT_TRUE(WithinFrame(at)) << "left the table at (" << at.x << ", " << at.y << ") from (" << previous.x
                                         << ", " << previous.y << "), " << now << " s into the ball";
            // The lane's wall runs at x = 4.35 up to y = 6.5.
            const bool crossedLane = (previous.x < 4.35f) != (at.x < 4.35f) && std::max(previous.y, at.y) < 6.3f;
            ASSERT_FALSE(crossedLane) << "through the lane's wall from (" << previous.x << ", " << previous.y
                                      << ") to (" << at.x << ", " << at.y << ")";
            for (int side = 0; side < 2; ++side) {
                const BarPosition bar = OnBar(*flippers[side], side == 0, at);
                const auto alongBar = [](const BarPosition& b) { return b.along > 0.1f && b.along < 1.65f; };
                const bool onBar = alongBar(bar) && alongBar(last[side]);
                ASSERT_FALSE(onBar && (bar.across > 0) != (last[side].across > 0))
                    << "through the " << (side == 0 ? "left" : "right") << " flipper at (" << at.x << ", " << at.y
                    << ")";
                last[side] = bar;
            }
            previous = at;
        }
        if (charging > 0) t.w.ReleaseKey(KeyCode::Space);
        for (int side = 0; side < 2; ++side)
            if (held[side]) h.buttons ? t.w.ReleaseTouch(side, buttons[side]) : t.w.ReleaseKey(keys[side]);
        // A ball the flippers keep in play is let fall.
        ASSERT_TRUE(t.RunUntil([&] { return t.Pit().m_RemovedBallCounter == ball; }, 40))
            << "the pit catches the ball; it is at "
            << (t.Ball() ? std::to_string(t.Ball()->transform().position().x) + ", " +
                               std::to_string(t.Ball()->transform().position().y)
                         : std::string("none"));
    }
    EXPECT_TRUE(t.Ended()) << "the game ends with the last ball";
    EXPECT_EQ(t.Balls().HowManyHaveBeenDropped(), 3);
}

INSTANTIATE_TEST_SUITE_P(PinballTable, PinballHammering,
                         ::testing::Values(Hammering{"KeysTapFast", 1, 1.2, false, 0.25, 0.08, 0.12},
                                           Hammering{"KeysTogether", 2, 1.5, false, 0.6, 0.2, 0},
                                           Hammering{"KeysLongHolds", 3, 0.9, false, 1.3, 0.9, 0.65},
                                           Hammering{"ButtonsTapFast", 4, 1.4, true, 0.3, 0.1, 0.15},
                                           Hammering{"ButtonsAlternate", 5, 1.0, true, 0.8, 0.4, 0.4},
                                           Hammering{"ButtonsFullCharge", 6, 2.5, true, 0.45, 0.15, 0.05},
                                           Hammering{"KeysFullChargeStagger", 7, 3.0, false, 0.37, 0.12, 0.21},
                                           Hammering{"KeysWeakLaunch", 8, 0.5, false, 0.5, 0.25, 0.1}),
                         [](const ::testing::TestParamInfo<Hammering>& info) { return std::string(info.param.name); });
