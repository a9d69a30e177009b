#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"

// Injects every object that carries an Injector marker, and everything below it, when
// the container injects this component. Registered in the scene; uses the resolver.
class GameInjector : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &GameInjector::Construct); }

private:
    void Construct(IObjectResolver* objectResolver);
    // Markers on inactive objects are not found: their subtrees stay uninjected.
    void FindAllInjectors();

    IObjectResolver* _objectResolver = nullptr;
    std::unique_ptr<std::vector<GameObject*>> _listInjectable; // each object once; made on first use
};
