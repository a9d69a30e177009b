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

namespace {

// Parents before children, in component order; reads the tree in place (it changes nothing).
void Collect(GameObject& object, std::vector<Component*>& out) {
    for (const auto& c : object.Components()) out.push_back(c.get());
    for (Transform* child : object.GetTransform().Children()) Collect(child->GetGameObject(), out);
}

} // namespace

void IObjectResolver::InjectGameObject(GameObject& object) {
    // Collect first: an injection method may add components or objects.
    const size_t start = _injecting.size();
    Collect(object, _injecting);
    const size_t end = _injecting.size();
    struct Unstack {
        std::vector<Component*>& list;
        size_t start;
        ~Unstack() { list.resize(start); }
    } unstack{_injecting, start};
    for (size_t i = start; i < end; ++i) // by index: a nested injection may grow the list
        if (Component* c = _injecting[i]; !c->IsDestroyed()) c->Inject(*this);
}
