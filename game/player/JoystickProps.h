#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/ui/RectTransform.h"

// On the joystick graphic: its two rectangles. The handle is a child of the background
// and is placed relative to the background's centre. Both belong to the graphic's objects.
class JoystickProps : public Component {
public:
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;

    static void Describe(FieldList<JoystickProps>& f) {
        f.Field("background", &JoystickProps::background).Field("handle", &JoystickProps::handle);
    }
};
