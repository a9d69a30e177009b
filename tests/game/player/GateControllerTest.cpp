#include "PlayerFixture.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsRegistration.h"
#include "game/player/GateController.h"
#include "game/player/PlayerComponents.h"

namespace {

// A gate built from a scene file (its animator is a designer reference), a player and a
// patient that walk through it along x.
TEST_F(PlayerFixture, GateOpensForPlayerAndPatientAndTheFirstToLeaveClosesIt) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterPlayerComponents(registry);
    DataLoader loader(registry, ".");
    ASSERT_TRUE(loader.LoadSceneFromJson(world.ResetScene("Gate"), nlohmann::json::parse(R"({"objects": [
        {"id": "gate", "name": "Gate",
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 4]},
                        {"type": "Animator"}, {"type": "GateController", "_animator": "gate"}]},
        {"id": "player", "name": "Player", "tag": "Player", "position": [-3, 0, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]},
        {"id": "patient", "name": "Patient", "tag": "Customer", "position": [-3, 0, 1],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]},
        {"id": "crate", "name": "Crate", "tag": "Untagged", "position": [0, 0, -1],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]}
    ]})"), "Gate.json"));
    Animator* gate = scene().Find("Gate")->GetComponent<Animator>();
    Transform& playerAt = scene().Find("Player")->GetTransform();
    Transform& patientAt = scene().Find("Patient")->GetTransform();
    Run(0.1);
    EXPECT_FALSE(gate->GetBool(GateController::IsOpen)) << "an untagged body does not open it";
    playerAt.SetPosition({0, 0, 0});
    Run(0.1);
    EXPECT_TRUE(gate->GetBool(GateController::IsOpen));
    patientAt.SetPosition({0, 0, 1});
    Run(0.1);
    playerAt.SetPosition({3, 0, 0});
    Run(0.1);
    EXPECT_FALSE(gate->GetBool(GateController::IsOpen)) << "bodies are not counted";
}

} // namespace
