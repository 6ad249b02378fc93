// Worker threads, the main-thread queue and the periodic timer: workers stop and join, posted work runs on the main
// thread at the start of the next frame, and in a deterministic world the timer ticks on game time.

#include "platform/testing/test_world.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;

/// A gate a worker waits at until the test opens it (or its stop is requested).
struct Gate {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool open = false;
    /// True when opened, false when stopped first.
    bool Wait(std::stop_token stop) {
        std::unique_lock lock(mutex);
        return changed.wait(lock, stop, [this] { return open; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

} // namespace

TEST(Worker, StopAsksTheWorkToStopAndJoinsIt) {
    Gate gate;
    std::atomic<bool> reachedGate{false}, opened{true};
    Worker worker;
    EXPECT_FALSE(worker.running());
    EXPECT_FALSE(worker.finished());
    worker.Start([&](std::stop_token stop) {
        reachedGate = true;
        opened = gate.Wait(stop);
    });
    while (!reachedGate)
        std::this_thread::yield();
    EXPECT_TRUE(worker.running());
    worker.Stop(); // the gate is never opened: only the stop request ends the wait
    EXPECT_FALSE(worker.running());
    EXPECT_TRUE(worker.finished());
    EXPECT_FALSE(opened);
}

TEST(Worker, FinishesOnItsOwnAndKeepsAnEscapingFault) {
    Worker worker;
    Gate gate;
    worker.Start([&](std::stop_token stop) {
        gate.Wait(stop);
        throw std::runtime_error("disk gone");
    });
    gate.Open();
    while (!worker.finished())
        std::this_thread::yield();
    EXPECT_FALSE(worker.running());
    EXPECT_EQ(worker.fault(), "disk gone");
    // A second start runs new work on a new thread, with no fault of the first one.
    std::atomic<int> runs{0};
    worker.Start([&](std::stop_token) { ++runs; });
    worker.Stop();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(worker.fault(), "");
}

TEST(Worker, DestroyingARunningWorkerStopsAndJoinsIt) {
    std::atomic<bool> ended{false};
    {
        Worker worker;
        worker.Start([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

TEST(MainThreadQueue, PostedWorkRunsOnTheMainThreadAtTheStartOfTheNextFrame) {
    platform::testing::TestWorld t;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::vector<int> frames;
    bool onMainThread = true;
    Worker worker;
    worker.Start([&](std::stop_token) {
        for (const char* name : {"first", "second"})
            PostToMainThread(t.world(), [&, name] {
                ran.push_back(name);
                frames.push_back(t.world().time().frameCount);
                onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            });
    });
    worker.Stop();
    EXPECT_TRUE(ran.empty()); // nothing runs until a frame drains the queue
    t.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(frames, (std::vector<int>{1, 1}));
    EXPECT_TRUE(onMainThread);

    // Work posted by posted work waits for the frame after; a fault is reported and the rest still runs.
    PostToMainThread(t.engine(), [&] {
        PostToMainThread(t.world(), [&] { ran.push_back("later"); });
        throw std::runtime_error("broken work");
    });
    PostToMainThread(t.world(), [&] { ran.push_back("after the fault"); });
    t.RunFrames(1);
    EXPECT_EQ(ran.back(), "after the fault");
    EXPECT_TRUE(t.log().Contains("main-thread work: broken work"));
    t.RunFrames(1);
    EXPECT_EQ(ran.back(), "later");
}

TEST(MainThreadQueue, WorkPostedToAWorldThatIsGoneIsDropped) {
    MainThreadPoster poster;
    auto captured = std::make_shared<int>(0);
    {
        platform::testing::TestWorld t;
        poster = MainThreadOf(t.world());
        EXPECT_TRUE(poster.Post([captured] { ++*captured; }));
    }
    // The queued work was dropped unrun with the world, and what it held was released.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_EQ(*captured, 0);
    EXPECT_FALSE(poster.Post([captured] { ++*captured; }));
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(MainThreadPoster().Post([] {}));
}

TEST(ThreadTimer, TicksAtOnceThenEveryPeriodOfGameTime) {
    platform::testing::TestWorld t;
    t.RunFrames(3);
    std::vector<int> tickFrames;
    ThreadTimer timer;
    timer.Start(0.5, [&] { tickFrames.push_back(t.world().time().frameCount); });
    EXPECT_TRUE(timer.active());
    EXPECT_EQ(tickFrames, (std::vector<int>{3})); // at once, inside Start
    t.RunFrames(29);
    EXPECT_EQ(tickFrames.size(), 1u);
    t.RunFrames(1); // frame 33: 30 frames of 1/60 s after the start
    EXPECT_EQ(tickFrames, (std::vector<int>{3, 33}));
    t.RunFrames(60);
    EXPECT_EQ(tickFrames, (std::vector<int>{3, 33, 63, 93}));

    // A paused game does not stop a thread timer: it follows the unscaled time.
    Time::setTimeScale(0);
    t.RunFrames(30);
    EXPECT_EQ(tickFrames.back(), 123);
    Time::setTimeScale(1);

    timer.Dispose();
    EXPECT_FALSE(timer.active());
    t.RunFrames(120);
    EXPECT_EQ(tickFrames.size(), 5u);
}

TEST(ThreadTimer, AtMostOneTickPerFrameAndNoCatchingUp) {
    platform::testing::TestWorld t;
    int ticks = 0;
    ThreadTimer timer;
    timer.Start(0.001, [&] { ++ticks; });
    t.RunFrames(10);
    EXPECT_EQ(ticks, 11);
    // A long frame is followed by one tick, not by the ones it skipped.
    t.engine().Tick(2.0);
    EXPECT_EQ(ticks, 12);
}

TEST(ThreadTimer, RefusesAPeriodThatIsNotAPositiveNumber) {
    platform::testing::TestWorld t;
    ThreadTimer timer;
    int ticks = 0;
    for (double period : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(timer.Start(period, [&] { ++ticks; }), std::invalid_argument) << period;
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(timer.active());
}

TEST(ThreadTimer, ATickMayDisposeItsOwnTimerAndDestroyingDisposes) {
    platform::testing::TestWorld t;
    int ticks = 0;
    ThreadTimer timer;
    timer.Start(0.1, [&] {
        if (++ticks == 3) timer.Dispose();
    });
    t.RunSeconds(1);
    EXPECT_EQ(ticks, 3);
    int other = 0;
    {
        ThreadTimer scoped;
        scoped.Start(0.1, [&] { ++other; });
    }
    t.RunSeconds(1);
    EXPECT_EQ(other, 1);
}

TEST(ThreadTimer, InAWindowRunItsThreadPostsTicksAndDisposeJoinsIt) {
    platform::testing::TestWorld t;
    t.world().setDeterministic(false);
    const std::thread::id mainThread = std::this_thread::get_id();
    int ticks = 0;
    bool onMainThread = true;
    ThreadTimer timer;
    timer.Start(0.005, [&] {
        ++ticks;
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    });
    EXPECT_EQ(ticks, 1);
    // Frames run until the thread's ticks have arrived; each frame runs at most the one tick posted meanwhile.
    for (int frame = 0; frame < 2000 && ticks < 4; ++frame) {
        std::this_thread::sleep_for(1ms);
        int before = ticks;
        t.RunFrames(1);
        EXPECT_LE(ticks - before, 1);
    }
    EXPECT_GE(ticks, 4);
    EXPECT_TRUE(onMainThread);
    timer.Dispose(); // joins the thread: no tick arrives after it, even one already queued
    const int atDispose = ticks;
    std::this_thread::sleep_for(20ms);
    t.RunFrames(2);
    EXPECT_EQ(ticks, atDispose);
}
