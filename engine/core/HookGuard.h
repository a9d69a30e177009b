#pragma once
#include <exception>
#include <string>
#include <string_view>

class Component;

// The frame's exception boundary. A component whose hook, routine, delayed call or task
// throws is logged with its object and component names and disabled; the frame and every
// other component go on. One broken component must never end the game.
void DisableAfterThrow(Component& component, std::string_view where, const std::exception_ptr& error);

// The component's class name as written in the code ("Customer"), for log lines.
[[nodiscard]] std::string ComponentTypeName(const Component& component);

// What an exception says: its what() for a std::exception, else "an unknown exception".
[[nodiscard]] std::string DescribeException(const std::exception_ptr& error);

// Calls one hook of `component` (`hook` names it in the log line) inside the boundary.
template <class F> void GuardedHook(Component& component, std::string_view hook, F&& call) {
    try {
        call();
    } catch (...) {
        DisableAfterThrow(component, hook, std::current_exception());
    }
}
