/*
 * Runs coroutines as a flat list of tasks, plus a list of jobs stepped once per frame. A co_await
 * stores in the promise what the routine waits for, and the frame, fixed step and end of frame
 * passes walk the list and call Resume on tasks whose wait is over. An awaited routine becomes a
 * task of its own, whose finish resumes the parent. Running a routine can grow the list, so its
 * task is found again by id afterwards, and stopped tasks keep their place until Compact removes
 * them.
 */
#include "platform/scene/scene_internal.h"

#include <algorithm>

namespace platform {

std::suspend_always RoutinePromise::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    // The deadline is absolute, fixed at the moment of the await: awaiting 0.5 seconds at time 10
    // stores 10.5.
    until = World::Current().time().time + w.seconds;
    return {};
}
std::suspend_always RoutinePromise::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealSeconds;
    until = World::Current().time().realtimeSinceStartup + w.seconds;
    return {};
}

// Takes over the coroutine handle and runs the body at once, up to its first suspension, before
// returning. An empty routine or an inactive or dead owner gives id 0, and the handle then stays
// with the Routine argument.
RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.isDead()) {
        m_world.log().Write(LogLevel::Error,
                            "Coroutine couldn't be started because the game object '" + owner.name() +
                                "' is inactive!",
                            &owner);
        return 0;
    }
    Task task;
    task.id = m_nextId++;
    task.owner = owner.handle();
    task.handle = routine.release();
    m_tasks.push_back(task);
    RoutineId id = task.id;
    Resume(m_tasks.size() - 1);
    return id;
}

void RoutineScheduler::Resume(size_t index) {
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    Task& task = m_tasks[index];
    if (task.stopped || !task.handle) return;
    RoutineId id = task.id;
    Routine::Handle h = task.handle;
    auto& promise = h.promise();
    promise.wait = WaitKind::None;
    // Saved because a routine can start another from inside its own body. The outer id must be
    // back in place when the inner one suspends, or StopTask would no longer recognise the outer
    // routine as running.
    RoutineId outer = m_running;
    m_running = id;
    h.resume();
    m_running = outer;
    // The task list may have grown while the routine ran; find the task again.
    auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.id == id; });
    if (it == m_tasks.end()) return;
    Task& self = *it;
    self.suspendFrame = m_world.time().frameCount;
    self.suspendStep = m_world.time().fixedStepCount;
    if (promise.fault) {
        Object* owner = m_world.Resolve(self.owner);
        m_world.ReportFault(owner, "routine", promise.fault);
        promise.fault = nullptr;
        Finish(self);
        return;
    }
    if (promise.done || self.stopped) {
        Finish(self);
        return;
    }
    // The awaited child gets the same owner, so StopAll covers it too, and it runs at once rather
    // than on the next frame. The last write to self comes before push_back, which may move the
    // list and leave the reference dangling.
    if (promise.wait == WaitKind::Child) {
        Task child;
        child.id = m_nextId++;
        child.owner = self.owner;
        child.handle = promise.child;
        child.parent = id;
        promise.child = {};
        self.waitingChild = true;
        m_tasks.push_back(child);
        Resume(m_tasks.size() - 1);
    }
}

// Ends a task that returned, threw or was stopped while running. The parent resumes within this
// call, so awaiting a child that completes at once costs no frame. A child that was stopped does
// not wake its parent.
void RoutineScheduler::Finish(Task& task) {
    RoutineId parent = task.parent;
    bool wasStopped = task.stopped;
    if (task.handle && task.id != m_running) {
        task.handle.destroy();
        task.handle = {};
    }
    task.stopped = true;
    if (parent && !wasStopped) {
        for (size_t i = 0; i < m_tasks.size(); ++i)
            if (m_tasks[i].id == parent && !m_tasks[i].stopped) {
                m_tasks[i].waitingChild = false;
                Resume(i);
                break;
            }
    }
}

// A routine that stops itself is only marked here, because its coroutine frame is still executing
// and cannot be destroyed yet. Resume sees the mark when control comes back and finishes the task.
void RoutineScheduler::StopTask(Task& task) {
    task.stopped = true;
    if (task.handle && task.id != m_running) {
        task.handle.destroy();
        task.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& t : m_tasks)
        if (t.id == id && !t.stopped) StopTask(t);
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& t : m_tasks)
        if (t.owner == owner.handle() && !t.stopped) StopTask(t);
}

void RoutineScheduler::Compact() {
    // Erasing would shift the indices an outer pass is still walking, so nothing is removed while
    // a routine runs.
    if (m_running) return;
    for (auto& t : m_tasks)
        if (t.stopped && t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return t.stopped; }),
                  m_tasks.end());
}

void RoutineScheduler::AddFrameJob(std::function<bool()> step) {
    m_frameJobs.push_back({std::move(step), m_world.time().frameCount});
}

void RoutineScheduler::RunFrameJobs() {
    const int frame = m_world.time().frameCount;
    // A job may add jobs (a loaded scene that loads another); those wait for the next frame.
    const size_t count = m_frameJobs.size();
    std::vector<bool> ended(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (m_frameJobs[i].addedFrame >= frame) continue;
        // A copy, because the step may add a job and so move the vector's storage during the call.
        // Changes a step makes to values its closure captured by copy are therefore not seen on
        // the next frame.
        std::function<bool()> step = m_frameJobs[i].step;
        ended[i] = step();
    }
    size_t kept = 0;
    for (size_t i = 0; i < m_frameJobs.size(); ++i)
        if (i >= count || !ended[i]) {
            if (kept != i) m_frameJobs[kept] = std::move(m_frameJobs[i]);
            ++kept;
        }
    m_frameJobs.resize(kept);
}

void RoutineScheduler::ResumeFrameRoutines() {
    RunFrameJobs();
    const TimeState& time = m_world.time();
    size_t count = m_tasks.size();
    for (size_t i = 0; i < count && i < m_tasks.size(); ++i) {
        Task& t = m_tasks[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        if (t.suspendFrame >= time.frameCount) continue; // suspended this frame: next frame at the earliest
        auto& p = t.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame: ready = true; break;
        // The tolerance absorbs rounding: with until at 10.5, a clock of 10.4999999995 already
        // counts as reached.
        case WaitKind::Seconds: ready = time.time + 1e-9 >= p.until; break;
        case WaitKind::RealSeconds: ready = time.realtimeSinceStartup + 1e-9 >= p.until; break;
        case WaitKind::Until:
        case WaitKind::While: {
            bool value = false;
            try {
                value = p.condition && p.condition();
            } catch (...) {
                m_world.ReportFault(m_world.Resolve(t.owner), "routine", std::current_exception());
                Finish(t);
                continue;
            }
            ready = (p.wait == WaitKind::Until) ? value : !value;
            break;
        }
        default: break;
        }
        if (ready) Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeFixedStepRoutines() {
    size_t count = m_tasks.size();
    for (size_t i = 0; i < count && i < m_tasks.size(); ++i) {
        Task& t = m_tasks[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        if (t.handle.promise().wait != WaitKind::FixedStep) continue;
        // Skips a routine that suspended during this same step, so a loop awaiting fixed steps
        // advances once per step.
        if (t.suspendStep >= m_world.time().fixedStepCount) continue;
        Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrameRoutines() {
    size_t count = m_tasks.size();
    for (size_t i = 0; i < count && i < m_tasks.size(); ++i) {
        Task& t = m_tasks[i];
        if (t.stopped || !t.handle || t.waitingChild) continue;
        if (t.handle.promise().wait != WaitKind::EndOfFrame) continue;
        Resume(i);
    }
    Compact();
}

void RoutineScheduler::FreeAll() {
    for (auto& task : m_tasks)
        if (task.handle) task.handle.destroy();
    m_tasks.clear();
    m_frameJobs.clear();
}

} // namespace platform
