/*
 * Checks the synthesised tune by measuring its samples, and the music player by changing a sound
 * source and ticking the world. Neither needs a sound card: the player is never opened, yet still
 * works out whether music is wanted and how loud.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/audio/MusicTune.h"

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
        // Widened to int first, because the magnitude of the lowest sample, 32768, does not fit in
        // int16_t.
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
        energy += static_cast<double>(pcm[i]) * pcm[i];
        biggestStep = std::max(biggestStep, std::abs(pcm[i] - pcm[(i + 1) % pcm.size()]));
    }
    EXPECT_NEAR(peak, MusicTune::kPeak * 32767, 2) << "quiet: well below full scale";
    // The root mean square of the samples, which a few loud peaks in a silent buffer would hardly
    // raise.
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
    // The steps share one source and build on each other, so their order matters: "switched back
    // on" expects music without a new Play, because switching the object off did not stop the
    // source.
    const Step steps[] = {
        {"a source that was never played", [] {}, false},
        {"SoundManager plays it", [&] { source->Play(); }, true},
        {"its object switched off", [&] { object->SetActive(false); }, false},
        {"switched back on", [&] { object->SetActive(true); }, true},
        {"stopped", [&] { source->Stop(); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        // The player takes up the change during the tick, so the checks have to come after it.
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(music.WantsMusic(), step.wanted) << step.what;
        EXPECT_FLOAT_EQ(music.Volume(), step.wanted ? 0.4f : 0.0f) << step.what;
    }
    EXPECT_FALSE(music.HasDevice());
}

} // namespace
