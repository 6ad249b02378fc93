#pragma once
// The thread room: a world's main-thread queue. Only platform/thread/ and the rest of the platform include this
// header.

#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// Work handed to the main thread of one world, and the answers its next frame waits for when the world is
/// deterministic. Posting is safe from any thread; draining happens on the main thread at the start of each frame.
class MainThreadQueue {
public:
    using Clock = std::chrono::steady_clock;

    /// Queues work; false (and the work dropped) once the queue is closed.
    bool Post(std::function<void()> work);

    /// Announces work that a worker will post: in a deterministic world the next drain waits for it, but not past
    /// `deadline`. Returns the id that Fulfil or Forget ends.
    uint64_t Expect(Clock::time_point deadline);
    /// Posts the announced work and ends the wait for it in one step (from any thread).
    bool Fulfil(uint64_t id, std::function<void()> work);
    /// Ends the wait for announced work that will not come or is no longer wanted (from any thread).
    void Forget(uint64_t id);
    /// How many announced answers are still outstanding.
    size_t expectedCount() const;

    /// Adds a timer that the frame loop ticks on game time (deterministic worlds).
    void AddGameTimeTimer(std::weak_ptr<ThreadTimer::State> timer);

    /// On the main thread at the start of a frame: in a deterministic world first waits for the announced answers,
    /// then runs the queued work in the order posted (work posted meanwhile waits for the next frame), then ticks the
    /// game-time timers that are due at the world's unscaled time.
    void Drain(World& world);

    /// Drops the queued work and refuses new work: the world is going away.
    void Close();

private:
    void TickGameTimeTimers(World& world);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    std::vector<std::function<void()>> m_work;
    std::map<uint64_t, Clock::time_point> m_expected;
    uint64_t m_nextId = 1;
    // Main thread only.
    std::vector<std::weak_ptr<ThreadTimer::State>> m_timers;
};

} // namespace platform
