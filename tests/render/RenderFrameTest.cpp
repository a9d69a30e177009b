#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/FrameCapture.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The big-endian 32-bit number at `at` of a file's bytes.
uint32_t ReadBigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(RenderFixture, AShapeAtTheCameraCentreFillsTheMiddleOfTheCapture) {
    Camera* camera = AddCamera({0, 6, -8}, {36.87f, 0, 0}); // looks straight at the origin
    AddVisual("Floor", VisualShape::Box, {0, -0.1f, 0}, {20, 0.1f, 20}, {0.8f, 0.8f, 0.75f, 1})->castShadow = false;
    Visual* crate = AddVisual("Crate", VisualShape::Box, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    crate->offset = {0, -0.5f, 0}; // centred on the origin, where the camera looks
    AddVisual("Nurse", VisualShape::Person, {2.5f, 0, 1}, {0.5f, 1.8f, 0.4f}, {0.3f, 0.6f, 0.9f, 1});
    world->Tick(1.0f / 60.0f);

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render->Renderer().ReadPixels(width, height, pixels));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);

    const auto centre = Pixel(pixels, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre[0], 120) << "the red crate should be at the centre";
    EXPECT_LT(centre[1], 60);
    const Vector3 projected = camera->WorldToScreenPoint({0, 0, 0}, {kWidth, kHeight});
    EXPECT_NEAR(projected.x, kWidth / 2.0f, 0.5f);
    EXPECT_NEAR(projected.y, kHeight / 2.0f, 0.5f);

    // The top rows show the sky behind the floor, the middle the crate: not one colour.
    EXPECT_NE(Pixel(pixels, kWidth / 2, 2), centre);
    // The nurse stands at +x: right of the crate on the screen, as the camera's Right says.
    EXPECT_GT(camera->WorldToScreenPoint({2.5f, 0.9f, 1}, {kWidth, kHeight}).x, kWidth / 2.0f);
    // Cube, cylinder and sphere batches plus the shadow layer: a handful of calls, not one per part.
    EXPECT_LE(render->Renderer().DrawCallCount(), 5);
    EXPECT_GE(render->LastFrame().MeshCount(), 8u);
}

TEST_F(RenderFixture, ACaptureWritesAPngOfTheScreenSize) {
    AddCamera({0, 6, -8}, {36.87f, 0, 0});
    AddVisual("Crate", VisualShape::Box, {0, 0, 0}, {1, 1, 1}, {0.2f, 0.7f, 0.2f, 1});
    world->Tick(1.0f / 60.0f);

    const TempSaveDir folder; // its own folder, so two build trees testing at once never share the file
    const std::filesystem::path path = folder / "frame.png";
    FrameCapture capture(*render);
    EXPECT_EQ(capture.ScreenWidth(), kWidth);
    EXPECT_EQ(capture.ScreenHeight(), kHeight);
    ASSERT_TRUE(capture.CaptureToFile(path.string()));

    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(ReadBigEndian(bytes, 16), static_cast<uint32_t>(kWidth)); // IHDR width
    EXPECT_EQ(ReadBigEndian(bytes, 20), static_cast<uint32_t>(kHeight));
}

TEST_F(RenderFixture, AFilledBarOnACanvasCoversItsFilledPartOnly) {
    GameObject* canvasObject = world->GetScene().CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* bar = world->GetScene().CreateGameObject("Bar", &canvasObject->GetTransform());
    RectTransform* rect = bar->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1}; // the whole screen
    rect->sizeDelta = {0, 0};
    Image* image = bar->AddComponent<Image>();
    image->color = {1, 1, 0, 1};
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.5f);
    world->Tick(1.0f / 60.0f);

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render->Renderer().ReadPixels(width, height, pixels));
    const auto filled = Pixel(pixels, kWidth / 4, kHeight / 2);
    const auto empty = Pixel(pixels, kWidth * 3 / 4, kHeight / 2);
    EXPECT_GT(filled[0], 240);
    EXPECT_GT(filled[1], 240);
    EXPECT_LT(filled[2], 20);
    EXPECT_LT(empty[0], 100) << "the right half shows the backdrop";
}

} // namespace
