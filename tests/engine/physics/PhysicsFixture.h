#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Writes every trigger event it receives to a shared journal as "<self>.<Event>(<other>)".
class TriggerJournal : public Component {
public:
    explicit TriggerJournal(std::vector<std::string>* journal) : _journal(journal) {}
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* event, Collider& other) {
        _journal->push_back(Name() + "." + event + "(" + other.Name() + ")");
    }
    std::vector<std::string>* _journal;
};

// A world with a physics system and an empty scene; helpers place simple objects.
class PhysicsFixture : public ::testing::Test {
public:
    Scene& GetScene() { return scene; }

protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    std::vector<std::string> journal; // outlives the world: teardown may still write to it
    World world{1};
    PhysicsWorld& physics = world.AddSystem(std::make_unique<PhysicsWorld>());
    Scene& scene = world.GetScene();

    GameObject* Make(const std::string& name, const Vector3& position, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetPosition(position);
        return o;
    }
    // A static slab whose top face lies at y = topY.
    BoxCollider* MakeFloor(float topY = 0.0f, const Vector3& size = Vector3(20.0f, 1.0f, 20.0f)) {
        auto* box = Make("Floor", Vector3(0.0f, topY - size.y * 0.5f, 0.0f))->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    BoxCollider* MakeBoxTrigger(const std::string& name, const Vector3& position, const Vector3& size) {
        auto* box = Make(name, position)->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        box->GetGameObject().AddComponent<TriggerJournal>(&journal);
        return box;
    }
    // A kinematic ball: walked around by code, the way the player and patients move.
    Rigidbody* MakeWalker(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject* o = Make(name, position);
        o->AddComponent<SphereCollider>()->radius = radius;
        auto* body = o->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        o->AddComponent<TriggerJournal>(&journal);
        return body;
    }
    // One physics step (a 50 Hz step falls in every frame of 1/50 s).
    void Step() { world.Tick(1.0f / 50.0f); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};
