/*
 * Turns an owner's elapsed time into an image fill and, once the maximum is reached, empties the
 * fill and hands control back through the callback.
 */
#include "game/hospital/ProgressBarController.h"

#include "engine/ui/Image.h"

void ProgressBarController::Describe(FieldList<ProgressBarController>& f) {
    f.Field("progressBarItems", &ProgressBarController::progressBarItems)
        .Field("progressBarImageFill", &ProgressBarController::progressBarImageFill);
}

void ProgressBarController::SetActiveProgressBar(bool value) {
    if (progressBarItems) progressBarItems->SetActive(value);
}

void ProgressBarController::Progress(float value, float maxValue, const std::function<void()>& onComplete) {
    if (progressBarImageFill) progressBarImageFill->SetFillAmount(value / maxValue);
    if (value < maxValue) return;
    // Emptied before the callback runs, so anything the callback sets on the bar stands.
    if (progressBarImageFill) progressBarImageFill->SetFillAmount(0.0f);
    if (onComplete) onComplete();
}
