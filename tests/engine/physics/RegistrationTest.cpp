/*
 * Loads scenes written as JSON through a registry holding the physics components, and checks that
 * fields reach the built objects and that bad values are refused with a message naming the field.
 * The good scene is then simulated and queried, so the loaded values are tested by their effect as
 * well as by reading them back. The bad ones go through the same Load helper one at a time, and
 * each must fail with a single log line.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsRegistration.h"

namespace {

class RegistrationTest : public PhysicsFixture {
protected:
    // Runs after the members below are built, so the registry exists by then; the component types
    // must be in it before the first Load.
    RegistrationTest() { RegisterPhysicsComponents(registry); }

    // The text is parsed from the string; the path is passed along as a name and no file of that
    // name is read here. Malformed JSON makes parse throw, so the bad cases below are valid JSON
    // with wrong contents.
    bool Load(const std::string& text) {
        return loader.LoadSceneFromJson(scene, nlohmann::json::parse(text), "scenes/Test.json");
    }

    // Declared before the loader, which is constructed from it; members are built in declaration
    // order.
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
};

TEST_F(RegistrationTest, SceneFileBuildsBodiesAndCollidersWithTheirFields) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "floor", "name": "Floor", "layer": 8, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"id": "note", "name": "Note", "position": [0, 2, 0],
         "components": [{"type": "BoxCollider", "size": [0.3, 0.02, 0.15], "center": [0, 0.01, 0]},
                        {"type": "Rigidbody", "mass": 0.5, "drag": 0.1, "useGravity": true, "isKinematic": false}]},
        {"id": "desk", "name": "Desk",
         "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.5}]},
        {"id": "patient", "name": "Patient", "position": [5, 1, 0],
         "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": "X"},
                        {"type": "Rigidbody", "isKinematic": true}]}
    ]})"));
    auto* note = scene.Find("Note")->GetComponent<Rigidbody>();
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->mass, 0.5f);
    EXPECT_FLOAT_EQ(note->drag, 0.1f);
    EXPECT_EQ(note->GetComponent<BoxCollider>()->center, Vector3(0, 0.01f, 0));
    EXPECT_TRUE(scene.Find("Desk")->GetComponent<SphereCollider>()->isTrigger);
    EXPECT_FLOAT_EQ(scene.Find("Desk")->GetComponent<SphereCollider>()->radius, 1.5f);
    auto* capsule = scene.Find("Patient")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction, CapsuleDirection::X);
    EXPECT_TRUE(scene.Find("Patient")->GetComponent<Rigidbody>()->IsKinematic());

    world.RunFor(2.0);
    EXPECT_TRUE(note->IsGrounded());
    // The collider's centre is 0.01 above the object's origin and the note is 0.02 thick, so its
    // underside is level with the origin and it rests at y = 0, not 0.01.
    EXPECT_NEAR(note->GetTransform().Position().y, 0.0f, 0.02f);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(9, 10));
    // A second load into the same scene adds to it: the floor from the first is still found below.
    ASSERT_TRUE(Load(R"({"objects": [{"id": "rules", "name": "Rules",
        "components": [{"type": "LayerCollisionRule", "layerA": 9, "layerB": 10}]}]})"));
    // Asked with the layers swapped: the rule holds for the pair in either order.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 9));
    // The mask admits layer 8 alone, so the ray passes the note lying in its way and reports the
    // floor, which also shows that the layer was read from the file.
    const auto hit = physics.Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f, 1 << 8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetGameObject(), scene.Find("Floor"));
}

TEST_F(RegistrationTest, WrongValuesAreRefusedNamingTheField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // The misspelt 'hieght' is part of the test: an unknown field must be refused, not skipped.
    // Limits differ by field: mass must be above 0, while a radius, side or drag may be 0 but not
    // negative, and layers stop at 31.
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})", "field 'mass': must be greater than 0, found 0"},
        {R"({"type": "Rigidbody", "drag": -1})", "field 'drag': must be at least 0, found -1"},
        {R"({"type": "Rigidbody", "isKinematic": 1})", "field 'isKinematic'"},
        {R"({"type": "SphereCollider", "radius": -0.5})", "field 'radius': must be at least 0, found -0.5"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "field 'size': every side must be at least 0"},
        {R"({"type": "CapsuleCollider", "direction": "W"})", "field 'direction': unknown value \"W\""},
        {R"({"type": "CapsuleCollider", "hieght": 2})", "field 'hieght': no such field"},
        {R"({"type": "LayerCollisionRule", "layerA": 9, "layerB": 32})", "field 'layerB': layers run from 0 to 31, found 32"},
        {R"({"type": "LayerCollisionRule", "layerA": -1})", "field 'layerA': layers run from 0 to 31, found -1"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count below sees the messages of this load alone.
        LogCapture log;
        EXPECT_FALSE(Load(std::string(R"({"objects": [{"id": "a", "components": [)") + c.component + "]}]}"));
        // ASSERT, not EXPECT: it leaves the test when there is no line, before Lines()[0] is read.
        // Exactly one line also means that a refusal isn't reported twice.
        ASSERT_EQ(log.Lines().size(), 1u) << c.component;
        EXPECT_NE(log.Lines()[0].find(c.expected), std::string::npos) << log.Lines()[0];
    }
}

} // namespace
