/*
 * Runs work on background threads and hands results back to a world's main thread. Threads pass
 * closures to a mutex-guarded queue, and Drain takes them out in one batch per call and runs them
 * unlocked. A repeating timer uses the same path, with its thread posting ticks, except in a
 * deterministic world, where Drain ticks it from the game clock instead. Thread and timer state is
 * held by shared_ptr, so a closure that outlives its owner still finds valid data.
 */
#include "platform/thread/thread_internal.h"

#include "platform/engine.h"
#include "platform/world.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <stdexcept>
#include <utility>

namespace platform {

// --- the worker -----------------------------------------------------------------------------------------------------

struct Worker::State {
    std::atomic<bool> finished{false};
    mutable std::mutex mutex;
    std::string fault;
};

Worker::Worker() = default;

Worker::~Worker() {
    Stop();
}

// Joins any earlier thread first, so this blocks until the old work returns. The fresh State keeps
// an old fault or finished flag from showing up in the new run.
void Worker::Start(std::function<void(std::stop_token)> work) {
    Stop();
    auto state = std::make_shared<State>();
    m_state = state;
    m_thread = std::jthread([state, work = std::move(work)](std::stop_token stop) {
        // An exception that escapes a thread's function ends the program, so a std::exception is
        // kept as fault text instead.
        try {
            work(stop);
        } catch (const std::exception& e) {
            std::lock_guard lock(state->mutex);
            state->fault = e.what();
        }
        // Stored after the fault text, with release order paired to the acquire loads, so a caller
        // that sees finished() return true then reads the final fault().
        state->finished.store(true, std::memory_order_release);
    });
}

void Worker::RequestStop() noexcept {
    if (m_thread.joinable()) m_thread.request_stop();
}

// Returns only once the work has returned, so long work must watch its stop token. m_state is
// kept, which leaves finished() and fault() readable afterwards.
void Worker::Stop() {
    if (!m_thread.joinable()) return;
    m_thread.request_stop();
    m_thread.join();
}

bool Worker::running() const noexcept {
    return m_state && m_thread.joinable() && !m_state->finished.load(std::memory_order_acquire);
}

bool Worker::finished() const noexcept {
    return m_state && m_state->finished.load(std::memory_order_acquire);
}

std::string Worker::fault() const {
    if (!m_state) return {};
    std::lock_guard lock(m_state->mutex);
    return m_state->fault;
}

// --- the main-thread queue ------------------------------------------------------------------------------------------

bool MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return false;
    m_work.push_back(std::move(work));
    return true;
}

uint64_t MainThreadQueue::Expect(Clock::time_point deadline) {
    std::lock_guard lock(m_mutex);
    uint64_t id = m_nextId++;
    // A closed queue still gives out an id but records nothing; passing that id to Fulfil or
    // Forget later is harmless, since erasing an absent key does nothing.
    if (!m_closed) m_expected.emplace(id, deadline);
    return id;
}

bool MainThreadQueue::Fulfil(uint64_t id, std::function<void()> work) {
    bool posted = false;
    {
        std::lock_guard lock(m_mutex);
        // Erased under the same lock that queues the work. Otherwise a waiting Drain could see
        // nothing outstanding and take its batch before the work is in it.
        m_expected.erase(id);
        if (!m_closed) {
            m_work.push_back(std::move(work));
            posted = true;
        }
    }
    m_changed.notify_all();
    return posted;
}

void MainThreadQueue::Forget(uint64_t id) {
    {
        std::lock_guard lock(m_mutex);
        m_expected.erase(id);
    }
    m_changed.notify_all();
}

size_t MainThreadQueue::expectedCount() const {
    std::lock_guard lock(m_mutex);
    return m_expected.size();
}

void MainThreadQueue::AddGameTimeTimer(std::weak_ptr<ThreadTimer::State> timer) {
    m_timers.push_back(std::move(timer));
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_work);
        m_expected.clear();
    }
    m_changed.notify_all();
    // Touched without the lock, so Close belongs on the main thread like the other users of
    // m_timers.
    m_timers.clear();
    // `dropped` is destroyed here, outside the lock: its captures may post or forget in their destructors.
}

void MainThreadQueue::Drain(World& world) {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock lock(m_mutex);
        if (world.deterministic()) {
            // Each announced answer is awaited until it comes or its deadline passes; a late one lands on the frame
            // after it arrives.
            while (!m_expected.empty()) {
                // Worked out again after each wake-up, because entries come and go during the
                // wait. With deadlines at 5 and 20 ms, forgetting the second at 8 ms makes the
                // latest 5 ms, and the loop ends at once.
                Clock::time_point latest = Clock::time_point::min();
                for (const auto& [id, deadline] : m_expected)
                    latest = std::max(latest, deadline);
                if (Clock::now() >= latest) break;
                m_changed.wait_until(lock, latest);
            }
            const Clock::time_point now = Clock::now();
            // Expired entries go, so the next frame does not wait for them again; a later Fulfil
            // still queues its work.
            std::erase_if(m_expected, [now](const auto& e) { return e.second <= now; });
        }
        batch.swap(m_work);
    }
    for (auto& work : batch) {
        // Caught per item, so one failing closure does not keep the rest of the batch from
        // running.
        try {
            work();
        } catch (const std::exception&) {
            world.ReportFault(nullptr, "main-thread work", std::current_exception());
        }
    }
    batch.clear();
    TickGameTimeTimers(world);
}

// --- posting --------------------------------------------------------------------------------------------------------

bool MainThreadPoster::Post(std::function<void()> work) const {
    return m_queue && m_queue->Post(std::move(work));
}

MainThreadPoster MainThreadOf(World& world) {
    return MainThreadPoster(world.mainThreadQueue());
}

void PostToMainThread(World& world, std::function<void()> work) {
    world.mainThreadQueue()->Post(std::move(work));
}

void PostToMainThread(Engine& engine, std::function<void()> work) {
    PostToMainThread(engine.world(), std::move(work));
}

// --- the periodic timer ---------------------------------------------------------------------------------------------

struct ThreadTimer::State {
    double period = 0;
    std::function<void()> tick;
    /// Main thread only: cleared by Dispose, so that no tick queued before it runs.
    bool active = true;
    /// A tick posted by the timer's thread and not yet run (the thread posts no second one meanwhile).
    std::atomic<bool> pending{false};
    /// Game-time timers: the unscaled game time of the first tick, and the number of the next tick.
    double startTime = 0;
    // Starts at 1 because Start itself runs tick 0.
    int64_t nextTick = 1;
};

ThreadTimer::ThreadTimer() = default;

ThreadTimer::~ThreadTimer() {
    Dispose();
}

void ThreadTimer::Start(double periodSeconds, std::function<void()> tick) {
    Start(World::Current(), periodSeconds, std::move(tick));
}

void ThreadTimer::Start(World& world, double periodSeconds, std::function<void()> tick) {
    if (!std::isfinite(periodSeconds) || periodSeconds <= 0)
        throw std::invalid_argument("a timer period must be a positive number of seconds, got " +
                                    std::to_string(periodSeconds));
    // Comes after the period check, so a rejected period leaves a running timer untouched.
    Dispose();
    auto state = std::make_shared<State>();
    state->period = periodSeconds;
    state->tick = std::move(tick);
    state->startTime = world.time().unscaledTime;
    m_state = state;
    if (world.deterministic()) {
        world.mainThreadQueue()->AddGameTimeTimer(state);
    } else {
        MainThreadPoster poster = MainThreadOf(world);
        m_thread = std::make_unique<Worker>();
        m_thread->Start([state, poster](std::stop_token stop) {
            using Clock = std::chrono::steady_clock;
            const auto period =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(state->period));
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            Clock::time_point next = Clock::now() + period;
            while (!stop.stop_requested()) {
                // The predicate is constantly false, so the wait returns false on timeout and on
                // stop alike; the token has to be asked again to tell them apart.
                if (wake.wait_until(lock, stop, next, [] { return false; }) || stop.stop_requested()) break;
                const Clock::time_point now = Clock::now();
                next += period;
                // With a 100 ms period and a wake-up at 350 ms for the tick due at 100, next
                // becomes 200, which is past, and is then set to 450.
                if (next <= now) next = now + period; // missed ticks are not made up
                if (state->pending.exchange(true)) continue;
                poster.Post([state] {
                    // Cleared before the tick runs, so a tick that is slow or throws does not
                    // block later ones.
                    state->pending = false;
                    if (state->active) state->tick();
                });
            }
        });
    }
    // The first tick runs inside Start, on the caller's thread. It is called through the local
    // pointer, so a tick that disposes the timer does not destroy the function it is running in.
    state->tick();
}

void ThreadTimer::Dispose() {
    if (m_state) m_state->active = false;
    if (m_thread) m_thread->Stop();
    m_thread.reset();
    m_state.reset();
}

bool ThreadTimer::active() const noexcept {
    return m_state && m_state->active;
}

double ThreadTimer::period() const noexcept {
    return m_state ? m_state->period : 0;
}

void MainThreadQueue::TickGameTimeTimers(World& world) {
    std::erase_if(m_timers, [](const auto& t) {
        auto timer = t.lock();
        return !timer || !timer->active;
    });
    if (m_timers.empty()) return;
    const double now = world.time().unscaledTime;
    // A snapshot: a tick may start or dispose timers.
    std::vector<std::shared_ptr<ThreadTimer::State>> due;
    for (const auto& t : m_timers) {
        auto timer = t.lock();
        if (!timer || !timer->active) continue;
        // Multiplied from the start time rather than summed, so rounding does not build up. With
        // start 2, period 0.5 and now 3.6, tick 1 was due at 2.5; it runs once and nextTick
        // becomes 4, due at 4.0.
        const double at = timer->startTime + static_cast<double>(timer->nextTick) * timer->period;
        if (now + 1e-9 < at) continue;
        // The next tick is the first one after now.
        timer->nextTick = static_cast<int64_t>(std::floor((now - timer->startTime) / timer->period + 1e-9)) + 1;
        due.push_back(std::move(timer));
    }
    for (auto& timer : due) {
        // An earlier tick in this loop may have disposed this timer.
        if (!timer->active) continue;
        try {
            timer->tick();
        } catch (const std::exception&) {
            world.ReportFault(nullptr, "thread timer tick", std::current_exception());
        }
    }
}

} // namespace platform
