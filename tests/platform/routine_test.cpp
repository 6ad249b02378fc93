// Timed calls and routines against the fixed clock (1/60 s frames, 0.02 s fixed steps).

#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestWorld;

namespace {

// Writes down what happened and in which frame, so a test can compare the exact order of events.
// Routines started on one component share the same steps list and nothing here clears it, so later
// checks count from a size taken earlier.
class Timed : public Behaviour {
public:
    std::vector<int> fired; // frame numbers
    std::vector<std::string> steps;
    bool flag = false;
    int fixedSteps = 0;

    void Fire() { fired.push_back(Time::frameCount()); }
    void FixedUpdate() override { ++fixedSteps; }

    Routine Waits() {
        steps.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        steps.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.25f};
        steps.push_back("seconds@" + std::to_string(Time::frameCount()));
        co_await WaitUntil{[this] { return flag; }};
        steps.push_back("until@" + std::to_string(Time::frameCount()));
        // Taken after the condition is met, so only steps run during the next wait count. A frame
        // (1/60 s) is shorter than a fixed step (0.02 s), so some frames run no fixed step and
        // this wait can last beyond one frame.
        int before = fixedSteps;
        co_await NextFixedStep{};
        steps.push_back(fixedSteps == before + 1 ? "fixed after one step" : "fixed wrong");
        co_await EndOfFrame{};
        steps.push_back("end@" + std::to_string(Time::frameCount()));
    }

    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            // The wait on each pass is what hands control back; without it StartCoroutine would
            // never return.
            co_await NextFrame{};
        }
    }

    Routine Faulty() {
        // Puts the throw in a later frame, so it happens while the world resumes the routine and
        // not inside the StartCoroutine call.
        co_await NextFrame{};
        throw std::runtime_error("broken routine");
    }

    Routine Child() {
        steps.push_back("child begins");
        co_await WaitForSeconds{0.1f};
        steps.push_back("child ends");
    }
    Routine Parent() {
        steps.push_back("parent begins");
        co_await Child();
        steps.push_back("parent resumes");
    }
};

// Invoke finds a method by the text given here, which is why "Fire" can be called later and
// "Missing" cannot.
void RegisterTestTypes(TypeRegistry& reg) { reg.type<Timed>("Timed").method<&Timed::Fire>("Fire"); }

} // namespace

TEST(TimedCalls, FireOnTheFrameTheirTimeIsReached) {
    TestWorld w(RegisterTestTypes);
    auto* t = w.Create("T")->AddComponent<Timed>();
    t->Invoke("Fire", 0.5f);
    EXPECT_TRUE(t->IsInvoking("Fire"));
    w.RunFrames(29);
    EXPECT_TRUE(t->fired.empty());
    w.RunFrames(1); // frame 30 reaches 0.5 s
    EXPECT_EQ(t->fired, std::vector<int>{30});
    EXPECT_FALSE(t->IsInvoking());

    t->fired.clear();
    // Counted from 0.5 s, the calls fall at 0.6, 0.8, 1.0, 1.2 and 1.4 s. The run ends at 1.5 s,
    // well before a sixth at 1.6 s.
    t->InvokeRepeating("Fire", 0.1f, 0.2f);
    w.RunSeconds(1.0);
    EXPECT_EQ(t->fired.size(), 5u); // 0.1, 0.3, 0.5, 0.7, 0.9
    t->CancelInvoke("Fire");
    w.RunSeconds(1.0);
    EXPECT_EQ(t->fired.size(), 5u);

    // Not cancelled by deactivation; gone with the component; an unknown method is logged.
    t->Invoke("Fire", 0.1f);
    t->gameObject().SetActive(false);
    w.RunSeconds(0.2);
    EXPECT_EQ(t->fired.size(), 6u);
    t->Invoke("Missing", 0);
    w.RunFrames(1);
    EXPECT_TRUE(w.log().Contains("Trying to Invoke method: Timed.Missing couldn't be called."));
    t->Invoke("Fire", 0.1f);
    Object::Destroy(t);
    w.RunSeconds(0.5); // no crash, nothing fires
}

TEST(Routines, WaitForFramesSecondsConditionsStepsAndTheEndOfFrame) {
    TestWorld w(RegisterTestTypes);
    auto* t = w.Create("T")->AddComponent<Timed>();
    // Leaves frame 0 first, so that "begin@1" proves the routine began in the current frame.
    w.RunFrames(1);
    t->StartCoroutine(t->Waits()); // runs at once up to its first wait, in frame 1
    EXPECT_EQ(t->steps, std::vector<std::string>{"begin@1"});
    w.RunFrames(1);
    EXPECT_EQ(t->steps.back(), "next@2");
    w.RunFrames(14); // 0.25 s after frame 2's 0.0333 s is 0.2833 s: frame 17
    EXPECT_EQ(t->steps.back(), "next@2");
    w.RunFrames(1);
    EXPECT_EQ(t->steps.back(), "seconds@17");
    w.RunFrames(5);
    EXPECT_EQ(t->steps.back(), "seconds@17");
    // Set between frames 22 and 23, so frame 23 is the first whose check of the condition can
    // succeed.
    t->flag = true;
    w.RunFrames(1);
    EXPECT_EQ(t->steps.back(), "until@23");
    w.RunFrames(3);
    EXPECT_EQ(t->steps[4], "fixed after one step");
    ASSERT_EQ(t->steps.size(), 6u);
    // Searching from position 0 only tests the prefix. The frame number is left open because it
    // depends on when the fixed step fell.
    EXPECT_EQ(t->steps[5].rfind("end@", 0), 0u);
}

TEST(Routines, StopWhenTheObjectLeavesTheActiveHierarchyAndReportFaults) {
    TestWorld w(RegisterTestTypes);
    GameObject* parent = w.Create("P");
    GameObject* child = w.Create("C");
    child->transform().SetParent(&parent->transform());
    auto* t = child->AddComponent<Timed>();
    t->StartCoroutine(t->Forever());
    w.RunFrames(2);
    size_t ticks = t->steps.size();
    // One tick comes from StartCoroutine itself and one from each of the two frames.
    EXPECT_EQ(ticks, 3u);
    // Both calls come between two frames, so the routine has to be stopped by the deactivation
    // itself; a look at the active state in the next frame would notice nothing.
    parent->SetActive(false);
    parent->SetActive(true);
    w.RunFrames(3);
    EXPECT_EQ(t->steps.size(), ticks); // stopped for good, not resumed

    t->setEnabled(false); // disabling the component does not stop a routine
    t->StartCoroutine(t->Forever());
    w.RunFrames(2);
    // One tick at the start and two from the frames. Had the first routine survived, it would have
    // added two more.
    EXPECT_EQ(t->steps.size(), ticks + 3);
    t->StopAllCoroutines();

    t->StartCoroutine(t->Faulty());
    w.RunFrames(2);
    EXPECT_TRUE(w.log().Contains("P/C: Timed: routine: broken routine"));

    parent->SetActive(false);
    EXPECT_EQ(t->StartCoroutine(t->Forever()), 0u);
    EXPECT_TRUE(w.log().Contains("Coroutine couldn't be started"));
}

TEST(Routines, ANestedRoutineRunsToItsEndBeforeItsParentGoesOn) {
    TestWorld w(RegisterTestTypes);
    auto* t = w.Create("T")->AddComponent<Timed>();
    t->StartCoroutine(t->Parent());
    // The inner parentheses are needed because the macro would otherwise split its arguments at
    // the comma between the braces.
    EXPECT_EQ(t->steps, (std::vector<std::string>{"parent begins", "child begins"}));
    w.RunSeconds(0.05);
    EXPECT_EQ(t->steps.size(), 2u);
    // Brings the total to 0.15 s, past the child's 0.1 s; the parent goes on in the same run.
    w.RunSeconds(0.1);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
}
