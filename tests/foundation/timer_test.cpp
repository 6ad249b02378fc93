// The one-shot timer: a restart within the countdown, enabling stops it, lengths that would never time out, and a
// restart from its own time-out list.

#include "foundation/register.h"
#include "foundation/util/timer.h"
#include "platform/testing/test_world.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using pegfall::testing::Call;
using pegfall::testing::CallCounter;
using pegfall::testing::RunFixedSteps;
using platform::testing::TestWorld;

namespace {

void RegisterTypes(TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// 0.0625 is 1/16, which a float holds exactly, so 5 * kStep less five steps is exactly 0. With a
// step such as 0.02, rounding could move a time-out by one step.
constexpr float kStep = 0.0625f;

struct TimerFixture : ::testing::Test {
    void SetUp() override {
        // A step that counts down exactly.
        w.world().time().fixedDeltaTime = kStep;
        counter = w.Create("Counter")->AddComponent<CallCounter>();
        timer = w.Create("Timer")->AddComponent<CTimer>();
        timer->m_OnTimeOutMessages.push_back(Call(counter, "Called"));
        // Lets the frame's start-up work pass before a test starts the timer, because enabling
        // stops a running timer.
        w.RunFrames(1);
    }
    TestWorld w{RegisterTypes};
    CallCounter* counter = nullptr;
    CTimer* timer = nullptr;
};

TEST_F(TimerFixture, ARestartWithinTheCountdownTimesOutOnceAfterTheLastRestart) {
    timer->m_Timer = 5 * kStep;
    timer->ResetTimer();
    // Three of five steps leave 2. The restart sets 5 again, four steps leave 1, and the next one
    // times out. Had the restart been ignored, the call would have come during those four steps.
    RunFixedSteps(w, 3);
    timer->ResetTimer();
    RunFixedSteps(w, 4);
    EXPECT_EQ(counter->calls, 0);
    EXPECT_TRUE(timer->IsRunning());
    RunFixedSteps(w, 1);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(timer->IsRunning());
    RunFixedSteps(w, 20);
    EXPECT_EQ(counter->calls, 1) << "one shot";
}

TEST_F(TimerFixture, EnablingStopsIt) {
    timer->m_Timer = 5 * kStep;
    timer->ResetTimer();
    RunFixedSteps(w, 2);
    timer->setEnabled(false);
    timer->setEnabled(true);
    EXPECT_FALSE(timer->IsRunning());
    // The remaining time is 0 here without a time-out having happened, so 0 alone does not mean
    // that the messages ran.
    EXPECT_EQ(timer->m_InternalTimer, 0);
    // Twenty steps are four full lengths, which tells a stopped timer from a paused one.
    RunFixedSteps(w, 20);
    EXPECT_EQ(counter->calls, 0);
}

TEST_F(TimerFixture, LengthsOfZeroOrLessOrNaNTimeOutAtTheNextStep) {
    // Comparisons with NaN are false, so a countdown that waited for "<= 0" would run for ever on
    // it.
    for (const float length : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(length);
        const int before = counter->calls;
        timer->m_Timer = length;
        timer->ResetTimer();
        RunFixedSteps(w, 1);
        EXPECT_EQ(counter->calls, before + 1);
    }
}

TEST_F(TimerFixture, ItsTimeOutListMayStartItAgain) {
    timer->m_Timer = 2 * kStep;
    // Runs after the counter's message, which SetUp put first in the list.
    timer->m_OnTimeOutMessages.push_back(Call(timer, "ResetTimer"));
    timer->ResetTimer();
    // A length of two steps times out at steps 2, 4 and 6. The restart made within step 6 leaves
    // the timer running.
    RunFixedSteps(w, 6);
    EXPECT_EQ(counter->calls, 3);
    EXPECT_TRUE(timer->IsRunning());
}

} // namespace
