/*
 * Checks who opens a gate, who closes it and how its leaves swing, by placing bodies inside and
 * outside its trigger volume. Each test loads a scene from a JSON literal and finds its objects by
 * name. It then alternates between moving a body and running simulated time, so that physics and
 * the gate can react before the next check.
 */
#include "PlayerFixture.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsRegistration.h"
#include "game/player/GateController.h"
#include "game/player/PlayerComponents.h"

namespace {

// Gates are built from a scene file, as designers write them (the animator and the hinges
// are references).
class GateTest : public PlayerFixture {
protected:
    GateTest() {
        RegisterPhysicsComponents(registry);
        RegisterAnimationComponents(registry);
        RegisterPlayerComponents(registry);
    }
    // Each load starts from a fresh scene. Malformed JSON text throws in parse instead of giving
    // false, and the tests assert the result before they look up objects.
    bool Load(const char* sceneJson) {
        return loader.LoadSceneFromJson(world.ResetScene("Gate"), nlohmann::json::parse(sceneJson), "Gate.json");
    }
    // Must stay above loader: members are built in this order, and loader takes the registry in
    // its initializer.
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
};

// A gate (its animator is a designer reference), a player and a
// patient that walk through it along x.
TEST_F(GateTest, GateOpensForPlayerAndPatientAndTheFirstToLeaveClosesIt) {
    // The volume spans x -0.5 to 0.5 and z -2 to 2, so the crate starts inside it while player and
    // patient start outside. Different z values keep the bodies on separate lanes.
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "gate", "name": "Gate",
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 4]},
                        {"type": "Animator"}, {"type": "GateController", "_animator": "gate"}]},
        {"id": "player", "name": "Player", "tag": "Player", "position": [-3, 0, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]},
        {"id": "patient", "name": "Patient", "tag": "Customer", "position": [-3, 0, 1],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]},
        {"id": "crate", "name": "Crate", "tag": "Untagged", "position": [0, 0, -1],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]}
    ]})"));
    Animator* gate = scene().Find("Gate")->GetComponent<Animator>();
    Transform& playerAt = scene().Find("Player")->GetTransform();
    Transform& patientAt = scene().Find("Patient")->GetTransform();
    RunSeconds(0.1);
    EXPECT_FALSE(gate->GetBool(GateController::IsOpen)) << "an untagged body does not open it";
    playerAt.SetPosition({0, 0, 0});
    RunSeconds(0.1);
    EXPECT_TRUE(gate->GetBool(GateController::IsOpen));
    patientAt.SetPosition({0, 0, 1});
    RunSeconds(0.1);
    // The patient still stands at x = 0 when the player leaves, so a gate that counted bodies
    // would stay open here.
    playerAt.SetPosition({3, 0, 0});
    RunSeconds(0.1);
    EXPECT_FALSE(gate->GetBool(GateController::IsOpen)) << "bodies are not counted";
}

// The leaves show the gate's state: they swing open over a short time while someone is
// in the passage and swing shut after.
TEST_F(GateTest, GateLeavesSwingOpenWhileThePassageIsInUseAndShutAfter) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "gate", "name": "Gate",
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 4]},
                        {"type": "Animator"},
                        {"type": "GateController", "_animator": "gate", "leftHinge": "hingeL", "rightHinge": "hingeR",
                         "swingSeconds": 0.4}],
         "children": [{"id": "hingeL", "name": "HingeL", "position": [-1, 0, 0]},
                      {"id": "hingeR", "name": "HingeR", "position": [1, 0, 0]}]},
        {"id": "player", "name": "Player", "tag": "Player", "position": [-3, 0, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "SphereCollider"}]}
    ]})"));
    auto* gate = scene().Find("Gate")->GetComponent<GateController>();
    Transform& left = scene().Find("HingeL")->GetTransform();
    Transform& right = scene().Find("HingeR")->GetTransform();
    // Turns a reading such as 350 into -10, so that leaves swung to opposite sides get opposite
    // signs and their product is negative.
    auto yaw = [](const Transform& t) { // degrees in (-180, 180]
        const float y = t.LocalEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    };
    RunSeconds(0.2);
    EXPECT_EQ(gate->Openness(), 0.0f);
    scene().Find("Player")->GetTransform().SetPosition({0, 0, 0});
    // The swing takes 0.4 s: 0.15 s ends in the middle of it, and the further 0.5 s below runs
    // well past its end.
    RunSeconds(0.15);
    EXPECT_GT(gate->Openness(), 0.0f);
    EXPECT_LT(gate->Openness(), 1.0f) << "a swing, not a jump";
    RunSeconds(0.5);
    EXPECT_EQ(gate->Openness(), 1.0f);
    EXPECT_NEAR(std::abs(yaw(left)), GateController::OpenAngle, 0.5f);
    EXPECT_NEAR(std::abs(yaw(right)), GateController::OpenAngle, 0.5f);
    EXPECT_LT(yaw(left) * yaw(right), 0.0f) << "the leaves turn opposite ways, both off the passage";
    scene().Find("Player")->GetTransform().SetPosition({3, 0, 0});
    RunSeconds(0.7);
    EXPECT_EQ(gate->Openness(), 0.0f);
    EXPECT_NEAR(yaw(left), 0.0f, 0.01f);
    // At rest the gate does not turn its leaves again, but one turned by other code goes back.
    left.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    // The gate stays shut throughout, so the leaf has to return without any change of state to
    // prompt it, and in far less than a full swing.
    RunSeconds(0.05);
    EXPECT_NEAR(yaw(left), 0.0f, 0.01f);
    EXPECT_NEAR(yaw(right), 0.0f, 0.01f);
}

} // namespace
