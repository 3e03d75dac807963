// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace pisti {

class Component;

// A timed sequence: a coroutine started by a component that runs steps separated by
// `co_await Wait(seconds)` or `co_await NextFrame()`. It runs at once up to its first wait,
// then on the first frame at which the clock has reached the wait's end (never the frame
// it was started in). It dies with its component.
class Routine {
  public:
    struct promise_type {
        double waitSeconds = 0;
        double wakeTime = 0;
        std::uint64_t notBeforeFrame = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables only record how long to wait; the scheduler turns that into a wake-up time
// against the app's clock when the routine suspends.
struct Wait {
    explicit Wait(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().waitSeconds = seconds > 0 ? seconds : 0;
    }
    void await_resume() const noexcept {}
};

// "Wait 0 seconds": resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().waitSeconds = 0; }
    void await_resume() const noexcept {}
};

}  // namespace pisti
