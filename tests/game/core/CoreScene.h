/*
 * Puts the core components on one root object and keeps pointers to them for the tests. The
 * constructor only assembles the scene; the container comes from Build(), so Resolver() is for use
 * after a Build() that returned true.
 */
#pragma once
#include <memory>
#include <string>

#include "game/core/GameEventSystem.h"
#include "game/core/GameInjector.h"
#include "game/core/GameLifeTimeScope.h"
#include "game/core/GameSystem.h"
#include "game/core/PoolFactory.h"
#include "tests/support/HeadlessWorld.h"

// The headless world with the core's registered components in a code-built scene; tests
// add their objects, then call Build().
class CoreScene : public HeadlessWorld {
public:
    CoreScene() {
        GameObject* root = Make("GameRoot");
        scope = root->AddComponent<GameLifeTimeScope>();
        gameSystem = root->AddComponent<GameSystem>();
        poolFactory = root->AddComponent<PoolFactory>();
        root->AddComponent<GameInjector>();
        gameEventSystem = root->AddComponent<GameEventSystem>();
    }
    // Returns false when a marked component asks for a service that cannot be supplied.
    bool Build() { return scope->Build(); }
    [[nodiscard]] Container& Resolver() const { return *scope->GetContainer(); }

    // Borrowed pointers: the components belong to GameRoot.
    GameLifeTimeScope* scope = nullptr;
    GameSystem* gameSystem = nullptr;
    PoolFactory* poolFactory = nullptr;
    GameEventSystem* gameEventSystem = nullptr;
};
