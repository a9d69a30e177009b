/*
 * Reads an image's fields from its data and keeps the fill amount in range: an out-of-range value
 * in a file is reported as a failure, while one set at run time is clamped.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

void Image::Describe(FieldList<Image>& f) {
    f.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Custom("fillAmount", [](Image& image, const nlohmann::json& j, LoadContext& ctx) {
            float amount = 1.0f;
            FieldReader<float>::Read(j, ctx, amount);
            if (amount < 0.0f || amount > 1.0f) FieldDetail::Fail("fill amount runs 0..1, found " + j.dump());
            image._fillAmount = amount;
        });
}

void Image::SetFillAmount(float amount) {
    // std::clamp would hand a NaN back unchanged, since both its comparisons come out false, so it
    // is caught first.
    if (std::isnan(amount)) {
        Debug::LogError("Image on '{}': fill amount is not a number; showing it empty", GetGameObject().Name());
        _fillAmount = 0.0f;
        return;
    }
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}
