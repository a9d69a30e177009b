#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/core/GameEventSystem.h"
#include "game/core/GameInjector.h"
#include "game/core/GameLifeTimeScope.h"
#include "game/core/GameSystem.h"
#include "game/core/PoolFactory.h"
#include "platform/memory/MemorySaveStore.h"

// A headless world with the core's registered components in a code-built scene and an
// in-memory save store; tests add their objects, then call Build().
class CoreScene {
public:
    CoreScene() {
        world.SetService<ISaveStore>(&store);
        GameObject* root = Make("GameRoot");
        scope = root->AddComponent<GameLifeTimeScope>();
        gameSystem = root->AddComponent<GameSystem>();
        poolFactory = root->AddComponent<PoolFactory>();
        root->AddComponent<GameInjector>();
        gameEventSystem = root->AddComponent<GameEventSystem>();
    }
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world.GetScene().CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    bool Build() { return scope->Build(); }
    [[nodiscard]] Container& Resolver() const { return *scope->GetContainer(); }

    MemorySaveStore store;
    World world;
    GameLifeTimeScope* scope = nullptr;
    GameSystem* gameSystem = nullptr;
    PoolFactory* poolFactory = nullptr;
    GameEventSystem* gameEventSystem = nullptr;
};
