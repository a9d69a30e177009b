#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// A component whose methods designers can call by name with one string argument:
// timeline signals ("at 1.5 s call SetTrigger(\"Sit\") on the doctor") and button
// clicks ("call StartLevel on the canvas manager") both arrive here, so one binding
// shape serves every piece of designer wiring.
//
// Header-only on purpose: the UI module uses it without linking the animation module.
class ISignalReceiver {
public:
    virtual ~ISignalReceiver() = default;
    // Runs the named method; returns false when this component has no method of that name.
    virtual bool OnSignal(const std::string& method, const std::string& argument) = 0;
};

// Offers the call to every receiver component of `target` in component order until one
// accepts it. Disabled components still receive (a designer binding names a method, not
// a live state). Logs an error naming the sender, the object and the method when nothing
// accepts it or the target is gone; returns whether the call was delivered.
inline bool SendSignal(GameObject* target, const std::string& method, const std::string& argument,
                       std::string_view sender) {
    if (!target || target->IsDestroyed()) {
        Debug::LogError("{}: the receiver of '{}' is missing or destroyed", sender, method);
        return false;
    }
    for (const auto& component : target->Components()) {
        if (component->IsDestroyed()) continue;
        auto* receiver = dynamic_cast<ISignalReceiver*>(component.get());
        if (receiver && receiver->OnSignal(method, argument)) return true;
    }
    Debug::LogError("{}: no component on '{}' has a method '{}' (implement ISignalReceiver::OnSignal)", sender,
                    target->Name(), method);
    return false;
}
