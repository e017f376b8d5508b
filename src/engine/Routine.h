#pragma once
// Routines: C++20 coroutines that run across frames on the engine's main loop.
//
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; Toggle(); } }
//   RoutineHandle h = component->StartRoutine(Blink());
//
// A routine runs at once up to its first co_await, then resumes after the frame's Update once its
// wait is over: WaitForSeconds on scaled game time, WaitForSecondsRealtime on unscaled time,
// NextFrame on the next frame, WaitUntil when its predicate holds, or another Routine when that one
// has finished. It is stopped by its handle or when its host component is destroyed or its object
// deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace pinfall {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Scaled, Realtime, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        long long frame = 0;
        std::function<bool()> predicate;
        Handle child;  // owned while waited on

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& r);
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }

    // Resumes h (and its awaited children) if its wait is over. Returns true when h has finished.
    static bool Step(Handle h);
    // Runs h until its first suspension. Returns true when it finished without waiting.
    static bool Begin(Handle h);

private:
    Handle h_;
};

// Identifies a started routine; 0 is "none". Stopping a finished routine does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace pinfall
