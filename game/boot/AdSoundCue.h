#pragma once
#include "engine/core/WorldSystem.h"
#include "game/core/SoundCue.h"
#include "platform/ads/IAdMediation.h"

// The sound of a full-screen ad (interstitial or rewarded) taking the screen and giving it
// back: a short cue at each end, and the music ducked for as long as the ad is shown
// (whatever the sound-effects setting says: the ad is loud enough). Looks after the platform
// pump, in the frame and while paused, as FullScreenAdPause does. Added by the app beside it;
// uses the mediation, which the app owns, and the world's sound board.
class AdSoundCue : public WorldSystem {
public:
    explicit AdSoundCue(IAdMediation& ads) : _ads(ads) {}
    void AfterLateUpdate(World& world) override { Follow(world); }
    void WhilePaused(World& world) override { Follow(world); }

private:
    void Follow(World& world) {
        const bool shown = _ads.IsShowingAd();
        if (shown == _shown) return;
        _shown = shown;
        if (ISoundEffects* sounds = world.Service<ISoundEffects>()) sounds->SetMusicDucked(shown);
        PlaySoundCue(world, shown ? SoundEffect::AdStart : SoundEffect::AdEnd);
    }

    IAdMediation& _ads;
    bool _shown = false; // an ad was on screen at the last look
};
