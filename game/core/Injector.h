#pragma once
#include "engine/core/Component.h"

// Something that names the scene object to inject.
class IGetInjected {
public:
    virtual ~IGetInjected() = default;
    [[nodiscard]] virtual GameObject& InjectedObject() = 0;
};

// Marker on the root of a subtree that GameInjector injects at start-up, inactive
// descendants included. No fields.
class Injector : public Component, public IGetInjected {
public:
    [[nodiscard]] GameObject& InjectedObject() override { return GetGameObject(); }
};
