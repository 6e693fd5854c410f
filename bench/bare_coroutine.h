#pragma once
// The reference the routine benchmarks are held against: a bare C++ coroutine that counts each
// resume, with nothing of the engine around it.
#include <coroutine>
#include <cstdint>

struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> h;
};

template <class Count>
Bare bareLoop(Count& count) {
    for (;;) {
        co_await std::suspend_always{};
        ++count;
    }
}
