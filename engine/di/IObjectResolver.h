#pragma once
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

class Component;
class GameObject;

// A wiring mistake: a type nothing provides, a registered component missing from the
// scene, a dependency cycle. The message names the type and, where it can, the fix.
class DiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readable name of a C++ type for error messages ("GameStateBroker", not "15GameStateBroker").
std::string DiTypeName(std::type_index type);

// What a component's injection method talks to: hands out registered services and
// components by the type they are exposed as. Owned by the container that implements it.
class IObjectResolver {
public:
    virtual ~IObjectResolver() = default;

    // The instance exposed as T; never null. Asking for the resolver itself gives this
    // resolver. Throws DiError naming T when nothing is exposed as T.
    template <class T> [[nodiscard]] T* Resolve() {
        if constexpr (std::is_same_v<T, IObjectResolver>) {
            return this;
        } else {
            return static_cast<T*>(ResolveExposed(typeid(T)));
        }
    }

    // Calls self->method with every parameter resolved, left to right. Parameters are
    // pointers to the exposed types: void Construct(IGameStateBroker* broker, RDataMoney* money).
    template <class C, class M, class... Args> void Invoke(C* self, void (M::*method)(Args...)) {
        static_assert(std::is_base_of_v<M, C>, "Invoke: the method must belong to the object's class");
        static_assert((std::is_pointer_v<Args> && ...),
                      "Invoke: injection methods take their dependencies as pointers");
        // Braced initialisation fixes the order: dependencies are created and injected left to right.
        std::tuple<Args...> args{Resolve<std::remove_cv_t<std::remove_pointer_t<Args>>>()...};
        std::apply([&](auto... a) { (self->*method)(a...); }, args);
    }

    // Calls the injection method of every component on `object` and on all objects
    // below it, active or not, parents before children, in component order.
    void InjectGameObject(GameObject& object);

protected:
    // The instance exposed as `type`, already converted to a pointer of that type.
    virtual void* ResolveExposed(std::type_index type) = 0;

private:
    // The components being injected, collected first; a pool spawn injects every time,
    // so the room is kept. Nested injections (a method that spawns) stack theirs on top.
    std::vector<Component*> _injecting;
};
