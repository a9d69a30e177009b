#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/DataLoader.h"
#include "engine/di/ContainerBuilder.h"

// A scene's composition root: a component that registers the scene's services and
// components in Configure and builds the container once the scene file is built and
// active, before any Start. Owns the container, so the services live as long as the
// component (the scene).
class LifetimeScope : public Component, public ISceneLoadedListener {
public:
    // The data loader calls this; scenes built in code call Build themselves.
    void OnSceneLoaded() override { Build(); }

    // Runs Configure and builds the container, injecting every registered component.
    // A wiring mistake is logged as one error naming the type; then there is no container.
    bool Build();

    // Null until Build has succeeded.
    [[nodiscard]] Container* GetContainer() const { return _container.get(); }

protected:
    virtual void Configure(ContainerBuilder& builder) = 0;

private:
    std::unique_ptr<Container> _container;
};
