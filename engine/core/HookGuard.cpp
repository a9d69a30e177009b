/*
 * Turns an exception thrown by a component into an error line and a disabled component.
 * GuardedHook hands the caught exception to DisableAfterThrow, which builds the line from the type
 * name and exception text found here, then switches the component off.
 */
#include "engine/core/HookGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

std::string ComponentTypeName(const Component& component) {
    const char* raw = typeid(component).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                                &std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(raw);
    // A class local to one file reads as itself, as the game's own classes do.
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    // Every occurrence goes, so nested scopes and template arguments are shortened too; the search
    // resumes at the erased spot because the following text slid into it.
    for (size_t at = name.find(kAnonymous); at != std::string::npos; at = name.find(kAnonymous))
        name.erase(at, kAnonymous.size());
    return name;
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        // Rethrowing a null exception_ptr is undefined, so null skips to the final return.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {}
    return "an unknown exception";
}

void DisableAfterThrow(Component& component, std::string_view where, const std::exception_ptr& error) {
    const std::string type = ComponentTypeName(component);
    Debug::LogError("{}.{} on '{}' threw: {}; {} is disabled and the frame goes on", type, where, component.Name(),
                    DescribeException(error), type);
    // Disabling runs OnDisable, which may throw too: that must not escape the boundary either.
    try {
        component.SetEnabled(false);
    } catch (...) {
        Debug::LogError("{}.OnDisable on '{}' threw while disabling it after a failure", type, component.Name());
    }
}
