#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class Component;
class IObjectResolver;
class Scene;

// How long a service made by the container lives. The game has one scope, so both
// mean "once per main scene"; a child scope makes its own Scoped instances.
enum class Lifetime { Singleton, Scoped };

// One registration as the container keeps it. Built by ContainerBuilder; owned by the
// container (shared with its child scopes).
struct Registration {
    enum class Kind { Service, Instance, SceneComponent };
    using Caster = void* (*)(void*); // concrete pointer -> pointer of an exposed type

    explicit Registration(std::type_index concreteType) : type(concreteType) {}

    std::type_index type; // the concrete class
    Kind kind = Kind::Service;
    Lifetime lifetime = Lifetime::Singleton;
    std::function<std::shared_ptr<void>(IObjectResolver&)> create; // Service: makes the concrete object
    void* instance = nullptr;                                      // Instance, SceneComponent: concrete pointer
    std::function<Component*(Scene&)> findInScene;                 // SceneComponent
    void* (*componentToConcrete)(Component*) = nullptr;            // SceneComponent
    Component* component = nullptr;                                // SceneComponent, once found
    std::vector<std::pair<std::type_index, Caster>> exposures;     // empty means "as itself"
    bool injected = false;                                         // SceneComponent: the build injected it
};
