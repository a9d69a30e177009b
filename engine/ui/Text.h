#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <> struct EnumNames<TextAnchor> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

// A text label drawn inside its RectTransform (money counter, price, star level). Labels
// never catch fingers: a label on a button lets the press through to the button.
// Owned by its GameObject.
class Text : public Component {
public:
    std::string text;    // UTF-8, drawn as is
    float fontSize = 48; // canvas units; reads well on the 1080-wide reference screen
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter; // counters and price labels are centred

    static void Describe(FieldList<Text>& f) {
        f.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("color", &Text::color)
            .Field("alignment", &Text::alignment);
    }
};
