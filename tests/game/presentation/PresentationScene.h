#pragma once
#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameEventSystem.h"
#include "game/core/GameInjector.h"
#include "game/core/GameLifeTimeScope.h"
#include "game/core/GameStateBroker.h"
#include "game/core/GameSystem.h"
#include "game/core/Injector.h"
#include "game/core/PoolFactory.h"
#include "game/player/Tags.h"
#include "game/presentation/CamFollowObject.h"
#include "tests/support/HeadlessWorld.h"

// The headless world with the composition root (rig registered as in the main scene), a
// player, the camera rig and a marked object for the components that need injection.
// Tests add their components, then call Build() and step frames.
class PresentationScene : public HeadlessWorld {
public:
    PresentationScene() {
        world.AddSystem(std::make_unique<TweenManager>());
        world.AddSystem(std::make_unique<UiSystem>(world));
        input = &world.AddSystem(std::make_unique<InputSystem>());
        GameObject* root = Make("GameRoot");
        scope = root->AddComponent<GameLifeTimeScopeOf<CamFollowObject>>();
        root->AddComponent<GameSystem>();
        root->AddComponent<PoolFactory>();
        root->AddComponent<GameInjector>();
        root->AddComponent<GameEventSystem>();

        player = Make("Player");
        player->SetTag(Tags::PLAYER);
        rig = Make("CameraRig");
        rig->GetTransform().SetPosition(RigStart);
        follow = rig->AddComponent<CamFollowObject>();
        marked = Make("Presentation");
        marked->AddComponent<Injector>();
    }

    bool Build() {
        if (!scope->Build()) return false;
        states = scope->GetContainer()->Resolve<IGameStateBroker>();
        events = scope->GetContainer()->Resolve<IGameEventStateBroker>();
        return true;
    }
    // Back to WaitingToStart, which no component asks for in play.
    void ResetToWaiting() { dynamic_cast<GameStateBroker&>(*states).Start(); }

    static constexpr Vector3 RigStart{0.0f, 10.0f, -8.0f}; // the rig's start position is its follow offset

    InputSystem* input = nullptr;
    GameLifeTimeScope* scope = nullptr;
    GameObject* player = nullptr;
    GameObject* rig = nullptr;
    CamFollowObject* follow = nullptr;
    GameObject* marked = nullptr;
    IGameStateBroker* states = nullptr;
    IGameEventStateBroker* events = nullptr;
};
