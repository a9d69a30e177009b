/*
 * Lays out seventeen shapes on a floor, ticks the world once and reads the off-screen picture
 * back. While placing the shapes the test records the middle of each one's height, then asks the
 * same camera where those points fall and compares the pixel there with a pixel of bare floor.
 * Everything has to be in the scene before the single tick, and the pixels can only be read after
 * it.
 */
#include <filesystem>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visual/Label.h"
#include "render/FrameCapture.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempSaveDir.h"

namespace {

// Every shape in a row of a small ward, a world label and a loading bar: each shape must
// show at its projected place (a shape the tables got wrong would leave the floor there).
// The capture is kept in the temporary folder for a look by eye.
TEST_F(RenderFixture, EveryShapeShowsWhereTheCameraProjectsIt) {
    // Nine up and nine back with a 45 degree downward pitch aims the view at the world origin,
    // which the grid of shapes surrounds.
    Camera* camera = AddCamera({0, 9, -9}, {45, 0, 0});
    const Color floorColor{0.85f, 0.85f, 0.8f, 1};
    AddVisual("Floor", VisualShape::Box, {0, -0.1f, 0}, {30, 0.1f, 30}, floorColor)->castShadow = false;
    struct Item {
        VisualShape shape;
        Vector3 size;
        Color color;
    };
    // The order matters: the failure message at the end looks up a shape's name by its index here,
    // so a new entry has to go where VisualShape has it.
    const Item items[] = {
        {VisualShape::Box, {0.8f, 0.8f, 0.8f}, {0.9f, 0.3f, 0.2f, 1}},
        {VisualShape::Cylinder, {0.8f, 1, 0.8f}, {0.2f, 0.5f, 0.9f, 1}},
        {VisualShape::Sphere, {0.8f, 0.8f, 0.8f}, {0.9f, 0.8f, 0.1f, 1}},
        {VisualShape::Capsule, {0.5f, 1, 0.5f}, {0.6f, 0.3f, 0.8f, 1}},
        {VisualShape::Bed, {1, 0.6f, 2}, {0.3f, 0.6f, 0.8f, 1}},
        {VisualShape::Desk, {1.6f, 1, 0.7f}, {0.6f, 0.4f, 0.25f, 1}},
        {VisualShape::Shelf, {1, 1.6f, 0.5f}, {0.5f, 0.35f, 0.2f, 1}},
        {VisualShape::Table, {0.9f, 0.8f, 0.9f}, {0.9f, 0.9f, 0.9f, 1}},
        {VisualShape::Chair, {0.5f, 0.9f, 0.5f}, {0.8f, 0.2f, 0.2f, 1}},
        {VisualShape::Bicycle, {0.5f, 1, 1.6f}, {0.9f, 0.2f, 0.3f, 1}},
        {VisualShape::Person, {0.5f, 1.8f, 0.4f}, {0.2f, 0.7f, 0.6f, 1}},
        {VisualShape::Banknote, {0.6f, 0.05f, 0.3f}, {0.3f, 0.7f, 0.3f, 1}},
        {VisualShape::Star, {0.6f, 0.6f, 0.15f}, {1, 0.8f, 0.2f, 1}},
        {VisualShape::SerumBag, {0.4f, 0.6f, 0.2f}, {0.8f, 0.9f, 1, 1}},
        {VisualShape::Cup, {0.3f, 0.35f, 0.3f}, {0.95f, 0.95f, 0.95f, 1}},
        {VisualShape::Plant, {0.6f, 1.2f, 0.6f}, {0.4f, 0.3f, 0.2f, 1}},
        {VisualShape::Door, {1, 2, 0.15f}, {0.7f, 0.5f, 0.3f, 1}},
    };
    std::vector<Vector3> centres;
    int i = 0;
    for (const Item& item : items) {
        const int column = i % 4, row = i / 4; // four to a row
        // Columns land on x = -3, -1, 1 and 3, and rows start at z = -3 and go back 2.2 at a time.
        // The person, index 10, is in column 2 of row 2, so it stands at (1, 0, 1.4).
        const Vector3 at(static_cast<float>(column) * 2.0f - 3.0f, 0, static_cast<float>(row) * 2.2f - 3.0f);
        AddVisual("Item", item.shape, at, item.size, item.color);
        // Shapes stand on their position instead of being centred on it, so the middle is half the
        // height up: 0.9 for the 1.8 tall person.
        centres.push_back(at + Vector3(0, item.size.y * 0.5f, 0));
        ++i;
    }
    GameObject* sign = world->GetScene().CreateGameObject("Sign");
    sign->GetTransform().SetPosition({0, 0.5f, -5.5f}); // in front of the rows: its plate covers no shape
    Label* label = sign->AddComponent<Label>();
    label->text = "Reception";
    label->color = {0.1f, 0.1f, 0.3f, 1};

    // No assertion looks at the bar or its text; they are there for the saved picture. The fill of
    // 0.6 and the text are set separately, so change them together.
    GameObject* canvasObject = world->GetScene().CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* bar = world->GetScene().CreateGameObject("Bar", &canvasObject->GetTransform());
    RectTransform* rect = bar->AddComponent<RectTransform>();
    rect->sizeDelta = {800, 60};
    rect->SetAnchoredPosition({0, -800});
    Image* image = bar->AddComponent<Image>();
    image->color = {0.2f, 0.8f, 0.4f, 1};
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.6f);
    GameObject* percent = world->GetScene().CreateGameObject("Percent", &canvasObject->GetTransform());
    RectTransform* percentRect = percent->AddComponent<RectTransform>();
    percentRect->sizeDelta = {400, 100};
    percentRect->SetAnchoredPosition({0, -700});
    percent->AddComponent<Text>()->text = "%60";
    world->Tick(1.0f / 60.0f);

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Stops the test on failure, since the lookups below index into this buffer. Pixel steps from
    // row to row by kWidth, so the picture must have the fixture's size.
    ASSERT_TRUE(render->Renderer().ReadPixels(width, height, pixels));
    const TempSaveDir folder; // its own folder, so two build trees testing at once never share the file
    const std::filesystem::path path = folder / "showcase.png";
    // Written before the shapes are checked, so a shape that fails does not prevent the picture
    // from being saved.
    EXPECT_TRUE(WritePng(path.string(), width, height, pixels));

    const Vector2 screen(kWidth, kHeight);
    for (size_t k = 0; k < centres.size(); ++k) {
        const Vector3 p = camera->WorldToScreenPoint(centres[k], screen);
        // A point behind a perspective camera can still yield an x and y inside the picture, so
        // the depth is checked before they are used.
        ASSERT_GT(p.z, 0.0f);
        // Screen points count y from the bottom and Pixel counts it from the top, hence the flip:
        // a y of 0 becomes row 319.
        const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
        // The portrait picture is narrow, and a centre outside it has no pixel to compare.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const auto pixel = Pixel(pixels, x, y);
        // Taken from the picture near its bottom left corner, not from floorColor, because
        // lighting changes the colour that is drawn.
        const auto floor = Pixel(pixels, 1, kHeight - 2);
        const int difference =
            std::abs(pixel[0] - floor[0]) + std::abs(pixel[1] - floor[1]) + std::abs(pixel[2] - floor[2]);
        EXPECT_GT(difference, 30) << "shape " << EnumNames<VisualShape>::names[k] << " at pixel " << x << "," << y;
    }
}

} // namespace
