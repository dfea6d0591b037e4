#pragma once

#include <QCoroTask>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// One running operation whose outcome any number of coroutines can await: each gets a copy
// of the value or the same exception. Used where concurrent callers must share one request
// (token refresh, device registration). Single-threaded, like the event loop it runs on.
template <typename T> class SharedTask {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        bool finished = false;
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->finished; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

public:
    // Runs the task to its end, whether or not anyone awaits it.
    static std::shared_ptr<SharedTask> start(QCoro::Task<T> task) {
        auto shared = std::shared_ptr<SharedTask>(new SharedTask);
        drive(shared->state_, std::move(task));
        return shared;
    }

    bool isFinished() const { return state_->finished; }

    // Waits for the outcome; may be called any number of times, before or after the end.
    QCoro::Task<T> result() const {
        const std::shared_ptr<State> state = state_;
        Awaiter finished{state};
        co_await finished;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // A copy: QCoro moves from any lvalue handed to co_return, and the other waiters
            // still need the value.
            T value = *state->value;
            co_return value;
        }
    }

private:
    SharedTask() : state_(std::make_shared<State>()) {}

    static QCoro::Task<> drive(std::shared_ptr<State> state, QCoro::Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                state->value.emplace();
            } else {
                state->value.emplace(co_await task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        // A resumed waiter may start the next operation; it must find this one finished.
        const auto waiters = std::exchange(state->waiters, {});
        for (const auto waiter : waiters)
            waiter.resume();
    }

    std::shared_ptr<State> state_;
};
