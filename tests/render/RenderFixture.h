#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Visual.h"
#include "render/GlRenderer.h"
#include "render/GlfwWindow.h"
#include "render/NullRenderer.h"
#include "render/RenderSystem.h"
#include "tests/support/HeadlessWorld.h"

// A hidden window with a GL context and a render system drawing off-screen at a small
// portrait size. Tests that need pixels skip when no context can be made (no display).
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 180; // pixels: a third of the window's default size
    static constexpr int kHeight = 320;

    void SetUp() override {
        window = std::make_unique<GlfwWindow>();
        if (!window->Open(64, 64, "test_render", false))
            GTEST_SKIP() << "no OpenGL 3.3 context here (" << window->LastError() << "); run under xvfb-run -a";
        auto renderer = std::make_unique<GlRenderer>();
        GlRenderer* gl = renderer.get();
        auto system = RenderSystem::Create(std::move(renderer));
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(gl->UseOffscreenTarget(kWidth, kHeight));
        system->SetScreenSize(kWidth, kHeight);
        NewWorld();
        world->AddSystem(std::make_unique<UiSystem>(*world)).SetScreenSize(kWidth, kHeight);
        render = &world->AddSystem(std::move(system));
    }
    void TearDown() override {
        world = nullptr;
        headless.reset(); // the render system's GL objects go while the context still lives
        window.reset();
    }
    // A fresh headless world in place of the last one.
    World& NewWorld() {
        headless = std::make_unique<HeadlessWorld>();
        world = &headless->world;
        return *world;
    }

    Camera* AddCamera(const Vector3& position, const Vector3& euler) {
        GameObject* object = world->GetScene().CreateGameObject("Camera");
        object->SetTag(Camera::kMainCameraTag);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
    Visual* AddVisual(const std::string& name, VisualShape shape, const Vector3& position, const Vector3& size,
                      Color color) {
        GameObject* object = world->GetScene().CreateGameObject(name);
        object->GetTransform().SetPosition(position);
        Visual* visual = object->AddComponent<Visual>();
        visual->shape = shape;
        visual->size = size;
        visual->color = color;
        return visual;
    }
    // RGBA of a pixel, x from the left and y from the top.
    std::array<int, 4> Pixel(const std::vector<uint8_t>& rgba, int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }

    std::unique_ptr<GlfwWindow> window;
    std::unique_ptr<HeadlessWorld> headless;
    World* world = nullptr; // the headless world's
    RenderSystem* render = nullptr;
};

// A world drawn by the null renderer with a main camera where the test puts it: the frame is
// built as in a window and nothing is shown, so it runs without a display.
class NullRenderWorld : public ::testing::Test {
protected:
    void MakeWorld(const Vector3& cameraAt, const Vector3& cameraEuler) {
        headless = std::make_unique<HeadlessWorld>();
        world = &headless->world;
        world->AddSystem(std::make_unique<UiSystem>(*world));
        auto system = RenderSystem::Create(std::make_unique<NullRenderer>());
        ASSERT_NE(system, nullptr);
        render = &world->AddSystem(std::move(system));
        GameObject* camera = world->GetScene().CreateGameObject("Camera");
        camera->SetTag(Camera::kMainCameraTag);
        camera->GetTransform().SetPosition(cameraAt);
        camera->GetTransform().SetEulerAngles(cameraEuler);
        camera->AddComponent<Camera>();
    }

    std::unique_ptr<HeadlessWorld> headless;
    World* world = nullptr;         // the headless world's
    RenderSystem* render = nullptr; // owned by the world
};
