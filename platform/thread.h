#pragma once
// Threads: a worker thread, the main-thread queue of a world (work posted from any thread, run at the start of the
// world's next frame) and a periodic timer whose ticks run on the main thread. Workers never touch scene objects:
// they hand results to the main thread through the queue.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

namespace platform {

class World;
class Engine;
class MainThreadQueue;

/// One worker thread. Stop() asks the work to stop (through its stop token) and waits for it; destroying the worker
/// does the same.
class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Runs `work` on a new thread; a worker still running is stopped and joined first. A fault escaping `work` ends
    /// the thread and is kept in fault().
    void Start(std::function<void(std::stop_token)> work);
    /// Requests stop without waiting.
    void RequestStop() noexcept;
    /// Requests stop and waits for the thread to end; nothing when none runs.
    void Stop();
    /// Started and not finished.
    bool running() const noexcept;
    /// The work of the last Start has returned (or ended by a fault).
    bool finished() const noexcept;
    /// The text of the fault that ended the work, empty when none did; read it once finished() is true.
    std::string fault() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::jthread m_thread;
};

/// A handle of one world's main-thread queue that may be copied to any thread and outlive the world: work posted
/// after the world is gone is dropped.
class MainThreadPoster {
public:
    MainThreadPoster() = default;
    /// Queues `work` for the start of the world's next frame; false (and `work` dropped) once the world is gone.
    bool Post(std::function<void()> work) const;

private:
    friend MainThreadPoster MainThreadOf(World& world);
    explicit MainThreadPoster(std::shared_ptr<MainThreadQueue> queue) : m_queue(std::move(queue)) {}
    std::shared_ptr<MainThreadQueue> m_queue;
};

/// The poster of the world's main-thread queue.
MainThreadPoster MainThreadOf(World& world);

/// Queues `work` to run on the main thread at the start of the world's next frame, in the order posted. Callable from
/// any thread while the world lives (a thread that may outlive the world posts through MainThreadOf). A fault
/// escaping `work` is reported at error level and the other work still runs.
void PostToMainThread(World& world, std::function<void()> work);
void PostToMainThread(Engine& engine, std::function<void()> work);

/// A periodic timer whose callback runs on the main thread. The first tick runs at once, inside Start; then one tick
/// per period. In a window run a thread of its own posts the ticks to the main-thread queue; in a deterministic world
/// (headless runs and tests) the frame loop ticks it on the unscaled game time, so runs repeat exactly. When ticks
/// fall behind, the missed ones are not made up: at most one tick runs per frame.
class ThreadTimer {
public:
    ThreadTimer();
    ~ThreadTimer();
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

    /// Starts ticking in the current world every `periodSeconds` (seconds), disposing a running timer first; the first
    /// tick runs before Start returns. Call on the main thread. Throws std::invalid_argument unless the period is a
    /// positive finite number.
    void Start(double periodSeconds, std::function<void()> tick);
    void Start(World& world, double periodSeconds, std::function<void()> tick);
    /// Stops ticking and joins the timer's thread; no tick runs after it. Nothing when not started.
    void Dispose();
    /// Started and not disposed.
    bool active() const noexcept;
    /// Seconds between ticks (0 before Start).
    double period() const noexcept;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<Worker> m_thread;
};

} // namespace platform
