#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/data/FieldReader.h"

// A designer's click binding: `method` with `argument` on a receiver component of
// `target` (see ISignalReceiver), as timeline signals do.
// File shape: {"target": "<objectId>", "method": "StartLevel", "argument": ""}.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string method;
    std::string argument;

    static void Describe(FieldList<ButtonBinding>& f);
};

// A pressable UI element over its RectTransform. It catches fingers by itself, with or
// without an image. Owned by its GameObject; clicked by the UiSystem (a finger lifted on
// the button it went down on) or by code.
class Button : public Component {
public:
    bool interactable = true;
    bool worksWhilePaused = false; // clicks while the world is paused (a settings panel's own controls)
    std::vector<ButtonBinding> onClick; // designer bindings, called before code listeners, in list order

    static void Describe(FieldList<Button>& f);

    // Code listeners, called after the designer bindings; the token is for RemoveListener.
    [[nodiscard]] int AddListener(std::function<void()> listener) { return _listeners.Subscribe(std::move(listener)); }
    void RemoveListener(int token) { _listeners.Unsubscribe(token); }

    // Runs the bindings and listeners; does nothing and returns false while not interactable.
    bool Click();
    [[nodiscard]] int ClickCount() const { return _clicks; } // clicks that ran

private:
    EventList<> _listeners;
    int _clicks = 0;
};
