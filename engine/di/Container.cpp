/*
 * Turns a list of registrations into a working object graph. The builder first indexes each
 * exposed type and finds the scene components, then injects them; a lookup goes from exposed type
 * to registration, to the concrete pointer, and last through the cast stored for that type. Root
 * and child scopes share the registrations, the index and the chain of what is being resolved,
 * while each container keeps the services it made. Injection during the build may recurse, because
 * a component can ask for one whose turn has not come.
 */
#include "engine/di/Container.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"

namespace {
// Pushes a registration on the chain being resolved and pops it again, also when the
// resolution throws, so a failed lookup leaves the container usable.
class ResolvingGuard {
public:
    ResolvingGuard(std::vector<Registration*>& chain, Registration& r) : _chain(chain) {
        // Checked before the push: when this throws, the destructor does not run, so nothing may
        // be on the chain yet.
        if (std::find(chain.begin(), chain.end(), &r) != chain.end()) {
            std::string cycle;
            bool inCycle = false;
            // Links before r only led into the cycle and are left out: with the chain A, B, C and
            // a request for B, the text reads B -> C -> B.
            for (Registration* link : chain) {
                inCycle = inCycle || link == &r;
                if (inCycle) cycle += DiTypeName(link->type) + " -> ";
            }
            throw DiError("dependency cycle: " + cycle + DiTypeName(r.type) +
                          "; one of them must look the other up later instead of receiving it");
        }
        chain.push_back(&r);
    }
    ~ResolvingGuard() { _chain.pop_back(); }
    ResolvingGuard(const ResolvingGuard&) = delete;
    ResolvingGuard& operator=(const ResolvingGuard&) = delete;

private:
    std::vector<Registration*>& _chain;
};
} // namespace

Container::Container(std::shared_ptr<Shared> shared, Container* root)
    : _shared(std::move(shared)), _root(root ? root : this) {}

Container::~Container() {
    // Newest first: a service may use the ones it was made from until it goes.
    while (!_creationOrder.empty()) _creationOrder.pop_back();
}

std::unique_ptr<Container> Container::CreateScope() {
    return std::unique_ptr<Container>(new Container(_shared, _root));
}

void* Container::ResolveExposed(std::type_index type) {
    auto it = _shared->exposed.find(type);
    if (it == _shared->exposed.end()) ThrowUnresolvable(type);
    // The resolved pointer is a void* to the concrete class, so only the cast kept with this
    // exposure gives the right address when the interface is not the first base.
    return it->second.cast(ResolveConcrete(*it->second.registration));
}

void* Container::ResolveConcrete(Registration& r) {
    switch (r.kind) {
    case Registration::Kind::Instance:
        if (!r.instance) throw DiError("cannot resolve " + DiTypeName(r.type) + ": the registered instance is null");
        return r.instance;
    case Registration::Kind::SceneComponent:
        // Asked for before its turn in the build: inject it first, so the dependant
        // receives a fully injected collaborator.
        if (_shared->building && !r.injected) InjectRegistered(r);
        return r.instance;
    case Registration::Kind::Service: break;
    }
    return MakeService(r);
}

void* Container::MakeService(Registration& r) {
    // A singleton is also created with the root as its resolver, so it does not pick up a Scoped
    // instance of the child scope that happened to ask first.
    Container& owner = r.lifetime == Lifetime::Singleton ? *_root : *this;
    if (auto it = owner._instances.find(&r); it != owner._instances.end()) return it->second.get();
    ResolvingGuard guard(_shared->resolving, r);
    std::shared_ptr<void> made = r.create(owner);
    // Stored only after create has returned: a creation that throws leaves no entry, and the next
    // resolve tries again.
    owner._instances[&r] = made;
    owner._creationOrder.push_back(made);
    return made.get();
}

void Container::InjectRegistered(Registration& r) {
    if (r.injected) return;
    ResolvingGuard guard(_shared->resolving, r);
    r.component->Inject(*this);
    // Set after Inject, not before: a component asked for while its own injection still runs then
    // reaches the guard and is reported as a cycle.
    r.injected = true;
}

void Container::ThrowUnresolvable(std::type_index type) const {
    const std::string name = DiTypeName(type);
    for (const auto& r : _shared->registrations) {
        if (r->type != type) continue;
        std::string exposedAs;
        for (const auto& [iface, cast] : r->exposures) {
            if (!exposedAs.empty()) exposedAs += ", ";
            exposedAs += DiTypeName(iface);
        }
        throw DiError(std::string("cannot resolve ")
                          .append(name)
                          .append(": it is registered but exposed only as ")
                          .append(exposedAs)
                          .append("; ask for that interface, or add AsSelf() to its registration"));
    }
    throw DiError("cannot resolve " + name + ": nothing is registered as " + name);
}

void ContainerBuilder::WarnSeveral(const std::string& type, size_t count, const std::string& firstObject) {
    Debug::LogWarning("RegisterComponentInHierarchy<{}>: the scene has {} of them; using the one on '{}'", type, count,
                      firstObject);
}

std::unique_ptr<Container> ContainerBuilder::Build() {
    auto shared = std::make_shared<Container::Shared>();
    for (auto& r : _registrations) {
        if (r->exposures.empty()) r->exposures.emplace_back(r->type, [](void* p) { return p; });
        for (const auto& [type, cast] : r->exposures) {
            if (shared->exposed.count(type))
                throw DiError(DiTypeName(type) + " is exposed by two registrations; each type may be provided once");
            shared->exposed[type] = {r.get(), cast};
        }
    }
    // Every registered component must be there before anything is injected, so a
    // missing one fails the build without half the scene wired.
    for (auto& r : _registrations) {
        if (r->kind != Registration::Kind::SceneComponent) continue;
        if (!_scene)
            throw DiError("RegisterComponentInHierarchy<" + DiTypeName(r->type) + ">: the builder has no scene");
        r->component = r->findInScene(*_scene);
        if (!r->component)
            throw DiError("RegisterComponentInHierarchy<" + DiTypeName(r->type) + ">: scene '" + _scene->Name() +
                          "' has no " + DiTypeName(r->type) + " (inactive objects included)");
        r->instance = r->componentToConcrete(r->component);
    }
    // Moves the owning pointers, not the registrations, so the raw pointers already in exposed
    // stay valid. It comes before injection because ThrowUnresolvable searches this list.
    shared->registrations = std::move(_registrations);
    std::unique_ptr<Container> container(new Container(shared, nullptr));
    shared->building = true;
    // A component injected early at another's request is passed over when its own turn comes.
    for (auto& r : shared->registrations)
        if (r->kind == Registration::Kind::SceneComponent) container->InjectRegistered(*r);
    shared->building = false;
    return container;
}
