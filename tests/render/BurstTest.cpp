/*
 * Checks the spark burst twice: first the path formula alone, which needs no world, then a played
 * component through the rendered frame, by its vertex count and its pixels.
 */
#include <gtest/gtest.h>

#include "engine/animation/ParticleBurst.h"
#include "render/SceneBatcher.h"
#include "tests/render/RenderFixture.h"

namespace {

TEST(ParticleBurst, SparksRiseOutwardsThenFall) {
    for (int i = 0; i < SceneBatcher::kBurstSparks; ++i) {
        EXPECT_EQ(SceneBatcher::SparkOffset(i, 7, 0.0f), Vector3(0.0f)) << "every spark starts at the origin";
        const Vector3 early = SceneBatcher::SparkOffset(i, 7, 0.2f);
        EXPECT_GT(early.y, 0.0f);
        EXPECT_GT(glm::length(Vector2(early.x, early.z)), 0.1f);
        // By 1.5 seconds the fall outweighs the launch, so the spark is lower than at 0.2.
        EXPECT_LT(SceneBatcher::SparkOffset(i, 7, 1.5f).y, early.y) << "gravity brings it down";
    }
    // The second argument picks the pattern; spark and time are equal here.
    EXPECT_NE(SceneBatcher::SparkOffset(0, 7, 0.5f), SceneBatcher::SparkOffset(0, 8, 0.5f))
        << "each play has its own pattern";
}

TEST_F(RenderFixture, APlayedBurstDrawsSparksForItsDurationOnly) {
    AddCamera({0, 6, -8}, {36.87f, 0, 0});
    GameObject* part = world->GetScene().CreateGameObject("Bed");
    ParticleBurst* burst = part->AddComponent<ParticleBurst>();
    burst->duration = 0.5f;
    world->Tick(1.0f / 60.0f);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "nothing before Play";

    burst->Play();
    world->Tick(1.0f / 60.0f);
    // Six vertices for each spark, as two triangles.
    EXPECT_EQ(render->LastFrame().world.size(), static_cast<size_t>(SceneBatcher::kBurstSparks) * 6);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render->Renderer().ReadPixels(w, h, pixels));
    const Vector3 at = Camera::Main(world->GetScene())->WorldToScreenPoint({0, 0, 0}, {kWidth, kHeight});
    const auto spark = Pixel(pixels, static_cast<int>(at.x), kHeight - static_cast<int>(at.y));
    EXPECT_GT(spark[0] + spark[1], 400) << "bright sparks at the burst's origin just after Play";

    // Switched off a frame after Play, well within the half second, so the empty batch comes from
    // the inactive object and not from the burst's end.
    part->SetActive(false);
    world->Tick(1.0f / 60.0f);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "a switched-off object shows no burst";
    part->SetActive(true);
    // Longer than the whole 0.5 duration, whatever part had already played.
    world->RunFor(0.6);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "gone after its duration";
}

} // namespace
