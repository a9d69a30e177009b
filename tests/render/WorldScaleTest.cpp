#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/WorldResolution.h"
#include "tests/render/RenderFixture.h"

namespace {

// The world drawn at a fraction of the pixels still fills the whole capture where it did,
// and the HUD on top keeps a one-pixel edge: it is drawn at every pixel, not stretched.
TEST_F(RenderFixture, AWorldAtHalfResolutionFillsTheScreenUnderASharpHud) {
    AddCamera({0, 6, -8}, {36.87f, 0, 0});
    AddVisual("Floor", VisualShape::Box, {0, -0.1f, 0}, {20, 0.1f, 20}, {0.8f, 0.8f, 0.75f, 1})->castShadow = false;
    Visual* crate = AddVisual("Crate", VisualShape::Box, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    crate->offset = {0, -0.5f, 0};
    GameObject* canvasObject = world->GetScene().CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* bar = world->GetScene().CreateGameObject("Bar", &canvasObject->GetTransform());
    RectTransform* rect = bar->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    Image* image = bar->AddComponent<Image>();
    image->color = {1, 1, 0, 1};
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.5f); // the left half, its right edge just left of the middle column

    auto& gl = dynamic_cast<GlRenderer&>(render->Renderer());
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("world scale " + std::to_string(scale));
        gl.SetWorldScale(scale);
        world->Tick(1.0f / 60.0f);
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(gl.ReadPixels(width, height, pixels));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        const auto centre = Pixel(pixels, kWidth / 2, kHeight / 2);
        EXPECT_GT(centre[0], 120) << "the red crate at the centre";
        EXPECT_LT(centre[1], 60);
        EXPECT_NE(Pixel(pixels, kWidth / 2, 2), centre) << "sky at the top, not the crate's colour stretched";
        const int row = kHeight - 5; // near the bottom, where the floor is
        const auto inside = Pixel(pixels, kWidth / 2 - 1, row);
        const auto outside = Pixel(pixels, kWidth / 2, row);
        EXPECT_GT(inside[0], 240);
        EXPECT_GT(inside[1], 240);
        EXPECT_LT(inside[2], 20) << "the HUD's last column is all bar";
        EXPECT_GT(outside[2], 100) << "the next column is all floor";
    }
    EXPECT_EQ(gl.WorldScale(), 0.5f);
    gl.SetWorldScale(0.1f);
    EXPECT_EQ(gl.WorldScale(), WorldResolution::kLowest) << "never below the floor";
}

} // namespace
