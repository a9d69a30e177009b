/*
 * Checks the generated background tune, the system that decides whether it should sound, and the
 * spark bursts. The tune, the music player and the spark paths are tested without a window; only
 * the last test draws, so it uses the fixture and skips where no GL context can be made. The
 * player and the drawn burst are both observed after a tick, because a change to a component shows
 * in their results only once the world has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/ParticleBurst.h"
#include "game/presentation/SoundSource.h"
#include "render/MusicPlayer.h"
#include "render/MusicTune.h"
#include "render/SceneBatcher.h"
#include "tests/render/RenderFixture.h"

namespace {

TEST(MusicTune, AQuietLoopOfAFewSecondsWithoutASeam) {
    const std::vector<int16_t> pcm = MusicTune::Synthesise();
    EXPECT_EQ(pcm.size(), static_cast<size_t>(std::lround(MusicTune::Seconds() * MusicTune::kSampleRate)));
    EXPECT_GT(MusicTune::Seconds(), 3.0);
    EXPECT_LT(MusicTune::Seconds(), 15.0);

    int peak = 0;
    double energy = 0.0;
    int biggestStep = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
        // Summed as double because one squared sample can reach about a billion, and a few of
        // those would overflow an int.
        energy += static_cast<double>(pcm[i]) * pcm[i];
        biggestStep = std::max(biggestStep, std::abs(pcm[i] - pcm[(i + 1) % pcm.size()]));
    }
    // kPeak is a fraction of the 16-bit maximum, 32767; the tolerance of 2 is in sample units and
    // leaves room for rounding.
    EXPECT_NEAR(peak, MusicTune::kPeak * 32767, 2) << "quiet: well below full scale";
    EXPECT_GT(std::sqrt(energy / static_cast<double>(pcm.size())), 500.0) << "not silence";
    // The step from the last sample back to the first is no bigger than any inside the tune.
    const int seam = std::abs(pcm.back() - pcm.front());
    EXPECT_LE(seam, biggestStep);
    EXPECT_EQ(MusicTune::Synthesise(), pcm) << "the same tune on every run";
}

TEST(MusicPlayer, FollowsThePlayingSoundSourceAndStaysSilentWithoutADevice) {
    World world;
    MusicPlayer& music = world.AddSystem(std::make_unique<MusicPlayer>()); // never opened: no device
    GameObject* object = world.GetScene().CreateGameObject("Music");
    SoundSource* source = object->AddComponent<SoundSource>();
    source->volume = 0.4f;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool wanted;
    };
    // The steps build on each other and cannot be reordered. Switching the object off does not
    // undo Play, so switching it back on must bring the music back without a second call.
    const Step steps[] = {
        {"a source that was never played", [] {}, false},
        {"SoundManager plays it", [&] { source->Play(); }, true},
        {"its object switched off", [&] { object->SetActive(false); }, false},
        {"switched back on", [&] { object->SetActive(true); }, true},
        {"stopped", [&] { source->Stop(); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(music.WantsMusic(), step.wanted) << step.what;
        // Volume must follow the source's 0.4 while music is wanted and drop to zero otherwise,
        // even though no device is there to play it.
        EXPECT_FLOAT_EQ(music.Volume(), step.wanted ? 0.4f : 0.0f) << step.what;
    }
    EXPECT_FALSE(music.HasDevice());
}

TEST(ParticleBurst, SparksRiseOutwardsThenFall) {
    for (int i = 0; i < SceneBatcher::kBurstSparks; ++i) {
        EXPECT_EQ(SceneBatcher::SparkOffset(i, 7, 0.0f), Vector3(0.0f)) << "every spark starts at the origin";
        const Vector3 early = SceneBatcher::SparkOffset(i, 7, 0.2f);
        EXPECT_GT(early.y, 0.0f);
        // Only x and z count here, so a spark that went straight up would fail: it has to be more
        // than 0.1 away sideways after 0.2 seconds.
        EXPECT_GT(glm::length(Vector2(early.x, early.z)), 0.1f);
        EXPECT_LT(SceneBatcher::SparkOffset(i, 7, 1.5f).y, early.y) << "gravity brings it down";
    }
    // Compared at half a second because at time zero all sparks share the origin, whatever the
    // play number.
    EXPECT_NE(SceneBatcher::SparkOffset(0, 7, 0.5f), SceneBatcher::SparkOffset(0, 8, 0.5f))
        << "each play has its own pattern";
}

TEST_F(RenderFixture, APlayedBurstDrawsSparksForItsDurationOnly) {
    // Six up and eight back makes a slope of 36.87 degrees, so the camera looks at the origin,
    // where the burst's object is left.
    AddCamera({0, 6, -8}, {36.87f, 0, 0});
    GameObject* part = world->GetScene().CreateGameObject("Bed");
    ParticleBurst* burst = part->AddComponent<ParticleBurst>();
    burst->duration = 0.5f;
    world->Tick(1.0f / 60.0f);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "nothing before Play";

    burst->Play();
    world->Tick(1.0f / 60.0f);
    // A spark is a quad of two triangles, six vertices. The scene has no labels, so the sparks
    // alone fill this list.
    EXPECT_EQ(render->LastFrame().world.size(), static_cast<size_t>(SceneBatcher::kBurstSparks) * 6);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render->Renderer().ReadPixels(w, h, pixels));
    const Vector3 at = Camera::Main(world->GetScene())->WorldToScreenPoint({0, 0, 0}, {kWidth, kHeight});
    const auto spark = Pixel(pixels, static_cast<int>(at.x), kHeight - static_cast<int>(at.y));
    EXPECT_GT(spark[0] + spark[1], 400) << "bright sparks at the burst's origin just after Play";

    part->SetActive(false);
    world->Tick(1.0f / 60.0f);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "a switched-off object shows no burst";
    part->SetActive(true);
    // These 0.6 seconds outlast the 0.5 second duration by themselves, so the result does not
    // depend on whether the burst aged while its object was off.
    world->RunFor(0.6);
    EXPECT_TRUE(render->LastFrame().world.empty()) << "gone after its duration";
}

} // namespace
