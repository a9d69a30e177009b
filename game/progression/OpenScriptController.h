#pragma once
#include "engine/core/Component.h"
#include "game/economy/IOpeningProgress.h"

// The parent of every purchasable zone: turns the number of zones opened into the
// opening progress that sets the revenue tiers. Registered in the scene as itself; the
// economy reads it as IOpeningProgress. Its count restarts at 0 every launch and is
// rebuilt as open zones restore themselves. The total is every zone below it, switched
// on or not: the level's zones start off and come on along the chain, so counting the
// active ones when it wakes would find none and leave the progress at 0 for ever.
class OpenScriptController : public Component, public IOpeningProgress {
public:
    // Counts the zones below it, switched on or not.
    void Awake() override;
    // One more zone opened.
    void CountOpenScript();

    [[nodiscard]] float OpenProgress() const override { return openProgress; }
    [[nodiscard]] int TotalOpenScripts() const { return _totalOpenScripts; }

    // 100 × opened ÷ total, at most 100; 0 without zones.
    [[nodiscard]] static float Progress(int opened, int total);

    float openProgress = 0.0f; // percent, 0..100

private:
    void CountZones();

    int _totalOpenScripts = 0;       // OpenScript components below, inactive ones included
    int _currentOpenScriptCount = 0; // zones opened since launch, restored ones included
};
