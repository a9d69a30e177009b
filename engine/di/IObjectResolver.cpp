#include "engine/di/IObjectResolver.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

std::string DiTypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    // Test doubles live in anonymous namespaces; the prefix only adds noise to a message.
    const std::string anonymous = "(anonymous namespace)::";
    for (size_t at = text.find(anonymous); at != std::string::npos; at = text.find(anonymous))
        text.erase(at, anonymous.size());
    return text;
}

void IObjectResolver::InjectGameObject(GameObject& object) {
    // Collect first: an injection method may add components or objects.
    std::vector<Component*> components;
    object.VisitSubtree(true, [&](GameObject& o) {
        for (const auto& c : o.Components()) components.push_back(c.get());
        return true;
    });
    for (Component* c : components)
        if (!c->IsDestroyed()) c->Inject(*this);
}
