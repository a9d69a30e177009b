#pragma once
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/di/Container.h"

// Exposure of one registration: As<I>() for each interface dependants may ask for,
// AsSelf() for the class itself. A registration with neither is exposed as itself.
template <class T> class RegistrationBuilder {
public:
    explicit RegistrationBuilder(Registration& registration) : _registration(registration) {}

    template <class I> RegistrationBuilder& As() {
        static_assert(std::is_base_of_v<I, T> || std::is_same_v<I, T>,
                      "As<I>: the registered class must derive from I");
        _registration.exposures.emplace_back(
            typeid(I), [](void* concrete) -> void* { return static_cast<I*>(static_cast<T*>(concrete)); });
        return *this;
    }
    RegistrationBuilder& AsSelf() { return As<T>(); }

private:
    Registration& _registration;
};

// Collects registrations, then builds the container. Used once by a lifetime scope's
// Configure; owns the registrations until Build hands them to the container.
class ContainerBuilder {
public:
    // `scene` is where RegisterComponentInHierarchy looks; null when nothing is registered so.
    explicit ContainerBuilder(Scene* scene = nullptr) : _scene(scene) {}

    // A plain service made by the container on first resolve: T(Deps&...) when T takes
    // references, else T(Deps*...). Dependencies are resolved left to right.
    template <class T, class... Deps> RegistrationBuilder<T> Register(Lifetime lifetime) {
        return Register<T>(lifetime, [](IObjectResolver& resolver) {
            std::tuple<Deps*...> deps{resolver.Resolve<Deps>()...};
            return std::apply(
                [](Deps*... d) {
                    if constexpr (std::is_constructible_v<T, Deps&...>) {
                        return std::make_unique<T>(*d...);
                    } else {
                        return std::make_unique<T>(d...);
                    }
                },
                deps);
        });
    }
    // A plain service made by `factory` on first resolve.
    template <class T, class F> RegistrationBuilder<T> Register(Lifetime lifetime, F factory) {
        Registration& r = Add<T>(Registration::Kind::Service);
        r.lifetime = lifetime;
        r.create = [factory = std::move(factory)](IObjectResolver& resolver) -> std::shared_ptr<void> {
            std::unique_ptr<T> made = factory(resolver);
            if (!made) throw DiError("the factory of " + DiTypeName(typeid(T)) + " returned null");
            return std::shared_ptr<T>(std::move(made));
        };
        return RegistrationBuilder<T>(r);
    }
    // An object that exists already and outlives the container (not owned).
    template <class T> RegistrationBuilder<T> RegisterInstance(T* instance) {
        Registration& r = Add<T>(Registration::Kind::Instance);
        r.instance = instance;
        return RegistrationBuilder<T>(r);
    }
    // The instance of component type T in the scene, inactive objects included (areas
    // that open later keep their managers switched off). Injected when the container is built.
    template <class T> RegistrationBuilder<T> RegisterComponentInHierarchy() {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponentInHierarchy takes a Component type");
        Registration& r = Add<T>(Registration::Kind::SceneComponent);
        r.findInScene = [](Scene& scene) -> Component* { return FindSingle<T>(scene); };
        r.componentToConcrete = [](Component* c) -> void* { return static_cast<T*>(c); };
        return RegistrationBuilder<T>(r);
    }

    // Finds every registered component (all must exist), then injects them in
    // registration order. Throws DiError naming the type on any wiring mistake.
    [[nodiscard]] std::unique_ptr<Container> Build();

private:
    template <class T> Registration& Add(Registration::Kind kind) {
        _registrations.push_back(std::make_unique<Registration>(typeid(T)));
        _registrations.back()->kind = kind;
        return *_registrations.back();
    }
    template <class T> static Component* FindSingle(Scene& scene) {
        std::vector<T*> found = scene.FindObjectsOfType<T>(true);
        if (found.size() > 1) WarnSeveral(DiTypeName(typeid(T)), found.size(), found.front()->GetGameObject().Name());
        return found.empty() ? nullptr : found.front();
    }
    static void WarnSeveral(const std::string& type, size_t count, const std::string& firstObject);

    Scene* _scene;
    std::vector<std::unique_ptr<Registration>> _registrations;
};
