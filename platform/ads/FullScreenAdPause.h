#pragma once
#include "engine/core/World.h"
#include "platform/ads/IAdMediation.h"

// Pauses the world while a full-screen ad (interstitial or rewarded) is on screen, as a
// phone does when an ad takes the screen: game time and input stop and go on from where
// they stood when the ad is gone. Looks after the platform pump has run, in the frame and
// while paused, so an ad shown or closed in one frame pauses or resumes from the next.
// Added to the world after the PlatformPump; uses the mediation, which the app owns.
class FullScreenAdPause : public WorldSystem {
public:
    static constexpr const char* kReason = "full-screen ad";

    explicit FullScreenAdPause(IAdMediation& ads) : _ads(ads) {}
    void AfterLateUpdate(World& world) override { Follow(world); }
    void WhilePaused(World& world) override { Follow(world); }

    [[nodiscard]] bool Holding() const { return _holding; }

private:
    void Follow(World& world) {
        const bool shown = _ads.IsShowingAd();
        if (shown == _holding) return;
        _holding = shown;
        if (shown)
            world.Pause(kReason);
        else
            world.Resume(kReason);
    }

    IAdMediation& _ads;
    bool _holding = false; // this system's pause is in force
};
