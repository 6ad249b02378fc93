#pragma once
// Routines: member-function coroutines that a behaviour runs over frames.
//
//   platform::Routine CFader::FadeOut() {
//       co_await platform::WaitForSeconds{0.5f};
//       ...
//       co_await platform::NextFrame{};
//   }
//   StartCoroutine(FadeOut());
//
// Keep routines as member functions with simple awaiters: GCC 12 mishandles temporaries with
// destructors inside co_await expressions and in coroutine lambdas.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

/// Resume on the next frame, after Update.
struct NextFrame {};
/// Resume after the next fixed step's physics.
struct NextFixedStep {};
/// Resume at the end of this frame, after drawing.
struct EndOfFrame {};
/// Resume once this many game seconds (scaled time) have passed.
struct WaitForSeconds {
    float seconds = 0;
};
/// Resume once this many real seconds have passed.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
/// Resume on the first frame at which the condition holds (tested after Update each frame).
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume on the first frame at which the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine;

/// What a suspended routine waits for; the routine scheduler reads it.
enum class WaitKind : uint8_t { None, Frame, FixedStep, EndOfFrame, Seconds, RealSeconds, Until, While, Child };

/// The coroutine promise of a Routine: records what the routine waits for at each suspension.
struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double until = 0; // game or real seconds, by wait kind
    std::function<bool()> condition;
    std::coroutine_handle<RoutinePromise> child; // a nested routine this one waits for
    std::exception_ptr fault;
    bool done = false;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        done = true;
        return {};
    }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
        wait = WaitKind::Frame;
        return {};
    }
    std::suspend_always await_transform(NextFixedStep) {
        wait = WaitKind::FixedStep;
        return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
        wait = WaitKind::EndOfFrame;
        return {};
    }
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitUntil w) {
        wait = WaitKind::Until;
        condition = std::move(w.condition);
        return {};
    }
    std::suspend_always await_transform(WaitWhile w) {
        wait = WaitKind::While;
        condition = std::move(w.condition);
        return {};
    }
    /// Waiting for a nested routine runs it at once and resumes this one when it finishes.
    std::suspend_always await_transform(Routine&& nested);
};

/// A running routine's body; move-only; started with Behaviour::StartCoroutine.
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() noexcept { return std::exchange(m_handle, {}); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

/// Identifies a started routine for StopCoroutine; 0 is none.
using RoutineId = uint64_t;

inline Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

inline std::suspend_always RoutinePromise::await_transform(Routine&& nested) {
    child = nested.release();
    wait = child ? WaitKind::Child : WaitKind::Frame;
    return {};
}

} // namespace platform
