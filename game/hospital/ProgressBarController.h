#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

class Image;

// The world-space fill bar over the desk, a dirty room part or the emergency room. It
// keeps no time of its own: each owner accumulates its time and hands it over once per
// frame, and shows or hides the bar itself.
class ProgressBarController : public Component {
public:
    static void Describe(FieldList<ProgressBarController>& f);

    // Shows (true) or hides (false) progressBarItems as a whole.
    void SetActiveProgressBar(bool value);
    // Fill = value / maxValue. At value >= maxValue the fill drops to 0 and onComplete
    // (if given) runs at once, inside this call.
    void Progress(float value, float maxValue, const std::function<void()>& onComplete = {});

    GameObject* progressBarItems = nullptr; // root of the bar's visuals
    Image* progressBarImageFill = nullptr;  // its fill amount, 0..1, shows the progress
};
