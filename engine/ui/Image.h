#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

// How a filled image shows a part of itself (progress bars, the star meter).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <> struct EnumNames<FillMethod> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};

// A sprite drawn over its RectTransform, optionally filled to a fraction. With
// raycastTarget it catches fingers (see UiSystem). Owned by its GameObject.
class Image : public Component {
public:
    Color color;
    std::string sprite;                       // sprite name in the UI atlas; empty draws a plain rectangle
    bool raycastTarget = true;                // catches fingers and blocks what lies under it
    FillMethod fillMethod = FillMethod::None; // None draws the whole sprite whatever the fill amount
    int fillOrigin = 0;                       // edge the fill grows from: 0 left/bottom/top for radial, 1 the opposite

    static void Describe(FieldList<Image>& f);

    [[nodiscard]] float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1, since callers hand in raw ratios (stars / goal can pass 1); not a
    // number (a goal of 0 over 0 stars) is logged and shows as empty.
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1.0f; // 0..1
};
