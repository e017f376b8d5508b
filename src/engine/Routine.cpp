/*
 * Suspends and resumes coroutines according to what they wait for. Each co_await goes through an
 * await_transform overload, which records the kind of wait and its deadline, frame, predicate or
 * child in the promise. Step later checks that record and resumes the coroutine once the wait is
 * over.
 */
#include "engine/Routine.h"

#include "engine/Engine.h"

namespace pinfall {

// A tiny margin so that waits of whole frames are not lost to rounding of the summed frame times.
static constexpr double kTimeEpsilon = 1e-6;

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Scaled;
    until = Time::S().time + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    until = Time::S().unscaledTime + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    // Awaited in frame 10 this stores 11, so further passes in frame 10 do not resume it.
    frame = Time::S().frameCount + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    predicate = std::move(w.predicate);
    return {};
}
// The child runs at once to its first wait. If it is still waiting, this promise owns its handle;
// if it finished or was empty, the current frame number is stored, which the next Step already
// accepts.
std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    Handle c = r.Release();
    if (c && !Routine::Begin(c)) {
        child = c;
        wait = WaitKind::Child;
    } else {
        if (c) c.destroy();
        // Resume on the next pass.
        wait = WaitKind::Frame;
        frame = Time::S().frameCount;
    }
    return {};
}

bool Routine::Begin(Handle h) {
    h.resume();
    return h.done();
}

bool Routine::Step(Handle h) {
    if (h.done()) return true;
    auto& p = h.promise();
    const TimeState& t = Time::S();
    bool ready = false;
    switch (p.wait) {
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::Frame:
            ready = t.frameCount >= p.frame;
            break;
        case WaitKind::Scaled:
            ready = t.time + kTimeEpsilon >= p.until;
            break;
        case WaitKind::Realtime:
            ready = t.unscaledTime + kTimeEpsilon >= p.until;
            break;
        case WaitKind::Until:
            ready = !p.predicate || p.predicate();
            break;
        case WaitKind::Child:
            // Steps the innermost child first; a parent resumes in the same pass in which its
            // child finishes.
            if (Step(p.child)) {
                p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (!ready) return false;
    // Cleared before resuming, because the next co_await inside resume() records a new wait here.
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    return h.done();
}

}  // namespace pinfall
