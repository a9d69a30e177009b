#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

// Text standing in the world (a price over a purchasable zone, a name over a desk). The
// renderer draws it at the object's position plus offset, as big as `size` metres would
// look at that distance. Owned by its GameObject; game code changes `text` freely.
class Label : public Component {
public:
    std::string text;  // UTF-8; characters missing from the font atlas are skipped
    float size = 0.5f; // metres: the height of one line of text, > 0
    Color color;
    Vector3 offset{0.0f}; // metres, in world axes, from the object's position
    bool billboard =
        true; // faces the camera; otherwise stands in the object's own x-y plane (turn the object to lay it down)
    float maxWidth = 0.0f; // metres; a longer text is drawn smaller to fit (a pad's name inside its pad); 0: no limit
    bool plate = true;     // a dark or light plate behind the text, so it reads on any floor or furniture

    static void Describe(FieldList<Label>& f);
};
