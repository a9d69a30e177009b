#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerDataSO.h"
#include "tests/support/HeadlessWorld.h"

// The headless world with physics, navigation, tweens and animation; a 20 x 10 m floor
// (x -10..10, z -5..5, top at y = 0); the brokers the container would hand out; and,
// on request, the player: an agent with a kinematic body, a mover and an animator.
class PlayerFixture : public ::testing::Test, public HeadlessWorld {
protected:
    void SetUp() override {
        world.AddSystem(std::make_unique<PhysicsWorld>(world));
        world.AddSystem(std::make_unique<NavigationSystem>());
        world.AddSystem(std::make_unique<TweenManager>());
        world.AddSystem(std::make_unique<AnimationSystem>());
        playerData->movementSpeed = 4.0f;
        playerData->withBikeMovementSpeed = 7.0f;
        playerData->roomCleanSpeedTime = 2.5f;
    }

    GameObject* BuildFloor() {
        floor = scene().CreateGameObject("floor");
        surface = floor->AddComponent<NavMeshSurface>();
        GameObject* slab = scene().CreateGameObject("slab", &floor->GetTransform());
        slab->GetTransform().SetPosition({0, -0.05f, 0});
        slab->AddComponent<NavMeshBox>()->size = {20, 0.1f, 10};
        return floor;
    }

    GameObject* AddCamera(const Vector3& forward) {
        GameObject* cam = scene().CreateGameObject("Main Camera");
        cam->SetTag(NavMeshMover::MainCameraTag);
        cam->GetTransform().SetPosition({0, 10, -10});
        cam->GetTransform().SetRotation(Math::LookRotation(forward));
        return cam;
    }

    JoystickSystem* AddJoystick() {
        joystick = scene().CreateGameObject("joystick")->AddComponent<JoystickSystem>();
        joystick->Construct(&stateBroker, &eventBroker);
        // Only its input is read here: no graphic and no fingers.
        joystick->SetEnabled(false);
        return joystick;
    }

    // The floor and mesh must exist first: the agent joins the crowd where it stands.
    GameObject* AddPlayer(const Vector3& at) {
        player = scene().CreateGameObject("Player");
        player->SetActive(false); // the agent reads its parameters when it joins the crowd
        player->SetTag("Player");
        player->GetTransform().SetPosition(at);
        agent = player->AddComponent<NavMeshAgent>();
        agent->updateRotation = false;
        agent->speed = 10.0f;
        agent->acceleration = 1000.0f; // reach the asked velocity within a frame
        body = player->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        player->AddComponent<SphereCollider>()->radius = 0.3f;
        animator = player->AddComponent<Animator>();
        moneyTrigger = scene().CreateGameObject("money trigger", &player->GetTransform());
        mover = player->AddComponent<NavMeshMover>();
        mover->playerDataSO = playerData;
        mover->rb = body;
        mover->moneyTrigger = moneyTrigger;
        player->SetActive(true);
        return player;
    }

    Scene& scene() { return world.GetScene(); }

    GameStateBroker stateBroker;
    GameEventStateBroker eventBroker;
    std::shared_ptr<PlayerDataSO> playerData = std::make_shared<PlayerDataSO>();
    GameObject* floor = nullptr;
    NavMeshSurface* surface = nullptr;
    JoystickSystem* joystick = nullptr;
    GameObject* player = nullptr;
    NavMeshAgent* agent = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    GameObject* moneyTrigger = nullptr;
    NavMeshMover* mover = nullptr;
};
