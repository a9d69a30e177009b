#pragma once
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/di/IObjectResolver.h"
#include "engine/di/Registration.h"

// The built container: resolves registrations by the type they are exposed as, makes
// plain services on first resolve and owns them (Singleton ones in the root, Scoped
// ones in each scope). Made by ContainerBuilder::Build; owned by the lifetime scope.
// Main thread only.
class Container final : public IObjectResolver {
public:
    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // A child scope: its own Scoped instances, the root's singletons and components.
    // The parent must outlive it.
    [[nodiscard]] std::unique_ptr<Container> CreateScope();

    // True when some registration is exposed as T.
    template <class T> [[nodiscard]] bool IsRegistered() const { return _shared->exposed.count(typeid(T)) != 0; }

protected:
    void* ResolveExposed(std::type_index type) override;

private:
    friend class ContainerBuilder;
    struct Exposed {
        Registration* registration = nullptr;
        Registration::Caster cast = nullptr;
    };
    struct Shared {
        std::vector<std::unique_ptr<Registration>> registrations; // registration order
        std::map<std::type_index, Exposed> exposed;
        std::vector<Registration*> resolving; // the chain being made or injected now, for cycle reports
        bool building = false;
    };

    explicit Container(std::shared_ptr<Shared> shared, Container* root);
    void* ResolveConcrete(Registration& registration);
    void* MakeService(Registration& registration);
    void InjectRegistered(Registration& registration);
    [[noreturn]] void ThrowUnresolvable(std::type_index type) const;

    std::shared_ptr<Shared> _shared;
    Container* _root;                                                // this for the root container
    std::map<const Registration*, std::shared_ptr<void>> _instances; // services made here
    std::vector<std::shared_ptr<void>> _creationOrder;               // destroyed newest first
};
