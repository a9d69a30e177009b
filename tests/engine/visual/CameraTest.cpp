#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/visual/Camera.h"

namespace {

const Vector2 kScreen{540.0f, 960.0f}; // the window's default portrait size

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const std::string& name, const Vector3& position, const Vector3& euler) {
        GameObject* object = world.GetScene().CreateGameObject(name);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
    World world;
};

// A camera tilted down at the floor, the way the game's cameras look at the player.
TEST_F(CameraTest, PointsAlongTheViewLandAtTheScreenCentreAndRightStaysRight) {
    Camera* camera = MakeCamera("Cam", {2, 10, -8}, {50, 20, 0});
    const Transform& t = camera->GetTransform();

    const Vector3 ahead = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f, kScreen);
    EXPECT_NEAR(ahead.x, kScreen.x / 2, 1e-3f);
    EXPECT_NEAR(ahead.y, kScreen.y / 2, 1e-3f);
    EXPECT_NEAR(ahead.z, 7.0f, 1e-4f);

    const Vector3 right = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Right(), kScreen);
    EXPECT_GT(right.x, kScreen.x / 2);
    const Vector3 up = camera->WorldToScreenPoint(t.Position() + t.Forward() * 7.0f + t.Up(), kScreen);
    EXPECT_GT(up.y, kScreen.y / 2);

    const Vector3 behind = camera->WorldToScreenPoint(t.Position() - t.Forward() * 3.0f, kScreen);
    EXPECT_LT(behind.z, 0.0f);
}

TEST_F(CameraTest, ARayThroughAScreenPointHitsWhatIsDrawnThere) {
    Camera* camera = MakeCamera("Cam", {0, 12, -9}, {55, 0, 0});
    struct Case {
        Vector2 screenPoint;
    };
    const Case cases[] = {{{270, 480}}, {{0, 0}}, {{539, 959}}, {{100, 800}}};
    for (const Case& c : cases) {
        const ViewRay ray = camera->ScreenPointToRay(c.screenPoint, kScreen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const Vector3 onRay = ray.origin + ray.direction * 10.0f;
        const Vector3 back = camera->WorldToScreenPoint(onRay, kScreen);
        EXPECT_NEAR(back.x, c.screenPoint.x, 0.05f);
        EXPECT_NEAR(back.y, c.screenPoint.y, 0.05f);
    }
}

TEST_F(CameraTest, TheMainCameraIsTheActiveOneTaggedMainCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(world.GetScene()), nullptr);
    Camera* waiting = MakeCamera("Waiting", {}, {});
    Camera* running = MakeCamera("Running", {}, {});
    EXPECT_EQ(Camera::Main(world.GetScene()), waiting);

    running->GetGameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(world.GetScene()), running);

    // The camera blend switches state cameras by activating their objects.
    running->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(world.GetScene()), waiting);
    waiting->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world.GetScene()), nullptr);
}

// Main keeps its answer until the scene's activity moves: after every kind of change (a tag
// set and cleared, a parent switched off and on, a camera made under a switched-off parent, one
// disabled, destroyed, a scene made again) and asked from inside a switch of the camera's own
// object, the kept answer is the walk's.
TEST_F(CameraTest, TheKeptMainCameraFollowsEveryChangeToTheCameras) {
    std::vector<Camera*> heard, walked; // what the asker was told, and what a walk gave then
    struct Asker : Component {          // sits before the camera on its object
        std::vector<Camera*>* heard = nullptr;
        std::vector<Camera*>* walked = nullptr;
        void OnEnable() override { Ask(); }
        void OnDisable() override { Ask(); }
        void Ask() {
            if (!heard) return;
            heard->push_back(Camera::Main(GetScene()));
            walked->push_back(Camera::FindMain(GetScene()));
        }
    };
    Scene* scene = &world.GetScene();
    GameObject* rig = scene->CreateGameObject("rig");
    Camera* first = MakeCamera("first", {}, {});
    Camera* tagged = MakeCamera("tagged", {}, {});
    tagged->GetTransform().SetParent(&rig->GetTransform());
    GameObject* own = scene->CreateGameObject("own");
    auto* asker = own->AddComponent<Asker>();
    asker->heard = &heard;
    asker->walked = &walked;
    own->AddComponent<Camera>();
    GameObject* off = scene->CreateGameObject("off");
    off->SetActive(false);
    Camera* late = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"nothing", [] {}},
        {"a tag set", [&] { tagged->GetGameObject().SetTag(Camera::kMainCameraTag); }},
        {"its parent switched off", [&] { rig->SetActive(false); }},
        {"its parent back on", [&] { rig->SetActive(true); }},
        {"the first disabled", [&] { first->SetEnabled(false); }},
        {"the tag cleared", [&] { tagged->GetGameObject().SetTag(GameObject::Untagged); }},
        {"made under a switched-off parent", [&] {
             GameObject* o = scene->CreateGameObject("late", &off->GetTransform());
             o->SetTag(Camera::kMainCameraTag);
             late = o->AddComponent<Camera>();
         }},
        {"that parent on", [&] { off->SetActive(true); }},
        {"the asker's object off", [&] { own->SetActive(false); }},
        {"the late one destroyed", [&] {
             scene->Destroy(late);
             world.Tick(0.005f);
         }},
        {"the asker's object on", [&] { own->SetActive(true); }},
        {"every camera destroyed", [&] {
             for (Camera* c : scene->FindObjectsOfType<Camera>(true)) scene->Destroy(&c->GetGameObject());
             world.Tick(0.005f);
         }},
        {"a scene made again", [&] {
             world.ResetScene();
             scene = &world.GetScene();
             first = MakeCamera("again", {}, {});
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_EQ(Camera::Main(*scene), Camera::FindMain(*scene)) << what;
    }
    EXPECT_EQ(Camera::Main(*scene), first);
    EXPECT_EQ(heard, walked);
    EXPECT_EQ(heard.size(), 3u); // switched off, on, and off as it is destroyed
}

} // namespace
