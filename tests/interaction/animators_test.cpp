// Transform animators: option texts and their separators, start delays and curve offsets, loops and finished lists,
// the values applied at the curves' ends, the rotation animator's physics path and its reset on disable, the scale
// animators, the curve-timed base and the blend curve, and a scene that pulses a button and spins an icon.
//
// The fixed step is 0.125 s (exact in binary), and Steps(n) runs exactly n of them, so curve times are exact.

#include "foundation/app/game.h"
#include "foundation/register.h"
#include "interaction/modifiers/blend_curve.h"
#include "interaction/modifiers/transform_animators.h"
#include "interaction/register.h"
#include "platform/physics2d.h"
#include "platform/testing/test_world.h"
#include "platform/time.h"
#include "presentation/atlas/image_data.h"
#include "presentation/graphics/sprite.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/register.h"

#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace marlint::UI::Modifiers;
using pegfall::testing::Call;
using platform::testing::TestWorld;

namespace {

constexpr float kStep = 0.125f;
// Slack for float rounding. Angles read back from a rotation get a wider one, 1e-3 or 1e-2, at the
// checks themselves.
constexpr float kTol = 1e-4f;

/// Receives finished lists and answers rules.
class Recorder : public Behaviour {
public:
    int finished = 0;
    bool allow = true;
    // Counts the questions apart from the answers, so a rule that was skipped can be told from one
    // that was asked and refused.
    int ruleChecks = 0;

    void Finished() { ++finished; }
    // A rule answers by writing the shell's m_PassedRules, not by a return value, so
    // Game::m_Instance must be set before any rule is checked.
    void Allowed() {
        ++ruleChecks;
        Game::Instance()->m_PassedRules = allow;
    }
};

/// A curve-timed base whose transform hook counts its calls.
class CountingAnimComp : public CBaseTransformAnimComp {
public:
    int updates = 0;
    // Replaces the hook, so the tests can see on which steps the base applies its curves without
    // looking at a transform.
    void UpdateTransform() override { ++updates; }
};

// Messages find their methods by the registered text, so "Finished" and "Allowed" here must match
// the names the tests pass to Call.
void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    reg.type<Recorder>("Test.Recorder").method<&Recorder::Finished>("Finished").method<&Recorder::Allowed>("Allowed");
    reg.type<CountingAnimComp>("Test.CountingAnimComp").base<CBaseTransformAnimComp>();
}

// Compares axis by axis, so a failure shows which one is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// googletest builds a new fixture for each test, so the world, the shell and the recorder's counts
// start fresh. Within one test the recorder is shared by all animators, so tests that run several
// cases set its count back to 0 themselves.
class AnimWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    Game* shell = nullptr;
    Recorder* rec = nullptr;

    void SetUp() override {
        shell = w.Create("Shell")->AddComponent<Game>();
        Game::m_Instance = Ref<Game>(shell);
        shell->m_LogSettings.m_OnScreen = false;
        rec = w.Create("Recorder")->AddComponent<Recorder>();
        // The step length is set before the first frame, so every fixed step in a test has the
        // length its curve times are worked out with.
        w.world().time().fixedDeltaTime = kStep;
        w.RunFrames(1); // starts the shell
    }

    /// Runs whole frames until exactly `n` more fixed steps have run (a frame is shorter than a step).
    void Steps(int n) {
        // The target is taken before the run. A failed ASSERT leaves only this helper, not the
        // test that called it, so the test's later checks still run and may fail too.
        const uint64_t target = w.world().time().fixedStepCount + static_cast<uint64_t>(n);
        pegfall::testing::RunFixedSteps(w, n);
        ASSERT_EQ(w.world().time().fixedStepCount, target);
    }

    /// A position animator on a new object at (1, 2, 0), its finished list calling the recorder; not yet started.
    CTransformAnimate* MakeMover(AnimationCurve horizontal, AnimationCurve vertical,
                                 const std::string& name = "Mover") {
        // The object stands away from the origin, so a curve value that replaced the start
        // position instead of being added to it would show up in the checks.
        GameObject* go = w.Create(name);
        go->transform().setLocalPosition({1, 2, 0});
        auto* mover = go->AddComponent<CTransformAnimate>();
        mover->m_HorizontalAnimate = std::move(horizontal);
        mover->m_VerticalAnimate = std::move(vertical);
        mover->m_OnFinishedAnim = {Call(rec, "Finished")};
        return mover;
    }

    static Vector3 PositionOf(const Component* c) { return c->transform().localPosition(); }
};

// --- the position animator ------------------------------------------------------------------------------------------

TEST_F(AnimWorld, PositionAnimatorOptionsAreSplitOnBarsOnly) {
    // Expected direction and number of list runs for one option text.
    struct Case {
        const char* text;
        bool backwards;
        int finishedRuns;
    };
    // Options are matched in either case and order, but blanks are not trimmed: "back |
    // disablemessages" yields "back " and " disablemessages", and neither is known.
    const std::vector<Case> cases = {
        {"", false, 1},
        {"BACK|DisableMessages", true, 0},
        {"disablemessages|back", true, 0},
        {"back", true, 1},
        {"back,disablemessages", false, 1}, // one unknown option: forwards, with the list
        {"back | disablemessages", false, 1},
    };
    // Each case gets its own mover. The earlier ones stay in the world, but they are finished and
    // no longer touch the recorder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rec->finished = 0;
        // 1 s from (0, 0) to (4, 8).
        CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 0, 1, 4), AnimationCurve::Linear(0, 0, 1, 8));
        Steps(1); // starts it; nothing armed
        mover->Play(c.text);
        Steps(1);
        // One step into a curve of 1 s: forwards t is 0.125 and the position (1.5, 3), backwards t
        // is 0.875 and the position (4.5, 9).
        const float t = c.backwards ? 1 - kStep : kStep;
        EXPECT_NEAR(mover->m_TimerThroughHorizontalAnim, t, kTol);
        EXPECT_NEAR(mover->m_TimerThroughVerticalAnim, t, kTol);
        ExpectNear(PositionOf(mover), Vector3(1 + 4 * t, 2 + 8 * t, 0));
        // Seven more steps make eight, and 8 * 0.125 s is exactly the curve's 1 s.
        Steps(7);
        EXPECT_TRUE(mover->IsFinished());
        EXPECT_FALSE(mover->m_AnimStarted);
        EXPECT_EQ(rec->finished, c.finishedRuns);
        // The last step applies the curves at the end reached.
        ExpectNear(PositionOf(mover), c.backwards ? Vector3(1, 2, 0) : Vector3(5, 10, 0));
        Steps(2);
        EXPECT_EQ(rec->finished, c.finishedRuns) << "a finished animator stays quiet";
    }
}

// The horizontal curve lasts 1 s and the vertical one 0.5 s. The shorter one holds its last value
// from step 4 on, and the list waits for step 8.
TEST_F(AnimWorld, PositionAnimatorFinishesWithItsLongerCurve) {
    CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 0, 1, 4), AnimationCurve::Linear(0, 0, 0.5f, 2));
    // Unlike a Play after a first step, this run takes its first advance on the first of the steps
    // below, so four steps are 0.5 s of curve.
    mover->m_Flags.m_RunOnCreate = true; // designer-set: starts once the object runs
    Steps(4);
    ExpectNear(PositionOf(mover), Vector3(1 + 2, 2 + 2, 0), "the vertical curve has reached its end");
    Steps(2);
    ExpectNear(PositionOf(mover), Vector3(1 + 3, 2 + 2, 0), "the vertical value holds");
    EXPECT_EQ(rec->finished, 0);
    Steps(2);
    ExpectNear(PositionOf(mover), Vector3(5, 4, 0));
    EXPECT_EQ(rec->finished, 1);
    EXPECT_TRUE(mover->IsFinished());
}

TEST_F(AnimWorld, PositionAnimatorLoopsRunTheListOnForwardPassesOnly) {
    // The empty vertical curve adds nothing to y and does not lengthen or shorten the pass.
    CTransformAnimate* forwards = MakeMover(AnimationCurve::Linear(0, 0, 0.5f, 4), {}, "Forwards");
    forwards->m_Flags.m_Loop = true;
    Steps(1);
    forwards->Play("");
    Steps(12); // three passes of four steps
    EXPECT_EQ(rec->finished, 3);
    EXPECT_TRUE(forwards->m_AnimStarted);
    ExpectNear(PositionOf(forwards), Vector3(1, 2, 0), "a pass wraps to time 0 on its last step");

    rec->finished = 0;
    // Playing a running animator takes effect at once: the run starts again from the curve's end
    // and counts down.
    forwards->Play("back");
    Steps(12);
    EXPECT_EQ(rec->finished, 0) << "a backwards loop never runs the list";
    EXPECT_TRUE(forwards->m_AnimStarted);
    EXPECT_NEAR(forwards->m_TimerThroughHorizontalAnim, 0.5f, kTol) << "wrapped to the curve's end";
}

// The delay runs in plain time, not multiplied by m_Speed: at speed 2 it would otherwise be over
// after two steps. On the fourth step the delay ends, the timer starts at 0.25 and the same step
// advances it by 2 * 0.125 to 0.5, so x is 1 + 4 * 0.5 = 3.
TEST_F(AnimWorld, PositionAnimatorWaitsForItsDelayThenStartsAtItsOffset) {
    CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 0, 1, 4), {});
    mover->m_TimeTillStart = 0.5f;
    mover->m_TimeOffset = 0.25f;
    mover->m_Speed = 2;
    Steps(1);
    mover->Play("");
    Steps(3);
    ExpectNear(PositionOf(mover), Vector3(1, 2, 0), "nothing is placed during the delay");
    EXPECT_FALSE(mover->m_AnimStarted);
    Steps(1);
    EXPECT_TRUE(mover->m_AnimStarted);
    EXPECT_NEAR(mover->m_TimerThroughHorizontalAnim, 0.25f + 2 * kStep, kTol);
    ExpectNear(PositionOf(mover), Vector3(1 + 4 * 0.5f, 2, 0));
}

TEST_F(AnimWorld, PositionAnimatorRefusedRuleChangesNothing) {
    CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 0, 1, 4), {});
    auto disabled = Call(rec, "Allowed");
    disabled.m_Enabled = false;
    ComponentMessenger::MessageData noReceiver;
    noReceiver.SetMethod("Allowed");
    // A disabled rule and one without a receiver are passed over and do not count as a refusal:
    // the second Play below succeeds with both still in the list.
    mover->m_Rules = {disabled, noReceiver, Call(rec, "Allowed")};
    Steps(1);

    rec->allow = false;
    mover->Play("");
    EXPECT_EQ(rec->ruleChecks, 1) << "only the enabled rule with a receiver is asked";
    // A refused Play leaves the animator finished and not armed, so later steps have nothing to
    // start.
    EXPECT_TRUE(mover->IsFinished());
    EXPECT_FALSE(mover->m_Flags.m_RunOnCreate);
    Steps(2);
    ExpectNear(PositionOf(mover), Vector3(1, 2, 0));

    rec->allow = true;
    mover->Play("");
    Steps(2);
    ExpectNear(PositionOf(mover), Vector3(1 + 4 * 2 * kStep, 2, 0));
}

TEST_F(AnimWorld, PositionAnimatorStopAndResetOnDisableGoBackToTheStart) {
    // Curves that do not start at 0: the start pose is an offset too.
    CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 1, 1, 5), AnimationCurve::Linear(0, -1, 1, -3));
    Steps(1);
    mover->Play("");
    Steps(4);
    // Four steps in, the mover is at (4, 0); Stop puts it back to the values at time 0 in the same
    // call, without waiting for a step.
    mover->Stop("");
    ExpectNear(PositionOf(mover), Vector3(2, 1, 0));
    EXPECT_TRUE(mover->IsFinished());
    Steps(2);
    ExpectNear(PositionOf(mover), Vector3(2, 1, 0), "a stopped animator does not move");

    mover->m_ResetOnDisable = true;
    mover->Play("");
    Steps(4);
    // The reset works from inside the disable, outside the fixed steps, so the timer moves by the
    // frame's delta time and not by kStep.
    mover->setEnabled(false);
    // One step runs at once on the disable: the run restarts and takes its first step (of the frame's delta time).
    const float t = Time::deltaTime();
    EXPECT_TRUE(mover->m_AnimStarted);
    EXPECT_NEAR(mover->m_TimerThroughHorizontalAnim, t, kTol);
    ExpectNear(PositionOf(mover), Vector3(1 + 1 + 4 * t, 2 - 1 - 2 * t, 0));
}

TEST_F(AnimWorld, PositionAnimatorSwapsAndScalesTheOffsetByTheScreen) {
    // The two ratios differ, 540/1080 = 0.5 across and 480/1920 = 0.25 down, so mixing up the axes
    // would change the result.
    shell->m_UIData.m_DesignedScreenWidth = 1080;
    shell->m_UIData.m_DesignedScreenHeight = 1920;
    shell->m_UIData.m_PixelWidth = 540;
    shell->m_UIData.m_PixelHeight = 480;
    CTransformAnimate* mover = MakeMover(AnimationCurve::Linear(0, 0, 1, 8), AnimationCurve::Linear(0, 0, 1, 8));
    mover->m_SwapXForZ = true;
    mover->m_Flags.m_PositionScaling = true;
    mover->m_Flags.m_ScaleScaling = true;
    Steps(1);
    mover->Play("");
    // The second Play guards against scaling twice, which would leave m_Scale at 0.25 * 0.25 =
    // 0.0625.
    mover->Play("");
    EXPECT_NEAR(mover->m_Scale, 0.25f, kTol) << "the scale is scaled by the first Play only";
    Steps(8);
    // h = 8 * 0.25 on z, times 540/1080; v = 8 * 0.25, times 480/1920.
    ExpectNear(PositionOf(mover), Vector3(1, 2 + 0.5f, 1));
}

// --- the rotation animator ------------------------------------------------------------------------------------------

TEST_F(AnimWorld, RotationThroughTheRigidBodyArrivesAtTheNextFixedStep) {
    GameObject* go = w.Create("Spinner");
    auto* body = go->AddComponent<Rigidbody>();
    auto* spinner = go->AddComponent<CRotateTransformAnimate>();
    // The body is assigned before the first step, after which m_UsePhysics is expected to be set.
    spinner->m_RigidBody = Ref<Rigidbody>(body);
    spinner->m_Animate = AnimationCurve::Linear(0, 0, 1, 80);
    spinner->m_OffsetAngle = 10;
    Steps(1);
    ASSERT_TRUE(spinner->m_UsePhysics);

    spinner->Play("");
    Steps(1);
    // The offset angle is added to the curve: 10 + 80 * 0.125 = 20 degrees.
    EXPECT_NEAR(go->transform().eulerAngles().z, 10 + 80 * kStep, 1e-3f);

    // Handed to the body, the rotation waits for the physics of the next step.
    spinner->m_AnimStarted = false;
    // With the run switched off, no step advances the timer, so the only new rotation is the one
    // applied by hand here: 10 + 80 * 0.5 = 50. The transform keeps showing 20 until a step has
    // run the physics.
    spinner->m_TimerThroughAnim = 0.5f;
    spinner->UpdateTransform();
    EXPECT_NEAR(go->transform().eulerAngles().z, 10 + 80 * kStep, 1e-3f);
    Steps(1);
    EXPECT_NEAR(go->transform().eulerAngles().z, 50, 1e-3f);
}

TEST_F(AnimWorld, RotationWithoutABodyTurnsTheChosenAxesAtOnce) {
    GameObject* go = w.Create("Spinner");
    go->transform().setRotation(Quaternion::Euler(0, 0, -30)); // base angles are brought into 0..360
    auto* spinner = go->AddComponent<CRotateTransformAnimate>();
    spinner->m_Animate = AnimationCurve::Linear(0, 0, 1, 40);
    spinner->m_X = true;
    spinner->m_Z = true;
    spinner->m_OnFinishedAnim = {Call(rec, "Finished")};
    Steps(1);
    // Despite its name, m_OriginalScale holds the base angles here, and -30 degrees is kept as
    // 330.
    EXPECT_NEAR(spinner->m_OriginalScale.z, 330, 1e-3f);

    spinner->Play("back");
    Steps(8);
    EXPECT_EQ(rec->finished, 1);
    EXPECT_TRUE(spinner->IsFinished());
    // m_InternalScale holds the curve's angle on the chosen axes without the base. The y axis is
    // not chosen and stays 0.
    ExpectNear(spinner->m_InternalScale, Vector3(0, 0, 0), "a backwards run ends at the curve's start");
    spinner->Play("");
    Steps(8);
    ExpectNear(spinner->m_InternalScale, Vector3(40, 0, 40), "a forward run ends at the curve's end");
    // The base is added per axis. The z sum of 370 is the same turn as 10, so the check measures
    // the angle between two rotations instead of comparing Euler numbers.
    const Quaternion expected = Quaternion::Euler(40, 0, 330 + 40);
    EXPECT_NEAR(Quaternion::Angle(go->transform().rotation(), expected), 0, 1e-2f);
}

TEST_F(AnimWorld, RotationLoopSwitchRestartsOrLetsThePassEnd) {
    GameObject* go = w.Create("Spinner");
    auto* spinner = go->AddComponent<CRotateTransformAnimate>();
    spinner->m_Animate = AnimationCurve::Linear(0, 0, 0.5f, 360);
    spinner->m_OnFinishedAnim = {Call(rec, "Finished")};
    Steps(1);

    // Any text other than the two switches leaves the animator unarmed.
    spinner->Loop("2"); // neither switch
    EXPECT_FALSE(spinner->m_RunOnCreate);
    spinner->Loop("1");
    // A pass takes four steps, so thirteen steps are three whole passes and one step of the
    // fourth, which leaves the timer at 0.125.
    Steps(13);
    EXPECT_EQ(rec->finished, 0) << "a looping run never runs the list";
    EXPECT_TRUE(spinner->m_AnimStarted);
    EXPECT_NEAR(spinner->m_TimerThroughAnim, kStep, kTol);

    // Switching the loop off does not cut the pass short. Its remaining three steps run to the
    // curve's end, and only then does the list run, once.
    spinner->Loop("0");
    EXPECT_TRUE(spinner->m_AnimStarted) << "the current pass goes on";
    Steps(3);
    EXPECT_EQ(rec->finished, 1);
    EXPECT_TRUE(spinner->IsFinished());
    // The ending pass stops at the full 360 instead of wrapping back to 0.
    EXPECT_NEAR(spinner->m_InternalScale.z, 360, kTol);
}

TEST_F(AnimWorld, RotationDisableKeepsOnlyTheZAngleOfTheEnable) {
    GameObject* go = w.Create("Spinner");
    // The rotation is set before the component is added, because adding it to an active object
    // enables it and that is when the z angle is stored.
    go->transform().setRotation(Quaternion::Euler(10, 20, 50));
    auto* spinner = go->AddComponent<CRotateTransformAnimate>(); // enabled here: stores z 50
    spinner->m_Animate = AnimationCurve::Linear(0, 0, 1, 90);
    spinner->m_X = true;
    spinner->m_Loop = true;
    // This is the only list set on the spinner, so a count above 0 could come from nothing but the
    // disable.
    spinner->m_OnDisableMessages = {Call(rec, "Finished")};
    EXPECT_NEAR(spinner->m_StoredAngle, 50, 1e-3f);
    Steps(1);
    spinner->Play("");
    Steps(3);
    spinner->setEnabled(false);
    // The x and y angles of 10 and 20 are not restored: disabling leaves a pure z rotation of 50
    // degrees.
    EXPECT_NEAR(Quaternion::Angle(go->transform().rotation(), Quaternion::Euler(0, 0, 50)), 0, 1e-2f);
    EXPECT_EQ(rec->finished, 0) << "no disable list";
}

TEST_F(AnimWorld, RotationResetToStartShowsTheStartAndWaitsForReset) {
    GameObject* go = w.Create("Spinner");
    auto* spinner = go->AddComponent<CRotateTransformAnimate>();
    spinner->m_Animate = AnimationCurve::Linear(0, 15, 1, 90);
    Steps(1);
    spinner->Play("");
    Steps(4);
    // Applies the curve's value at time 0, which is 15 here and not 0, in the call itself.
    spinner->ResetToStart();
    EXPECT_NEAR(go->transform().eulerAngles().z, 15, 1e-3f);
    Steps(3);
    EXPECT_FALSE(spinner->m_AnimStarted) << "armed but finished";
    // ResetToStart leaves the run finished, so steps alone never start it again; Reset lifts that,
    // and the next step starts the run.
    spinner->Reset("");
    Steps(1);
    EXPECT_TRUE(spinner->m_AnimStarted);
}

// --- the scale animators --------------------------------------------------------------------------------------------

TEST_F(AnimWorld, ScaleAnimatorOptionsAreSplitOnCommas) {
    // Scale animators split on commas where the position animator splits on bars, so a text joined
    // by a bar is one unknown option here.
    struct Case {
        const char* text;
        bool backwards;
        int finishedRuns;
    };
    const std::vector<Case> cases = {
        {"Backwards,DisableMessages", true, 0},
        {"backwards", true, 1},
        {"backwards|disablemessages", false, 1},
        {"disablemessages", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rec->finished = 0;
        GameObject* go = w.Create("Scaled");
        auto* scaler = go->AddComponent<CScaleTransformAnimate>();
        scaler->m_Animate = AnimationCurve::Linear(0, 1, 1, 3); // 1 s
        scaler->m_StartTimeOffset = 0.25f;
        scaler->m_OnFinishedAnim = {Call(rec, "Finished")};
        Steps(1);
        scaler->Play(c.text);
        Steps(1);
        // Backwards starts at length - start offset (0.75) and counts down.
        const float t = c.backwards ? 0.75f - kStep : 0.25f + kStep;
        EXPECT_NEAR(scaler->m_TimerThroughAnim, t, kTol);
        // Forwards t is 0.375 and the scale 1.75, backwards t is 0.625 and the scale 2.25. The z
        // scale is 1 in both.
        ExpectNear(go->transform().localScale(), Vector3(1 + 2 * t, 1 + 2 * t, 1));
        // Both directions have 0.75 s to go from their start time and end on the sixth step. The
        // seventh step shows that the end value holds and the list does not run again.
        Steps(6);
        EXPECT_TRUE(scaler->IsFinished());
        EXPECT_EQ(rec->finished, c.finishedRuns);
        const float end = c.backwards ? 1 : 3;
        ExpectNear(go->transform().localScale(), Vector3(end, end, 1));
    }
}

TEST_F(AnimWorld, ScaleAnimatorPlayWhileRunningAndAnimStarted) {
    GameObject* go = w.Create("Scaled");
    auto* scaler = go->AddComponent<CScaleTransformAnimate>();
    scaler->m_Animate = AnimationCurve::Linear(0, 0, 1, 2);
    scaler->m_Scale = 3;
    scaler->m_TimeOffset = 0.5f; // the start delay
    scaler->m_RunIfAnimating = false;
    Steps(1);

    // With this option the animation already advances while the start delay of 0.5 s is still
    // counting; without it the timer would wait.
    scaler->Play("animstarted");
    ExpectNear(scaler->m_InternalScale, Vector3(0, 0, 1), "the curve at 0, without touching the object");
    Steps(1);
    EXPECT_NEAR(scaler->m_TimerThroughAnim, kStep, kTol) << "advancing during the delay";
    scaler->Play("");
    EXPECT_NEAR(scaler->m_TimerThroughAnim, kStep, kTol) << "ignored while running";
    Steps(2);
    EXPECT_NEAR(scaler->m_TimerThroughAnim, 3 * kStep, kTol);
    // The fourth step completes the delay, which sets the timer back to the start time and then
    // advances it, giving 0.125 where an undisturbed run would show 0.5.
    Steps(1);
    EXPECT_NEAR(scaler->m_TimerThroughAnim, kStep, kTol) << "the delay's end restarts it from the start time";

    // With the switch on, Play during a run starts over: the animation is no longer running and
    // the full delay is armed again.
    scaler->m_RunIfAnimating = true;
    scaler->Play("");
    EXPECT_FALSE(scaler->m_AnimStarted);
    EXPECT_NEAR(scaler->m_InternalTimer, 0.5f, kTol);
}

TEST_F(AnimWorld, ScaleAnimatorAxisModesAndDisableAfterUse) {
    struct Case {
        const char* name;
        bool allAxis, ignoreOriginal;
        Vector3 expected; // at v = 2, base (2, 3, 4)
    };
    // The curve ends at 2. Multiplied by the base that gives 4 and 6, and 8 on z only when all
    // axes are scaled; ignoring the base leaves the bare 2. Without all axes, z becomes 1 and the
    // base's 4 is lost.
    const std::vector<Case> cases = {
        {"base x and y", false, false, {4, 6, 1}},
        {"ignoring the base", false, true, {2, 2, 1}},
        {"all axes", true, false, {4, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = w.Create("Scaled");
        go->transform().setLocalScale({2, 3, 4});
        auto* scaler = go->AddComponent<CScaleTransformAnimate>();
        scaler->m_Animate = AnimationCurve::Linear(0, 1, 0.5f, 2);
        scaler->m_RunOnCreate = true;
        scaler->m_ScaleAllAxis = c.allAxis;
        scaler->m_IgnoreOriginalScale = c.ignoreOriginal;
        scaler->m_DisableAfterFirstUse = true;
        // Differs from every expected result, so the checks would notice if the disable scale were
        // applied last.
        scaler->m_OnDisableScale = 0.5f;
        Steps(4);
        EXPECT_FALSE(scaler->enabled()) << "disabled when the run ends";
        // The disable handler set the uniform scale, then the ending step applied the curve's end value.
        ExpectNear(go->transform().localScale(), c.expected);
    }
}

TEST_F(AnimWorld, OldScaleAnimatorScalesItsObjectOrTheSpriteQuad) {
    GameObject* go = w.Create("Old");
    // The z scale of 7 shows that applying the curve sets z to 1 instead of keeping it.
    go->transform().setLocalScale({1, 1, 7});
    auto* anim = go->AddComponent<marlint::UI::Modifiers::CScaleAnim>();
    anim->m_ScaleAnimate = AnimationCurve::Linear(0, 1, 0.5f, 2);
    anim->m_StartOnCreate = true;
    anim->m_FinishedScale = {Call(rec, "Finished")};
    Steps(1);
    ExpectNear(go->transform().localScale(), Vector3(1.25f, 1.25f, 1), "started and applied on the first step");
    // The curve ends on the fourth step; the two steps after it must not run the list a second
    // time.
    Steps(5);
    EXPECT_EQ(rec->finished, 1);
    EXPECT_FALSE(anim->m_AnimStarted);
    ExpectNear(go->transform().localScale(), Vector3(2, 2, 1), "stops at the curve's end");

    // The quad path: the sprite's quad takes the scale as its global scale.
    GameObject* spriteObject = w.Create("Sprite");
    auto* sprite = spriteObject->AddComponent<marlint::UI::CSprite>();
    sprite->m_Anchor = enums::_ORIGIN::Parent; // no regeneration from an atlas
    auto image = std::make_shared<ostrik::CImageData>();
    image->m_MetaData.m_TrimSize = Vector2(40, 20);
    // The trimmed size is given by hand, so the quad has a known size without any picture being
    // loaded.
    sprite->InternalQuadData()->m_AtlasData = image;
    anim->m_Quad = Ref<marlint::UI::CSprite>(sprite);
    anim->m_ModifyVertexBuffer = true;
    anim->m_Scale = 2;
    // Works on a run that has already ended. The value is multiplied by m_Scale, 0.75 * 2 = 1.5,
    // and the quad's size follows from the trimmed 40 by 20: 60 by 30.
    anim->SetScale("0.75");
    EXPECT_NEAR(sprite->InternalQuadData()->m_GlobalScale, 1.5f, kTol);
    EXPECT_EQ(sprite->InternalQuadData()->m_RenderedSize, Vector2(60, 30));
}

// --- curves without keys ---------------------------------------------------------------------------------------------

TEST_F(AnimWorld, KeylessCurvesFinishAtOnceOrApplyNothing) {
    // Without keys both curves have no length, so the step that starts the run also ends it, and
    // the list still runs.
    CTransformAnimate* mover = MakeMover({}, {});
    Steps(1);
    mover->Play("");
    Steps(1);
    EXPECT_TRUE(mover->IsFinished()) << "starts and finishes on one step";
    EXPECT_EQ(rec->finished, 1);
    ExpectNear(PositionOf(mover), Vector3(1, 2, 0));

    GameObject* go = w.Create("Old");
    go->transform().setLocalScale({3, 3, 3});
    auto* anim = go->AddComponent<marlint::UI::Modifiers::CScaleAnim>();
    anim->m_FinishedScale = {Call(rec, "Finished")};
    anim->Play("");
    Steps(1);
    ExpectNear(go->transform().localScale(), Vector3(3, 3, 3), "nothing applied");
    // The recorder is not set back in between: one run of the list from the mover and one from the
    // scale animator.
    EXPECT_EQ(rec->finished, 2);
}

// --- the curve-timed base -------------------------------------------------------------------------------------------

TEST_F(AnimWorld, CurveTimedBaseRunsItsListOnceOrLoopsSilently) {
    struct Case {
        enums::_LoopType loop;
        const char* play;
        int finishedRuns;
        bool running;
        float time; // after 20 steps (2.5 s)
    };
    // After 2.5 s a single run rests at the end it reached, 2 forwards or 0 backwards, and the
    // forward loop is 0.5 s into its second pass.
    const std::vector<Case> cases = {
        {enums::_LoopType::None, "", 1, false, 2},
        {enums::_LoopType::None, "BACK", 1, false, 0},
        {enums::_LoopType::Loop, "", 0, true, 0.5f},
        {enums::_LoopType::PingPong, "back", 0, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        rec->finished = 0;
        GameObject* go = w.Create("Timer");
        auto* timer = go->AddComponent<CountingAnimComp>(); // on enable: Play("")
        timer->m_AnimCurveX.m_AnimCurve = AnimationCurve::Linear(0, 0, 2, 1);
        // Nine seconds long on purpose: if the y curve counted towards the length, nothing would
        // finish within these steps.
        timer->m_AnimCurveY.m_AnimCurve = AnimationCurve::Linear(0, 0, 9, 1); // not a length
        timer->m_Loop = c.loop;
        timer->m_OnFinishedAnim = {Call(rec, "Finished")};
        // Enabling has already played the timer before its curves were set, so this call starts it
        // afresh with the case's direction.
        timer->Play(c.play);
        // Checked one step short of 2 s and again on the sixteenth step, which pins the end to
        // that exact step.
        Steps(15);
        EXPECT_EQ(rec->finished, 0);
        Steps(1);
        EXPECT_EQ(rec->finished, c.finishedRuns) << "2 s after Play";
        Steps(4);
        EXPECT_EQ(timer->m_AnimStarted, c.running);
        EXPECT_NEAR(timer->m_TimerThroughAnim, c.time, kTol);
        // The hook runs on every step of a run, the finishing one included: 2 / 0.125 = 16 calls
        // for a single run, and 20 for one still going.
        EXPECT_EQ(timer->updates, c.running ? 20 : 16);
    }
}

TEST_F(AnimWorld, CurveTimedBaseMessageSwitchAndEmptyCurve) {
    GameObject* go = w.Create("Timer");
    auto* timer = go->AddComponent<CountingAnimComp>();
    timer->m_OnFinishedAnim = {Call(rec, "Finished")};
    timer->EnableMessages("FALSE");
    // An unreadable switch text is ignored and the setting stays as the call before left it, here
    // off.
    timer->EnableMessages("maybe");
    EXPECT_FALSE(timer->m_EnableMessages);
    timer->Play("");
    Steps(1);
    // The run still ends on its first step. Only the list is held back, because the messages are
    // switched off.
    EXPECT_TRUE(timer->isFinished());
    EXPECT_EQ(rec->finished, 0);
    EXPECT_EQ(timer->updates, 0) << "a curve without keys applies nothing";
}

// --- the blend curve ------------------------------------------------------------------------------------------------

TEST_F(AnimWorld, BlendCurveAddsAlongItsDirectionsAndStopsAtTheListEnd) {
    GameObject* go = w.Create("Blend");
    // The object is inactive while the list is filled, since the count is taken when it becomes
    // active; added to an active object, the component would count an empty list.
    go->SetActive(false);
    auto* blend = go->AddComponent<CBlendCurve>();
    using Item = CBlendCurve::CBlendCurveItem;
    blend->m_BlendCurveItems = {
        Item{enums::_DIRECTION::Horizontal, 2, AnimationCurve::Linear(0, 0, 1, 1)},
        Item{enums::_DIRECTION::Vertical, 1, AnimationCurve::Linear(0, 0, 1, 4)},
        Item{enums::_DIRECTION::Z, 1, AnimationCurve::Linear(0, 0, 1, 4)},
        Item{enums::_DIRECTION::Horizontal, 1, AnimationCurve::Linear(0, 0, 1, 100)},
    };
    go->SetActive(true);
    ASSERT_EQ(blend->m_CurveCount, 4);
    // Leaves the fourth item in the list but outside the count. Had it been read, x would have
    // grown by another 100 * 0.5 = 50.
    blend->m_CurveCount = 3;
    Vector3 position(1, 1, 1);
    blend->GetValues(position, 0.5f);
    // Each value is added to what is already there: x is 1 + 2 * 0.5 = 2 and y is 1 + 1 * 2 = 3.
    ExpectNear(position, Vector3(2, 3, 1), "the fourth item is past the count; z items add nothing");

    // A count taken before the list shrank reads only what is there.
    blend->m_BlendCurveItems.resize(1);
    blend->m_CurveCount = 4;
    position = Vector3(0, 0, 0);
    blend->GetValues(position, 1);
    ExpectNear(position, Vector3(2, 0, 0));
}

// --- a scene: a pulsing button and a spinning icon -------------------------------------------------------------------

TEST_F(AnimWorld, ASceneButtonPulsesAndItsIconSpins) {
    // Loaded additively, so the fixture's shell and recorder stay in the world. Both animators
    // start by themselves, without a Play. The gear's tangents of -180 equal the slope between its
    // keys, -360 degrees in 2 s, so it turns at an even speed.
    w.LoadScene(R"({
  "objects": [
    { "name": "PlayButton", "position": [0, -3, 0],
      "components": [
        { "type": "marlint.UI.CSprite", "fields": { "m_Misc": { "m_Filename": "button_round.png" } } },
        { "type": "marlint.UI.Modifiers.CScaleTransformAnimate",
          "fields": { "m_Animate": { "keys": [[0, 1, 0, 0], [0.5, 1.12, 0, 0], [1, 1, 0, 0]] },
                      "m_Loop": true, "m_RunOnCreate": true } }
      ],
      "children": [
        { "name": "Gear", "position": [0, 0, -0.1],
          "components": [
            { "type": "marlint.UI.CSprite", "fields": { "m_Misc": { "m_Filename": "icon_settings.png" } } },
            { "type": "marlint.UI.Modifiers.CRotateTransformAnimate",
              "fields": { "m_Animate": { "keys": [[0, 0, -180, -180], [2, -360, -180, -180]] },
                          "m_Loop": true, "m_RunOnCreate": true, "m_UseLocalRotation": true } }
          ] }
      ] }
  ]
})",
                LoadSceneMode::Additive);
    Steps(4); // 0.5 s: the top of the pulse, a quarter turn
    GameObject* button = w.world().Find("PlayButton");
    ASSERT_NE(button, nullptr);
    // 0.5 s is the time of the middle key, so the scale is that key's 1.12 on x and y.
    ExpectNear(button->transform().localScale(), Vector3(1.12f, 1.12f, 1));
    const Transform* gear = button->transform().Find("Gear");
    ASSERT_NE(gear, nullptr);
    // A quarter of the turn is -90 degrees, which reads back as 270. The local angle is checked
    // because the gear spins relative to its button.
    EXPECT_NEAR(gear->localEulerAngles().z, 270, 1e-2f) << "clockwise";
    Steps(12); // 2 s: a whole turn, the pulse back at rest
    ExpectNear(button->transform().localScale(), Vector3(1, 1, 1));
    // Measured as an angle between rotations, because a whole turn may read back as just above 0
    // or just below 360.
    EXPECT_NEAR(Quaternion::Angle(gear->localRotation(), Quaternion::identity()), 0, 1e-2f);
}

} // namespace
