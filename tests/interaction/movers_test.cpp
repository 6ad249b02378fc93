// The movers and keyframe paths: where a moved object is after a given time, how each loop type ends or turns, the
// lists they run and how often, and the linear table's evaluation at its edges (one key, keys at one percent, a
// table of no length, a cleared table).

#include "foundation/register.h"
#include "interaction/modifiers/linear_graph.h"
#include "interaction/modifiers/movers.h"
#include "interaction/register.h"
#include "platform/log.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;
using marlint::UI::Modifiers::CMoveToOverPath;
using marlint::UI::Modifiers::CMoveToPosition;
using marlint::UI::Modifiers::CMoveToTargetAnimation;
using pegfall::testing::NoteCall;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

void RegisterAll(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// The default tolerance leaves room for the rounding that builds up when many 0.02 s steps are
// added.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const Vector4& actual, const Vector4& expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
}

class MoverWorld : public ::testing::Test {
protected:
    TestWorld w{RegisterAll};
    pegfall::testing::NoteTaker* notes = nullptr;
    GameObject* moved = nullptr;

    void SetUp() override {
        notes = w.Create("Notes")->AddComponent<pegfall::testing::NoteTaker>();
        moved = w.Create("Moved");
    }

    /// A mover of "Moved" from a start object at the origin to a target at (10, 0, 0) along a linear distance curve
    /// over 1 s, with started and finished notes.
    CMoveToTargetAnimation* MakeTargetMover(enums::_LoopType loop) {
        GameObject* start = w.Create("Start");
        GameObject* target = w.Create("Target");
        target->transform().setPosition(Vector3(10, 0, 0));
        auto* mover = w.Create("Mover")->AddComponent<CMoveToTargetAnimation>();
        mover->m_ObjectToMove = Ref<GameObject>(moved);
        mover->m_StartPosition = Ref<GameObject>(start);
        mover->m_TargetPosition = Ref<GameObject>(target);
        // The curve maps time to the share of the way covered, so over 10 units each 0.02 s step
        // moves the object by 0.2.
        mover->m_DistanceToTarget = AnimationCurve::Linear(0, 0, 1, 1);
        mover->m_LoopType = loop;
        mover->m_OnAnimStarted = {NoteCall(notes, "started")};
        mover->m_OnFinishedAnim = {NoteCall(notes, "finished")};
        // The start of the new mover is run here, so that it does not fall among the steps a test
        // counts after Play.
        w.RunPendingStarts();
        return mover;
    }

    float X() const { return moved->transform().position().x; }
};

} // namespace

TEST_F(MoverWorld, AMoverToATargetArrivesOnceAndFinishes) {
    CMoveToTargetAnimation* mover = MakeTargetMover(enums::_LoopType::None);
    mover->Play("");
    EXPECT_FLOAT_EQ(X(), 0) << "placed at once";
    // Half a second on a linear curve of 1 s is half the way: 5 of 10 units.
    RunFixedSteps(w, 25);
    EXPECT_NEAR(X(), 5, 1e-3);
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"started"}));
    RunFixedSteps(w, 26);
    EXPECT_NEAR(X(), 10, 1e-3);
    EXPECT_TRUE(mover->IsFinished());
    // Another half second after the end must add neither movement nor a second "finished".
    RunFixedSteps(w, 25);
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"started", "finished"}));

    // Backwards, the curve is run from its end to its start, so the object stands at 10 at once,
    // at 5 after 25 steps and at 0 after 55. It finishes at the start end and runs the finished
    // list again.
    mover->Play("BACK");
    EXPECT_NEAR(X(), 10, 1e-3) << "backwards from the target end";
    RunFixedSteps(w, 25);
    EXPECT_NEAR(X(), 5, 1e-3);
    RunFixedSteps(w, 30);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_EQ(notes->Count("finished"), 2);
}

TEST_F(MoverWorld, PingPongTurnsAtEachEndForEverAndLoopWraps) {
    CMoveToTargetAnimation* mover = MakeTargetMover(enums::_LoopType::PingPong);
    mover->Play("");
    // A 0.02 s step reaches the curve's end of 1 s on the 51st step.
    RunFixedSteps(w, 51);
    EXPECT_NEAR(X(), 10, 1e-3);
    // Each turn counts as a finish for the message list, although the mover itself never becomes
    // finished: 204 steps give four turns.
    EXPECT_EQ(notes->Count("finished"), 1);
    RunFixedSteps(w, 51);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_EQ(notes->Count("finished"), 2);
    RunFixedSteps(w, 102);
    EXPECT_EQ(notes->Count("finished"), 4);
    EXPECT_FALSE(mover->IsFinished());

    mover->m_LoopType = enums::_LoopType::Loop;
    // With messages switched off the wrap goes unannounced, so the count stays at the four from
    // before.
    mover->m_AllowMessages = false;
    mover->Play("");
    RunFixedSteps(w, 60);
    // The 51st step wraps to time 0 and drops the excess. The nine steps left are 0.18 s, which
    // gives 1.8; carrying the excess over would give 2.0.
    EXPECT_NEAR(X(), 1.8f, 1e-3) << "wrapped to the start after 1 s";
    EXPECT_EQ(notes->Count("finished"), 4);
}

TEST_F(MoverWorld, OffsetsAndMultipliersShiftThePath) {
    struct Case {
        bool multiplier;
        Vector3 source;
        float atStart, atHalf, atEnd;
    };
    // A source offset of 1 shortens the way to the target by 1; with the multiplier curves (constant 1 here) the path
    // starts at the start object itself.
    for (const Case& c : {Case{false, Vector3(0, 0, 0), 0, 5, 10}, Case{false, Vector3(1, 0, 0), 1, 5.5f, 10},
                          Case{true, Vector3(1, 0, 0), 0, 4.5f, 9}}) {
        SCOPED_TRACE(c.multiplier);
        CMoveToTargetAnimation* mover = MakeTargetMover(enums::_LoopType::None);
        // Without the multiplier the way runs from 1 to 10, so its half is 1 + 9 * 0.5 = 5.5. With
        // it the same 9 units are covered from the start object at 0, giving 4.5 and 9.
        mover->m_UseMultiplier = c.multiplier;
        mover->m_XMultiplier = AnimationCurve::Constant(0, 1, 1);
        mover->m_YMultiplier = AnimationCurve::Constant(0, 1, 1);
        mover->m_SourceOffset = c.source;
        // Offsets and curves are set before Play, because Play already places the object at the
        // start of the path.
        mover->Play("");
        EXPECT_NEAR(X(), c.atStart, 1e-3);
        RunFixedSteps(w, 25);
        EXPECT_NEAR(X(), c.atHalf, 1e-3);
        RunFixedSteps(w, 30);
        EXPECT_NEAR(X(), c.atEnd, 1e-3);
        // The mover is removed before the next case, so that only one at a time drives "Moved".
        Object::DestroyImmediate(&mover->gameObject());
    }
}

TEST_F(MoverWorld, TheDelayHoldsTheStartAndTheDepthFollowsTheFinish) {
    struct Case {
        float afterFinished;
        float finalZ;
    };
    for (const Case& c : {Case{-999, 3}, Case{-2000, 3}, Case{7, 7}}) {
        SCOPED_TRACE(c.afterFinished);
        CMoveToTargetAnimation* mover = MakeTargetMover(enums::_LoopType::None);
        mover->m_TimeBeforeStart = 0.2f;
        mover->m_ZOffset = 3;
        // The -999 and -2000 cases mean "keep the depth used during the movement", so z stays at
        // 3; 7 is applied as the new depth once the mover has finished.
        mover->m_ZOffsetAfterFinished = c.afterFinished;
        mover->Play("");
        // Nine steps are 0.18 s, still within the delay of 0.2 s. The object is already at its
        // start point and depth while it waits.
        RunFixedSteps(w, 9);
        EXPECT_FLOAT_EQ(X(), 0);
        EXPECT_FLOAT_EQ(moved->transform().position().z, 3);
        RunFixedSteps(w, 70);
        EXPECT_NEAR(X(), 10, 1e-3);
        EXPECT_FLOAT_EQ(moved->transform().position().z, c.finalZ);
        mover->Reset("");
        EXPECT_FLOAT_EQ(moved->transform().position().z, c.finalZ) << "a reset mover is finished";
        Object::DestroyImmediate(&mover->gameObject());
    }
    // One of each per case: the reset after the finish runs neither list again.
    EXPECT_EQ(notes->Count("started"), 3);
    EXPECT_EQ(notes->Count("finished"), 3);
}

TEST_F(MoverWorld, AMoverWithoutItsEndsOrItsObjectStaysPutAndSaysSo) {
    CMoveToTargetAnimation* mover = MakeTargetMover(enums::_LoopType::None);
    // Clear takes away the start and the target, and Play then has no path to follow.
    mover->Clear();
    mover->Play("");
    EXPECT_FALSE(mover->m_AnimStarted) << "no start or target: the mover only stops";

    mover->m_ObjectToMove = {};
    mover->SetActualPositions(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(4, 0, 0));
    RunFixedSteps(w, 60);
    EXPECT_TRUE(mover->IsFinished());
    // The notice is logged once for the whole run, not once for each of the 60 steps.
    EXPECT_EQ(w.log().Count("CMoveToTargetAnimation: no object to move"), 1);
}

TEST_F(MoverWorld, AMoverToAPositionFollowsItsProgressCurve) {
    auto* mover = w.Create("Mover")->AddComponent<CMoveToPosition>();
    mover->m_ObjectToMove = Ref<GameObject>(moved);
    mover->m_AnimCurve = AnimationCurve::Linear(0, 0, 1, 1);
    mover->SetPosition(Vector3(0, 0, 0), Vector3(4, 2, 0));
    mover->m_OnFinishedAnim = {NoteCall(notes, "finished")};
    mover->Play();
    EXPECT_TRUE(mover->AreWeAnimating());
    RunFixedSteps(w, 25);
    // This mover works in local space. Its curve gives the share of the way on all axes together,
    // so half a second gives half of (4, 2, 0).
    ExpectNear(moved->transform().localPosition(), Vector3(2, 1, 0));
    RunFixedSteps(w, 40);
    ExpectNear(moved->transform().localPosition(), Vector3(4, 2, 0));
    EXPECT_FALSE(mover->AreWeAnimating());
    EXPECT_EQ(notes->Count("finished"), 1);
}

TEST_F(MoverWorld, APathLoopsThroughItsPointsAndANewListReplacesTheOld) {
    auto* path = w.Create("Path")->AddComponent<CMoveToOverPath>();
    path->m_ObjectToMove = Ref<GameObject>(moved);
    path->m_Loop = true;
    GameObject* corner = w.Create("Corner");
    corner->transform().setPosition(Vector3(10, 0, 0));
    // A point takes its position from its object when it has one, so the corner's (10, 0, 0) is
    // used and (99, 99, 99) ignored. The first number is the time in seconds at which the point is
    // reached.
    path->m_PathObjects = {
        {0, {}, Vector3(0, 0, 0)}, {1, Ref<GameObject>(corner), Vector3(99, 99, 99)}, {2, {}, Vector3(10, 10, 0)}};
    path->Play("");
    RunFixedSteps(w, 50);
    ExpectNear(moved->transform().position(), Vector3(10, 0, 0));
    // 75 steps are 1.5 s, halfway between the points at 1 s and 2 s. The next 26 pass the end at 2
    // s and wrap to the first point.
    RunFixedSteps(w, 25);
    ExpectNear(moved->transform().position(), Vector3(10, 5, 0));
    RunFixedSteps(w, 26);
    ExpectNear(moved->transform().position(), Vector3(0, 0, 0));

    path->m_Loop = false;
    path->m_OnFinishedAnimMessages = {NoteCall(notes, "finished")};
    // A list replaces the earlier points instead of extending them: the curve has two keys after
    // Play, not five.
    path->AddPoints({{0, {}, Vector3(5, 5, 0)}, {1, {}, Vector3(6, 5, 0)}});
    path->Play("");
    EXPECT_EQ(path->m_XCurve.length(), 2) << "the old keys are gone";
    RunFixedSteps(w, 60);
    ExpectNear(path->CalculatedPoint(), Vector3(6, 5, 0));
    EXPECT_EQ(notes->Count("finished"), 1);

    path->Clear();
    path->AddPoint(Vector3(3, 4, 0));
    path->Play("");
    // The single point is applied in the first step even though the path has no length, and the
    // finished list still runs.
    RunFixedSteps(w, 1);
    ExpectNear(moved->transform().position(), Vector3(3, 4, 0));
    EXPECT_FALSE(path->m_AnimStarted) << "a path of one point at 0 s ends at once";
    EXPECT_EQ(notes->Count("finished"), 2);

    path->Clear();
    path->Play("");
    EXPECT_FALSE(path->m_AnimStarted);
    EXPECT_EQ(w.log().Count("CMoveToOverPath: no points"), 1);
}

TEST_F(MoverWorld, ALinearGraphComponentMovesThroughItsMarkers) {
    GameObject* a = w.Create("A");
    GameObject* b = w.Create("B");
    b->transform().setPosition(Vector3(8, 4, 0));
    auto* graph = w.Create("Graph")->AddComponent<CLinearGraphComponent>();
    graph->m_Loopable = false;
    graph->m_ObjectToMove = Ref<GameObject>(moved);
    // The last entry has no marker and so adds no position, but its time still sets the length to
    // 2 s. After 1.5 s the object therefore rests at the marker of 1 s.
    graph->m_NodeKeyData = {{0, Ref<GameObject>(a)}, {1, Ref<GameObject>(b)}, {2, {}}};
    RunFixedSteps(w, 75);
    ExpectNear(moved->transform().position(), Vector3(8, 4, 0));
    RunFixedSteps(w, 50);
    EXPECT_FLOAT_EQ(graph->m_InternalTime, 2) << "the length counts every entry; it holds at the end";
    ExpectNear(moved->transform().position(), Vector3(8, 4, 0));

    auto* empty = w.Create("Empty")->AddComponent<CLinearGraphComponent>();
    empty->m_ObjectToMove = Ref<GameObject>(moved);
    RunFixedSteps(w, 2);
    // Without a marker the component never initialises. It logs this once over the two steps and
    // leaves the object where it was.
    EXPECT_FALSE(empty->m_Initialised);
    ExpectNear(moved->transform().position(), Vector3(8, 4, 0));
    EXPECT_EQ(w.log().Count("CLinearGraphComponent: no marker"), 1);
}

TEST(LinearTable, UpdateInterpolatesAndEndsByItsLooping) {
    const Vector4 a(0, 0, 0, 0);
    const Vector4 b(4, 8, -4, 1);
    for (bool loopable : {true, false}) {
        SCOPED_TRACE(loopable);
        Graph::CLinear table;
        table.m_Loopable = loopable;
        table.Add(a, 0);
        table.Add(b, 2);
        // The percentages depend on the full length, so they are worked out after the last Add and
        // before the first Update.
        table.CalculatePercentages();
        Vector4 value;
        table.Update(0.5f, value);
        ExpectNear(value, Vector4(1, 2, -1, 0.25f));
        EXPECT_FALSE(table.Finished());
        // Update takes the time passed since the last call: 0.5 and 1.5 add up to the length of 2.
        // Exactly at the end a looping table is back at its first key, while the other stays on
        // its last and is marked finished.
        table.Update(1.5f, value);
        ExpectNear(value, loopable ? a : b);
        EXPECT_EQ(table.Finished(), !loopable);
        EXPECT_EQ(table.m_Delete, !loopable);
    }
}

TEST(LinearTable, KeysAtOnePercentANoLengthTableAndAClearedTableGiveKeys) {
    const Vector4 a(1, 0, 0, 0), b(2, 0, 0, 0), c(3, 0, 0, 0);
    Vector4 value;

    Graph::CLinear jump;
    jump.Add(a, 1);
    jump.Add(b, 1);
    jump.Add(c, 2);
    jump.CalculatePercentages();
    // The length is 2, so both keys at time 1 lie at 50 percent. The later of the two wins, with
    // no interpolation across the gap of zero between them.
    jump.GetValueAtPercent(0.5, value);
    ExpectNear(value, b);

    Graph::CLinear still;
    still.Add(a, 0);
    still.Add(b, 0);
    still.CalculatePercentages();
    // With both keys at 0 there is no length to divide the time by, and the first key is given.
    still.Update(0.1f, value);
    ExpectNear(value, a);

    Graph::CLinear reused;
    reused.m_Loopable = false;
    reused.Add(c, 4);
    // Clear must also forget the length of 4. Otherwise Update(1) would stand at a quarter of the
    // table instead of at its end.
    reused.Clear();
    EXPECT_TRUE(reused.Finished());
    reused.Add(a, 0);
    reused.Add(b, 1);
    reused.CalculatePercentages();
    reused.Update(1, value);
    ExpectNear(value, b);
    EXPECT_TRUE(reused.Finished()) << "the length is that of the new keys";
}

TEST(LinearTable, TheUpdatingComponentAnimatesUntilTheTableEnds) {
    TestWorld w{RegisterAll};
    auto* graph = w.Create("Graph")->AddComponent<CLinearGraphComponentUpdate>();
    graph->Add(0, Vector4(0, 0, 0, 0));
    graph->Add(1, Vector4(10, 0, 0, 1));
    // The second argument works as a speed: after Play, 10 steps are 0.2 s, counted as 0.4 s on a
    // table of 1 s, which gives 4 of 10. The false makes the table end instead of looping.
    graph->Calculate(false, 2);
    RunFixedSteps(w, 5);
    EXPECT_EQ(graph->m_State, CLinearGraphComponentUpdate::_State::Idle);
    graph->Play("");
    RunFixedSteps(w, 10);
    ExpectNear(graph->CalculatedPoint(), Vector4(4, 0, 0, 0.4f));
    // Thirty steps at double speed make 1.2 s, past the end, so the last key is held.
    RunFixedSteps(w, 20);
    EXPECT_EQ(graph->m_State, CLinearGraphComponentUpdate::_State::Finished);
    ExpectNear(graph->CalculatedPoint(), Vector4(10, 0, 0, 1));
}
